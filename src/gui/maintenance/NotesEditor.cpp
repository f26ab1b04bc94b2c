/*
 * Runs the notes dialog: a rich-text editor with menus, two tool bars, an indent ruler and a
 * three-panel status bar, loaded from and saved to one notes file. Every menu action is registered
 * in actions_ under its caption, and the tool bars look those actions up, so the tool bars must be
 * built after the menus. Edits from the controls pass through formattingAllowed, which refuses
 * them when the caret sits in protected text. showAttributes then copies the caret's format back
 * into the controls and the ruler, with updating_ set so that this copying does not re-apply
 * formats. Closing, or dropping a file, first asks about unsaved changes through settleChanges.
 */
#include "NotesEditor.h"

#include "DialogRunner.h"
#include "FileDialogs.h"
#include "MainWindow.h"
#include "NotesEdit.h"
#include "app/MessageService.h"
#include "notes/NotesFile.h"
#include "notes/RichText.h"
#include "store/DataModule.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFontComboBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

namespace tav {

namespace {

// The colours of the colour list, as the classic sixteen of the desktop.
const struct {
    // The name is UTF-8 text shown in the colour list; the rgb is also stored as the item's data,
    // and showAttributes matches the caret's colour against that data.
    const char *name;
    QRgb rgb;
} Colours[] = {{"Preto", 0x000000}, {"Castanho", 0x800000}, {"Verde", 0x008000}, {"Azeitona", 0x808000},
               {"Azul-marinho", 0x000080}, {"Púrpura", 0x800080}, {"Azul-petróleo", 0x008080}, {"Cinzento", 0x808080},
               {"Prateado", 0xC0C0C0}, {"Vermelho", 0xFF0000}, {"Lima", 0x00FF00}, {"Amarelo", 0xFFFF00},
               {"Azul", 0x0000FF}, {"Fúcsia", 0xFF00FF}, {"Água", 0x00FFFF}, {"Branco", 0xFFFFFF}};

// "Short|long": the short hint is the tool tip, the long one the status text.
template <class T> void SetHint(T *target, const QString &hint)
{
    // For "Cor da Fonte|Selecione a cor da fonte" the tool tip is "Cor da Fonte" and the status
    // tip is the text after the bar; with no bar, both get the whole hint.
    const int bar = hint.indexOf(QLatin1Char('|'));
    target->setToolTip(bar < 0 ? hint : hint.left(bar));
    target->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

} // namespace

FontSizeBox::FontSizeBox(QWidget *parent) : QSpinBox(parent)
{
    // Starts at 10 points, the same size the editor falls back to for text with no size set.
    setRange(1, 1638);
    setValue(10);
    // With tracking off, valueChanged fires only when the entry is committed (Enter or focus
    // loss), so typing "12" does not apply 1 and then 12.
    setKeyboardTracking(false);
}

// Every entry is accepted while typing, so valueFromText alone decides the number.
QValidator::State FontSizeBox::validate(QString &, int &) const { return QValidator::Acceptable; }

int FontSizeBox::valueFromText(const QString &text) const
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // " 12 " gives 12, "2000" is clamped to 1638, and "abc" gives 1.
    return ok ? std::clamp(v, minimum(), maximum()) : 1;
}

TFEditor::TFEditor(const QString &fileName, QWidget *parent) : QDialog(parent), fileName_(fileName)
{
    setObjectName(QStringLiteral("FEditor"));
    setWindowTitle(QStringLiteral("Observações"));
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The edit must exist before buildMenus, because the menu connections target edit_.
    edit_ = new NotesEdit(this);
    edit_->document()->setDefaultFont(QFont(QStringLiteral("MS Sans Serif"), 10));

    auto *menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    QMenu *file = menus->addMenu(QStringLiteral("&Ficheiro"));
    QMenu *editing = menus->addMenu(QStringLiteral("&Editar"));
    QMenu *format = menus->addMenu(QStringLiteral("Forma&tar"));
    buildMenus(file, editing, format);
    auto *bars = new QWidget(this);
    buildToolBars(bars);
    layout->addWidget(bars);
    ruler_ = new NotesRuler(this);
    layout->addWidget(ruler_);
    // A stretch of 1 gives the text all the extra height; the bars, ruler and status bar keep
    // their hinted size.
    layout->addWidget(edit_, 1);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    // Panel 0 shows the caret's line and column, panel 1 the modified mark, and panel 2 the
    // protected mark.
    const char *names[] = {"pnlPosicao", "pnlModificado", "pnlProtegido"};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QString::fromLatin1(names[i]));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setMinimumWidth(i == 0 ? 170 : 110);
        status->addWidget(panels_[i], i == 0 ? 0 : 0);
    }
    layout->addWidget(status);

    connect(edit_, &QTextEdit::cursorPositionChanged, this, &TFEditor::showCaret);
    connect(edit_, &QTextEdit::currentCharFormatChanged, this, &TFEditor::showAttributes);
    connect(edit_, &QTextEdit::selectionChanged, this, &TFEditor::showAttributes);
    connect(edit_, &NotesEdit::protectedChangeRefused, this, &TFEditor::refused);
    connect(edit_, &NotesEdit::fileDropped, this, &TFEditor::openDropped);
    // The modified panel follows the document's modified flag, so save and load clear it when they
    // reset that flag.
    connect(edit_->document(), &QTextDocument::modificationChanged, this,
            [this](bool changed) { panels_[1]->setText(changed ? QStringLiteral("Modificado") : QString()); });
    connect(ruler_, &NotesRuler::indentsMoved, this, &TFEditor::applyIndents);

    // Loading comes last because load calls showAttributes, which uses the ruler, the panels and
    // every tool-bar control.
    load(fileName_);
    resize(std::min(760, NotesRuler::RightEdge + 50), 480);
    // A dialog opened from TFMain is moved to the point that centreIn returns; a null point leaves
    // Qt's placement.
    if (auto *main = qobject_cast<TFMain *>(parent)) {
        const QPoint at = main->centreIn(width(), height());
        if (!at.isNull())
            move(at);
    }
}

