#include "ListEditor.h"

#include "app/MessageService.h"
#include "document/ListModel.h"
#include "text/Helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

namespace {

const char *const NavigatorButtons[] = {"btnPrimeiro", "btnRecuar10", "btnAnterior", "btnSeguinte", "btnAvancar10", "btnUltimo"};

// The value an entry field holds, as the row keeps it: a list's item data, a date as the day number the documents
// keep (0: none), a text without the blanks around it.
QVariant ReadField(const QWidget *w)
{
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentIndex() < 0 ? QVariant(QString()) : combo->currentData();
    const QVariant v = w->metaObject()->userProperty().read(w);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? DateToDayCount(v.toDate()) : 0.0;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed();
    return v;
}

void WriteField(QWidget *w, const QVariant &value)
{
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setCurrentIndex(value.toString().isEmpty() ? -1 : combo->findData(value));
        return;
    }
    const QMetaProperty p = w->metaObject()->userProperty();
    if (p.typeId() == QMetaType::QDate) {
        const double day = value.toDouble();
        p.write(w, day == 0 ? QDate() : DayCountToDate(day));
        return;
    }
    QVariant v = value;
    if (!v.isValid() || !v.convert(p.metaType()))
        v = QVariant(p.metaType());
    p.write(w, v);
}

} // namespace

QTableWidget *MakeRowGrid(QWidget *parent, const QString &objectName)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(objectName);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    return grid;
}

ListEditor::ListEditor(RowListModel *model, QWidget *parent) : QWidget(parent), model_(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The grid shows the model's texts and colours cell by cell.
    grid_ = MakeRowGrid(this, QStringLiteral("grid"));
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->installEventFilter(this);
    grid_->horizontalHeader()->viewport()->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { editCurrent(); });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_ && row >= 0 && row != current_)
            setCurrentRow(row);
    });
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
    addButton(QStringLiteral("btnGuardar"), QStringLiteral("&Guardar"))->hide();
    addButton(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"))->hide();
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
    connect(button(QStringLiteral("btnGuardar")), &QPushButton::clicked, this, [this] { post(); });
    connect(button(QStringLiteral("btnCancelar")), &QPushButton::clicked, this, &ListEditor::cancel);
    for (const char *name : {"btnNovo", "btnApagar", "btnGuardar", "btnCancelar"})
        connect(button(QString::fromLatin1(name)), &QPushButton::clicked, this, &ListEditor::afterButton);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        fillGrid();
        emit rowsRefreshed();
        refreshFooters();
        refreshButtons();
    });
    fillGrid();
    applyColumnWidths();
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

void ListEditor::setNavigator(bool shown)
{
    for (const char *name : NavigatorButtons)
        button(QString::fromLatin1(name))->setVisible(shown);
}

void ListEditor::setMinimumRows(int rows)
{
    grid_->setMinimumHeight(grid_->horizontalHeader()->sizeHint().height() + rows * grid_->verticalHeader()->defaultSectionSize() + 4);
}

void ListEditor::fillGrid()
{
    filling_ = true;
    const int columns = model_->columnCount();
    grid_->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        auto *title = new QTableWidgetItem(model_->headerData(c, Qt::Horizontal).toString());
        grid_->setHorizontalHeaderItem(c, title);
    }
    grid_->setRowCount(model_->size());
    for (int r = 0; r < model_->size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QModelIndex i = model_->index(r, c);
            auto *item = new QTableWidgetItem(model_->data(i).toString());
            item->setTextAlignment(Qt::Alignment(model_->data(i, Qt::TextAlignmentRole).toInt()));
            if (const QVariant back = model_->data(i, Qt::BackgroundRole); back.isValid())
                item->setBackground(back.value<QColor>());
            grid_->setItem(r, c, item);
        }
    }
    filling_ = false;
    selectCurrent();
}

void ListEditor::selectCurrent()
{
    filling_ = true;
    if (current_ >= model_->size())
        current_ = model_->size() - 1;
    if (current_ >= 0 && state_ != State::Inserting) {
        grid_->setCurrentCell(current_, std::max(0, grid_->currentColumn()));
        grid_->selectRow(current_);
    } else {
        grid_->setCurrentItem(nullptr);
        grid_->clearSelection();
    }
    filling_ = false;
}

