#pragma once

#include "AnnexForm.h"
#include "annex/Quadro.h"
#include "annex/EntryPage.h"

#include <vector>

class QPushButton;

namespace tav {

// An entry page made from quadro tables alone: the quadros one below the other in a page that scrolls on small
// screens, "&Terminar" below it, every box bound to the document (typed, derived and control sums) and the
// has-data flag written on close. A page is a value: its definition (see MenuPageDefinition) opened with
// OpenEntryPage under its object name, which keeps it single. Only a page with rules a table cannot say is a
// subclass, with its code in the AnnexForm hooks.
class QuadroPage : public AnnexForm {
    Q_OBJECT
public:
    struct Definition {
        QString objectName;
        QString title;
        std::vector<Quadro> quadros;
        FlagSpec flag;              // the page's has-data flag ("%1" is the form's subject)
        Kind kind = Kind::Main;
        bool hidesMenu = false;     // a menu's page that hides its menu form while open
    };

    QuadroPage(AnnexHost &host, const Definition &definition, AnnexForm *menu = nullptr);

    const EntryPage &page() const { return page_; }
    QPushButton *endButton() const { return btnTerminar_; }
    // The first box that takes typing, focused when the page has loaded.
    QWidget *firstField();

protected:
    void beforeLoad() override;
    void afterLoad() override;

private:
    EntryPage page_;
    QPushButton *btnTerminar_ = nullptr;
};

// A page opened from a menu form, hiding it while open: its quadros and its has-data flag section/flagKey (only
// the named controls count, when named).
QuadroPage::Definition MenuPageDefinition(const QString &objectName, const QString &title, std::vector<Quadro> quadros,
                                          const QString &section, const QString &flagKey,
                                          const QStringList &flagControls = QStringList());

} // namespace tav