QLabel *TFEditor::panel(int index) const { return index >= 0 && index < 3 ? panels_[index] : nullptr; }

bool TFEditor::modified() const { return edit_->document()->isModified(); }

// Without a menu, the action is parented to the dialog. Its caption, including any '&', becomes
// the key that action() looks up, and a repeated caption replaces the earlier entry in actions_.
QAction *TFEditor::addAction(QMenu *menu, const QString &caption, const QKeySequence &keys)
{
    QAction *a = menu ? menu->addAction(caption) : new QAction(caption, this);
    if (!keys.isEmpty())
        a->setShortcut(keys);
    actions_.insert(caption, a);
    return a;
}

void TFEditor::buildMenus(QMenu *file, QMenu *edit, QMenu *format)
{
    connect(addAction(file, QStringLiteral("&Guardar"), QKeySequence(Qt::ALT | Qt::Key_S)), &QAction::triggered, this,
            &TFEditor::save);
    connect(addAction(file, QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4)), &QAction::triggered, this,
            &TFEditor::reject);

    // Undo starts disabled and then follows undoAvailable, so it is enabled only while the
    // document has something to undo.
    QAction *undo = addAction(edit, QStringLiteral("&Anular"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, edit_, &QTextEdit::undo);
    connect(edit_, &QTextEdit::undoAvailable, undo, &QAction::setEnabled);
    connect(addAction(edit, QStringLiteral("Cor&tar"), QKeySequence(Qt::CTRL | Qt::Key_X)), &QAction::triggered, edit_,
            &NotesEdit::cutChecked);
    connect(addAction(edit, QStringLiteral("&Copiar"), QKeySequence(Qt::CTRL | Qt::Key_C)), &QAction::triggered, edit_,
            &QTextEdit::copy);
    connect(addAction(edit, QStringLiteral("&Co&lar"), QKeySequence(Qt::CTRL | Qt::Key_V)), &QAction::triggered, edit_,
            &NotesEdit::pasteChecked);
    connect(addAction(edit, QStringLiteral("Seleccionar Tudo"), QKeySequence(Qt::CTRL | Qt::Key_T)), &QAction::triggered,
            edit_, &QTextEdit::selectAll);

    auto checkable = [this, format](const QString &caption, const QKeySequence &keys) {
        QAction *a = addAction(format, caption, keys);
        a->setCheckable(true);
        return a;
    };
    connect(checkable(QStringLiteral("Negrito"), QKeySequence(Qt::CTRL | Qt::Key_N)), &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        applyCharFormat(f);
    });
    connect(checkable(QStringLiteral("Itálico"), QKeySequence(Qt::CTRL | Qt::Key_I)), &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        applyCharFormat(f);
    });
    connect(checkable(QStringLiteral("Sublinhado"), QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        applyCharFormat(f);
    });
    connect(checkable(QStringLiteral("Protegido"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)), &QAction::triggered, this,
            [this] {
                // The new state comes from the caret's protection, not from the action's check: it
                // inverts what the text has. showAttributes then resets the check to match.
                edit_->setSelectionProtected(!edit_->caretProtected());
                showAttributes();
            });
    format->addSeparator();
    // The three alignment actions are checkable independently; applyAlignment calls
    // showAttributes, which leaves only the matching one checked.
    connect(checkable(QStringLiteral("Esquerda"), QKeySequence(Qt::ALT | Qt::Key_L)), &QAction::triggered, this,
            [this] { applyAlignment(Qt::AlignLeft); });
    connect(checkable(QStringLiteral("Centro"), QKeySequence(Qt::ALT | Qt::Key_C)), &QAction::triggered, this,
            [this] { applyAlignment(Qt::AlignHCenter); });
    connect(checkable(QStringLiteral("Direita"), QKeySequence(Qt::ALT | Qt::Key_D)), &QAction::triggered, this,
            [this] { applyAlignment(Qt::AlignRight); });
    format->addSeparator();
    connect(addAction(format, QStringLiteral("Fonte...")), &QAction::triggered, this, &TFEditor::fontDialog);
    addAction(format, QStringLiteral("Parágrafo"), QKeySequence(Qt::ALT | Qt::Key_P)); // no paragraph dialog
}

