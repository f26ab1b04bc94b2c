#include "CoverPageWidget.h"
#include "app/NifWarning.h"
#include "ScreenText.h"

#include "text/Helpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcutEvent>
#include <QVBoxLayout>

namespace tav {

namespace {
// A button's Alt+letter opens its form at once rather than after the pressed look's 100 ms, during which the keys
// typed next would reach the cover page instead of the form.
class ImmediateShortcut : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent *>(event)->isAmbiguous())
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        if (!button->isEnabled() || !button->isVisible())
            return false;
        if (button->focusPolicy() & Qt::TabFocus)
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }
};

const QColor PanelColour(87, 155, 196);
const QColor SubjectPanelColour(222, 232, 242);

QString Caption(const char *text) { return ScreenText(QString::fromUtf8(text)); }

QString SubjectTitle(QChar letter)
{
    switch (letter.unicode()) {
    case 'A': return QStringLiteral("Sujeito Passivo A");
    case 'B': return QStringLiteral("Sujeito Passivo B");
    case 'C': return QStringLiteral("Dependente 1");
    case 'D': return QStringLiteral("Dependente 2");
    default: return QStringLiteral("Dependente 3");
    }
}
} // namespace

DataButton::DataButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setCheckable(true);
}

CoverPageWidget::CoverPageWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Rosto"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    QFont compact = font();
    compact.setPointSizeF(8);
    setFont(compact);


    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    auto *top = new QHBoxLayout;
    top->addWidget(buildSubjectPanel(QLatin1Char('A'), SubjectTitle(QLatin1Char('A')), true));
    top->addWidget(buildSubjectPanel(QLatin1Char('B'), SubjectTitle(QLatin1Char('B')), true));
    grid->addLayout(top, 0, 0);
    auto *middle = new QHBoxLayout;
    for (QChar x : {QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')})
        middle->addWidget(buildSubjectPanel(x, SubjectTitle(x), false));
    grid->addLayout(middle, 1, 0);

    auto *annexes = new QHBoxLayout;
    annexes->addWidget(commandButton(QStringLiteral("sbtnA"), Caption("&A\r\nRend. Trab.\r\nDependente"), true));
    annexes->addWidget(commandButton(QStringLiteral("sbtnE"), Caption("&E\r\nRendimentos\r\nCapitais"), true));
    annexes->addWidget(commandButton(QStringLiteral("sbtnF"), Caption("&F\r\nRendimentos\r\nPrediais"), true));
    annexes->addWidget(commandButton(QStringLiteral("sbtnG"), Caption("&G\r\nMais-Valias\r\n"), true));
    annexes->addWidget(commandButton(QStringLiteral("sbtnH"), Caption("&H\r\nBenefícios\r\nFiscais"), true));
    annexes->addWidget(commandButton(QStringLiteral("sbtnDed"), Caption("Abatimentos\r\nDeduções"), true));
    annexes->addWidget(commandButton(QStringLiteral("btnInfoAgreg"), Caption("Informações \r\ndo \r\nAgregado"), true));
    grid->addLayout(annexes, 2, 0);

    auto *bottom = new QHBoxLayout;
    auto *left = new QGridLayout;
    auto *replacement = new QCheckBox(QStringLiteral("Declaração de Substituição"), this);
    replacement->setObjectName(QStringLiteral("chkDecSubst"));
    connect(replacement, &QCheckBox::clicked, this, [this] {
        if (!loading_)
            emit coverEdited();
    });
    left->addWidget(replacement, 0, 0, 1, 3);
    left->addWidget(commandButton(QStringLiteral("sbtnRegSimp"), QStringLiteral("Simulação"), false), 1, 0);
    left->addWidget(commandButton(QStringLiteral("fcShapeBtn1"), QStringLiteral("Sup. Magnético"), false), 1, 1);
    left->addWidget(commandButton(QStringLiteral("btnCalculo"), QStringLiteral("Cálculo"), false), 2, 0);
    left->addWidget(commandButton(QStringLiteral("btnImpressao"), QStringLiteral("Impressão"), false), 2, 1);
    left->addWidget(commandButton(QStringLiteral("btnGravar"), QStringLiteral("Gravar"), false), 1, 2);
    left->addWidget(commandButton(QStringLiteral("btnTerminar"), QStringLiteral("Terminar"), false), 2, 2);
    bottom->addLayout(left);

    taxPanel_ = new QFrame(this);
    taxPanel_->setObjectName(QStringLiteral("pnlImposto"));
    static_cast<QFrame *>(taxPanel_)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    taxPanel_->setAutoFillBackground(true);
    auto *tax = new QVBoxLayout(taxPanel_);
    tax->setContentsMargins(8, 4, 8, 4);
    tax->setSpacing(2);
    taxCaption_ = new QLabel(taxPanel_);
    taxCaption_->setObjectName(QStringLiteral("lblTaxCaption"));
    taxEuros_ = new QLabel(taxPanel_);
    taxEuros_->setObjectName(QStringLiteral("lblTaxEuros"));
    taxEscudos_ = new QLabel(taxPanel_);
    taxEscudos_->setObjectName(QStringLiteral("lblTaxEscudos"));
    for (QLabel *l : {taxCaption_, taxEuros_, taxEscudos_}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * (l == taxCaption_ ? 1.1 : 1.35));
        l->setFont(f);
        l->setAlignment(l == taxCaption_ ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        tax->addWidget(l);
    }
    taxPanel_->setMinimumWidth(260);
    bottom->addWidget(taxPanel_, 1);
    grid->addLayout(bottom, 3, 0);
    setTaxDisplay(MakeTaxDisplay(0));
}

QPushButton *CoverPageWidget::commandButton(const QString &name, const QString &text, bool data)
{
    QPushButton *button = data ? new DataButton(text, this) : new QPushButton(text, this);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::TabFocus);
    if (data)
        button->setMinimumHeight(58);
    connect(button, &QPushButton::clicked, this, [this, name] { emit commandClicked(name); });
    button->installEventFilter(new ImmediateShortcut(button));
    return button;
}

