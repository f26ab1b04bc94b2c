#pragma once

#include <QTextEdit>
#include <QWidget>

class QMimeData;

namespace tav {

// The local file a drag from the desktop carries, if any (empty otherwise).
QString DroppedLocalFile(const QMimeData *mime);

// The rich-text control of the notes: a text edit whose protected text refuses every change the user tries
// (typing, deleting, cutting, pasting, dropping); the editor's own changes go through.
class NotesEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit NotesEdit(QWidget *parent = nullptr);

    // Whether a character of [from, to) is protected.
    bool rangeProtected(int from, int to) const;
    // Whether typing at pos would change protected text (pos lies inside a protected run).
    bool insertionProtected(int pos) const;
    // Whether the text at the caret is protected (the selection's first character, or the one before the caret).
    bool caretProtected() const;
    // Marks or clears the protection of the selection (the editor's own change).
    void setSelectionProtected(bool on);

    // The clipboard commands with the protection rules: a refused cut tells why, a refused paste beeps.
    void cutChecked();
    void pasteChecked();

signals:
    // A change the user tried on protected text was refused.
    void protectedChangeRefused();
    // A file was dropped on the text.
    void fileDropped(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Whether the change about to replace the selection (or to insert at the caret) may go ahead.
    bool selectionChangeAllowed() const;
    // Typing next to protected text makes unprotected text.
    void unprotectTyping();
};

// The ruler over the notes: the first-line, left and right indents of the paragraph at the caret, in ruler
// pixels (points x 4/3 + 7, the right indent measured from the right edge at 710). Dragging a marker moves it.
class NotesRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int Offset = 7;
    static constexpr int RightEdge = 710;
    static constexpr int Step = 12; // one ruler step: an eighth of an inch

    explicit NotesRuler(QWidget *parent = nullptr);
    void setIndents(int first, int left, int right);
    int first() const { return first_; }
    int left() const { return left_; }
    int right() const { return right_; }
    QSize sizeHint() const override;

signals:
    void indentsMoved(int first, int left, int right);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int first_ = 40, left_ = 40, right_ = RightEdge;
    int dragging_ = -1; // 0 first, 1 left, 2 right
};

} // namespace tav