// Must run after buildMenus, since every tool button mirrors a menu action found by its caption.
void TFEditor::buildToolBars(QWidget *bars)
{
    auto *rows = new QVBoxLayout(bars);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto *top = new QToolBar(bars);
    auto *bottom = new QToolBar(bars);
    top->setObjectName(QStringLiteral("tbComandos"));
    bottom->setObjectName(QStringLiteral("tbFormato"));
    rows->addWidget(top);
    rows->addWidget(bottom);

    // A tool button for a menu command, with its own short caption and hint.
    auto tool = [](QToolBar *bar, QAction *command, const QString &caption, const QString &hint) {
        QAction *a = bar->addAction(caption);
        SetHint(a, hint);
        a->setCheckable(command->isCheckable());
        a->setEnabled(command->isEnabled());
        // A click forwards to the menu command, and each change to the command copies its enabled
        // and checked state back, so the button and the menu item stay in step.
        QObject::connect(a, &QAction::triggered, command, &QAction::trigger);
        QObject::connect(command, &QAction::changed, a, [a, command] {
            a->setEnabled(command->isEnabled());
            a->setChecked(command->isChecked());
        });
        return a;
    };
    tool(top, action(QStringLiteral("&Guardar")), QStringLiteral("Guardar"), QStringLiteral("Guardar"));
    QAction *print = top->addAction(QStringLiteral("Imprimir"));
    SetHint(print, QStringLiteral("Imprimir"));
    connect(print, &QAction::triggered, this, &TFEditor::print);
    // Print has no menu item; registering it lets action("Imprimir") find it.
    actions_.insert(QStringLiteral("Imprimir"), print);
    top->addSeparator();
    tool(top, action(QStringLiteral("Cor&tar")), QStringLiteral("Cortar"), QStringLiteral("Eliminar Selecção"));
    tool(top, action(QStringLiteral("&Copiar")), QStringLiteral("Copiar"), QStringLiteral("Copiar Selecção para a área de transferência"));
    tool(top, action(QStringLiteral("&Co&lar")), QStringLiteral("Colar"), QStringLiteral("Inserir conteúdo da área de transferência"));
    // The undo tool button is stored under its own key so that it can be found apart from the menu
    // item.
    actions_.insert(QStringLiteral("tbAnular"),
                    tool(top, action(QStringLiteral("&Anular")), QStringLiteral("Anular"), QStringLiteral("Anular a última acção")));
    top->addSeparator();
    tool(top, action(QStringLiteral("Negrito")), QStringLiteral("N"), QStringLiteral("Negrito"));
    tool(top, action(QStringLiteral("Itálico")), QStringLiteral("I"), QStringLiteral("Itálico"));
    tool(top, action(QStringLiteral("Sublinhado")), QStringLiteral("S"), QStringLiteral("Sublinhado"));
    top->addSeparator();
    tool(top, action(QStringLiteral("Esquerda")), QStringLiteral("Esq."), QStringLiteral("Alinhar à Esquerda"));
    tool(top, action(QStringLiteral("Centro")), QStringLiteral("Centro"), QStringLiteral("Centrar"));
    tool(top, action(QStringLiteral("Direita")), QStringLiteral("Dir."), QStringLiteral("Alinhar à Direita"));

    fonts_ = new QFontComboBox(bottom);
    fonts_->setObjectName(QStringLiteral("cbFonte"));
    fonts_->setMaximumWidth(190);
    bottom->addWidget(fonts_);
    colours_ = new QComboBox(bottom);
    colours_->setObjectName(QStringLiteral("cbCor"));
    SetHint(colours_, QStringLiteral("Cor da Fonte|Selecione a cor da fonte"));
    for (const auto &c : Colours) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor(c.rgb));
        colours_->addItem(QIcon(swatch), QString::fromUtf8(c.name), QColor(c.rgb));
    }
    bottom->addWidget(colours_);
    size_ = new FontSizeBox(bottom);
    size_->setObjectName(QStringLiteral("edTamanho"));
    SetHint(size_, QStringLiteral("Tamanho da Fonte|Selecione o tamanho da fonte"));
    bottom->addWidget(size_);
    bottom->addSeparator();
    QAction *bullets = bottom->addAction(QStringLiteral("Marcas"));
    bullets->setCheckable(true);
    SetHint(bullets, QStringLiteral("Marcas|Activar / Desactivar Marcas"));
    actions_.insert(QStringLiteral("Marcas"), bullets);
    connect(bullets, &QAction::triggered, this, &TFEditor::toggleBullets);
    QAction *outdent = bottom->addAction(QStringLiteral("<<"));
    SetHint(outdent, QStringLiteral("Diminuir Avanço"));
    actions_.insert(QStringLiteral("Diminuir Avanço"), outdent);
    // One press moves the indent by five ruler steps, 60 ruler pixels; moveIndent clamps the
    // result.
    connect(outdent, &QAction::triggered, this, [this] { moveIndent(-5); });
    QAction *indent = bottom->addAction(QStringLiteral(">>"));
    SetHint(indent, QStringLiteral("Aumentar Avanço"));
    actions_.insert(QStringLiteral("Aumentar Avanço"), indent);
    connect(indent, &QAction::triggered, this, [this] { moveIndent(5); });
    bottom->addSeparator();
    auto *mark = new QLabel(QStringLiteral(" Protegido "), bottom);
    mark->setObjectName(QStringLiteral("imgProtegido"));
    mark->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // addWidget returns the action that holds the label, and hiding that action hides the label;
    // showAttributes shows it only on protected text.
    protectionMark_ = bottom->addWidget(mark);
    protectionMark_->setVisible(false);

    connect(fonts_, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        // showAttributes sets the font while updating_ is true; without this guard, showing the
        // caret's font would merge it back into the text.
        if (updating_)
            return;
        QTextCharFormat f;
        f.setFontFamilies(QStringList{font.family()});
        applyCharFormat(f);
    });
    // activated is emitted only for a user's choice, not for setCurrentIndex in showAttributes, so
    // this handler needs no updating_ guard.
    connect(colours_, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat f;
        f.setForeground(colours_->itemData(index).value<QColor>());
        applyCharFormat(f);
    });
    connect(size_, &QSpinBox::valueChanged, this, [this](int points) {
        if (updating_)
            return;
        QTextCharFormat f;
        f.setFontPointSize(points);
        applyCharFormat(f);
    });
    // The filter lets Enter in these fields commit the choice and return focus to the text.
    for (QWidget *w : {static_cast<QWidget *>(fonts_), static_cast<QWidget *>(colours_), static_cast<QWidget *>(size_)})
        w->installEventFilter(this);
}

