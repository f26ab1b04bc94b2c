#pragma once

#include "AnnexMenuForm.h"
#include "annex/EntryPage.h"
#include "annex/AnnexHFields.h"
#include "annex/QuadroPage.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace tav {

class TNFCurrencyEdit;

// "MOD. 3 - Anexo H (Benefícios Fiscais)": the menu of the annex H pages.
class TFAnexoH : public AnnexMenuForm {
    Q_OBJECT
public:
    explicit TFAnexoH(AnnexHost &host);

private:
    // A page that is only its tables (quadros 4, 6 and 10).
    AnnexForm *openPage(const QuadroPage::Definition &definition);
};

// Quadro 5: partly exempt income; its stored entries are moved up to the two lines when it opens.
class TFAnxH5 : public QuadroPage {
    Q_OBJECT
public:
    TFAnxH5(AnnexHost &host, AnnexForm *menu);

protected:
    void beforeLoad() override;
};

// Quadro 9: deductions from the taxable income (transitional regime); the categories take letters A to J.
class TFAnxH8 : public QuadroPage {
    Q_OBJECT
public:
    TFAnxH8(AnnexHost &host, AnnexForm *menu);
};

// Quadros 11 (additions to the tax) and 12 (signs of wealth, enabled by its "Sim" box).
class TFAnxH7A : public QuadroPage {
    Q_OBJECT
public:
    TFAnxH7A(AnnexHost &host, AnnexForm *menu);

protected:
    void afterLoad() override;

private:
    void wealthChecked(bool on);
};

// "Códigos dos Benefícios": the benefit codes of quadro 7; Enter or a double click chooses the current one.
class TCodBeneficioForm : public QDialog {
    Q_OBJECT
public:
    explicit TCodBeneficioForm(QWidget *parent = nullptr);
    QTableWidget *grid() const { return grid_; }
    QString chosenCode() const { return chosen_; }
    // Shows the list positioned on the first code; the chosen code, or nothing on Esc.
    QString choose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidget *grid_ = nullptr;
    QString chosen_;
};

// Quadros 7 (deductions from the tax, a benefit code and a holder per line) and 8 (abatements). The lines are
// checked, consolidated and sorted when the page closes, and "Anexo-H-Benef" rebuilt from them.
class TFAnxH7 : public AnnexForm {
    Q_OBJECT
public:
    TFAnxH7(AnnexHost &host, AnnexForm *menu);

    QLineEdit *codeField(int line) const { return codes_[line]; }
    QComboBox *holderField(int line) const { return holders_[line]; }
    TNFCurrencyEdit *amountField(int line) const { return amounts_[line]; }
    TCodBeneficioForm *codeList() const { return codeList_; }
    // Opens the code list for a line: the chosen code is written, Esc clears the field.
    void pickCode(int line);

protected:
    void beforeLoad() override;
    void afterLoad() override;
    bool writeDataFlags() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int lineOf(QObject *field) const;
    void codeLeft(int line);
    void holderLeft(int line);
    void showLines(const std::vector<BenefitLine> &lines);
    bool consolidate(bool mayRefuse);

    EntryPage page_;
    std::vector<QLineEdit *> codes_;
    std::vector<QComboBox *> holders_;
    std::vector<TNFCurrencyEdit *> amounts_;
    TCodBeneficioForm *codeList_ = nullptr;
    bool picking_ = false;
    bool consolidated_ = false;
    QPushButton *btnTerminar_ = nullptr;
};

} // namespace tav
