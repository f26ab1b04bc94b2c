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
// address, representatives and bank account number of the household (the fields: GeneralInfoPanel).
class TFAgregInfoGeral : public AnnexForm {
    Q_OBJECT
public:
    // offices: the "RepFin" table; representatives: the "irscontr" list (either may be null).
    TFAgregInfoGeral(AnnexHost &host, Table *offices, Table *representatives);

    bool changed() const { return changed_; }
    void openOfficeList(); // F2 in the office code
    QPushButton *finishButton() const { return btnTerminar_; }

protected:
    // "&Terminar": the validation questions; a "Não" keeps the form open at the field concerned.
    bool mayFinish() override;
    void beforeLoad() override;
    void afterLoad() override;
    void afterWrite() override;
    void closing() override;

private:
    QLineEdit *edit(const char *name) const;
    void lookUpOffice();
    void domicileSelected(bool byClick);
    void managerNifLeft();
    void abroadNifLeft();
    QString representativeName(const QString &nif) const;

    EntryPage page_;
    Table *offices_;
    Table *representatives_;
    QLabel *lblNaoExiste_ = nullptr;
    QPushButton *btnTerminar_ = nullptr;
    bool changed_ = false;
};

} // namespace tav
