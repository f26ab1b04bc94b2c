#pragma once

#include "annex/AnnexForm.h"

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tav {

// The menu form of an annex made of quadro pages (G, H): its title, one button per page, shown pressed while
// the page's has-data flag is true, and "&Terminar". Its pages hide it while they are open.
class AnnexMenuForm : public AnnexForm {
    Q_OBJECT
public:
    AnnexMenuForm(AnnexHost &host, const QString &objectName, const QString &title, const QString &heading);

    // A button opening a page (captions may hold "\r\n" for their lines).
    QPushButton *addPage(const QString &name, const QString &caption, const QString &section, const QString &flag,
                         std::function<AnnexForm *()> open);
    QPushButton *endButton() const { return btnTerminar_; }
    // Set while the menu closes its pages: a page that would refuse to close (a check) closes anyway.
    bool closingPages() const { return closingPages_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QVBoxLayout *buttons_ = nullptr;
    QPushButton *btnTerminar_ = nullptr;
    bool closingPages_ = false;
};

} // namespace tav
