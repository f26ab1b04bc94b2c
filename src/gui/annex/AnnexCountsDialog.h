#pragma once

#include "annex/AnnexCounts.h"

#include <QDialog>
#include <array>

class QPushButton;
class QSpinBox;

namespace tav {

class AnnexHost;

// "Anexos que acompanham a Declaração (Quantidade)": the numbers of annexes that accompany the return.
// On show the stored counts (section "Anexos") or, without them, the counts computed from the has-data flags;
// "&Recalcular" computes them again, "&Guardar" stores them, "&Fechar" asks to store unsaved changes.
class TFAnexos : public QDialog {
    Q_OBJECT
public:
    explicit TFAnexos(AnnexHost &host, QWidget *parent = nullptr);

    QSpinBox *edit(int index) const { return edits_[index]; }
    QSpinBox *edit(const QString &key) const;
    AnnexCounts shown() const;
    bool changed() const { return changed_; }
    bool saved() const { return saved_; }

    void recalculate(); // "&Recalcular"
    void save();        // "&Guardar"
    void closeAsked();  // "&Fechar"

    QPushButton *closeButton() const { return close_; }
    QPushButton *recalculateButton() const { return recalc_; }
    QPushButton *saveButton() const { return save_; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fill(const AnnexCounts &counts);

    AnnexHost &host_;
    std::array<QSpinBox *, AnnexCounts::Size> edits_{};
    QPushButton *close_ = nullptr;
    QPushButton *recalc_ = nullptr;
    QPushButton *save_ = nullptr;
    bool loading_ = false;
    bool changed_ = false;
    bool saved_ = false;
    bool closing_ = false;
};

// Menu entry "Ane&xos que acompanham a Declaração" (and the print dialog's "Anexos (Quant.)"): runs the dialog
// modally over parent.
void ShowAnnexCounts(AnnexHost &host, QWidget *parent);

} // namespace tav
