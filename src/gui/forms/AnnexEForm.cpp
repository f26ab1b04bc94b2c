#include "AnnexEForm.h"

#include "annex/AnnexEFields.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "annex/QuadroGrid.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

namespace {

constexpr int MaxWidth = 670;

// Delete or Backspace in a holder list leaves the amount without holder.
class ClearChoice : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                static_cast<QComboBox *>(watched)->setCurrentIndex(-1);
                return true;
            }
        }
        return false;
    }
};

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
    binder().addFields(AnnexESharesFields());
    binder().setFlags({AnnexEFlag()});

    auto *title = new QLabel(QStringLiteral("ANEXO E - Rend. de Capitais"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    btnTerminar_ = new QPushButton(QStringLiteral("&Terminar"), this);
    btnTerminar_->setObjectName(QStringLiteral("btnTerminar"));
    page_.buttons->addWidget(title);
    page_.buttons->addStretch();
    page_.buttons->addWidget(btnTerminar_);
    connect(btnTerminar_, &QPushButton::clicked, this, [this] {
        btnTerminar_->setFocus();
        close();
    });

    connect(chkEngloba_, &QCheckBox::toggled, this, &TFAnexoE::aggregateToggled);
    connect(chkDocs_, &QCheckBox::toggled, this, &TFAnexoE::documentsToggled);

    binder().attach();
    beforeLoad();
}

QWidget *TFAnexoE::buildSharesQuadro(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("Quadro5"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(QuadroHeading(QStringLiteral("5"), QStringLiteral("Rendimentos de Acções"), box));
    auto *intro = new QLabel(QStringLiteral("Se auferiu rendimentos de acções, indique, por titular, o seu montante :"), box);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    auto *clear = new ClearChoice(this);
    for (int i = 1; i <= 4; ++i) {
        auto *holder = new QComboBox(box);
        holder->setObjectName(QStringLiteral("cbQ5Suj%1").arg(i));
        holder->addItems(AnnexEHolders());
        holder->setCurrentIndex(-1);
        holder->installEventFilter(clear);
        auto *amount = new TNFCurrencyEdit(box);
        amount->setObjectName(QStringLiteral("E%1").arg(29 + i));
        amount->setMinimumWidth(amount->wholeAmountWidth());
        grid->addWidget(holder, i - 1, 0);
        grid->addWidget(BoxNumber(QString::number(29 + i), box), i - 1, 1);
        grid->addWidget(amount, i - 1, 2);
    }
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
    grid->addLayout(questions, 0, 3, 4, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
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
