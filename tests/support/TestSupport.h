#pragma once

// What the tests of several areas share: valid taxpayer numbers and a private settings and data folder.

#include "app/MessageService.h"
#include "app/Settings.h"
#include "document/IniFile.h"
#include "document/MemTable.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tav::test {

// A valid taxpayer number from eight digits (check digit by weights 9..2, modulo 11).
inline QString MakeNif(int eightDigits)
{
    const QString s = QString::number(eightDigits).rightJustified(8, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += (s[i].unicode() - '0') * (9 - i);
    const int r = sum % 11;
    return s + QString::number(r < 2 ? 0 : 11 - r);
}

// A temporary folder holding the settings ("settings/") and a data directory ("data/") that the program's
// settings point at; the settings are read afresh on creation and on destruction.
class TestWorkspace {
public:
    TestWorkspace()
    {
        qputenv("TAVESSA_SETTINGS_DIR", settingsDir().toUtf8());
        QDir().mkpath(dataDir());
        writeMachine(QStringLiteral("BaseDir"), dataDir());
    }
    ~TestWorkspace() { Settings::resetInstance(); }
    TestWorkspace(const TestWorkspace &) = delete;
    TestWorkspace &operator=(const TestWorkspace &) = delete;

    QString path() const { return dir_.path(); }
    QString settingsDir() const { return dir_.path() + QStringLiteral("/settings"); }
    QString dataDir() const { return dir_.path() + QStringLiteral("/data/"); }

    // Writes a machine-wide value as another program run would have left it.
    void writeMachine(const QString &name, const QString &value)
    {
        {
            QSettings ini(settingsDir() + QStringLiteral("/machine.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Software/Norvelta/Tavessa/") + name, value);
        }
        Settings::resetInstance();
    }

private:
    QTemporaryDir dir_;
};

// What one test function of a window test holds: a fresh workspace, and the scripted message boxes installed
// until it ends.
class TestSession {
public:
    explicit TestSession(ScriptedMessages &messages) : guard_(&messages) { messages.clear(); }
    TestWorkspace workspace;

private:
    MessageServiceGuard guard_;
};

// What a finished program printed and how it ended (-1: it crashed or did not finish in time).
struct ProgramOutput {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ProgramOutput RunProgram(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, args);
    ProgramOutput o;
    if (!process.waitForFinished(timeoutMs))
        return o;
    o.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    o.out = process.readAllStandardOutput();
    o.err = process.readAllStandardError();
    return o;
}

// Puts the rows of a G1 list into the open return's file, as the G1 window does when it closes, and reads the
// file again so that the open document holds them.
inline void StoreShareSales(IniFile &doc, const MemTable &shares)
{
    doc.flush();
    SaveTableToSection(shares, doc.fileName(), QStringLiteral("Accoes"));
    doc.open(doc.fileName());
}

} // namespace tav::test
