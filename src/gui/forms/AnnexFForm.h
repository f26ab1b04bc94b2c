#pragma once

#include "annex/EntryPage.h"
#include "annex/AnnexForm.h"
#include "annex/AnnexFFields.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tav {

struct MemTable;
class PercentBox;
class TNFCurrencyEdit;

// "Anexo F - Rendimentos Prediais": the list of properties (quadro 4) typed in an entry row under it, with the
// rent totals by kind in its footer, and quadros 5 to 7 with the losses of earlier years.
//
// The entry row works on the list like a database navigator: "&Novo" starts a new row, typing in a field of the
// current row starts editing it, "&Guardar" and "Cancelar" end either, "Apagar" deletes the current row. The
// list changes only when a row is saved or deleted; the rows reach the document's Annex F table when the
// declaration is saved.
class TFAnexoF : public AnnexForm {
    Q_OBJECT
public:
    enum class RowState { Browsing, Inserting, Editing };

    TFAnexoF(AnnexHost &host, MemTable &properties);

    RowState rowState() const { return state_; }
    int currentRow() const { return current_; }
    QTableWidget *list() const { return tblPrediais_; }
    QLineEdit *repFinField() const { return edRepFin_; }
    QLineEdit *parishField() const { return edFreguesia_; }
    QLineEdit *articleField() const { return edArtigo_; }
    QLineEdit *unitField() const { return edFraccao_; }
    QComboBox *typeField() const { return cbTipo_; }
    PercentBox *shareField() const { return edContit_; }
    TNFCurrencyEdit *rentField() const { return edRenda_; }
    QPushButton *newButton() const { return btnNovo_; }
    QPushButton *deleteButton() const { return btnApagar_; }
    QPushButton *saveButton() const { return btnGuardar_; }
    QPushButton *cancelButton() const { return btnCancelar_; }
    QPushButton *finishButton() const { return btnTerminar_; }
    TNFCurrencyEdit *amount(const QString &name) const;
    // The footer texts: rustic, urban, sublease, total.
    QStringList footerTexts() const;

    // The navigator buttons' actions.
    void newRow();
    void deleteRow();
    void saveRow();
    void cancelRow();
    // Makes another row current (a row being typed is saved first).
    void selectRow(int row);

protected:
    void afterLoad() override;
    void afterWrite() override;
    bool writeDataFlags() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildList(QWidget *parent);
    QWidget *buildLowerPanel(QWidget *parent);
    bool inEntryRow(QWidget *w) const;
    void focusChanged(QWidget *old, QWidget *now);
    // The focus left the entry row: an edited row is saved; a new one only when it is complete.
    void leaveEntryRow();
    void startEditing();
    void fillEntryRow();
    QVector<QVariant> entryRowValues() const;
    void refreshList();
    void refreshButtons();
    void recomputeRentTotals();
    void focusRepFin();
    void markModified();

    EntryPage page_;
    MemTable &properties_;
    RowState state_ = RowState::Browsing;
    int current_ = -1;
    bool filling_ = false;
    bool computingTotals_ = false; // the rent totals are not recomputed inside their own computation
    QTableWidget *tblPrediais_ = nullptr;
    QLineEdit *edRepFin_ = nullptr;
    QLineEdit *edFreguesia_ = nullptr;
    QLineEdit *edArtigo_ = nullptr;
    QLineEdit *edFraccao_ = nullptr;
    QComboBox *cbTipo_ = nullptr;
    PercentBox *edContit_ = nullptr;
    TNFCurrencyEdit *edRenda_ = nullptr;
    QPushButton *btnNovo_ = nullptr;
    QPushButton *btnApagar_ = nullptr;
    QPushButton *btnGuardar_ = nullptr;
    QPushButton *btnCancelar_ = nullptr;
    QPushButton *btnTerminar_ = nullptr;
    QLabel *totals_[4] = {};
    QWidget *lowerPanel_ = nullptr;
};

} // namespace tav
