#pragma once

#include "AnnexMenuForm.h"
#include "annex/QuadroPage.h"
#include "document/MemTable.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace tav {

class ListEditor;
class MemTableListModel;

// "Anexo G - Mais-Valias": the menu of the annex G pages and of the G1 list.
class TFAnexoG : public AnnexMenuForm {
    Q_OBJECT
public:
    explicit TFAnexoG(AnnexHost &host);
    // The G1 list, modal, while the menu is hidden.
    void openG1();

private:
    // A page that is only its tables, with the gain of its quadro (selector; 0: none).
    AnnexForm *openPage(const QuadroPage::Definition &definition, int selector);
};

// A quadro page of annex G; with a quadro selector it shows the gain the calculation counts for its quadro
// ("Mais-Valia a englobar relativa a este quadro :"), computed again by "Recalcular mais-valia".
class AnnexGPage : public QuadroPage {
    Q_OBJECT
public:
    AnnexGPage(AnnexHost &host, const Definition &definition, AnnexForm *menu, int selector);
    QLabel *gainLabel() const { return gain_; }
    void recalculate();

protected:
    void afterLoad() override;

private:
    void showGain();
    int selector_;
    QLabel *gain_ = nullptr;
};

// Quadros 4 and 5: real estate and the reinvestment of a sold own home.
class TFAnxG4 : public AnnexGPage {
    Q_OBJECT
public:
    TFAnxG4(AnnexHost &host, AnnexForm *menu);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool warned_ = false;
};

// Quadro 8: shares and other securities, the option to aggregate and the G1 list.
class TFAnxG8 : public AnnexGPage {
    Q_OBJECT
public:
    TFAnxG8(AnnexHost &host, AnnexForm *menu);
    QPushButton *g1Button() const { return btnG1_; }
    QLabel *lineLabel() const { return line_; }

protected:
    void afterLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sharesToggled(bool on);
    QPushButton *btnG1_ = nullptr;
    QLabel *line_ = nullptr;
};

// "Alienação Onerosa de Acções - Art.10º, nº11": the Annex G1 list, kept in section "Accoes", on the list editor
// with its entry row. A row is posted only when its check passes, and a new one follows it.
class TFAnxG1Tbl : public QDialog {
    Q_OBJECT
public:
    TFAnxG1Tbl(AnnexHost &host, QWidget *parent = nullptr);

    const MemTable &table() const { return table_; }
    QTableWidget *grid() const;
    QWidget *field(int f) const { return fields_[f]; }
    bool editing() const;
    // The buttons' actions.
    void newRow();
    bool postRow();
    void cancelRow();
    void deleteRow();
    void finish();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool mayPost(const QVariantMap &values);

    AnnexHost &host_;
    MemTable table_;
    MemTableListModel *model_ = nullptr;
    ListEditor *list_ = nullptr;
    std::vector<QWidget *> fields_;
    bool saved_ = false;
};

} // namespace tav
