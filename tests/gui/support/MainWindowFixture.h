#pragma once

// What window tests of the entry forms share: a private settings and data folder, the data module, the main
// window with its entry forms installed and a household opened, scripted messages, and the few gestures the
// tests repeat (finding a child, focusing, typing, closing a form, screenshots).

#include "CoverPageWidget.h"
#include "store/DataModule.h"
#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "MainWindow.h"
#include "DialogRunner.h"
#include "SaveDialogs.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "TestSupport.h"
#include "annex/AnnexForm.h"
#include "annex/CurrencyEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tav::test {

// "&Gravar" as the definitive return, answering Yes to replacing the one saved; true when the save dialog came.
inline bool SaveAsDefinitive(TFMain &main, ScriptedMessages &messages)
{
    ScriptedDialogs dialogs;
    dialogs.push([](QDialog &d) {
        auto &dialog = static_cast<TSaveDialog &>(d);
        dialog.definitiveChoice()->setChecked(true);
        dialog.confirmButton()->click();
        return dialog.result();
    });
    messages.answer(MessageButton::Yes); // replace the definitive return
    main.saveCommand();
    return dialogs.pending() == 0;
}

// A child by object name; a missing one ends the test run, naming it.
template <typename T> T *Find(QWidget *w, const QString &name)
{
    T *child = w ? w->findChild<T *>(name) : nullptr;
    if (!child)
        qFatal("no control %s", qPrintable(name));
    return child;
}

// Saves a picture of the widget, and of the whole screen, when TAVESSA_SCREENSHOT_DIR names a folder.
inline void Snap(QWidget *w, const QString &name)
{
    const QByteArray dir = qgetenv("TAVESSA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    w->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    QCoreApplication::processEvents();
    if (QScreen *screen = w->screen())
        screen->grabWindow(0).save(QString::fromLocal8Bit(dir) + "/" + name + "_screen.png");
}

inline void FocusField(QWidget *w)
{
    w->window()->activateWindow();
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

// Types text into a field as a user would, over what it holds.
inline void TypeInto(QLineEdit *w, const QString &text)
{
    FocusField(w);
    w->selectAll();
    QTest::keyClicks(w, text);
}

// Closes a form and lets it be freed.
inline void CloseForm(QWidget *form)
{
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A return of the current layout written key by key ("Section/Key", value), to compute what a form should give.
inline void WriteReturn(IniFile &doc, const std::vector<std::pair<const char *, const char *>> &keys)
{
    ConvertDocument(doc);
    for (const auto &[sk, value] : keys) {
        const QString s = QString::fromLatin1(sk);
        doc.writeString(s.section('/', 0, 0), s.section('/', 1), QString::fromLatin1(value));
    }
}

// The household a test opens: subjects present on the cover page and keys stored beforehand.
struct HouseholdSetup {
    bool married = true;
    QString dependants;                             // dependants with both name and number
    std::vector<std::pair<QString, QString>> keys;  // "Section/Key", value
};

// The program's main window over a private data directory, with the entry forms that install hooks into it.
class MainWindowFixture {
public:
    const QString nif = QStringLiteral("123456789");
    const QString nifB = QStringLiteral("234567899");
    const QString nifDependant = QStringLiteral("500000000");

    ScriptedMessages messages;

    // Builds the data module and the main window; install registers the entry forms with the window.
    void setUp(const std::function<void(TFMain *, DataModule *)> &install = {})
    {
        session_ = std::make_unique<TestSession>(messages);
        messages.setDefault(MessageButton::Ok);
        TNFCurrencyEdit::setLastCurrency(Currency::Euro); // F5 is remembered for the whole run
        data_ = std::make_unique<DataModule>();
        data_->openDatabases(session_->workspace.dataDir());
        data_->checkTables(false, false);
        main_ = std::make_unique<TFMain>();
        main_->setDataModule(data_.get());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        main_->setGeometry(screen.left(), screen.top(), std::min(1024, screen.width()), std::min(738, screen.height() - 30));
        if (install)
            install(main_.get(), data_.get());
        main_->show();
        if (!QTest::qWaitForWindowExposed(main_.get()))
            qWarning("main window not exposed");
    }

    void tearDown()
    {
        CloseAllEntryForms();
        if (main_)
            main_->setSaveDialog([] { return true; });
        main_.reset();
        data_.reset();
        session_.reset();
    }

    TFMain *main() const { return main_.get(); }
    QString workspacePath() const { return session_->workspace.path(); }
    DataModule *data() const { return data_.get(); }
    IniFile &doc() const { return data_->document(); }
    CoverPageWidget *cover() const { return main_->coverPage(); }
    QPushButton *coverButton(const QString &name) const { return Find<QPushButton>(cover(), name); }

    // Creates the household with its definitive return and opens it (unmodified).
    bool open(const HouseholdSetup &h = HouseholdSetup())
    {
        data_->households().insert({{"Num_Cont", nif}, {"Nome", "ANA SILVA"}, {"Concluido", false}});
        data_->createHouseholdFile(nif);
        IniFile d(data_->householdDirFor(nif) + "Definitivo.IRS");
        ConvertDocument(d);
        d.writeInteger("Agregado", "EstCivil", h.married ? 0 : 1);
        d.writeInteger("Agregado", "DomFiscal", 0);
        if (h.married) {
            d.writeString("Agregado", "NFC_B", nifB);
            d.writeString("Agregado", "Nome_B", "RUI SILVA");
        }
        for (const QChar x : h.dependants) {
            d.writeString("Agregado", QStringLiteral("NFC_") + x, nifDependant);
            d.writeString("Agregado", QStringLiteral("Nome_") + x, QStringLiteral("FILHO ") + x);
        }
        for (const auto &[sk, value] : h.keys) {
            const int slash = sk.indexOf('/');
            d.writeString(sk.left(slash), sk.mid(slash + 1), value);
        }
        d.flush();
        data_->setHouseholdDir(data_->householdDirFor(nif));
        if (!main_->openHousehold(nif, false, nullptr))
            return false;
        main_->setModified(false);
        return true;
    }

    // Presses a cover page button and returns the entry form of class T that it opened, active.
    template <class T> T *openForm(const QString &button) { return pressAndActivate<T>(coverButton(button), button); }

    // Presses a menu form's button and returns the page it opened, active: of class T, named name when given
    // (a page that is only its tables has no class of its own).
    template <class T> T *openPage(QWidget *menu, const char *button, const char *name = nullptr)
    {
        return pressAndActivate<T>(menu->findChild<QPushButton *>(QString::fromLatin1(button)), QString::fromLatin1(button),
                                   name ? QString::fromLatin1(name) : QString());
    }

    template <class T> T *pressAndActivate(QPushButton *pressed, const QString &button, const QString &name = QString())
    {
        if (!pressed)
            qFatal("no button %s", qPrintable(button));
        pressed->click();
        auto *form = main_->findChild<T *>(name);
        if (!form)
            qFatal("form of %s not open", qPrintable(button));
        if (!QTest::qWaitForWindowExposed(form))
            qWarning("form not exposed");
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form))
            qWarning("form not active");
        return form;
    }

private:
    std::unique_ptr<TestSession> session_;
    std::unique_ptr<DataModule> data_;
    std::unique_ptr<TFMain> main_;
};

} // namespace tav::test
