#include "CategoryAHForm.h"

#include "annex/CategoryAHFields.h"
#include "PreviousYearsDialog.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "DialogRunner.h"
#include "document/IniFile.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

namespace {

const QString Subjects = QStringLiteral("ABCDE");

QString RowLabel(int box)
{
    switch (box) {
    case 201: return QStringLiteral("Rendimentos Brutos ");
    case 202: return QStringLiteral("Gratificações ");
    case 203: return QStringLiteral("Retenções na fonte ");
    case 204: return QStringLiteral("Contrib. protecção social ");
    case 205: return QStringLiteral("Ind. por rescisão contrato ");
    case 206: return QStringLiteral("Quotizações Sindicais ");
    case 207: return QStringLiteral("Contrib. planos pensões ");
    case 208: return QStringLiteral("Ordens + form. profissional");
    case 209: return QStringLiteral("Desp. Valor. Prof. Juízes");
    case 210: return QStringLiteral("Seg. prof. desgaste rápido ");
    case 211: return QStringLiteral("Rendimentos Brutos ");
    case 212: return QStringLiteral("Rendas temp. e vitalícias");
    case 213: return QStringLiteral("Retenções na fonte ");
    case 214: return QStringLiteral("Contrib. protecção social ");
    case 215: return QStringLiteral("Quotizações Sindicais ");
    }
    return QString();
}

QLabel *GroupLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("QLabel { background: #000080; color: white; font-weight: bold; padding: 2px; }"));
    return l;
}

QLabel *BoxNumber(int box, QWidget *parent)
{
    auto *l = new QLabel(QString::number(box), parent);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 6);
    return l;
}

} // namespace

TFCatAH::TFCatAH(AnnexHost &host) : AnnexForm(host, Kind::Main)
{
    setObjectName(QStringLiteral("FCatAH"));
    setWindowTitle(QStringLiteral("Rendimentos das Categorias A e H"));

    page_ = MakeFormPage(this);
    QVBoxLayout *layout = page_.body;
    auto *title = new QLabel(QStringLiteral("<b>12</b>&nbsp;&nbsp;&nbsp;<b>Englobamento de Rend de Trabalho Dependente (Cat A) e/ou Rend de Pensões (Cat H)</b>"), this);
    title->setStyleSheet(QStringLiteral("QLabel { background: #000080; color: white; padding: 3px; }"));
    layout->addWidget(title);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    const QStringList headings = {QStringLiteral("Sujeito A"), QStringLiteral("Sujeito B"), QStringLiteral("Dependente 1"),
                                  QStringLiteral("Dependente 2"), QStringLiteral("Dependente 3")};
    for (int c = 0; c < headings.size(); ++c) {
        auto *h = new QLabel(headings[c], this);
        h->setAlignment(Qt::AlignCenter);
        grid->addWidget(h, 0, 3 + c);
    }
    int row = 1;
    for (const int box : CategoryAHBoxes()) {
        if (box == 201)
            grid->addWidget(GroupLabel(QStringLiteral("Trabalho Dependente"), this), row, 0, 10, 1);
        if (box == 211)
            grid->addWidget(GroupLabel(QStringLiteral("Pensões"), this), row, 0, 5, 1);
        grid->addWidget(new QLabel(RowLabel(box), this), row, 1);
        grid->addWidget(BoxNumber(box, this), row, 2);
        for (int c = 0; c < Subjects.size(); ++c) {
            auto *edit = new TNFCurrencyEdit(this);
            edit->setObjectName(QStringLiteral("C%1_%2").arg(box).arg(Subjects[c]));
            edit->setMinimumWidth(edit->wholeAmountWidth());
            edit->installEventFilter(this);
            grid->addWidget(edit, row, 3 + c);
        }
        ++row;
    }
    auto *sumLabel = new QLabel(QStringLiteral("Soma de Controlo"), this);
    QFont bold = sumLabel->font();
    bold.setBold(true);
    sumLabel->setFont(bold);
    grid->addWidget(sumLabel, row, 0, 1, 2, Qt::AlignRight);
    grid->addWidget(BoxNumber(216, this), row, 2);
    for (int c = 0; c < Subjects.size(); ++c) {
        auto *sum = new TNFCurrencyEdit(this);
        sum->setObjectName(QStringLiteral("Soma_") + Subjects[c]);
        grid->addWidget(sum, row, 3 + c);
    }
    layout->addLayout(grid);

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
    btnTerminar_ = new QPushButton(QStringLiteral("&Terminar"), this);
    btnTerminar_->setObjectName(QStringLiteral("btnTerminar"));
    buttons->addWidget(btnAnosAnt_);
    buttons->addStretch();
    buttons->addWidget(btnTerminar_);
    connect(btnAnosAnt_, &QPushButton::clicked, this, &TFCatAH::openPreviousYears);
    connect(btnTerminar_, &QPushButton::clicked, this, [this] {
        btnTerminar_->setFocus();
        close();
    });

    binder().setFields(CategoryAHFields());
    binder().setSums(CategoryAHSums());
    binder().setFlags({CategoryAHFlag()});
    FitFormPage(this, page_, host, 0);
}

void TFCatAH::beforeLoad() { FitFormPage(this, page_, host(), 0); }

TNFCurrencyEdit *TFCatAH::amount(const QString &name) const { return findChild<TNFCurrencyEdit *>(name); }

void TFCatAH::afterLoad()
{
    btnAnosAnt_->setChecked(document().readBool(QStringLiteral("M3_Q13"), QStringLiteral("Dados")));
    // The corrected sums and the cleared columns are written at once.
    writeDocument();
    if (TNFCurrencyEdit *first = amount(QStringLiteral("C201_A")))
        first->setFocus();
}

void TFCatAH::afterWrite() { WriteCategoryAHTotals(document()); }

void TFCatAH::openPreviousYears()
{
    btnAnosAnt_->setChecked(document().readBool(QStringLiteral("M3_Q13"), QStringLiteral("Dados")));
    writeDocument();
    hide();
    TRendAnosAntForm dialog(host(), host().hostWindow());
    RunDialog(dialog);
    if (dialog.changed())
        host().setModified(true);
    show();
    btnAnosAnt_->setChecked(document().readBool(QStringLiteral("M3_Q13"), QStringLiteral("Dados")));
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
