#pragma once

#include "annex/EntryPage.h"
#include "annex/AnnexForm.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tav {

class Table;

// The list of tax offices opened with F2 in the office code: columns Codigo, Descricao, Descricao2; Ctrl+F2
// switches the order between the code and the description; Enter or a double click chooses.
class TaxOfficeList : public QDialog {
    Q_OBJECT
public:
    TaxOfficeList(Table *offices, const QString &code, QWidget *parent = nullptr);
    QString chosenCode() const;
    QTableWidget *grid() const { return grid_; }
    bool byDescription() const { return byDescription_; }
    void switchOrder();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill(const QString &positionOn);
    Table *offices_;
    QTableWidget *grid_;
    bool byDescription_ = false;
};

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
    QLineEdit *edit(const char *name) const;
    void lookUpOffice();
    void domicileSelected(bool byClick);
    void managerNifLeft();
    void abroadNifLeft();
    void nibLeft();
    void fillFromSettings(const char *nifSetting, const char *nameSetting, QLineEdit *nif, QLineEdit *name);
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