QWidget *CoverPageWidget::buildSubjectPanel(QChar x, const QString &title, bool wide)
{
    auto *box = new QGroupBox(title, this);
    box->setObjectName(QStringLiteral("pnlSujeito") + x);
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, SubjectPanelColour);
    box->setPalette(pal);
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(3);

    auto *nif = new QLineEdit(box);
    nif->setObjectName(QStringLiteral("NIF") + x);
    nif->setProperty("nifField", true);
    nif->setMaxLength(9);
    nif->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), nif));
    nif->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    auto *name = new QLineEdit(box);
    name->setObjectName(QStringLiteral("Nome") + x);
    name->setMaxLength(90);
    if (x == QLatin1Char('A')) {
        nif->setReadOnly(true);
        name->setReadOnly(true);
    }
    connect(name, &QLineEdit::textEdited, name, [name](const QString &text) {
        const int pos = name->cursorPosition();
        name->setText(text.toUpper());
        name->setCursorPosition(pos);
    });
    for (QLineEdit *e : {nif, name}) {
        e->installEventFilter(this);
        if (x != QLatin1Char('A'))
            connect(e, &QLineEdit::textEdited, this, [this] {
                if (!loading_)
                    emit coverEdited();
            });
    }
    layout->addWidget(new QLabel(QStringLiteral("N. F. C. :"), box), 0, 0);
    layout->addWidget(nif, 0, 1, Qt::AlignLeft);
    layout->addWidget(name, 1, 0, 1, 2);

    auto *disabilityRow = new QHBoxLayout;
    disabilityRow->setSpacing(2);
    auto *group = new QButtonGroup(box);
    const QList<QPair<QString, QString>> radios = {{QStringLiteral("rbDefNao"), QStringLiteral("Não")},
                                                   {QStringLiteral("rbDefSim"), QStringLiteral("Sim")},
                                                   {QStringLiteral("rbDefFA"), QStringLiteral("Sim, das F. A.")}};
    for (const auto &[radioName, text] : radios) {
        auto *rb = new QRadioButton(text, box);
        rb->setStyleSheet(QString()); // palettes colour the answer
        rb->setObjectName(radioName + x);
        rb->installEventFilter(this);
        group->addButton(rb);
        disabilityRow->addWidget(rb);
        connect(rb, &QRadioButton::clicked, this, [this, x] { disabilityRadioClicked(x); });
    }
    disabilityRow->addStretch(1);
    layout->addLayout(disabilityRow, 3, 0, 1, 2);
    auto *def80 = new QCheckBox(QStringLiteral("Igual/superior a 80%"), box);
    def80->setObjectName(QStringLiteral("chkDef80") + x);
    def80->installEventFilter(this);
    connect(def80, &QCheckBox::clicked, this, [this, x](bool checked) { def80Toggled(x, checked); });
    auto *def80Row = new QHBoxLayout;
    def80Row->addWidget(new QLabel(QStringLiteral("Deficiente :"), box));
    def80Row->addStretch(1);
    def80Row->addWidget(def80);
    if (x == QLatin1Char('A') || x == QLatin1Char('B')) {
        auto *age = new DataButton(QStringLiteral("Idade em 01-01-2001"), box);
        age->setObjectName(QStringLiteral("btnIdade") + x);
        age->setFocusPolicy(Qt::TabFocus);
        connect(age, &QPushButton::clicked, this, [this, x] { emit commandClicked(QStringLiteral("btnIdade") + x); });
        layout->addWidget(age, 0, 1, Qt::AlignRight);
    }
    layout->addLayout(def80Row, 2, 0, 1, 2);

    auto *buttons = new QGridLayout;
    buttons->setSpacing(3);
    const QList<QPair<QString, QString>> annexButtons = {{QStringLiteral("btnCatB"), QStringLiteral("B - Não Organizada")},
                                                         {QStringLiteral("btnOrgB"), QStringLiteral("C - Organizada       ")},
                                                         {QStringLiteral("btnCatD"), QStringLiteral("D - Transp. Fiscal  ")},
                                                         {QStringLiteral("btnCatJ"), QStringLiteral("J - Estrangeiro")}};
    int i = 0;
    for (const auto &[buttonName, text] : annexButtons) {
        auto *b = new DataButton(text.trimmed(), box);
        b->setObjectName(buttonName + x);
        b->setFocusPolicy(Qt::TabFocus);
        const QString fullName = buttonName + x;
        connect(b, &QPushButton::clicked, this, [this, fullName] { emit subjectAnnexClicked(fullName); });
        buttons->addWidget(b, i / 2, i % 2);
        ++i;
    }
    layout->addLayout(buttons, 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    return box;
}

