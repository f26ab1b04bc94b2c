#pragma once

#include "annex/AnnexHost.h"

#include <QObject>

namespace tav {

class DataModule;
class TFMain;

// The main window as the entry forms see it.
class MainWindowAnnexHost : public QObject, public AnnexHost {
    Q_OBJECT
public:
    explicit MainWindowAnnexHost(TFMain *main);

    QWidget *hostWindow() override;
    IniFile &document() override;
    void setModified(bool modified) override;
    bool modified() const override;
    void hideCover() override;
    void showCover() override;
    bool subjectPresent(QChar subject) const override;
    QPoint centreIn(int width, int height) const override;
    QRect clientArea() const override;
    void showSubjectStrip() override;
    int subjectStripBottom() const override;
    QChar currentSubject() const override;
    QChar currentCategory() const override;
    bool organised() const override;
    bool annexD() const override;
    bool isClosing() const override;

private:
    TFMain *main_;
};

// Registers the household's general information, abatements and deductions, age and categories A and H forms
// with the main window: the cover page buttons "sbtnA", "sbtnDed", "btnInfoAgreg" and "btnIdade" (A and B), and
// the menu entry "&Informações Gerais". Also gives the main window the entry form count, the close-all and the
// store-the-entry-forms hooks when it has none yet. Returns the host the forms use (owned by the main window).
MainWindowAnnexHost *InstallReturnForms(TFMain *main, DataModule *data);

} // namespace tav
