#include "CategoryAHForm.h"

#include "annex/CategoryAHFields.h"
#include "PreviousYearsDialog.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "DialogRunner.h"
#include "document/IniFile.h"
#include "document/DocumentNames.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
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

    // The row captions stay where they are; on a narrow screen only the subjects' columns scroll sideways.
    auto *captions = new QWidget(this);
    captions->setObjectName(QStringLiteral("legendas"));
    auto *left = new QGridLayout(captions);
    auto *amounts = new QWidget(this);
    amounts->setObjectName(QStringLiteral("valores"));
    auto *right = new QGridLayout(amounts);
    for (QGridLayout *g : {left, right}) {
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);
    }
    const QStringList headings = {QStringLiteral("Sujeito A"), QStringLiteral("Sujeito B"), QStringLiteral("Dependente 1"),
                                  QStringLiteral("Dependente 2"), QStringLiteral("Dependente 3")};
    for (int c = 0; c < headings.size(); ++c) {
        auto *h = new QLabel(headings[c], amounts);
        h->setAlignment(Qt::AlignCenter);
        right->addWidget(h, 0, c);
    }
    int rowHeight = 0;
    int row = 1;
    for (const int box : CategoryAHBoxes()) {
        if (box == 201)
            left->addWidget(GroupLabel(QStringLiteral("Trabalho Dependente"), captions), row, 0, 10, 1);
        if (box == 211)
            left->addWidget(GroupLabel(QStringLiteral("Pensões"), captions), row, 0, 5, 1);
        left->addWidget(new QLabel(RowLabel(box), captions), row, 1);
        left->addWidget(BoxNumber(box, captions), row, 2);
        for (int c = 0; c < Subjects.size(); ++c) {
            auto *edit = new TNFCurrencyEdit(amounts);
            edit->setObjectName(QStringLiteral("C%1_%2").arg(box).arg(Subjects[c]));
            edit->setMinimumWidth(edit->wholeAmountWidth());
            edit->installEventFilter(this);
            right->addWidget(edit, row, c);
            rowHeight = std::max(rowHeight, edit->sizeHint().height());
        }
        ++row;
    }
    auto *sumLabel = new QLabel(QStringLiteral("Soma de Controlo"), captions);
    QFont bold = sumLabel->font();
    bold.setBold(true);
    sumLabel->setFont(bold);
    left->addWidget(sumLabel, row, 0, 1, 2, Qt::AlignRight);
    left->addWidget(BoxNumber(216, captions), row, 2);
    for (int c = 0; c < Subjects.size(); ++c) {
        auto *sum = new TNFCurrencyEdit(amounts);
        sum->setObjectName(QStringLiteral("Soma_") + Subjects[c]);
        right->addWidget(sum, row, c);
    }
    // Both halves share their row heights, so that each caption stays beside its boxes.
    const int headingHeight = std::max(right->itemAtPosition(0, 0)->sizeHint().height(), fontMetrics().height() + 4);
    for (QGridLayout *g : {left, right}) {
        g->setRowMinimumHeight(0, headingHeight);
        for (int r = 1; r <= row; ++r)
            g->setRowMinimumHeight(r, rowHeight);
        g->setRowStretch(row + 1, 1); // room left over goes below the rows
    }
    QScrollArea *scroll = MakeColumnsScroll(amounts, this);
    auto *halves = new QHBoxLayout;
    halves->setSpacing(4);
    halves->addWidget(captions, 0, Qt::AlignTop);
    halves->addWidget(scroll, 1, Qt::AlignTop);
    layout->addLayout(halves);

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
