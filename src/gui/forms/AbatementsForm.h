#pragma once

#include "annex/AnnexForm.h"
#include "annex/EntryPage.h"

class QCheckBox;

namespace tav {

class TNFCurrencyEdit;

// "Abatimentos, Donativos e Deduções": quadro 15 of the cover page (boxes 229 to 241 and the number of dependants
// with education expenses) and quadro 14 (death of one of the spouses).
class TFAbatDed : public AnnexForm {
    Q_OBJECT
public:
    explicit TFAbatDed(AnnexHost &host);

    TNFCurrencyEdit *total() const { return total_; }

protected:
    void beforeLoad() override;
    void afterLoad() override;
    void afterWrite() override;

private:
    void applyQuadro14Rule();

    EntryPage page_;
    TNFCurrencyEdit *total_ = nullptr;
    QCheckBox *obito_ = nullptr;
};

} // namespace tav
