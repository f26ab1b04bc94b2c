#include "ListEditor.h"

#include "app/MessageService.h"
#include "store/TableListModel.h"

#include <QFontMetrics>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

namespace tav {

ListEditor::ListEditor(TableListModel *model, QWidget *parent) : QWidget(parent), model_(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->installEventFilter(this);
    grid_->horizontalHeader()->viewport()->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this] { editCurrent(); });
    layout->addWidget(grid_, 1);

    footerBox_ = new QWidget(this);
    auto *footerGrid = new QGridLayout(footerBox_);
    footerGrid->setContentsMargins(0, 0, 0, 0);
    footerGrid->setColumnStretch(0, 1);
    layout->addWidget(footerBox_);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lblNota"));
    note_->setWordWrap(true);
    note_->hide();
    layout->addWidget(note_);

    auto *row = new QHBoxLayout;
    buttons_ = row;
    addButton(QStringLiteral("btnPrimeiro"), QStringLiteral("|<"), QStringLiteral("Primeiro registo"));
    addButton(QStringLiteral("btnRecuar10"), QStringLiteral("<<"), QStringLiteral("Recuar 10 registos"));
    addButton(QStringLiteral("btnAnterior"), QStringLiteral("<"), QStringLiteral("Registo anterior"));
    addButton(QStringLiteral("btnSeguinte"), QStringLiteral(">"), QStringLiteral("Registo seguinte"));
    addButton(QStringLiteral("btnAvancar10"), QStringLiteral(">>"), QStringLiteral("Avançar 10 registos"));
    addButton(QStringLiteral("btnUltimo"), QStringLiteral(">|"), QStringLiteral("Último registo"));
    row->addSpacing(12);
    addButton(QStringLiteral("btnNovo"), QStringLiteral("&Novo"));
    addButton(QStringLiteral("btnEditar"), QStringLiteral("&Editar"));
    addButton(QStringLiteral("btnApagar"), QStringLiteral("Apagar"));
    row->addStretch(1);
    layout->addLayout(row);

    connect(button(QStringLiteral("btnPrimeiro")), &QPushButton::clicked, this, &ListEditor::moveFirst);
    connect(button(QStringLiteral("btnRecuar10")), &QPushButton::clicked, this, [this] { moveBy(-10); });
    connect(button(QStringLiteral("btnAnterior")), &QPushButton::clicked, this, [this] { moveBy(-1); });
    connect(button(QStringLiteral("btnSeguinte")), &QPushButton::clicked, this, [this] { moveBy(1); });
    connect(button(QStringLiteral("btnAvancar10")), &QPushButton::clicked, this, [this] { moveBy(10); });
    connect(button(QStringLiteral("btnUltimo")), &QPushButton::clicked, this, &ListEditor::moveLast);
    connect(button(QStringLiteral("btnNovo")), &QPushButton::clicked, this, &ListEditor::newRow);
    connect(button(QStringLiteral("btnEditar")), &QPushButton::clicked, this, &ListEditor::editCurrent);
    connect(button(QStringLiteral("btnApagar")), &QPushButton::clicked, this, &ListEditor::deleteCurrent);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        refreshFooters();
        refreshButtons();
    });
    refreshButtons();
}

QPushButton *ListEditor::addButton(const QString &name, const QString &text, const QString &tip)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!tip.isEmpty()) {
        b->setToolTip(tip);
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">>|")) + 16);
    }
    buttons_->addWidget(b);
    return b;
}

QPushButton *ListEditor::button(const QString &objectName) const { return findChild<QPushButton *>(objectName); }

int ListEditor::currentRow() const
{
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListEditor::setCurrentRow(int row)
{
    if (model_->size() == 0)
        return;
    row = std::clamp(row, 0, model_->size() - 1);
    grid_->setCurrentIndex(model_->index(row, std::max(0, grid_->currentIndex().column())));
    grid_->selectRow(row);
    refreshButtons();
}

void ListEditor::addFooter(const QString &label, std::function<QString()> value)
{
    auto *grid = static_cast<QGridLayout *>(footerBox_->layout());
    const int line = grid->rowCount();
    auto *caption = new QLabel(label, footerBox_);
    auto *text = new QLabel(footerBox_);
    text->setObjectName(QStringLiteral("lblTotal%1").arg(footers_.size() + 1));
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setMinimumWidth(text->fontMetrics().horizontalAdvance(QStringLiteral("+ € 999.999.999,99")));
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    grid->addWidget(caption, line, 1, Qt::AlignRight);
    grid->addWidget(text, line, 2);
    footers_.push_back({text, std::move(value)});
    refreshFooters();
}

QStringList ListEditor::footerTexts() const
{
    QStringList texts;
    for (const Footer &f : footers_)
        texts << f.value->text();
    return texts;
}

void ListEditor::setNote(const QString &note)
{
    note_->setText(QString(note).remove(QLatin1Char('\r')));
    note_->setVisible(!note.isEmpty());
}

void ListEditor::refresh()
{
    const int row = currentRow();
    model_->refresh();
    setCurrentRow(row);
}

void ListEditor::refreshFooters()
{
    for (const Footer &f : footers_)
        f.value->setText(f.text());
}

void ListEditor::refreshButtons()
{
    const bool rows = model_->size() > 0;
    for (const char *name : {"btnPrimeiro", "btnRecuar10", "btnAnterior", "btnSeguinte", "btnAvancar10", "btnUltimo", "btnApagar"})
        button(QString::fromLatin1(name))->setEnabled(rows);
}

void ListEditor::afterEdit(int row)
{
    if (row >= 0) {
        setCurrentRow(row);
        if (changed)
            changed();
    }
    grid_->setFocus();
}

void ListEditor::newRow()
{
    if (editRow)
        afterEdit(editRow(-1));
}

void ListEditor::editCurrent()
{
    if (!editRow)
        return;
    const int row = currentRow();
    afterEdit(editRow(model_->size() == 0 || row < 0 ? -1 : row));
}

void ListEditor::deleteCurrent()
{
    const int row = currentRow();
    if (row < 0 || !Ask(QStringLiteral("\rConfirma eliminação do registo activo ?")))
        return;
    model_->removeAt(row);
    setCurrentRow(row);
    if (changed)
        changed();
}

void ListEditor::moveBy(int rows) { setCurrentRow(std::max(0, currentRow()) + rows); }
void ListEditor::moveFirst() { setCurrentRow(0); }
void ListEditor::moveLast() { setCurrentRow(model_->size() - 1); }

bool ListEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editCurrent();
            return true;
        }
    }
    if (watched == grid_->horizontalHeader()->viewport() && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int column = grid_->horizontalHeader()->logicalIndexAt(help->pos());
        const QString hint = model_->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
        if (hint.isEmpty()) {
            QToolTip::hideText();
        } else {
            QPoint at = help->globalPos();
            if (column >= hintLeftFrom_) // near the right edge the hint opens to the left of the pointer
                at.rx() -= QFontMetrics(QToolTip::font()).horizontalAdvance(hint) + 16;
            QToolTip::showText(at, hint, grid_);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tav
