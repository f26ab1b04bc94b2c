#include "Settings.h"

#include "Version.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tav {
namespace {

std::unique_ptr<Settings> &instancePtr()
{
    static std::unique_ptr<Settings> s;
    return s;
}

bool writableLocation(const QString &file)
{
    const QFileInfo fi(file);
    if (fi.exists())
        return fi.isWritable();
    QDir dir = fi.absoluteDir();
    while (!dir.exists())
        if (!dir.cdUp())
            return false;
    return QFileInfo(dir.absolutePath()).isWritable();
}

} // namespace

QString Settings::programKeyPath() { return QStringLiteral("Software/Norvelta/") + InternalName(); }
QString Settings::familyKeyPath() { return QStringLiteral("Software/Norvelta/Quilmar"); }

Settings::Settings()
{
    const QString dir = qEnvironmentVariable("TAVESSA_SETTINGS_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        machine_ = std::make_unique<QSettings>(dir + QStringLiteral("/machine.ini"), QSettings::IniFormat);
        user_ = std::make_unique<QSettings>(dir + QStringLiteral("/user.ini"), QSettings::IniFormat);
        return;
    }
#ifdef Q_OS_WIN
    machine_ = std::make_unique<QSettings>(QStringLiteral("HKEY_LOCAL_MACHINE"), QSettings::NativeFormat);
    user_ = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    // The root of each file stands for the root of its registry hive, so keys carry the same path.
    const QString system = QSettings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Norvelta"), InternalName()).fileName();
    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Norvelta");
    const QString machineFile = writableLocation(system) ? system : userDir + QStringLiteral("/machine.ini");
    machine_ = std::make_unique<QSettings>(machineFile, QSettings::IniFormat);
    user_ = std::make_unique<QSettings>(userDir + QStringLiteral("/user.ini"), QSettings::IniFormat);
#endif
}

Settings::Settings(const QString &dir)
    : machine_(std::make_unique<QSettings>(dir + QStringLiteral("/machine.ini"), QSettings::IniFormat)),
      user_(std::make_unique<QSettings>(dir + QStringLiteral("/user.ini"), QSettings::IniFormat))
{
}

Settings::~Settings() = default;

Settings &Settings::instance()
{
    auto &p = instancePtr();
    if (!p)
        p = std::make_unique<Settings>();
    return *p;
}

void Settings::resetInstance() { instancePtr().reset(); }

QSettings &Settings::store(Scope scope) const { return scope == Scope::Machine ? *machine_ : *user_; }

QString Settings::read(Scope scope, const QString &name) const
{
    return store(scope).value(programKeyPath() + QLatin1Char('/') + name).toString();
}

int Settings::readInteger(Scope scope, const QString &name) const
{
    bool ok = false;
    const int v = read(scope, name).trimmed().toInt(&ok);
    return ok ? v : 0;
}

void Settings::write(Scope scope, const QString &name, const QString &value)
{
    QSettings &s = store(scope);
    s.setValue(programKeyPath() + QLatin1Char('/') + name, value);
    s.sync();
}

void Settings::writeInteger(Scope scope, const QString &name, int value) { write(scope, name, QString::number(value)); }

bool Settings::familyKeyExists() const
{
    QSettings &s = *machine_;
    s.beginGroup(familyKeyPath());
    const bool exists = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
    s.endGroup();
    return exists;
}

QString Settings::readFamily(const QString &name) const
{
    return machine_->value(familyKeyPath() + QLatin1Char('/') + name).toString();
}

void Settings::sync()
{
    machine_->sync();
    user_->sync();
}

} // namespace tav
