#include "AbatementsForm.h"
#include "ScreenText.h"

#include "annex/GeneralInfoFields.h"
#include "annex/LineTableGrid.h"
#include "annex/QuadroGrid.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "document/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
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

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll_);
    auto *page = new QWidget(scroll_);
    page->setObjectName(QStringLiteral("pagina"));
    auto *layout = new QVBoxLayout(page);

    const Quadro quadro15 = AbatementsQuadro();
    layout->addWidget(BuildQuadroGrid(quadro15, QChar(), page));
    auto *depsRow = new QHBoxLayout;
    auto *deps = new QSpinBox(page);
    deps->setObjectName(QStringLiteral("seNumDepsEdu"));
    deps->setRange(0, 99);
    deps->setMinimumWidth(deps->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 40);
    auto *depsLabel = new QLabel(QStringLiteral("(a) Número de dependentes com despesas de educação inscritas no campo 232 :"), page);
    depsLabel->setBuddy(deps);
    depsRow->addWidget(depsLabel);
    depsRow->addWidget(deps);
    depsRow->addStretch();
    layout->addLayout(depsRow);

    // Quadro 14: the question comes before the lines in the tab order, and goes between the heading and them.
    layout->addSpacing(6);
    auto *question = new QHBoxLayout;
    question->addWidget(new QLabel(QStringLiteral("No ano a que respeitam os rendimentos ocorreu o óbito de um dos cônjuges ?"), page));
    obito_ = new QCheckBox(QStringLiteral("Sim"), page);
    obito_->setObjectName(QStringLiteral("chkObito"));
    question->addWidget(obito_);
    question->addStretch();
    QWidget *q14 = BuildLineTable(Quadro14Table(), page);
    static_cast<QVBoxLayout *>(q14->layout())->insertLayout(1, question);
    auto *note = new QLabel(QStringLiteral("Se ocorreu o óbito de um dos cônjuges, então englobe todos os rendimentos no sujeito A"), q14);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { color: #000080; }"));
    auto *grid = q14->findChild<QGridLayout *>(QStringLiteral("linhas"));
    const int beside = grid->columnCount();
    grid->addWidget(note, 0, beside, grid->rowCount(), 1);
    grid->setColumnStretch(beside, 1);
    layout->addWidget(q14);
    layout->addStretch();

    // The end button stays in sight below the scrolling page.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 2, 6, 6);
    buttons->addStretch();
    auto *finish = new QPushButton(QStringLiteral("&Terminar"), this);
    finish->setObjectName(QStringLiteral("btnTerminar"));
    buttons->addWidget(finish);
    connect(finish, &QPushButton::clicked, this, [this] {
        writeDocument();
        close();
    });

    scroll_->setWidget(page);
    outer->addLayout(buttons);
    page->setMinimumWidth(FullWidth - 20);

    binder().setFields(AbatementFields());
    binder().setSums(BindQuadro(quadro15).sums);
    binder().setFlags({AbatementFlag()});
    binder().setSubjectColumns(false);
    binder().attach();
    total_ = findChild<TNFCurrencyEdit *>(QStringLiteral("Ed241"));
    connect(obito_, &QCheckBox::toggled, this, &TFAbatDed::applyQuadro14Rule);
    fitToHost();
}

void TFAbatDed::fitToHost()
{
    // The client height less 75 pixels, at most 740 wide; the page scrolls when the form is smaller.
    const QRect area = host().clientArea();
    if (area.isEmpty()) {
        resize(FullWidth, FullHeight);
        return;
    }
    resize(std::min(FullWidth, area.width() - 10), std::max(200, area.height() - 75));
}

void TFAbatDed::beforeLoad() { fitToHost(); }

void TFAbatDed::afterLoad()
{
    binder().setLoaded(false);
    applyQuadro14Rule();
    binder().setLoaded(true);
}

void TFAbatDed::applyQuadro14Rule()
{
    const bool on = obito_->isChecked();
    for (const QString &name : Quadro14Controls()) {
        QWidget *w = binder().control(name);
        if (!on) {
            if (auto *cb = qobject_cast<QComboBox *>(w))
                cb->setCurrentIndex(-1);
            else
                binder().setValue(name, 0.0);
        }
        w->setEnabled(on);
    }
}

void TFAbatDed::afterWrite() { WriteAbatementTotal(document()); }

bool TFAbatDed::writeDataFlags() { return binder().writeFlags(); }

} // namespace tav
