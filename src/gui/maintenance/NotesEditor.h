#pragma once

#include <QDialog>
#include <QHash>
#include <QSpinBox>

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QTextCharFormat;

namespace tav {

class DataModule;
class NotesEdit;
class NotesRuler;
class TFMain;

// The font size field: a number of points; an entry that is not a number counts as 1.
class FontSizeBox : public QSpinBox {
public:
    explicit FontSizeBox(QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
};

// "Observações": the notes of the household in rich text, with menus, tool bar, ruler and status bar. Protected
// text refuses the user's changes; closing (or a file dropped on the window) asks to save unsaved changes.
class TFEditor : public QDialog {
    Q_OBJECT
public:
    TFEditor(const QString &fileName, QWidget *parent = nullptr);

    NotesEdit *edit() const { return edit_; }
    NotesRuler *ruler() const { return ruler_; }
    QAction *action(const QString &caption) const { return actions_.value(caption); }
    QFontComboBox *fontList() const { return fonts_; }
    QComboBox *colourList() const { return colours_; }
    FontSizeBox *sizeBox() const { return size_; }
    QLabel *panel(int index) const; // the status bar panels 0, 1, 2
    QAction *protectionIndicator() const { return protectionMark_; }
    const QString &fileName() const { return fileName_; }
    bool modified() const;

    bool save();                          // "Guardar"; false when the file could not be written
    void openDropped(const QString &path); // a file dropped on the window replaces the notes
    void print();                         // "Imprimir"

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QAction *addAction(QMenu *menu, const QString &caption, const QKeySequence &keys = QKeySequence());
    void buildMenus(QMenu *file, QMenu *edit, QMenu *format);
    void buildToolBars(QWidget *bars);
    void load(const QString &path);
    // The save question; false when the user keeps the editor (Cancel, or a save that failed).
    bool settleChanges();
    void showCaret();
    void showAttributes();
    void refused();
    bool formattingAllowed() const;
    void applyCharFormat(const QTextCharFormat &format);
    void applyAlignment(Qt::Alignment alignment);
    void toggleBullets();
    void applyIndents(int first, int left, int right);
    void moveIndent(int steps);
    void fontDialog();

    QString fileName_;
    NotesEdit *edit_ = nullptr;
    NotesRuler *ruler_ = nullptr;
    QHash<QString, QAction *> actions_;
    QFontComboBox *fonts_ = nullptr;
    QComboBox *colours_ = nullptr;
    FontSizeBox *size_ = nullptr;
    QAction *protectionMark_ = nullptr;
    QLabel *panels_[3] = {};
    bool updating_ = false;
};

// Menu entry "Observações": the notes of the open household.
void ShowNotesEditor(TFMain &main, DataModule *data);

} // namespace tav
