#include "AnnexEForm.h"

#include "annex/AnnexEFields.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "annex/FieldWidgets.h"
#include "annex/LineTableGrid.h"
#include "annex/QuadroGrid.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

namespace {

constexpr int MaxWidth = 670;

} // namespace

TFAnexoE::TFAnexoE(AnnexHost &host) : AnnexForm(host, Kind::Main)
{
    setObjectName(QStringLiteral("FAnexoE"));
    setWindowTitle(QStringLiteral("Anexo E - Rendimentos de Capitais"));
    page_ = MakeEntryPage(this);

    const Quadro income = AnnexEIncomeQuadro();
    const Quadro deductions = AnnexEDeductionsQuadro();
    page_.body->addWidget(BuildQuadroGrid(income, QChar(), page_.page));
    page_.body->addWidget(buildSharesQuadro(page_.page));
    page_.body->addWidget(BuildQuadroGrid(deductions, QChar(), page_.page));
    auto *note = new QLabel(QStringLiteral("Se preencher o campo 39, tenha em atenção que os valores a introduzir nos campos 12, 13, 16, "
                                           "30, 31, 32 e 33 devem ser adicionados do valor do crédito de imposto correspondente."),
                            page_.page);
    note->setObjectName(QStringLiteral("lblNota39"));
    note->setWordWrap(true);
    page_.body->addWidget(note);
    page_.body->addStretch();

    binder().addQuadro(BindQuadro(income, QChar(), 1));
    binder().addQuadro(BindQuadro(deductions, QChar(), 2));
    binder().addQuadro(BindLineTable(AnnexESharesTable()));
    binder().addFields(AnnexEOptionFields());
    binder().setFlags({AnnexEFlag()});

    page_.buttons->addWidget(MakeBoldLabel(QStringLiteral("ANEXO E - Rend. de Capitais"), this));
    btnTerminar_ = AddFinishButton(this, page_);

    connect(chkEngloba_, &QCheckBox::toggled, this, &TFAnexoE::aggregateToggled);
    connect(chkDocs_, &QCheckBox::toggled, this, &TFAnexoE::documentsToggled);

    binder().attach();
    beforeLoad();
}

// The line table with the two options beside its lines.
QWidget *TFAnexoE::buildSharesQuadro(QWidget *parent)
{
    QWidget *box = BuildLineTable(AnnexESharesTable(), parent);
    auto *grid = box->findChild<QGridLayout *>(QStringLiteral("linhas"));
    auto *questions = new QGridLayout;
    questions->setHorizontalSpacing(6);
    auto *aggregate = new QLabel(QStringLiteral("Opta pelo englobamento ?"), box);
    auto *documents = new QLabel(QStringLiteral("Junta os documentos a que se refere o art. 119º, nº 3, do CIRS ?"), box);
    documents->setWordWrap(true);
    chkEngloba_ = new QCheckBox(QStringLiteral("Sim"), box);
    chkEngloba_->setObjectName(QStringLiteral("chkEngloba"));
    chkDocs_ = new QCheckBox(QStringLiteral("Sim"), box);
    chkDocs_->setObjectName(QStringLiteral("chkDocs"));
    chkDocs_->setEnabled(false);
    questions->addWidget(aggregate, 0, 0);
    questions->addWidget(chkEngloba_, 0, 1);
    questions->addWidget(documents, 1, 0);
    questions->addWidget(chkDocs_, 1, 1);
    questions->setColumnStretch(0, 1);
    const int beside = grid->columnCount();
    grid->addLayout(questions, 1, beside, 4, 1);
    grid->setColumnStretch(beside, 1);
    return box;
}

TNFCurrencyEdit *TFAnexoE::amount(const QString &name) const { return findChild<TNFCurrencyEdit *>(name); }

// Choosing to aggregate the income from shares goes with the documents of the article; without it there
// are no documents to join.
void TFAnexoE::aggregateToggled(bool on)
{
    chkDocs_->setEnabled(on);
    chkDocs_->setChecked(on);
}

void TFAnexoE::documentsToggled(bool on)
{
    if (!on && chkEngloba_->isChecked())
        chkEngloba_->setChecked(false);
}

void TFAnexoE::beforeLoad()
{
    FitEntryPage(this, page_, host(), 0);
    // At most 670 pixels wide; the sideways scroll bar only when the client area is narrower.
    resize(std::min(width(), MaxWidth), height());
}

void TFAnexoE::afterLoad()
{
    const IniFile &doc = document();
    const AnnexEOptions o = AnnexEOptionsLoaded(doc.readBool(section::CapitalIncome, QStringLiteral("Engloba")),
                                                doc.readBool(section::CapitalIncome, QStringLiteral("Docs")));
    {
        const QSignalBlocker a(chkEngloba_), d(chkDocs_);
        chkEngloba_->setChecked(o.aggregate);
        chkDocs_->setChecked(o.documents);
        chkDocs_->setEnabled(o.documentsEnabled);
    }
    if (TNFCurrencyEdit *first = amount(QStringLiteral("E5")))
        first->setFocus();
}

} // namespace tav