void CoverPageWidget::setAgeCaption(QChar letter, int age)
{
    if (auto *b = control<QPushButton>(QStringLiteral("btnIdade") + letter))
        b->setText(age >= 1 ? QStringLiteral("Idade em 01-01-2001: ") + QString::number(age) : QStringLiteral("Idade em 01-01-2001"));
}

void CoverPageWidget::setCover(const CoverPageData &cover)
{
    loading_ = true;
    control<QCheckBox>(QStringLiteral("chkDecSubst"))->setChecked(cover.replacement);
    for (const char *p = SubjectLetters; *p; ++p) {
        const QChar x = QLatin1Char(*p);
        const CoverSubject &s = cover.subject(x);
        control<QLineEdit>(QStringLiteral("NIF") + x)->setText(s.nif);
        auto *name = control<QLineEdit>(QStringLiteral("Nome") + x);
        name->setText(s.name);
        name->setCursorPosition(0); // a name longer than the field shows its start
        const QString names[] = {QStringLiteral("rbDefNao"), QStringLiteral("rbDefSim"), QStringLiteral("rbDefFA")};
        // Unknown stored values select none of the three.
        auto *first = control<QRadioButton>(names[0] + x);
        first->group()->setExclusive(false);
        for (int i = 0; i < 3; ++i)
            control<QRadioButton>(names[i] + x)->setChecked(i == s.disability);
        first->group()->setExclusive(true);
        control<QCheckBox>(QStringLiteral("chkDef80") + x)->setChecked(s.def80);
    }
    loading_ = false;
    recolourDisability();
}

CoverPageData CoverPageWidget::cover() const
{
    CoverPageData cover;
    cover.replacement = control<QCheckBox>(QStringLiteral("chkDecSubst"))->isChecked();
    for (const char *p = SubjectLetters; *p; ++p) {
        const QChar x = QLatin1Char(*p);
        CoverSubject &s = cover.subject(x);
        s.nif = subjectNif(x);
        s.name = subjectName(x);
        s.disability = control<QRadioButton>(QStringLiteral("rbDefSim") + x)->isChecked()  ? 1
                       : control<QRadioButton>(QStringLiteral("rbDefFA") + x)->isChecked() ? 2
                                                                                             : 0;
        s.def80 = control<QCheckBox>(QStringLiteral("chkDef80") + x)->isChecked()
                  && !control<QRadioButton>(QStringLiteral("rbDefNao") + x)->isChecked();
    }
    return cover;
}

QString CoverPageWidget::subjectNif(QChar letter) const { return control<QLineEdit>(QStringLiteral("NIF") + letter)->text(); }

QString CoverPageWidget::subjectName(QChar letter) const { return control<QLineEdit>(QStringLiteral("Nome") + letter)->text(); }

bool CoverPageWidget::subjectPresent(QChar letter) const
{
    return !subjectNif(letter).isEmpty() && !subjectName(letter).isEmpty();
}

