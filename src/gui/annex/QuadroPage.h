#pragma once

#include "AnnexForm.h"
#include "annex/Quadro.h"
#include "annex/EntryPage.h"

#include <vector>

class QPushButton;

namespace tav {

// An entry page made from quadro tables alone: the quadros one below the other in a page that scrolls on small
// screens, "&Terminar" below it, every box bound to the document (typed, derived and control sums) and the
// has-data flag written on close. A concrete page is a small subclass (for its own class name, which keeps it
// single) that passes its tables and keeps code only for the rules a table cannot say, in the AnnexForm hooks.
class QuadroPage : public AnnexForm {
    Q_OBJECT
public:
    struct Definition {
        QString objectName;
        QString title;
        std::vector<Quadro> quadros;
        FlagSpec flag;              // the page's has-data flag ("%1" is the form's subject)
        Kind kind = Kind::Main;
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

} // namespace tav