bool TFEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the font, colour or size fields takes the choice and returns to the text.
    if (event->type() == QEvent::KeyPress && (watched == fonts_ || watched == colours_ || watched == size_)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Keyboard tracking is off, so interpretText is needed to commit the typed size before
            // focus leaves.
            if (watched == size_)
                size_->interpretText();
            else if (watched == colours_)
                emit colours_->activated(colours_->currentIndex());
            edit_->setFocus();
            // The key is consumed and does not reach the field or the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFEditor::load(const QString &path)
{
    // The document is filled first; the caret format and indents below are then set on top of the
    // loaded text.
    const NotesLoad loaded = LoadNotesFile(path, *edit_->document());
    edit_->moveCursor(QTextCursor::Start);
    // The caret starts in the program's font, with the ruler's starting indents on its paragraph.
    QTextCharFormat font = edit_->currentCharFormat();
    // The caret gets the default family; the 10-point size is set only when the document is empty,
    // so loaded text keeps its own size.
    font.setFontFamilies(QStringList{QStringLiteral("MS Sans Serif")});
    if (edit_->document()->isEmpty())
        font.setFontPointSize(10);
    edit_->setCurrentCharFormat(font);
    // The ruler's 40/40/710 pixels are set as block margins 33/0/0 below (40 minus Offset 7), the
    // same mapping that applyIndents uses.
    ruler_->setIndents(40, 40, NotesRuler::RightEdge);
    QTextBlockFormat paragraph;
    paragraph.setLeftMargin(40 - NotesRuler::Offset);
    paragraph.setTextIndent(0);
    paragraph.setRightMargin(0);
    edit_->textCursor().mergeBlockFormat(paragraph);
    // Clearing undo and the modified flag after this setup keeps it from being undone or counted
    // as an unsaved change.
    edit_->document()->clearUndoRedoStacks();
    edit_->document()->setModified(false);
    // Cleared here too, because modificationChanged does not fire when the flag was already false.
    panels_[1]->setText(QString());
    showCaret();
    showAttributes();
    // The load warning is shown after the editor is ready, with whatever text was loaded.
    if (!loaded.message.isEmpty())
        Tell(loaded.message, MessageKind::Warning);
}

bool TFEditor::save()
{
    QString message;
    if (!SaveNotesFile(fileName_, *edit_->document(), &message)) {
        Tell(message, MessageKind::Error);
        return false;
    }
    // Clearing the flag also empties the modified panel through modificationChanged.
    edit_->document()->setModified(false);
    return true;
}

bool TFEditor::settleChanges()
{
    if (!modified())
        return true;
    // Yes returns save's result, so a failed save keeps the editor open; No discards the changes;
    // Cancel or any other answer returns false.
    switch (ShowMessage(MessageKind::Confirmation, QStringLiteral("    Guardar alterações ?"),
                        MessageButton::Yes | MessageButton::No | int(MessageButton::Cancel))) {
    case MessageButton::Yes:
        return save();
    case MessageButton::No:
        return true;
    default:
        return false;
    }
}

// Escape and "&Sair" both lead here; the dialog closes only when settleChanges allows it.
void TFEditor::reject()
{
    if (settleChanges())
        QDialog::reject();
}

void TFEditor::openDropped(const QString &path)
{
    if (!settleChanges())
        return;
    // From here on, the notes are saved to the dropped file's path.
    fileName_ = path;
    load(path);
}

// Only drags that carry a local file are accepted, so other drags over the window are refused.
void TFEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DroppedLocalFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFEditor::dropEvent(QDropEvent *event)
{
    const QString file = DroppedLocalFile(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    openDropped(file);
}

void TFEditor::print()
{
    QPrinter printer;
    // With at least one printer the print dialog decides; otherwise the user picks a PDF file.
    // Cancelling either one prints nothing.
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        QPrintDialog dialog(&printer, this);
        if (RunDialog(dialog) != QDialog::Accepted)
            return;
    } else {
        // Without a printer the notes go to a PDF file.
        const QString pdf = ChoosePdfFile(this, QStringLiteral("Sem impressora: guardar em PDF"));
        if (pdf.isEmpty())
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }
    // The file name becomes the print job's name.
    printer.setDocName(fileName_);
    edit_->print(&printer);
}

void TFEditor::refused()
{
    Tell(QStringLiteral("\rEste texto está protegido e não pode ser alterado."), MessageKind::Information);
}

// Formatting is refused whenever the caret's text is protected, even if the selection also covers
// unprotected text.
bool TFEditor::formattingAllowed() const { return !edit_->caretProtected(); }

void TFEditor::applyCharFormat(const QTextCharFormat &format)
{
    // A refused change calls showAttributes, which undoes the control's state, such as a bold
    // check just toggled on.
    if (!formattingAllowed()) {
        showAttributes(); // the controls go back to what the text has
        return;
    }
    edit_->mergeCurrentCharFormat(format);
}

void TFEditor::applyAlignment(Qt::Alignment alignment)
{
    if (formattingAllowed())
        edit_->setAlignment(alignment);
    // Runs even when refused, so the checks always show the paragraph's real alignment.
    showAttributes();
}

void TFEditor::toggleBullets()
{
    if (!formattingAllowed()) {
        showAttributes();
        return;
    }
    QTextCursor c = edit_->textCursor();
    c.beginEditBlock();
    // Whether the list is removed or created depends only on the caret's block. The edit block
    // makes the change a single undo step.
    if (QTextList *list = c.currentList()) {
        const QTextBlock last = edit_->document()->findBlock(c.selectionEnd());
        // Every block from the selection's start to its end block is taken out of the list, and
        // its object index is cleared so it is no longer tied to the list.
        for (QTextBlock b = edit_->document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
            list->remove(b);
            QTextBlockFormat f = b.blockFormat();
            f.setObjectIndex(-1);
            QTextCursor(b).setBlockFormat(f);
            if (b == last)
                break;
        }
    } else {
        QTextListFormat f;
        f.setStyle(QTextListFormat::ListDisc);
        c.createList(f);
    }
    c.endEditBlock();
    showAttributes();
}

// Converts ruler pixels to block margins. For first 40, left 76 and right 710: left margin 69,
// text indent -36 (a hanging first line), right margin 0. The merge reaches every block in the
// selection.
void TFEditor::applyIndents(int first, int left, int right)
{
    if (!formattingAllowed()) {
        showAttributes();
        return;
    }
    QTextBlockFormat f;
    // Left positions under Offset give a margin of 0 rather than a negative one.
    f.setLeftMargin(std::max(0, left - NotesRuler::Offset));
    f.setTextIndent(first - left);
    f.setRightMargin(std::max(0, NotesRuler::RightEdge - right));
    edit_->textCursor().mergeBlockFormat(f);
}

void TFEditor::moveIndent(int steps)
{
    const int delta = steps * NotesRuler::Step;
    // The left indent stays between Offset and one step short of the right indent. From left 40
    // with steps -5, delta is -60 and the result clamps to 7.
    const int left = std::clamp(ruler_->left() + delta, NotesRuler::Offset, ruler_->right() - NotesRuler::Step);
    // The first line moves by the same amount the left indent actually moved, so their gap is
    // kept. In the example above, first 40 also becomes 7.
    const int first = std::clamp(ruler_->first() + (left - ruler_->left()), NotesRuler::Offset, NotesRuler::RightEdge);
    applyIndents(first, left, ruler_->right());
    showAttributes();
}

// When refused, this returns silently without opening the dialog.
void TFEditor::fontDialog()
{
    if (!formattingAllowed())
        return;
    QFontDialog dialog(edit_->currentFont(), this);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    const QFont font = dialog.selectedFont();
    QTextCharFormat f;
    f.setFontFamilies(QStringList{font.family()});
    // A font set in pixels reports a point size of -1, so that case falls back to 10 points.
    f.setFontPointSize(font.pointSizeF() > 0 ? font.pointSizeF() : 10);
    f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.italic());
    f.setFontUnderline(font.underline());
    applyCharFormat(f);
}

