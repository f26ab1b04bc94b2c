#include "HouseholdDialogs.h"
#include "app/NifWarning.h"

#include "text/Helpers.h"
#include "app/MessageService.h"
#include "store/Table.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {
namespace {

// Characters the NIF field refuses with a beep: blanks and whatever a folder name cannot hold.
bool refusedInNif(QChar c) { return c.unicode() <= 32 || QStringLiteral("/\\:*?\"<>|").contains(c); }

QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace

HouseholdDialog::HouseholdDialog(Mode mode, Households &households, QWidget *parent, const QString &nif, const QString &name)
    : QDialog(parent), mode_(mode), households_(households), oldNif_(nif)
{
    setObjectName(mode == Mode::Create ? QStringLiteral("CriarAgregado") : QStringLiteral("EditarAgregado"));
    setWindowTitle(mode == Mode::Create ? QStringLiteral("Criar Novo Agregado") : QStringLiteral("Editar Agregado"));
    setModal(true);

    auto *group = new QGroupBox(QStringLiteral("Sujeito Passivo A"), this);
    auto *form = new QFormLayout(group);
    nif_ = new QLineEdit(nif, group);
    nif_->setObjectName(QStringLiteral("edNFC"));
    nif_->setMaxLength(9);
    nif_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\s/\\\\:*?\"<>|]*")), nif_));
    nif_->installEventFilter(this);
    const int digitWidth = nif_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16;
    nif_->setFixedWidth(digitWidth);
    name_ = new QLineEdit(name, group);
    name_->setObjectName(QStringLiteral("edNome"));
    name_->setMaxLength(90);
    name_->setMinimumWidth(name_->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 32);
    connect(name_, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = name_->cursorPosition();
            name_->setText(upper);
            name_->setCursorPosition(cursor);
        }
    });
    form->addRow(QStringLiteral("NFC :"), nif_);
    form->addRow(QStringLiteral("Nome :"), name_);

    confirm_ = new QPushButton(mode == Mode::Create ? QStringLiteral("Criar") : QStringLiteral("Guardar"), this);
    confirm_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(confirm_, &QPushButton::clicked, this, &HouseholdDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &HouseholdDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttonRow({confirm_, cancel_}));
    nif_->setFocus();
}

QString HouseholdDialog::nif() const { return nif_->text(); }

QString HouseholdDialog::name() const { return name_->text().toUpper(); }

bool HouseholdDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == nif_ && event->type() == QEvent::KeyPress) {
        // Typed characters only: Tab, Enter and the other control keys keep their meaning.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() == 1 && (text[0] == QLatin1Char(' ') || (text[0].unicode() > 32 && refusedInNif(text[0])))) {
            QApplication::beep();
            return true;
        }
    }
    if (watched == nif_ && event->type() == QEvent::FocusOut) {
        // The check on leaving the field is advisory; moving to a message box or another window is not leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            CheckNif(nif_->text(), true);
    }
    return QDialog::eventFilter(watched, event);
}

void HouseholdDialog::accept()
{
    auto refuse = [this](HouseholdProblem problem) {
        if (problem == HouseholdProblem::DuplicateNif)
            QApplication::beep();
        ReportProblem(problem);
        switch (problem) {
        case HouseholdProblem::OtherHasNif:
        case HouseholdProblem::FolderExists:
            nif_->setText(oldNif_);
            nif_->setFocus();
            break;
        case HouseholdProblem::NifIncomplete:
        case HouseholdProblem::DuplicateNif:
            nif_->setFocus();
            break;
        case HouseholdProblem::NameMissing:
            name_->setFocus();
            break;
        default:
            break;
        }
    };
    try {
        HouseholdProblem problem = HouseholdProblem::None;
        if (mode_ == Mode::Create) {
            problem = households_.checkNew(nif(), name());
            if (problem == HouseholdProblem::None)
                problem = households_.create(nif(), name());
        } else {
            problem = households_.edit(oldNif_, nif(), name());
        }
        if (problem != HouseholdProblem::None) {
            refuse(problem);
            return;
        }
    } catch (const EngineError &e) {
        Tell(e.message(), MessageKind::Error);
        return;
    }
    QDialog::accept();
}

