#include "LineTableGrid.h"

#include "CurrencyEdit.h"
#include "DateEdit.h"
#include "QuadroGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tav {

namespace {

QLabel *BoldLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

QWidget *MakeEditor(const LineColumn &column, const QString &name, QWidget *parent)
{
    QWidget *editor = nullptr;
    switch (column.kind) {
    case LineColumn::Kind::Text:
    case LineColumn::Kind::Code: {
        auto *edit = new QLineEdit(parent);
        if (column.maxLength > 0)
            edit->setMaxLength(column.maxLength);
        // A code is no wider than what it holds.
        if (column.kind == LineColumn::Kind::Code)
            edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0").repeated(column.maxLength + 1)) + 10);
        editor = edit;
        break;
    }
    case LineColumn::Kind::Holder: {
        auto *holder = new QComboBox(parent);
        holder->setEditable(true); // a holder that is no subject is typed as a taxpayer number
        holder->setInsertPolicy(QComboBox::NoInsert);
        holder->addItems(column.choices);
        holder->setCurrentIndex(-1);
        holder->setMinimumWidth(holder->fontMetrics().horizontalAdvance(QStringLiteral("A-000000000")) + 40);
        editor = holder;
        break;
    }
    case LineColumn::Kind::Choice: {
        auto *list = new QComboBox(parent);
        list->addItems(column.choices);
        list->setCurrentIndex(-1);
        if (column.listWidth > 0) {
            // Only the code shows while closed, the whole entry while dropped down.
            list->view()->setMinimumWidth(column.listWidth);
            list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        }
        // Delete or Backspace in the list leaves the line without a choice.
        if (column.clearOnDelete)
            ClearChoiceOnDelete(list, true);
        editor = list;
        break;
    }
    case LineColumn::Kind::Amount: {
        auto *amount = new TNFCurrencyEdit(parent);
        amount->setMinimumWidth(amount->wholeAmountWidth());
        editor = amount;
        break;
    }
    case LineColumn::Kind::Date:
        editor = new TDateEdit(parent);
        break;
    }
    editor->setObjectName(name);
    if (column.width > 0)
        editor->setFixedWidth(column.width);
    return editor;
}

} // namespace

QWidget *BuildLineTable(const LineTable &table, QWidget *parent, const LinePicker &pick)
{
    QWidget *box = MakeQuadroBox(table.number, table.title, parent);
    auto *layout = static_cast<QVBoxLayout *>(box->layout());
    if (!table.intro.isEmpty()) {
        auto *intro = new QLabel(table.intro, box);
        intro->setWordWrap(true);
        layout->addWidget(intro);
    }
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("linhas"));
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    // Grid columns of a block: the columns with the line's box number (and its caption) before column
    // labelColumn; blocks side by side with a narrow gap between them.
    bool captions = false;
    for (const TableLine &line : table.lines)
        captions = captions || !line.caption.isEmpty();
    const int columnCount = int(table.columns.size());
    const int perBlock = columnCount + 1 + (captions ? 1 : 0) + 1;
    const int labelAt = std::min(table.labelColumn, columnCount);
    auto gridColumn = [&](int block, int column) {
        return block * perBlock + column + (column >= labelAt ? 1 + (captions ? 1 : 0) : 0);
    };
    const int blocks = std::max(1, table.blocks);
    const int perBlockLines = (int(table.lines.size()) + blocks - 1) / blocks;

    bool anyOver = false;
    for (const LineColumn &c : table.columns)
        anyOver = anyOver || !c.over.isEmpty();
    const int headingRow = anyOver ? 1 : 0;
    for (int b = 0; b < blocks; ++b) {
        for (int c = 0; c < columnCount; ++c) {
            const LineColumn &column = table.columns[c];
            if (!column.over.isEmpty() && (c == 0 || table.columns[c - 1].over != column.over)) {
                int span = 1;
                while (c + span < columnCount && table.columns[c + span].over == column.over)
                    ++span;
                grid->addWidget(BoldLabel(column.over, box), 0, gridColumn(b, c), 1, span);
            }
            if (!column.heading.isEmpty()) {
                // A column without a heading across the columns takes both heading rows.
                const bool tall = anyOver && column.over.isEmpty();
                grid->addWidget(BoldLabel(column.heading, box), tall ? 0 : headingRow, gridColumn(b, c), tall ? 2 : 1, 1);
            }
        }
        if (b + 1 < blocks)
            grid->setColumnMinimumWidth(b * perBlock + perBlock - 1, 12);
    }
    const int firstLineRow = headingRow + 1;

    for (int line = 0; line < int(table.lines.size()); ++line) {
        const int block = line / perBlockLines;
        const int row = firstLineRow + line % perBlockLines;
        const TableLine &l = table.lines[line];
        const int labelColumn = block * perBlock + labelAt;
        if (table.boxedLabels)
            grid->addWidget(BoxNumber(l.box, box), row, labelColumn);
        else
            grid->addWidget(new QLabel(l.box, box), row, labelColumn);
        if (captions)
            grid->addWidget(new QLabel(l.caption, box), row, labelColumn + 1);
        for (int c = 0; c < columnCount; ++c) {
            const LineColumn &column = table.columns[c];
            QWidget *editor = MakeEditor(column, LineControl(table, line, c), box);
            QWidget *cell = editor;
            if (!column.pickControl.isEmpty()) {
                // The code's list button sits against its box and never takes the focus.
                cell = new QWidget(box);
                auto *beside = new QHBoxLayout(cell);
                beside->setContentsMargins(0, 0, 0, 0);
                beside->setSpacing(0);
                editor->setParent(cell);
                auto *button = new QToolButton(cell);
                button->setObjectName(ForLine(table, column.pickControl, line));
                button->setText(QStringLiteral("..."));
                button->setToolTip(column.pickTip);
                button->setFocusPolicy(Qt::NoFocus);
                if (pick)
                    QObject::connect(button, &QToolButton::clicked, box, [pick, line, c] { pick(line, c); });
                beside->addWidget(editor);
                beside->addWidget(button);
            }
            grid->addWidget(cell, row, gridColumn(block, c));
            if (column.kind == LineColumn::Kind::Text)
                grid->setColumnStretch(gridColumn(block, c), 1);
        }
    }

    // The totals under their columns of the last block, the caption and the box number before the first.
    int firstTotal = -1;
    for (int c = 0; c < columnCount && firstTotal < 0; ++c) {
        if (!table.columns[c].totalKey.isEmpty())
            firstTotal = c;
    }
    if (firstTotal >= 0) {
        const int row = firstLineRow + perBlockLines;
        const int last = blocks - 1;
        const int at = gridColumn(last, firstTotal);
        auto *caption = BoldLabel(table.totalCaption, box);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (at - 1 > 0)
            grid->addWidget(caption, row, 0, 1, at - 1);
        if (!table.totalBox.isEmpty())
            grid->addWidget(BoxNumber(table.totalBox, box), row, at - 1);
        for (int c = firstTotal; c < columnCount; ++c) {
            const LineColumn &column = table.columns[c];
            if (column.totalKey.isEmpty())
                continue;
            auto *sum = new TNFCurrencyEdit(box);
            sum->setObjectName(column.totalControl);
            sum->setMinimumWidth(sum->wholeAmountWidth());
            grid->addWidget(sum, row, gridColumn(last, c));
        }
    }
    layout->addLayout(grid);
    return box;
}

} // namespace tav
