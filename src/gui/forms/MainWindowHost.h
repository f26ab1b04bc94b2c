#pragma once

#include "annex/AnnexHost.h"

#include <QObject>

namespace tav {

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

// Gives the main window its entry form hooks (the open form count, closing them all, having them all write
// before a save) where it has none yet, and returns the host the entry forms use (owned by the main window).
MainWindowAnnexHost *InstallEntryFormHost(TFMain *main);

} // namespace tav
