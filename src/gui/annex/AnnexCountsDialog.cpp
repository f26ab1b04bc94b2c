#include "AnnexCountsDialog.h"

#include "AnnexHost.h"
#include "DialogRunner.h"
#include "FieldBinder.h"
#include "FieldPanelBuilder.h"
#include "annex/FieldPanel.h"
#include "app/MessageService.h"
#include "document/IniFile.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tav {

TFAnexos::TFAnexos(AnnexHost &host, QWidget *parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("FAnexos"));
    setWindowTitle(QStringLiteral("Anexos que acompanham a Declaração (Quantidade)"));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    BuildFieldPanel(AnnexCountsPanel(), this, layout, buttons);
    layout->addSpacing(8);
    buttons->addStretch(1);
    const std::pair<const char *, void (TFAnexos::*)()> actions[] = {
        {"&Fechar", &TFAnexos::closeAsked}, {"&Recalcular", &TFAnexos::recalculate}, {"&Guardar", &TFAnexos::save}};
    for (const auto &[text, action] : actions) {
        auto *button = new QPushButton(QString::fromLatin1(text), this);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, action);
    }
    layout->addLayout(buttons);

    // The household is marked modified when the counts are saved, not while they are typed.
    binder_ = new FieldBinder(this, host_);
    binder_->addFields(PanelFields(AnnexCountsPanel()));
    binder_->setMarksModified(false);
    binder_->attach();
    connect(binder_, &FieldBinder::fieldChanged, this, [this] {
        changed_ = true;
        saved_ = false;
    });
    fill(StoredOrComputedAnnexCounts(host_.document()));
    adjustSize();
    const QPoint at = host_.centreIn(width(), height());
    if (!at.isNull())
        move(at);
}

// Counts filled in by the dialog are no changes of the user's.
bool TFAnexos::fill(const AnnexCounts &counts)
{
    bool changes = false;
    binder_->setLoaded(false);
    for (int i = 0; i < AnnexCounts::Size; ++i) {
        const QString key = QString::fromLatin1(AnnexCounts::keys()[i]);
        changes = changes || binder_->value(key).toInt() != counts[i];
        binder_->setValue(key, counts[i]);
    }
    binder_->setLoaded(true);
    return changes;
}

void TFAnexos::recalculate()
{
    // Edits that now show another number count as changes not yet saved.
    if (fill(ComputeAnnexCounts(host_.document()))) {
        changed_ = true;
        saved_ = false;
    }
    auto *first = findChild<QSpinBox *>(QString::fromLatin1(AnnexCounts::keys()[0]));
    first->setFocus();
    first->selectAll();
}

void TFAnexos::save()
{
    for (QSpinBox *count : findChildren<QSpinBox *>())
        count->interpretText();
    binder_->write();
    host_.document().flush();
    host_.setModified(true);
    saved_ = true;
}

void TFAnexos::closeAsked()
{
    // "Sim" saves and the dialog stays open.
    if (changed_ && !saved_ && Ask(QStringLiteral("\rGuardar Alterações ?")))
        save();
    else
        QDialog::reject();
}

// The window's close box comes here too: QDialog's close event rejects and stays open while the dialog is shown.
void TFAnexos::reject()
{
    closeAsked();
}

void ShowAnnexCounts(AnnexHost &host, QWidget *parent)
{
    TFAnexos dialog(host, parent ? parent : host.hostWindow());
    RunDialog(dialog);
}

} // namespace tav
