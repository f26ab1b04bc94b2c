#include "AnnexCountsDialog.h"

#include "AnnexHost.h"
#include "DialogRunner.h"
#include "FieldBinder.h"
#include "FieldWidgets.h"
#include "document/IniFile.h"
#include "app/MessageService.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tav {

namespace {

const char *const Captions[AnnexCounts::Size] = {
    "Anexo B - Categoria B (Sem escrita Organizada)",
    "Anexo C - Categoria B (Com escrita Organizada)",
    "Anexo D - Transparência Fiscal - Herança Indivisa",
    "Anexo E - Categoria E - Rendimentos de Capitais",
    "Anexo F - Categoria F - Rendimentos Prediais",
    "Anexo G - Categoria G - Mais-Valias",
    "Anexo G1 - Acções detidas durante mais de 12 meses",
    "Anexo H - Benefícios Fiscais",
    "Anexo I - Herança Indivisa",
    "Anexo J - Rendimentos obtidos no estrangeiro",
    "Outros documentos",
};

} // namespace

TFAnexos::TFAnexos(AnnexHost &host, QWidget *parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("FAnexos"));
    setWindowTitle(QStringLiteral("Anexos que acompanham a Declaração (Quantidade)"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    for (int i = 0; i < AnnexCounts::Size; ++i) {
        QSpinBox *spin = MakeCountBox(this, QString::fromLatin1(AnnexCounts::keys()[i]), 99);
        spin->setAlignment(Qt::AlignRight);
        grid->addWidget(MakeDottedLabel(QString::fromUtf8(Captions[i]), spin, this), i, 0);
        grid->addWidget(spin, i, 1);
        edits_[i] = spin;
        DecorateField(spin);
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            if (loading_)
                return;
            changed_ = true;
            saved_ = false;
        });
    }
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);
    layout->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    close_ = new QPushButton(QStringLiteral("&Fechar"), this);
    recalc_ = new QPushButton(QStringLiteral("&Recalcular"), this);
    save_ = new QPushButton(QStringLiteral("&Guardar"), this);
    for (QPushButton *b : {close_, recalc_, save_})
        b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    buttons->addWidget(recalc_);
    buttons->addWidget(save_);
    layout->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &TFAnexos::closeAsked);
    connect(recalc_, &QPushButton::clicked, this, &TFAnexos::recalculate);
    connect(save_, &QPushButton::clicked, this, &TFAnexos::save);

    fill(StoredOrComputedAnnexCounts(host_.document()));
    changed_ = false;
    saved_ = false;
    adjustSize();
    const QPoint at = host_.centreIn(width(), height());
    if (!at.isNull())
        move(at);
}

QSpinBox *TFAnexos::edit(const QString &key) const
{
    for (int i = 0; i < AnnexCounts::Size; ++i) {
        if (key.compare(QLatin1String(AnnexCounts::keys()[i]), Qt::CaseInsensitive) == 0)
            return edits_[i];
    }
    return nullptr;
}

AnnexCounts TFAnexos::shown() const
{
    AnnexCounts c;
    for (int i = 0; i < AnnexCounts::Size; ++i)
        c[i] = edits_[i]->value();
    return c;
}

void TFAnexos::fill(const AnnexCounts &counts)
{
    loading_ = true;
    for (int i = 0; i < AnnexCounts::Size; ++i)
        edits_[i]->setValue(counts[i]);
    loading_ = false;
}

void TFAnexos::recalculate()
{
    const AnnexCounts before = shown();
    const AnnexCounts fresh = ComputeAnnexCounts(host_.document());
    fill(fresh);
    // Edits that now show another number count as changes not yet saved.
    if (!(before == fresh)) {
        changed_ = true;
        saved_ = false;
    }
    edits_[0]->setFocus();
    edits_[0]->selectAll();
}

void TFAnexos::save()
{
    for (QSpinBox *spin : edits_)
        spin->interpretText();
    WriteAnnexCounts(host_.document(), shown());
    host_.document().flush();
    host_.setModified(true);
    saved_ = true;
}

void TFAnexos::closeAsked()
{
    if (changed_ && !saved_) {
        if (Ask(QStringLiteral("\rGuardar Alterações ?"))) {
            save();
            return; // stays open
        }
    }
    closing_ = true;
    QDialog::reject();
}

void TFAnexos::reject()
{
    if (closing_)
        QDialog::reject();
    else
        closeAsked();
}

void TFAnexos::closeEvent(QCloseEvent *event)
{
    if (closing_) {
        event->accept();
        return;
    }
    event->ignore();
    closeAsked();
}

void ShowAnnexCounts(AnnexHost &host, QWidget *parent)
{
    TFAnexos dialog(host, parent ? parent : host.hostWindow());
    RunDialog(dialog);
}

} // namespace tav
