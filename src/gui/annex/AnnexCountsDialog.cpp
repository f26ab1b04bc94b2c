#include "AnnexCountsDialog.h"

#include "AnnexHost.h"
#include "DialogRunner.h"
#include "FieldBinder.h"
#include "FieldWidgets.h"
#include "annex/Quadro.h"
#include "app/MessageService.h"
#include "document/IniFile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tav {

TFAnexos::TFAnexos(AnnexHost &host, QWidget *parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("FAnexos"));
    setWindowTitle(QStringLiteral("Anexos que acompanham a Declaração (Quantidade)"));
    auto *layout = new QVBoxLayout(this);
    // The captions run with a row of dots to their counts at the right.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setColumnStretch(0, 1);
    int line = 0;
    for (const QuadroRow &row : AnnexCountsQuadro().rows) {
        QSpinBox *count = MakeCountBox(this, row.controlName(), row.maximum);
        count->setAlignment(Qt::AlignRight);
        grid->addWidget(MakeDottedLabel(row.caption, count, this), line, 0);
        grid->addWidget(count, line++, 1);
    }
    layout->addLayout(grid);
    layout->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const char *const texts[] = {"&Fechar", "&Recalcular", "&Guardar"};
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = new QPushButton(QString::fromLatin1(texts[i]), this);
        buttons_[i]->setAutoDefault(false);
        buttons->addWidget(buttons_[i]);
    }
    layout->addLayout(buttons);
    connect(buttons_[0], &QPushButton::clicked, this, &TFAnexos::closeAsked);
    connect(buttons_[1], &QPushButton::clicked, this, &TFAnexos::recalculate);
    connect(buttons_[2], &QPushButton::clicked, this, &TFAnexos::save);

    // The household is marked modified when the counts are saved, not while they are typed.
    binder_ = new FieldBinder(this, host_);
    binder_->addQuadro(BindQuadro(AnnexCountsQuadro()));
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

QSpinBox *TFAnexos::edit(int index) const
{
    return index < 0 ? nullptr : qobject_cast<QSpinBox *>(binder_->control(QString::fromLatin1(AnnexCounts::keys()[index])));
}

// Counts filled in by the dialog are no changes of the user's.
bool TFAnexos::fill(const AnnexCounts &counts)
{
    bool changes = false;
    binder_->setLoaded(false);
    for (int i = 0; i < AnnexCounts::Size; ++i) {
        changes = changes || edit(i)->value() != counts[i];
        edit(i)->setValue(counts[i]);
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
    edit(0)->setFocus();
    edit(0)->selectAll();
}

void TFAnexos::save()
{
    for (int i = 0; i < AnnexCounts::Size; ++i)
        edit(i)->interpretText();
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