void TFEditor::showCaret()
{
    const QTextCursor c = edit_->textCursor();
    const QTextBlock block = c.block();
    const int inBlock = c.positionInBlock();
    int line = 0;
    int column = inBlock;
    int before = 0;
    // The caret's line inside its paragraph comes from the paragraph's layout; without a layout,
    // the line is 0 and the column is the offset in the paragraph.
    if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine l = layout->lineForTextPosition(inBlock);
        if (l.isValid()) {
            line = l.lineNumber();
            column = inBlock - l.textStart();
        }
    }
    // Lines of the paragraphs above (a paragraph not laid out yet counts as one).
    for (QTextBlock b = edit_->document()->begin(); b.isValid() && b != block; b = b.next())
        before += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    panels_[0]->setText(QStringLiteral("  Linha: %1  Coluna: %2").arg(before + line + 1).arg(column + 1));
    showAttributes();
}

// Copies the caret's formats into the actions, the lists and the ruler. updating_ stays true
// throughout, so the font and size handlers ignore the changes made here.
void TFEditor::showAttributes()
{
    updating_ = true;
    const QTextCharFormat f = edit_->currentCharFormat();
    // Any weight from DemiBold up counts as bold.
    action(QStringLiteral("Negrito"))->setChecked(f.fontWeight() >= QFont::DemiBold);
    action(QStringLiteral("Itálico"))->setChecked(f.fontItalic());
    action(QStringLiteral("Sublinhado"))->setChecked(f.fontUnderline());
    const QTextCursor c = edit_->textCursor();
    const QTextBlockFormat bf = c.blockFormat();
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    // Left is checked when none of centre, right or justify is set, so a justified paragraph
    // leaves all three unchecked.
    action(QStringLiteral("Esquerda"))->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
    action(QStringLiteral("Centro"))->setChecked(a & Qt::AlignHCenter);
    action(QStringLiteral("Direita"))->setChecked(a & Qt::AlignRight);
    action(QStringLiteral("Marcas"))->setChecked(c.currentList() != nullptr);
    // Text with no family shows the document's default font.
    const QString family = f.fontFamilies().toStringList().value(0, edit_->document()->defaultFont().family());
    fonts_->setCurrentFont(QFont(family));
    // Sizes are rounded, so 10.5 shows as 11; text with no size shows 10.
    size_->setValue(f.fontPointSize() > 0 ? int(f.fontPointSize() + 0.5) : 10);
    const QColor colour = f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
    // A colour missing from the sixteen gives -1, which leaves the colour list blank. Text with no
    // foreground counts as black.
    const int index = colours_->findData(colour);
    colours_->setCurrentIndex(index);
    const bool protectedText = edit_->caretProtected();
    action(QStringLiteral("Protegido"))->setChecked(protectedText);
    protectionMark_->setVisible(protectedText);
    panels_[2]->setText(protectedText ? QStringLiteral("Texto Protegido") : QString());
    // The inverse of applyIndents: margins 33/0/0 give ruler indents 40/40/710.
    ruler_->setIndents(int(bf.leftMargin() + bf.textIndent()) + NotesRuler::Offset, int(bf.leftMargin()) + NotesRuler::Offset,
                       NotesRuler::RightEdge - int(bf.rightMargin()));
    updating_ = false;
}

// Does nothing without a data module. Otherwise it runs the editor on the open household's notes
// file inside the data directory.
void ShowNotesEditor(TFMain &main, DataModule *data)
{
    if (!data)
        return;
    TFEditor editor(NotesFilePath(data->dataDir(), main.householdNif()), &main);
    RunDialog(editor);
}

} // namespace tav
