#include "QuadroGrid.h"

#include "CurrencyEdit.h"
#include "DateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

namespace {

const QString HeadingStyle = QStringLiteral("QLabel { background: #000080; color: white; font-weight: bold; padding: 2px; }");

// Grid columns: a group label, the box number, the caption, then per subject column the editor; a row drawn on
// the previous row's line puts its text, box number and editor after that row's editor.
constexpr int GroupColumn = 0;
constexpr int BoxColumn = 1;
constexpr int CaptionColumn = 2;
constexpr int FirstEditorColumn = 3;

QLabel *BoxNumber(const QString &box, QWidget *parent)
{
    auto *l = new QLabel(box, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 6);
    return l;
}

QString RateText(double rate)
{
    return QStringLiteral("x %1 =").arg(QString::number(rate, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
}

QWidget *MakeEditor(const QuadroRow &row, QWidget *parent)
{
    switch (row.type) {
    case EntryType::Amount:
    case EntryType::Float: {
        auto *edit = new TNFCurrencyEdit(parent);
        edit->setMinimumWidth(edit->wholeAmountWidth());
        if (row.derivation.derived() || row.readOnly) {
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            edit->setCanChangeMoeda(false);
        }
        if (row.derivation.kind == Derivation::Kind::Difference)
            edit->setNegativeInParentheses(true);
        return edit;
    }
    case EntryType::Integer: {
        auto *spin = new QSpinBox(parent);
        spin->setRange(row.minimum, row.maximum);
        return spin;
    }
    case EntryType::Text: {
        auto *edit = new QLineEdit(parent);
        if (row.maxLength > 0) {
            edit->setMaxLength(row.maxLength);
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 2 / 3 * std::min(row.maxLength, 40) + 16);
        }
        return edit;
    }
    case EntryType::Bool:
        return new QCheckBox(parent);
    case EntryType::Date:
        return new TDateEdit(parent);
    case EntryType::Choice:
    case EntryType::ChoiceText: {
        auto *combo = new QComboBox(parent);
        combo->addItems(row.choices);
        combo->setCurrentIndex(-1);
        return combo;
    }
    }
    return nullptr;
}

} // namespace

QWidget *BuildQuadroGrid(const Quadro &quadro, QChar formSubject, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("Quadro") + quadro.number);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto *heading = new QLabel(QStringLiteral("<b>Quadro %1</b>&nbsp;&nbsp;&nbsp;<b>%2</b>").arg(quadro.number, quadro.title.toHtmlEscaped()), box);
    heading->setStyleSheet(HeadingStyle);
    layout->addWidget(heading);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    layout->addLayout(grid);

    const bool perColumn = !quadro.subjects.isEmpty();
    const QString columns = QuadroColumns(quadro);
    int line = 0;
    if (perColumn) {
        for (int c = 0; c < columns.size(); ++c) {
            auto *h = new QLabel(SubjectColumnHeading(columns[c]), box);
            h->setAlignment(Qt::AlignCenter);
            grid->addWidget(h, line, FirstEditorColumn + c);
        }
        ++line;
    }

    int lastLine = -1;
    int nextColumnOnLine = FirstEditorColumn;
    QString group;
    int groupStart = 0;
    bool anyGroup = false;
    auto closeGroup = [&](int endLine) {
        if (group.isEmpty() || endLine <= groupStart)
            return;
        auto *l = new QLabel(group, box);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setStyleSheet(HeadingStyle);
        grid->addWidget(l, groupStart, GroupColumn, endLine - groupStart, 1);
    };

    for (const QuadroRow &row : quadro.rows) {
        if (row.kind == QuadroRow::Kind::Heading) {
            auto *h = new QLabel(row.caption, box);
            QFont f = h->font();
            f.setBold(true);
            h->setFont(f);
            grid->addWidget(h, line, BoxColumn, 1, -1);
            lastLine = line++;
            nextColumnOnLine = FirstEditorColumn + int(columns.size());
            continue;
        }
        const bool onPreviousLine = row.sameLine && lastLine >= 0 && !perColumn;
        const int at = onPreviousLine ? lastLine : line;
        if (!onPreviousLine && row.group != group) {
            closeGroup(line);
            group = row.group;
            groupStart = line;
            anyGroup = anyGroup || !group.isEmpty();
        }
        int column = onPreviousLine ? nextColumnOnLine : FirstEditorColumn;
        if (onPreviousLine) {
            const QString text = row.derivation.kind == Derivation::Kind::Rate ? RateText(row.derivation.rate) : row.caption;
            grid->addWidget(new QLabel(text, box), at, column++);
            if (!row.box.isEmpty())
                grid->addWidget(BoxNumber(row.box, box), at, column);
            ++column;
        } else {
            if (!row.box.isEmpty())
                grid->addWidget(BoxNumber(row.box, box), at, BoxColumn);
            auto *caption = new QLabel(row.caption, box);
            grid->addWidget(caption, at, CaptionColumn);
        }
        for (int c = 0; c < columns.size(); ++c) {
            const QChar subject = perColumn ? columns[c] : formSubject;
            QWidget *editor = MakeEditor(row, box);
            editor->setObjectName(ForSubject(row.controlName(), subject));
            grid->addWidget(editor, at, column + c);
        }
        nextColumnOnLine = column + int(columns.size());
        lastLine = at;
        if (!onPreviousLine)
            ++line;
    }
    closeGroup(line);
    if (!anyGroup)
        grid->setColumnMinimumWidth(GroupColumn, 0);

    if (quadro.controlSum.defined()) {
        auto *caption = new QLabel(quadro.controlSum.caption, box);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        grid->addWidget(caption, line, CaptionColumn, Qt::AlignRight);
        if (!quadro.controlSum.box.isEmpty())
            grid->addWidget(BoxNumber(quadro.controlSum.box, box), line, BoxColumn);
        for (int c = 0; c < columns.size(); ++c) {
            auto *sum = new TNFCurrencyEdit(box);
            sum->setObjectName(ForSubject(quadro.controlSum.control, perColumn ? columns[c] : formSubject));
            sum->setMinimumWidth(sum->wholeAmountWidth());
            grid->addWidget(sum, line, FirstEditorColumn + c);
        }
    }
    return box;
}

} // namespace tav
