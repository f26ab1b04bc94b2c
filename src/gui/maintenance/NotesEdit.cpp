#include "NotesEdit.h"

#include "notes/RichText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace tav {

namespace {

// Whether the character at pos is protected (a paragraph's end never is).
bool ProtectedAt(const QTextDocument *document, int pos)
{
    if (pos < 0)
        return false;
    const QTextBlock block = document->findBlock(pos);
    if (!block.isValid())
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (pos >= f.position() && pos < f.position() + f.length())
            return IsProtectedText(f.charFormat());
    }
    return false;
}

} // namespace

QString DroppedLocalFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return QString();
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return QString();
}

NotesEdit::NotesEdit(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("reTexto"));
    setContextMenuPolicy(Qt::NoContextMenu); // its commands would bypass the protection
    setAcceptRichText(true);
}

bool NotesEdit::rangeProtected(int from, int to) const
{
    if (from > to)
        std::swap(from, to);
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() < to && f.position() + f.length() > from && IsProtectedText(f.charFormat()))
                return true;
        }
    }
    return false;
}

bool NotesEdit::insertionProtected(int pos) const
{
    return ProtectedAt(document(), pos - 1) && ProtectedAt(document(), pos);
}

bool NotesEdit::caretProtected() const
{
    const QTextCursor c = textCursor();
    if (c.hasSelection())
        return ProtectedAt(document(), c.selectionStart());
    return IsProtectedText(c.charFormat());
}

void NotesEdit::setSelectionProtected(bool on)
{
    QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        // Without a selection the protection applies to what is typed next.
        QTextCharFormat f = c.charFormat();
        if (on)
            f.setProperty(ProtectedTextProperty, true);
        else
            f.clearProperty(ProtectedTextProperty);
        setCurrentCharFormat(f);
        return;
    }
    if (on) {
        QTextCharFormat f;
        f.setProperty(ProtectedTextProperty, true);
        c.mergeCharFormat(f);
        return;
    }
    // Clearing a property cannot be merged: each run of the selection gets its format without it. The runs are
    // gathered first: changing a format splits and joins fragments, which would leave a walk over them dangling.
    const int from = c.selectionStart(), to = c.selectionEnd();
    struct Run {
        int start, end;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start >= end || !IsProtectedText(fragment.charFormat()))
                continue;
            QTextCharFormat f = fragment.charFormat();
            f.clearProperty(ProtectedTextProperty);
            runs.push_back({start, end, f});
        }
    }
    c.beginEditBlock();
    for (const Run &run : runs) {
        QTextCursor part(document());
        part.setPosition(run.start);
        part.setPosition(run.end, QTextCursor::KeepAnchor);
        part.setCharFormat(run.format);
    }
    c.endEditBlock();
}

bool NotesEdit::selectionChangeAllowed() const
{
    const QTextCursor c = textCursor();
    if (c.hasSelection())
        return !rangeProtected(c.selectionStart(), c.selectionEnd());
    return !insertionProtected(c.position());
}

void NotesEdit::unprotectTyping()
{
    const QTextCursor c = textCursor();
    if (c.hasSelection())
        return;
    QTextCharFormat f = c.charFormat();
    if (IsProtectedText(f)) {
        f.clearProperty(ProtectedTextProperty);
        setCurrentCharFormat(f);
    }
}

void NotesEdit::cutChecked()
{
    const QTextCursor c = textCursor();
    if (c.hasSelection() && rangeProtected(c.selectionStart(), c.selectionEnd())) {
        emit protectedChangeRefused();
        return;
    }
    cut();
}

void NotesEdit::pasteChecked()
{
    if (!selectionChangeAllowed()) {
        QApplication::beep();
        return;
    }
    unprotectTyping();
    paste();
}

