#include "AbatementsForm.h"
#include "ScreenText.h"

#include "annex/GeneralInfoFields.h"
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

QString Caption(int box)
{
    switch (box) {
    case 229: return QStringLiteral("Pensões a que o sujeito passivo esteja obrigado por sentença ou acordo judicialmente homologado");
    case 230: return QStringLiteral("Despesas de saúde, com aquisição de bens e serviços isentos de IVA ou sujeitos à taxa de 5% e juros contraídos");
    case 231: return QStringLiteral("Despesas de saúde, com a aquisição de outros bens e serviços justificados através de receita médica");
    case 232: return QStringLiteral("Despesas de educação e formação profissional dos sujeitos passivos e dependentes (a)");
    case 233: return QStringLiteral("Encargos com lares e outras instituições de apoio à terceira idade relativos aos sujeitos passivos, seus ascendentes e\r\ncolaterais até ao 3º grau");
    case 234: return QStringLiteral("Juros e amortiz. de dívidas com aquisição, construção, beneficiação de imóveis e prestações de contratos celebrados com coopertaivas de habitação ou no âmbito de compras em grupo, com habitação própria e permanente");
    case 235: return QStringLiteral("Importâncias suportadas a título de rendas, por contratos para habitação própria e permanente ao abrigo do RAU");
    case 236: return QStringLiteral("Seguros de acidentes pessoais e de vida e contrib. para fundos de pensões ou outros regimes complem. de Seg. Social");
    case 237: return QStringLiteral("Prémios de seguro que cubram exclusivamente riscos de saúde");
    case 238: return QStringLiteral("Despesas com a aquisição de equipamentos novos para a utilização de energias renováveis");
    case 239: return QStringLiteral("Despesas com a aquisição de equipamentos complementares indispensáveis ao funcionamento de energias renováveis");
    case 240: return QStringLiteral("Despesas suportadas com a obtenção de aconselhamento jurídico e patrocínio judiciário");
    case 241: return QStringLiteral("TOTAL (229 + 230 + ... + 240)");
    }
    return QString();
}


QLabel *Heading(const QString &number, const QString &title, QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("<b>%1</b>&nbsp;&nbsp;&nbsp;<b>%2</b>").arg(number, title.toHtmlEscaped()), parent);
    l->setStyleSheet(QStringLiteral("QLabel { background: #000080; color: white; padding: 3px; }"));
    return l;
}

QLabel *BoxNumber(const QString &number, QWidget *parent)
{
    auto *l = new QLabel(number, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 6);
    return l;
}

TNFCurrencyEdit *Amount(const QString &name, QWidget *parent)
{
    auto *e = new TNFCurrencyEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(e->wholeAmountWidth());
    return e;
}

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

    // Quadro 15.
    layout->addWidget(Heading(QStringLiteral("15"), QStringLiteral("Abatimentos e Deduções à Colecta"), page));
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    int row = 0;
    for (int box = 229; box <= 241; ++box, ++row) {
        auto *caption = new QLabel(ScreenText(Caption(box)), page);
        caption->setWordWrap(true);
        TNFCurrencyEdit *edit = Amount(QStringLiteral("Ed%1").arg(box), page);
        caption->setBuddy(edit);
        grid->addWidget(caption, row, 0);
        grid->addWidget(BoxNumber(QString::number(box), page), row, 1, Qt::AlignVCenter);
        grid->addWidget(edit, row, 2, Qt::AlignVCenter);
        if (box == 241) {
            total_ = edit;
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
        } else {
            edit->installEventFilter(this);
        }
    }
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);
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

    // Quadro 14.
    layout->addSpacing(6);
    layout->addWidget(Heading(QStringLiteral("14"), QStringLiteral("SOCIEDADE CONJUGAL - ÓBITO DE UM DOS CÔNJUGES"), page));
    auto *question = new QHBoxLayout;
    question->addWidget(new QLabel(QStringLiteral("No ano a que respeitam os rendimentos ocorreu o óbito de um dos cônjuges ?"), page));
    obito_ = new QCheckBox(QStringLiteral("Sim"), page);
    obito_->setObjectName(QStringLiteral("chkObito"));
    question->addWidget(obito_);
    question->addStretch();
    layout->addLayout(question);

    auto *q14 = new QHBoxLayout;
    auto *table = new QGridLayout;
    table->addWidget(new QLabel(QStringLiteral("Sujeito"), page), 0, 2, Qt::AlignCenter);
    table->addWidget(new QLabel(QStringLiteral("Rendimento Bruto"), page), 0, 3, Qt::AlignCenter);
    table->addWidget(new QLabel(QStringLiteral("Contribuições obrigatórias"), page), 0, 4, Qt::AlignCenter);
    const struct {
        const char *box, *category, *prefix;
    } rows14[] = {{"227", "Cat. A", "A"}, {"228", "Cat. H", "H"}};
    int r = 1;
    for (const auto &q : rows14) {
        const QString prefix = QString::fromLatin1(q.prefix);
        table->addWidget(BoxNumber(QString::fromLatin1(q.box), page), r, 0);
        table->addWidget(new QLabel(QString::fromLatin1(q.category), page), r, 1);
        auto *subject = new QComboBox(page);
        subject->setObjectName(QStringLiteral("cb") + prefix + QStringLiteral("Suj"));
        subject->addItems({QStringLiteral("A"), QStringLiteral("B")});
        subject->setCurrentIndex(-1);
        table->addWidget(subject, r, 2);
        table->addWidget(Amount(QStringLiteral("edt") + prefix + QStringLiteral("Rend"), page), r, 3);
        table->addWidget(Amount(QStringLiteral("edt") + prefix + QStringLiteral("Cont"), page), r, 4);
        ++r;
    }
    q14->addLayout(table);
    auto *note = new QLabel(QStringLiteral("Se ocorreu o óbito de um dos cônjuges, então englobe todos os rendimentos no sujeito A"), page);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { color: #000080; }"));
    q14->addWidget(note, 1);
    layout->addLayout(q14);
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
    binder().setFlags({AbatementFlag()});
    binder().setSubjectColumns(false);
    total_->setReadOnly(true);
    total_->setFocusPolicy(Qt::NoFocus);
    total_->setCanChangeMoeda(false);
    QPalette grey = total_->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    total_->setPalette(grey);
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
    double sum = 0;
    for (const QString &box : AbatementBoxes())
        sum += binder().value(QStringLiteral("Ed") + box).toDouble();
    running_.set(1, sum);
    total_->setValue(running_.value(1));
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

bool TFAbatDed::eventFilter(QObject *watched, QEvent *event)
{
    // The running total of boxes 229 to 240.
    if (auto *edit = qobject_cast<TNFCurrencyEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            running_.enter(edit->value());
            edit->limitToSum(total_->value());
        } else if (event->type() == QEvent::FocusOut) {
            edit->resetAllowedRange();
            total_->setValue(running_.leave(1, edit->value()));
        }
    }
    return AnnexForm::eventFilter(watched, event);
}

} // namespace tav
