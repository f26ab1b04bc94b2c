#include "CategoryAHForm.h"

#include "annex/CategoryAHFields.h"
#include "annex/QuadroGrid.h"
#include "PreviousYearsDialog.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "DialogRunner.h"
#include "document/IniFile.h"
#include "document/DocumentNames.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

TFCatAH::TFCatAH(AnnexHost &host) : AnnexForm(host, Kind::Main)
{
    setObjectName(QStringLiteral("FCatAH"));
    setWindowTitle(QStringLiteral("Rendimentos das Categorias A e H"));

    page_ = MakeEntryPage(this);
    QVBoxLayout *layout = page_.body;
    const Quadro quadro = CategoryAHQuadro();
    layout->addWidget(BuildQuadroGrid(quadro, QChar(), page_.page));
    binder().addQuadro(BindQuadro(quadro));
    binder().setFlags({CategoryAHFlag()});
    // The note about union dues lights up while a union dues box has the focus.
    for (const FieldSpec &f : binder().fields())
        findChild<QWidget *>(f.control)->installEventFilter(this);

    note_ = new QLabel(QStringLiteral(" NOTA : Nos campos de Quotizações Sindicais, indique apenas o valor dispendido.\n"
                                      "              Serão considerados os limites legais e operações a efectuar para efeitos de cálculo e impressão."),
                       this);
    note_->setObjectName(QStringLiteral("lblNota"));
    note_->setAutoFillBackground(true);
    setNoteHighlighted(false);
    layout->addWidget(note_);

    QBoxLayout *buttons = page_.buttons;
    btnAnosAnt_ = new QPushButton(QStringLiteral("Rendimentos de Anos Anteriores"), this);
    btnAnosAnt_->setObjectName(QStringLiteral("btnAnosAnt"));
    btnAnosAnt_->setCheckable(true);
    btnTerminar_ = MakeFinishButton(this);
    buttons->addWidget(btnAnosAnt_);
    buttons->addStretch();
    buttons->addWidget(btnTerminar_);
    connect(btnAnosAnt_, &QPushButton::clicked, this, &TFCatAH::openPreviousYears);


    binder().attach();
    FitEntryPage(this, page_, host, 0);
}

void TFCatAH::beforeLoad() { FitEntryPage(this, page_, host(), 0); }

TNFCurrencyEdit *TFCatAH::amount(const QString &name) const { return findChild<TNFCurrencyEdit *>(name); }

void TFCatAH::afterLoad()
{
    btnAnosAnt_->setChecked(document().readBool(section::PreviousYears, QStringLiteral("Dados")));
    // The corrected sums and the cleared columns are written at once.
    writeDocument();
    if (TNFCurrencyEdit *first = amount(QStringLiteral("C201_A")))
        first->setFocus();
}

void TFCatAH::afterWrite() { WriteCategoryAHTotals(document()); }

void TFCatAH::openPreviousYears()
{
    btnAnosAnt_->setChecked(document().readBool(section::PreviousYears, QStringLiteral("Dados")));
    writeDocument();
    hide();
    TRendAnosAntForm dialog(host(), host().hostWindow());
    RunDialog(dialog);
    if (dialog.changed())
        host().setModified(true);
    show();
    btnAnosAnt_->setChecked(document().readBool(section::PreviousYears, QStringLiteral("Dados")));
}

void TFCatAH::setNoteHighlighted(bool on)
{
    QPalette p = note_->palette();
    p.setColor(QPalette::Window, QColor(87, 155, 196));
    p.setColor(QPalette::WindowText, on ? QColor(Qt::yellow) : QColor(0, 0, 128));
    note_->setPalette(p);
}

bool TFCatAH::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const QString name = watched->objectName();
        if (event->type() == QEvent::FocusOut)
            setNoteHighlighted(false);
        else if (name.startsWith(QLatin1String("C206_")) || name.startsWith(QLatin1String("C215_")))
            setNoteHighlighted(true);
    }
    return AnnexForm::eventFilter(watched, event);
}

} // namespace tav