void ListEditor::applyColumnWidths()
{
    QHeaderView *header = grid_->horizontalHeader();
    const QFontMetrics cells(grid_->font());
    const QFontMetrics titles(header->font());
    int width = 0;
    bool allSampled = true;
    const std::vector<ListColumn> &columns = model_->columns();
    for (int c = 0; c < int(columns.size()); ++c) {
        const ListColumn &column = columns[size_t(c)];
        if (column.sample.isEmpty()) {
            allSampled = false;
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        } else {
            // As wide as the sample and every line of the title.
            int w = cells.horizontalAdvance(column.sample) + 12;
            for (const QString &line : column.title.split(QLatin1Char('\n')))
                w = std::max(w, titles.horizontalAdvance(line) + 16);
            grid_->setColumnWidth(c, w);
            width += w;
        }
        if (column.stretch)
            header->setSectionResizeMode(c, QHeaderView::Stretch);
    }
    if (allSampled && !columns.empty())
        grid_->setMinimumWidth(width + 2 * grid_->frameWidth() + 4);
}

int ListEditor::currentRow() const { return current_; }

int ListEditor::entryRowPlace() const { return state_ == State::Inserting ? model_->size() : current_; }

void ListEditor::setCurrentRow(int row)
{
    if (typing()) {
        if ((row_.gridLockedWhileTyping || !post()) && typing()) {
            selectCurrent(); // the grid goes back to the row being typed
            return;
        }
    }
    current_ = model_->size() == 0 ? -1 : std::clamp(row, 0, model_->size() - 1);
    selectCurrent();
    if (entry_)
        showEntryRow();
    refreshButtons();
}

void ListEditor::addFooter(const QString &label, std::function<QString()> value, const QString &objectName)
{
    auto *grid = static_cast<QGridLayout *>(footerBox_->layout());
    const int place = int(footers_.size());
    const int line = place / footerColumns_;
    const int column = 1 + 2 * (place % footerColumns_);
    auto *caption = new QLabel(label, footerBox_);
    auto *text = new QLabel(footerBox_);
    text->setObjectName(objectName.isEmpty() ? QStringLiteral("lblTotal%1").arg(place + 1) : objectName);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setMinimumWidth(text->fontMetrics().horizontalAdvance(QStringLiteral("+ € 999.999.999,99")));
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    grid->addWidget(caption, line, column, Qt::AlignRight);
    grid->addWidget(text, line, column + 1);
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
    const int row = current_;
    model_->refresh();
    current_ = model_->size() == 0 ? -1 : std::clamp(row, 0, model_->size() - 1);
    selectCurrent();
    if (entry_)
        showEntryRow();
    refreshButtons();
}

void ListEditor::refreshFooters()
{
    for (const Footer &f : footers_)
        f.value->setText(f.text());
}

void ListEditor::refreshButtons()
{
    const bool rows = model_->size() > 0;
    for (const char *name : NavigatorButtons)
        button(QString::fromLatin1(name))->setEnabled(rows);
    button(QStringLiteral("btnApagar"))->setEnabled(rows || state_ == State::Inserting);
    button(QStringLiteral("btnGuardar"))->setEnabled(typing());
    button(QStringLiteral("btnCancelar"))->setEnabled(typing());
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

// The entry row.

void ListEditor::setEntryRow(EntryRow row, QLayout *fields)
{
    entry_ = true;
    row_ = std::move(row);
    static_cast<QVBoxLayout *>(layout())->insertLayout(1, fields);
    button(QStringLiteral("btnEditar"))->hide();
    button(QStringLiteral("btnGuardar"))->show();
    button(QStringLiteral("btnCancelar"))->show();
    const QMetaMethod edited = metaObject()->method(metaObject()->indexOfSlot("fieldEdited()"));
    for (const EntryField &f : row_.fields) {
        f.editor->installEventFilter(this);
        if (auto *combo = qobject_cast<QComboBox *>(f.editor))
            connect(combo, &QComboBox::currentIndexChanged, this, &ListEditor::fieldEdited);
        else
            connect(f.editor, f.editor->metaObject()->userProperty().notifySignal(), this, edited);
    }
    if (row_.keepsNewRow) {
        // The buttons take no focus, so that pressing one never counts as leaving the entry row.
        for (const char *name : {"btnNovo", "btnApagar", "btnGuardar", "btnCancelar"})
            button(QString::fromLatin1(name))->setFocusPolicy(Qt::NoFocus);
        connect(qApp, &QApplication::focusChanged, this, &ListEditor::focusChanged);
    }
    showEntryRow();
    refreshButtons();
}

QVariantMap ListEditor::typedValues() const
{
    QVariantMap values = state_ == State::Inserting ? row_.start : model_->rowValues(current_);
    for (const EntryField &f : row_.fields)
        values.insert(f.field, ReadField(f.editor));
    return values;
}

void ListEditor::showEntryRow()
{
    const QVariantMap values = state_ == State::Inserting ? row_.start : model_->rowValues(current_);
    filling_ = true;
    for (const EntryField &f : row_.fields)
        WriteField(f.editor, values.value(f.field));
    filling_ = false;
    emit entryRowShown(entryRowPlace());
}

void ListEditor::setState(State state)
{
    state_ = state;
    grid_->setEnabled(!(row_.gridLockedWhileTyping && typing()));
    refreshButtons();
}

void ListEditor::fieldEdited()
{
    if (filling_ || !entry_ || typing())
        return;
    auto *field = qobject_cast<QWidget *>(sender());
    if (current_ < 0 && field) {
        // Typing into an empty list starts a new row that keeps what was typed.
        const QVariant typed = ReadField(field);
        current_ = -1;
        beforeNew_ = -1;
        setState(State::Inserting);
        selectCurrent();
        showEntryRow();
        filling_ = true;
        WriteField(field, typed);
        filling_ = false;
    } else {
        setState(State::Editing);
    }
    if (changed)
        changed();
}

void ListEditor::afterButton()
{
    if (entry_ && row_.keepsNewRow && !row_.fields.empty()) {
        QWidget *first = row_.fields.front().editor;
        first->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(first))
            line->selectAll();
    }
}

