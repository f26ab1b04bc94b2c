#pragma once

#include "annex/AnnexCounts.h"

#include <QDialog>

namespace tav {

class AnnexHost;
class FieldBinder;

// "Anexos que acompanham a Declaração (Quantidade)": the numbers of annexes that accompany the return.
// On show the stored counts (section "Anexos") or, without them, the counts computed from the has-data flags;
// "&Recalcular" computes them again, "&Guardar" stores them, "&Fechar" asks to store unsaved changes.
class TFAnexos : public QDialog {
    Q_OBJECT
public:
    explicit TFAnexos(AnnexHost &host, QWidget *parent = nullptr);

    bool changed() const { return changed_; }
    bool saved() const { return saved_; }

    void recalculate(); // "&Recalcular"
    void save();        // "&Guardar"
    void closeAsked();  // "&Fechar"

public slots:
    void reject() override; // Esc and the window's close box ask as "&Fechar" does

private:
    bool fill(const AnnexCounts &counts); // true when a count shown changes

    AnnexHost &host_;
    FieldBinder *binder_ = nullptr;
    bool changed_ = false;
    bool saved_ = false;
};

// Menu entry "Ane&xos que acompanham a Declaração" (and the print dialog's "Anexos (Quant.)"): runs the dialog
// modally over parent.
void ShowAnnexCounts(AnnexHost &host, QWidget *parent);

} // namespace tav
