#pragma once

#include "annex/EntryPage.h"
#include "annex/AnnexForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tav {

class TNFCurrencyEdit;

// "Rendimentos Obtidos no Estrangeiro - Anexo J": quadro 5 of one subject, 32 rows of entity, country, nature,
// amount and tax abroad, with the totals of the amounts and of the taxes.
class TFAnxJ : public AnnexForm {
    Q_OBJECT
public:
    explicit TFAnxJ(AnnexHost &host);

    QLineEdit *entity(int row) const;
    QLineEdit *country(int row) const;
    QToolButton *countryButton(int row) const;
    QComboBox *nature(int row) const;
    TNFCurrencyEdit *amount(const QString &name) const;
    QPushButton *finishButton() const { return btnTerminar_; }

    // The picker for a country field (its button, or Insert in the field).
    void pickCountry(QLineEdit *field);

protected:
    void beforeLoad() override;
    void afterLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void checkCountry(QLineEdit *field);

    EntryPage page_;
    QPushButton *btnTerminar_ = nullptr;
};

} // namespace tav
