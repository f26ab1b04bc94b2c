#pragma once

#include "annex/AnnexFFields.h"
#include "annex/AnnexForm.h"
#include "annex/EntryPage.h"
#include "lists/ListEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tav {

struct MemTable;
class MemTableListModel;
class PercentBox;
class TNFCurrencyEdit;

// "Anexo F - Rendimentos Prediais": the list of properties (quadro 4) on the list editor, typed in its entry row,
// with the rent totals by kind in its footer, and quadros 5 to 7 with the losses of earlier years. The rows reach
// the document's Annex F table when the declaration is saved.
class TFAnexoF : public AnnexForm {
    Q_OBJECT
public:
    using RowState = ListEditor::State;

    TFAnexoF(AnnexHost &host, MemTable &properties);

    RowState rowState() const { return list_->state(); }
    int currentRow() const { return list_->currentRow(); }
    QTableWidget *list() const { return list_->grid(); }
    QLineEdit *repFinField() const { return edRepFin_; }
    QLineEdit *parishField() const { return edFreguesia_; }
    QLineEdit *articleField() const { return edArtigo_; }
    QLineEdit *unitField() const { return edFraccao_; }
    QComboBox *typeField() const { return cbTipo_; }
    PercentBox *shareField() const { return edContit_; }
    TNFCurrencyEdit *rentField() const { return edRenda_; }
    QPushButton *newButton() const { return list_->button(QStringLiteral("btnNovo")); }
    QPushButton *deleteButton() const { return list_->button(QStringLiteral("btnApagar")); }
    QPushButton *saveButton() const { return list_->button(QStringLiteral("btnGuardar")); }
    QPushButton *cancelButton() const { return list_->button(QStringLiteral("btnCancelar")); }
    QPushButton *finishButton() const { return btnTerminar_; }
    TNFCurrencyEdit *amount(const QString &name) const;
    // The footer texts: rustic, urban, sublease, total.
    QStringList footerTexts() const { return list_->footerTexts(); }
    ListEditor *editor() const { return list_; }

    // The entry row's buttons.
    void newRow() { list_->newRow(); }
    void deleteRow() { list_->deleteCurrent(); }
    void saveRow() { list_->post(); }
    void cancelRow() { list_->cancel(); }
    // Makes another row current (a row being typed is saved first).
    void selectRow(int row) { list_->setCurrentRow(row); }

protected:
    void afterLoad() override;
    void afterWrite() override;
    bool writeDataFlags() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildList(QWidget *parent);
    QWidget *buildLowerPanel(QWidget *parent);
    // Box 12 and the totals of "Prediais" follow the rows.
    void rentTotalsChanged();
    void markModified();

    EntryPage page_;
    MemTable &properties_;
    MemTableListModel *model_ = nullptr;
    ListEditor *list_ = nullptr;
    RentTotals totals_;
    QLineEdit *edRepFin_ = nullptr;
    QLineEdit *edFreguesia_ = nullptr;
    QLineEdit *edArtigo_ = nullptr;
    QLineEdit *edFraccao_ = nullptr;
    QComboBox *cbTipo_ = nullptr;
    PercentBox *edContit_ = nullptr;
    TNFCurrencyEdit *edRenda_ = nullptr;
    QPushButton *btnTerminar_ = nullptr;
};

} // namespace tav
