#include "QuadroGrid.h"

#include "CurrencyEdit.h"
#include "DateEdit.h"
#include "ScreenText.h"
#include "annex/EntryPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

namespace {

const QString HeadingStyle = QStringLiteral("QLabel { background: #000080; color: white; font-weight: bold; padding: 2px; }");

// Grid columns: a group label, the caption, the box number, then the editors (in a grid of their own when the
// quadro has a column per subject); a row drawn on the previous row's line puts its text, box number and editor
// after that row's editor.
constexpr int GroupColumn = 0;
constexpr int CaptionColumn = 1;
constexpr int BoxColumn = 2;
constexpr int FirstEditorColumn = 3;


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
            // A short code (a year, a taxpayer number) is no wider than what it holds.
            if (row.maxLength <= 12)
                edit->setMaximumWidth(edit->minimumWidth());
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
        ClearChoiceOnDelete(combo);
        return combo;
    }
    }
    return nullptr;
}

} // namespace

namespace {
class DeleteClears : public QObject {
public:
    DeleteClears(QComboBox *combo, bool alsoBackspace) : QObject(combo), combo_(combo), alsoBackspace_(alsoBackspace)
    {
        combo->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != combo_ || event->type() != QEvent::KeyPress || combo_->isEditable())
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Delete && !(alsoBackspace_ && key == Qt::Key_Backspace))
            return false;
        combo_->setCurrentIndex(-1);
        return true;
    }

private:
    QComboBox *combo_;
    bool alsoBackspace_;
};
} // namespace

void ClearChoiceOnDelete(QComboBox *combo, bool alsoBackspace) { new DeleteClears(combo, alsoBackspace); }

QLabel *BoxNumber(const QString &box, QWidget *parent)
{
    auto *l = new QLabel(box, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 6);
    return l;
}

QLabel *QuadroHeading(const QString &number, const QString &title, QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("<b>%1</b>&nbsp;&nbsp;&nbsp;<b>%2</b>").arg(number, title.toHtmlEscaped()), parent);
    l->setStyleSheet(HeadingStyle);
    l->setWordWrap(true); // a long title takes two lines rather than widen its page beyond a small screen
    return l;
}

QWidget *MakeQuadroBox(const QString &number, const QString &title, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("Quadro") + number);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(QuadroHeading(number, title, box));
    return box;
}

