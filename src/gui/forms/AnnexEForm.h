#pragma once

#include "annex/EntryPage.h"
#include "annex/AnnexForm.h"

class QCheckBox;
class QPushButton;

namespace tav {

class TNFCurrencyEdit;

// "Anexo E - Rendimentos de Capitais": quadro 4 with its total 29, quadro 5 (income from shares by holder and
// the two tied options), quadro 6 with its total 40.
class TFAnexoE : public AnnexForm {
    Q_OBJECT
public:
    explicit TFAnexoE(AnnexHost &host);

    TNFCurrencyEdit *amount(const QString &name) const;
    QCheckBox *aggregateOption() const { return chkEngloba_; }
    QCheckBox *documentsOption() const { return chkDocs_; }
    QPushButton *finishButton() const { return btnTerminar_; }

protected:
    void beforeLoad() override;
    void afterLoad() override;

private:
    QWidget *buildSharesQuadro(QWidget *parent);
    void aggregateToggled(bool on);
    void documentsToggled(bool on);

    EntryPage page_;
    QCheckBox *chkEngloba_ = nullptr;
    QCheckBox *chkDocs_ = nullptr;
    QPushButton *btnTerminar_ = nullptr;
};

} // namespace tav