void CoverPageWidget::setDataButtons(const DataButtons &b)
{
    auto set = [this](const QString &name, bool pressed) {
        if (auto *button = control<QPushButton>(name)) {
            button->setChecked(pressed);
            QFont f = button->font();
            f.setBold(pressed);
            button->setFont(f);
        }
    };
    set(QStringLiteral("btnInfoAgreg"), b.info);
    set(QStringLiteral("sbtnA"), b.catAH);
    set(QStringLiteral("sbtnDed"), b.abatDed);
    set(QStringLiteral("sbtnE"), b.annexE);
    set(QStringLiteral("sbtnF"), b.annexF);
    set(QStringLiteral("sbtnG"), b.annexG);
    set(QStringLiteral("sbtnH"), b.annexH);
    for (int i = 0; i < 5; ++i) {
        const QChar x = QLatin1Char(SubjectLetters[i]);
        set(QStringLiteral("btnCatB") + x, b.catB[size_t(i)]);
        set(QStringLiteral("btnOrgB") + x, b.orgB[size_t(i)]);
        set(QStringLiteral("btnCatD") + x, b.catD[size_t(i)]);
        set(QStringLiteral("btnCatJ") + x, b.catJ[size_t(i)]);
    }
    set(QStringLiteral("btnIdadeA"), b.age[0]);
    set(QStringLiteral("btnIdadeB"), b.age[1]);
}

void CoverPageWidget::setTaxDisplay(const TaxDisplay &display)
{
    QColor text, background;
    switch (display.state) {
    case TaxDisplay::State::ToPay: text = Qt::yellow; background = Qt::red; break;
    case TaxDisplay::State::Nothing: text = QColor(0, 0, 128); background = PanelColour; break;
    case TaxDisplay::State::ToReceive: text = QColor(0, 255, 0); background = PanelColour; break;
    }
    QPalette pal = taxPanel_->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    taxPanel_->setPalette(pal);
    for (QLabel *l : {taxCaption_, taxEuros_, taxEscudos_})
        l->setPalette(pal);
    taxCaption_->setText(display.caption);
    taxEuros_->setText(display.euros);
    taxEscudos_->setText(display.escudos);
}

void CoverPageWidget::recolourDisability()
{
    // The chosen answer reads white on blue, the others navy on the panel colour.
    for (const char *p = SubjectLetters; *p; ++p) {
        const QChar x = QLatin1Char(*p);
        for (const char *n : {"rbDefNao", "rbDefSim", "rbDefFA", "chkDef80"}) {
            QAbstractButton *c = control<QAbstractButton>(QString::fromLatin1(n) + x);
            QPalette pal = c->palette();
            const QColor background = c->isChecked() ? QColor(Qt::blue) : SubjectPanelColour;
            const QColor text = c->isChecked() ? QColor(Qt::white) : QColor(0, 0, 128);
            pal.setColor(QPalette::Window, background);
            pal.setColor(QPalette::Button, background);
            pal.setColor(QPalette::WindowText, text);
            pal.setColor(QPalette::ButtonText, text);
            c->setPalette(pal);
            c->setAutoFillBackground(true);
        }
    }
}

void CoverPageWidget::disabilityRadioClicked(QChar x)
{
    if (control<QRadioButton>(QStringLiteral("rbDefNao") + x)->isChecked())
        control<QCheckBox>(QStringLiteral("chkDef80") + x)->setChecked(false);
    if (!loading_)
        emit disabilityClicked(x);
}

void CoverPageWidget::def80Toggled(QChar x, bool checked)
{
    auto *no = control<QRadioButton>(QStringLiteral("rbDefNao") + x);
    auto *sim = control<QRadioButton>(QStringLiteral("rbDefSim") + x);
    auto *fa = control<QRadioButton>(QStringLiteral("rbDefFA") + x);
    if (checked && (no->isChecked() || (!sim->isChecked() && !fa->isChecked()))) {
        control<QCheckBox>(QStringLiteral("chkDef80") + x)->setChecked(false);
        QApplication::beep();
        return;
    }
    if (!loading_)
        emit disabilityClicked(x);
}

bool CoverPageWidget::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
        // The focused field turns aqua and returns to white when left.
        if (event->type() == QEvent::FocusIn)
            edit->setStyleSheet(QStringLiteral("background-color: aqua;"));
        else if (event->type() == QEvent::FocusOut)
            edit->setStyleSheet(QString());
    }
    if (event->type() == QEvent::KeyPress && widget) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F12 && (key->modifiers() & Qt::ControlModifier) && (key->modifiers() & Qt::AltModifier)
            && watched->objectName() == QLatin1String("NIFA")) {
            QApplication::beep();
            emit tracedCalculationRequested();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched->objectName().startsWith(QLatin1String("NIF")))
                CheckNif(static_cast<QLineEdit *>(watched)->text(), true);
            for (QWidget *next = widget->nextInFocusChain(); next && next != widget; next = next->nextInFocusChain())
                if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(this) && isAncestorOf(next)) {
                    next->setFocus(Qt::TabFocusReason);
                    break;
                }
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tav
