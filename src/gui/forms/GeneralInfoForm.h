#pragma once

#include "TaxOfficeList.h"
#include "annex/AnnexForm.h"
#include "annex/EntryPage.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tav {

class Table;

// "Agregado - Informações Gerais": civil status, dependants without income, ascendants, tax domicile, tax office,
// address, representatives and bank account number of the household.
class TFAgregInfoGeral : public AnnexForm {
    Q_OBJECT
public:
    // offices: the "RepFin" table; representatives: the "irscontr" list (either may be null).
    TFAgregInfoGeral(AnnexHost &host, Table *offices, Table *representatives);

    bool changed() const { return changed_; }
    // F2 in the office code.
    void openOfficeList();
    QPushButton *finishButton() const { return btnTerminar_; }

protected:
    // "&Terminar": the validation questions; a "Não" keeps the form open at the field concerned.
    bool mayFinish() override;
    void beforeLoad() override;
    void afterLoad() override;
    void afterWrite() override;
    void closing() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHousehold(QVBoxLayout *body);
    void buildOffice(QBoxLayout *row);
    void buildAddress(QVBoxLayout *body);
    void buildRepresentatives(QVBoxLayout *body);
    QLineEdit *checkedField(QWidget *parent, const QString &name, int maxLength, int shownChars = 0);
    QLineEdit *edit(const char *name) const;
    void lookUpOffice();
    void domicileSelected(bool byClick);
    void managerNifLeft();
    void abroadNifLeft();
    void nibLeft();
    QString representativeName(const QString &nif) const;
    void focusLater(QWidget *w);

    EntryPage page_;
    Table *offices_;
    Table *representatives_;
    QLabel *lblNaoExiste_ = nullptr;
    QPushButton *btnTerminar_ = nullptr;
    QLineEdit *postalMasked_ = nullptr;
    bool changed_ = false;
};

} // namespace tav
