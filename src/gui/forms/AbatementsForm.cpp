#include "AbatementsForm.h"

#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "annex/FieldWidgets.h"
#include "annex/GeneralInfoFields.h"
#include "annex/LineTableGrid.h"
#include "annex/QuadroGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tav {

namespace {
constexpr int FullWidth = 740;
constexpr int FullHeight = 535;
} // namespace

TFAbatDed::TFAbatDed(AnnexHost &host) : AnnexForm(host, Kind::Main)
{
    setObjectName(QStringLiteral("FAbatDed"));
    setWindowTitle(QStringLiteral("Abatimentos, Donativos e Deduções"));
    setTopOffset(30);
    page_ = MakeEntryPage(this);
    const Quadro quadro15 = AbatementsQuadro();
    page_.body->addWidget(BuildQuadroGrid(quadro15, QChar(), page_.page));
    page_.body->addLayout(CaptionedLine(QStringLiteral("(a) Número de dependentes com despesas de educação inscritas no campo 232 :"),
                                        MakeCountBox(page_.page, QStringLiteral("seNumDepsEdu"), 99), page_.page));
    page_.body->addSpacing(6);

    // Quadro 14: the question comes before the lines in the tab order, and goes between the heading and them.
    obito_ = new QCheckBox(QStringLiteral("Sim"), page_.page);
    obito_->setObjectName(QStringLiteral("chkObito"));
    QWidget *q14 = BuildLineTable(Quadro14Table(), page_.page);
    static_cast<QVBoxLayout *>(q14->layout())->insertLayout(
        1, CaptionedLine(QStringLiteral("No ano a que respeitam os rendimentos ocorreu o óbito de um dos cônjuges ?"), obito_, page_.page));
    auto *note = new QLabel(QStringLiteral("Se ocorreu o óbito de um dos cônjuges, então englobe todos os rendimentos no sujeito A"), q14);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { color: #000080; }"));
    auto *grid = q14->findChild<QGridLayout *>(QStringLiteral("linhas"));
    const int beside = grid->columnCount();
    grid->addWidget(note, 0, beside, grid->rowCount(), 1);
    grid->setColumnStretch(beside, 1);
    page_.body->addWidget(q14);
    page_.body->addStretch();
    AddFinishButton(this, page_);
    page_.page->setMinimumWidth(FullWidth - 20);

    binder().setFields(AbatementFields());
    binder().setSums(BindQuadro(quadro15).sums);
    binder().setFlags({AbatementFlag()});
    binder().setSubjectColumns(false);
    binder().attach();
    total_ = findChild<TNFCurrencyEdit *>(QStringLiteral("Ed241"));
    connect(obito_, &QCheckBox::toggled, this, &TFAbatDed::applyQuadro14Rule);
    beforeLoad();
}

void TFAbatDed::beforeLoad()
{
    // The client height less 75 pixels, at most 740 wide; the page scrolls when the form is smaller.
    const QRect area = host().clientArea();
    if (area.isEmpty())
        resize(FullWidth, FullHeight);
    else
        resize(std::min(FullWidth, area.width() - 10), std::max(200, area.height() - 75));
}

void TFAbatDed::afterLoad()
{
    binder().setLoaded(false);
    applyQuadro14Rule();
    binder().setLoaded(true);
}

void TFAbatDed::applyQuadro14Rule()
{
    const bool on = obito_->isChecked();
    for (const FieldSpec &f : BindLineTable(Quadro14Table()).fields) {
        if (!on)
            binder().setValue(f.control, EmptyValue(f.type));
        binder().control(f.control)->setEnabled(on);
    }
}

void TFAbatDed::afterWrite() { WriteAbatementTotal(document()); }

} // namespace tav