QWidget *BuildQuadroGrid(const Quadro &quadro, QChar formSubject, QWidget *parent)
{
    QWidget *box = MakeQuadroBox(quadro.number, quadro.title, parent);
    auto *layout = static_cast<QVBoxLayout *>(box->layout());

    // With a column per subject the captions stay where they are and only the subjects' columns scroll
    // sideways on a narrow screen; a single-column quadro is one grid.
    const bool perColumn = !quadro.subjects.isEmpty();
    const QString columns = QuadroColumns(quadro);
    QWidget *captions = box;
    QWidget *editors = box;
    auto *left = new QGridLayout;
    QGridLayout *right = left;
    if (perColumn) {
        captions = new QWidget(box);
        captions->setObjectName(QStringLiteral("legendas"));
        captions->setLayout(left);
        editors = new QWidget(box);
        editors->setObjectName(QStringLiteral("valores"));
        right = new QGridLayout(editors);
    }
    for (QGridLayout *g : {left, right}) {
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);
    }
    const int firstEditor = perColumn ? 0 : FirstEditorColumn;

    int line = 0;
    if (perColumn) {
        for (int c = 0; c < columns.size(); ++c) {
            auto *h = new QLabel(SubjectColumnHeading(columns[c]), editors);
            h->setAlignment(Qt::AlignCenter);
            right->addWidget(h, line, c);
        }
        ++line;
    }

    int lastLine = -1;
    int nextColumnOnLine = firstEditor;
    int rowHeight = 0;
    QString group;
    int groupStart = 0;
    auto closeGroup = [&](int endLine) {
        if (group.isEmpty() || endLine <= groupStart)
            return;
        auto *l = new QLabel(group, captions);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setStyleSheet(HeadingStyle);
        left->addWidget(l, groupStart, GroupColumn, endLine - groupStart, 1);
    };

    for (size_t index = 0; index < quadro.rows.size(); ++index) {
        const QuadroRow &row = quadro.rows[index];
        if (row.kind == QuadroRow::Kind::Heading) {
            closeGroup(line);
            group.clear();
            auto *h = new QLabel(row.caption, captions);
            QFont f = h->font();
            f.setBold(true);
            h->setFont(f);
            left->addWidget(h, line, CaptionColumn, 1, perColumn ? 2 : -1);
            lastLine = line++;
            continue;
        }
        const bool onPreviousLine = row.sameLine && lastLine >= 0 && !perColumn;
        const int at = onPreviousLine ? lastLine : line;
        if (!onPreviousLine && row.group != group) {
            closeGroup(line);
            group = row.group;
            groupStart = line;
        }
        int column = onPreviousLine ? nextColumnOnLine : firstEditor;
        if (onPreviousLine) {
            const QString text = row.derivation.kind == Derivation::Kind::Rate ? RateText(row.derivation.rate) : row.caption;
            left->addWidget(new QLabel(text, box), at, column++);
            if (!row.box.isEmpty())
                left->addWidget(BoxNumber(row.box, box), at, column);
            ++column;
        } else {
            auto *caption = new QLabel(perColumn ? ScreenText(row.caption) : CaptionText(row.caption), captions);
            caption->setWordWrap(!perColumn); // long captions of a one-column quadro take several lines
            left->addWidget(caption, at, CaptionColumn);
            if (!row.box.isEmpty())
                left->addWidget(BoxNumber(row.box, captions), at, BoxColumn);
        }
        // A text alone on its line (a name, a taxpayer number) takes the room to the right of its line instead of
        // widening the editor column that the boxes of other lines share.
        const bool lastOnLine = index + 1 == quadro.rows.size() || !quadro.rows[index + 1].sameLine;
        const bool spans = !perColumn && !onPreviousLine && lastOnLine && row.type == EntryType::Text;
        for (int c = 0; c < columns.size(); ++c) {
            const QChar subject = perColumn ? columns[c] : formSubject;
            QWidget *editor = MakeEditor(row, editors);
            editor->setObjectName(ForSubject(row.controlName(), subject));
            if (spans)
                right->addWidget(editor, at, column + c, 1, -1, Qt::AlignLeft);
            else
                right->addWidget(editor, at, column + c);
            rowHeight = std::max(rowHeight, editor->sizeHint().height());
        }
        nextColumnOnLine = column + int(columns.size());
        lastLine = at;
        if (!onPreviousLine)
            ++line;
    }
    closeGroup(line);

    if (quadro.controlSum.defined()) {
        auto *caption = new QLabel(ScreenText(quadro.controlSum.caption), captions);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        left->addWidget(caption, line, GroupColumn, 1, 2, Qt::AlignRight);
        if (!quadro.controlSum.box.isEmpty())
            left->addWidget(BoxNumber(quadro.controlSum.box, captions), line, BoxColumn);
        for (int c = 0; c < columns.size(); ++c) {
            auto *sum = new TNFCurrencyEdit(editors);
            sum->setObjectName(ForSubject(quadro.controlSum.control, perColumn ? columns[c] : formSubject));
            sum->setMinimumWidth(sum->wholeAmountWidth());
            right->addWidget(sum, line, firstEditor + c);
        }
        ++line;
    }

    if (!perColumn) {
        left->setColumnStretch(CaptionColumn, 1);
        layout->addLayout(left);
        return box;
    }
    // Both halves share their row heights, so that each caption stays beside its boxes.
    const int headingHeight = std::max(right->itemAtPosition(0, 0)->sizeHint().height(), box->fontMetrics().height() + 4);
    for (QGridLayout *g : {left, right}) {
        g->setRowMinimumHeight(0, headingHeight);
        for (int r = 1; r < line; ++r)
            g->setRowMinimumHeight(r, rowHeight);
        g->setRowStretch(line, 1); // room left over goes below the rows
    }
    auto *halves = new QHBoxLayout;
    halves->setSpacing(4);
    halves->addWidget(captions, 0, Qt::AlignTop);
    halves->addWidget(MakeColumnsScroll(editors, box), 1, Qt::AlignTop);
    layout->addLayout(halves);
    return box;
}

} // namespace tav