void HouseholdDialog::reject()
{
    if (Ask(mode_ == Mode::Create ? HouseholdTexts::cancelCreate() : HouseholdTexts::cancelEdit()))
        QDialog::reject();
}

DeleteHouseholdDialog::DeleteHouseholdDialog(const QString &nif, const QString &name, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ApagarAgregado"));
    setWindowTitle(QStringLiteral("Apagar Informações Sobre Agregado"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *attention = new QLabel(QStringLiteral("ATENÇÃO"), this);
    QFont bold = attention->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    attention->setFont(bold);
    attention->setStyleSheet(QStringLiteral("color: #b00000;"));
    attention->setAlignment(Qt::AlignCenter);
    auto *warning = new QLabel(QStringLiteral("Se confirmar, todos as informações referentes a este Agregado serão eliminadas e não poderão ser recuperadas."), this);
    warning->setWordWrap(true);
    info_ = new QPlainTextEdit(this);
    info_->setReadOnly(true);
    info_->setPlainText(QStringLiteral("Nº de Contribuinte do Sujeito Passivo A: ") + nif + QLatin1Char('\n') + QStringLiteral("Nome do Sujeito Passivo A: ") + name);
    info_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    info_->setFixedHeight(info_->fontMetrics().lineSpacing() * 4 + 14);
    // Wide enough for a long name on one line, within a small screen.
    const int longest = info_->fontMetrics().horizontalAdvance(QStringLiteral("Nome do Sujeito Passivo A: ") + name);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    confirm_ = new QPushButton(QStringLiteral("Confirmar"), this);
    cancel_->setDefault(true);
    cancel_->setAutoDefault(true);
    confirm_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(attention);
    layout->addWidget(warning);
    layout->addWidget(new QLabel(QStringLiteral("Informações sobre o Agregado :"), this));
    layout->addWidget(info_);
    layout->addLayout(buttonRow({cancel_, confirm_}));
    resize(std::clamp(longest + 60, 460, 740), sizeHint().height());
    cancel_->setFocus();
}

QString DeleteHouseholdDialog::information() const { return info_->toPlainText(); }

FindNameDialog::FindNameDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LocalizarNome"));
    setWindowTitle(QStringLiteral("Localizar parte do Nome"));
    setModal(true);
    text_ = new QLineEdit(this);
    text_->setMaxLength(90);
    text_->setMinimumWidth(text_->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttonRow({ok, cancel}));
}

QString FindNameDialog::text() const { return text_->text(); }

PrintListDialog::PrintListDialog(PrintAction action, QWidget *parent) : QDialog(parent), action_(std::move(action))
{
    setObjectName(QStringLiteral("ImprimirLista"));
    setWindowTitle(QStringLiteral("Impressão da lista de agregados"));
    setModal(true);
    auto *group = new QGroupBox(QStringLiteral(" Imprimir  "), this);
    auto *groupLayout = new QVBoxLayout(group);
    choices_ = new QButtonGroup(this);
    const QString captions[] = {QStringLiteral("&Todos os Agregados"), QStringLiteral("Apenas os &concluídos"), QStringLiteral("Apenas os &não concluídos")};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(captions[i], group);
        choices_->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    choices_->button(0)->setChecked(true);
    print_ = new QPushButton(QStringLiteral("&Imprimir"), this);
    preview_ = new QPushButton(QStringLiteral("&Ver Antes"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    print_->setDefault(true);
    connect(print_, &QPushButton::clicked, this, [this] {
        if (action_)
            action_(choice(), false);
        accept();
    });
    connect(preview_, &QPushButton::clicked, this, [this] {
        if (action_)
            action_(choice(), true);
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttonRow({print_, preview_, cancel_}));
}

PrintChoice PrintListDialog::choice() const
{
    switch (choices_->checkedId()) {
    case 1: return PrintChoice::FinishedOnly;
    case 2: return PrintChoice::UnfinishedOnly;
    default: return PrintChoice::All;
    }
}

void PrintListDialog::setChoice(PrintChoice choice)
{
    const int id = choice == PrintChoice::FinishedOnly ? 1 : choice == PrintChoice::UnfinishedOnly ? 2 : 0;
    choices_->button(id)->setChecked(true);
}

} // namespace tav
