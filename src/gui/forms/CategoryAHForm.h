#pragma once

#include "annex/EntryPage.h"
#include "annex/AnnexForm.h"

#include <functional>

class QLabel;
class QPushButton;

namespace tav {

class TNFCurrencyEdit;

// "Rendimentos das Categorias A e H": employment and pension income, their withholdings and specific deductions,
// one column per subject, with a control sum per column.
class TFCatAH : public AnnexForm {
    Q_OBJECT
public:
    explicit TFCatAH(AnnexHost &host);

    TNFCurrencyEdit *amount(const QString &name) const;
    QPushButton *previousYearsButton() const { return btnAnosAnt_; }
    QLabel *note() const { return note_; }
    // "Rendimentos de Anos Anteriores": the previous-years form, modal, while this form is hidden.
    void openPreviousYears();

protected:
    void beforeLoad() override;
    void afterLoad() override;
    void afterWrite() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setNoteHighlighted(bool on);

    EntryPage page_;
    QPushButton *btnAnosAnt_ = nullptr;
    QPushButton *btnTerminar_ = nullptr;
    QLabel *note_ = nullptr;
};

} // namespace tav