bool ListEditor::inEntryRow(const QWidget *w) const
{
    for (const EntryField &f : row_.fields)
        if (w && (w == f.editor || f.editor->isAncestorOf(w)))
            return true;
    return false;
}

void ListEditor::focusChanged(QWidget *old, QWidget *now)
{
    if (!typing())
        return;
    // A list popped up from a field is still the entry row.
    for (const EntryField &f : row_.fields)
        if (auto *combo = qobject_cast<QComboBox *>(f.editor); combo && now && combo->view() && combo->view()->isAncestorOf(now))
            return;
    if (inEntryRow(old) && !inEntryRow(now) && (now == nullptr || window()->isAncestorOf(now)))
        leaveRow();
}

void ListEditor::leaveRow()
{
    if (state_ == State::Editing) {
        if (!post())
            cancel();
    } else if (state_ == State::Inserting) {
        if ((row_.keepsNewRow && !row_.keepsNewRow(typedValues())) || !post())
            cancel();
    }
}

bool ListEditor::post()
{
    if (!typing())
        return true;
    const QVariantMap values = typedValues();
    if (row_.mayPost && !row_.mayPost(values))
        return false;
    const bool inserting = state_ == State::Inserting;
    state_ = State::Browsing;
    const int place = model_->postAt(values, inserting ? -1 : current_);
    current_ = place < 0 ? beforeNew_ : place;
    setState(State::Browsing);
    selectCurrent();
    showEntryRow();
    if (changed)
        changed();
    if (row_.newAfterPost)
        newRow();
    return true;
}

void ListEditor::cancel()
{
    if (!typing())
        return;
    if (state_ == State::Inserting)
        current_ = beforeNew_;
    setState(State::Browsing);
    refresh();
    if (changed)
        changed();
}

void ListEditor::newRow()
{
    if (!entry_) {
        if (editRow)
            afterEdit(editRow(-1));
        return;
    }
    if (typing()) {
        if (row_.newAbandonsRow)
            cancel();
        else if (!post())
            return;
    }
    beforeNew_ = current_;
    setState(State::Inserting);
    selectCurrent();
    showEntryRow();
    if (!row_.fields.empty())
        row_.fields.front().editor->setFocus();
    if (changed)
        changed();
}

void ListEditor::editCurrent()
{
    if (entry_) {
        if (!row_.fields.empty())
            row_.fields.front().editor->setFocus();
        return;
    }
    if (!editRow)
        return;
    const int row = currentRow();
    afterEdit(editRow(model_->size() == 0 || row < 0 ? -1 : row));
}

void ListEditor::deleteCurrent()
{
    if (state_ == State::Inserting) {
        cancel();
        return;
    }
    const int row = current_;
    if (row < 0 || row >= model_->size() || (asksBeforeDelete_ && !Ask(QStringLiteral("\rConfirma eliminação do registo activo ?"))))
        return;
    if (typing())
        setState(State::Browsing);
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
    if (entry_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && inEntryRow(qobject_cast<QWidget *>(watched))) {
        // Esc abandons the row being typed; with none, the owner says where it goes.
        if (typing()) {
            cancel();
            afterButton();
        } else if (row_.escape) {
            row_.escape();
        }
        return true;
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
