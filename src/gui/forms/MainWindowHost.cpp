#include "MainWindowHost.h"

#include "DataModule.h"
#include "MainWindow.h"
#include "annex/AnnexForm.h"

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

MainWindowAnnexHost *InstallEntryFormHost(TFMain *main)
{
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
    return new MainWindowAnnexHost(main);
}

} // namespace tav