void NotesEdit::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Cut) {
        cutChecked();
        return;
    }
    if (event == QKeySequence::Paste) {
        pasteChecked();
        return;
    }
    const QTextCursor c = textCursor();
    const int key = event->key();
    const QString text = event->text();
    const bool ctrl = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const bool typing = !text.isEmpty() && !ctrl && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'));
    const bool newLine = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool backwards = key == Qt::Key_Backspace || event == QKeySequence::DeleteStartOfWord;
    const bool forwards = key == Qt::Key_Delete || event == QKeySequence::DeleteEndOfWord
        || event == QKeySequence::DeleteEndOfLine || event == QKeySequence::DeleteCompleteLine;
    if (!(typing || newLine || backwards || forwards) || isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    bool refused;
    if (c.hasSelection()) {
        refused = rangeProtected(c.selectionStart(), c.selectionEnd());
    } else if (backwards || forwards) {
        QTextCursor reach = c;
        if (event == QKeySequence::DeleteStartOfWord)
            reach.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
        else if (event == QKeySequence::DeleteEndOfWord)
            reach.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        else if (event == QKeySequence::DeleteEndOfLine || event == QKeySequence::DeleteCompleteLine)
            reach.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        else
            reach.movePosition(backwards ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        refused = reach.hasSelection() && rangeProtected(reach.selectionStart(), reach.selectionEnd());
    } else {
        refused = insertionProtected(c.position());
    }
    if (refused) {
        event->accept();
        emit protectedChangeRefused();
        return;
    }
    if (typing || newLine)
        unprotectTyping();
    QTextEdit::keyPressEvent(event);
}

void NotesEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() && !selectionChangeAllowed()) {
        event->accept();
        emit protectedChangeRefused();
        return;
    }
    unprotectTyping();
    QTextEdit::inputMethodEvent(event);
}

bool NotesEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return !DroppedLocalFile(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void NotesEdit::insertFromMimeData(const QMimeData *source)
{
    if (!selectionChangeAllowed()) {
        QApplication::beep();
        return;
    }
    unprotectTyping();
    QTextEdit::insertFromMimeData(source);
}

void NotesEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DroppedLocalFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void NotesEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!DroppedLocalFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QTextEdit::dragMoveEvent(event);
}

void NotesEdit::dropEvent(QDropEvent *event)
{
    const QString file = DroppedLocalFile(event->mimeData());
    if (!file.isEmpty()) {
        event->acceptProposedAction();
        emit fileDropped(file);
        return;
    }
    // Text dropped inside protected text, or protected text dragged away, is refused.
    const int at = cursorForPosition(event->position().toPoint()).position();
    const QTextCursor c = textCursor();
    const bool movesProtected = event->source() == this && event->dropAction() == Qt::MoveAction && c.hasSelection()
        && rangeProtected(c.selectionStart(), c.selectionEnd());
    if (insertionProtected(at) || movesProtected) {
        event->ignore();
        emit protectedChangeRefused();
        return;
    }
    QTextEdit::dropEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// The ruler

NotesRuler::NotesRuler(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Regua"));
    setMinimumHeight(22);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize NotesRuler::sizeHint() const { return {RightEdge + 20, 22}; }

void NotesRuler::setIndents(int first, int left, int right)
{
    first_ = first;
    left_ = left;
    right_ = right;
    update();
}

void NotesRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().text().color());
    const int h = height();
    for (int x = Offset, n = 0; x < width(); x += Step, ++n) {
        const int tick = n % 8 == 0 ? h / 2 : (n % 4 == 0 ? h / 3 : h / 5);
        p.drawLine(x, h - tick, x, h);
        if (n % 8 == 0 && n > 0)
            p.drawText(x + 2, h / 2, QString::number(n / 8));
    }
    auto marker = [&](int x, bool top) {
        const QPolygon shape = top ? QPolygon({QPoint(x - 4, 0), QPoint(x + 4, 0), QPoint(x, 6)})
                                   : QPolygon({QPoint(x - 4, h - 1), QPoint(x + 4, h - 1), QPoint(x, h - 7)});
        p.setBrush(palette().button());
        p.drawPolygon(shape);
    };
    marker(first_, true);
    marker(left_, false);
    marker(right_, false);
}

void NotesRuler::mousePressEvent(QMouseEvent *event)
{
    const int x = int(event->position().x());
    const bool top = event->position().y() < height() / 2;
    const int candidates[] = {first_, left_, right_};
    dragging_ = -1;
    int best = 7;
    for (int i = 0; i < 3; ++i) {
        if ((i == 0) != top)
            continue;
        if (std::abs(candidates[i] - x) < best) {
            best = std::abs(candidates[i] - x);
            dragging_ = i;
        }
    }
}

void NotesRuler::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging_ < 0)
        return;
    const int x = std::clamp(int(event->position().x()), Offset, RightEdge);
    if (dragging_ == 0)
        first_ = x;
    else if (dragging_ == 1)
        left_ = x;
    else
        right_ = std::max(x, left_ + Step);
    update();
    emit indentsMoved(first_, left_, right_);
}

void NotesRuler::mouseReleaseEvent(QMouseEvent *) { dragging_ = -1; }

} // namespace tav
