#include "ReturnForms.h"

#include "AbatementsForm.h"
#include "CategoryAHForm.h"
#include "CoverPageWidget.h"
#include "DataModule.h"
#include "DialogRunner.h"
#include "GeneralInfoForm.h"
#include "MainWindow.h"
#include "PreviousYearsDialog.h"

#include <QAction>

namespace tav {

MainWindowAnnexHost::MainWindowAnnexHost(TFMain *main) : QObject(main), main_(main) {}

QWidget *MainWindowAnnexHost::hostWindow() { return main_; }
IniFile &MainWindowAnnexHost::document() { return main_->dataModule()->document(); }
void MainWindowAnnexHost::setModified(bool modified) { main_->setModified(modified); }
bool MainWindowAnnexHost::modified() const { return main_->modified(); }
void MainWindowAnnexHost::hideCover() { main_->hideCover(); }
void MainWindowAnnexHost::showCover() { main_->showCover(); }
bool MainWindowAnnexHost::subjectPresent(QChar subject) const { return main_->subjectPresent(subject); }
QPoint MainWindowAnnexHost::centreIn(int width, int height) const { return main_->centreIn(width, height); }

QRect MainWindowAnnexHost::clientArea() const
{
    const QWidget *client = main_->centralWidget();
    if (!client)
        return QRect();
    return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
}

void MainWindowAnnexHost::showSubjectStrip() { main_->showSubjectStrip(); }
int MainWindowAnnexHost::subjectStripBottom() const { return 0; }
QChar MainWindowAnnexHost::currentSubject() const { return main_->currentSubject(); }
QChar MainWindowAnnexHost::currentCategory() const { return main_->currentCategory(); }
bool MainWindowAnnexHost::organised() const { return main_->organised(); }
bool MainWindowAnnexHost::annexD() const { return main_->annexD(); }
bool MainWindowAnnexHost::isClosing() const { return main_->isClosing(); }

MainWindowAnnexHost *InstallReturnForms(TFMain *main, DataModule *data)
{
    auto *host = new MainWindowAnnexHost(main);
    auto table = [data](Table &(DataModule::*which)()) -> Table * { return data ? &(data->*which)() : nullptr; };
    Table *offices = table(&DataModule::taxOffices);
    Table *representatives = table(&DataModule::representatives);

    if (!main->openEntryWindows)
        main->openEntryWindows = [] { return OpenEntryFormCount(); };
    if (!main->closeEntryWindows)
        main->closeEntryWindows = [](bool) { CloseAllEntryForms(); };
    if (!main->storeActiveEntryWindow) {
        // Every open entry form writes its fields (the active one is among them).
        main->storeActiveEntryWindow = [main] {
            for (AnnexForm *form : main->findChildren<AnnexForm *>()) {
                if (form->loaded())
                    form->writeDocument();
            }
        };
    }

    main->registerEntryWindow(QStringLiteral("sbtnA"), [host] { OpenEntryForm<TFCatAH>(*host); });
    main->registerEntryWindow(QStringLiteral("sbtnDed"), [host] { OpenEntryForm<TFAbatDed>(*host); });
    main->registerEntryWindow(QStringLiteral("btnInfoAgreg"),
                              [host, offices, representatives] { OpenEntryForm<TFAgregInfoGeral>(*host, offices, representatives); });
    main->registerEntryWindow(QStringLiteral("btnIdade"), [host, main] {
        const QChar subject = main->currentSubject();
        TIdadesForm dialog(*host, subject, main);
        if (RunDialog(dialog) == QDialog::Accepted)
            main->coverPage()->setAgeCaption(subject, dialog.age());
        // The age changes the retirement-savings deduction and may press the annex H button.
        main->refreshTaxDisplay();
        main->refreshDataButtons();
    });

    // The menu entry opens the general information only when it is not open already.
    main->setFeatureAvailable(QStringLiteral("&Informações Gerais"));
    if (QAction *menu = main->action(QStringLiteral("&Informações Gerais"))) {
        QObject::connect(menu, &QAction::triggered, host, [host, offices, representatives] {
            if (!AnnexForm::instance(QString::fromLatin1(TFAgregInfoGeral::staticMetaObject.className())))
                OpenEntryForm<TFAgregInfoGeral>(*host, offices, representatives);
        });
    }
    return host;
}

} // namespace tav
