#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace tav {

// The manual's window: its pages in a text browser that follows their links, with "Anterior", "Seguinte" and
// "Índice". One window serves the whole program; F1 anywhere brings it to the front at the page of the window
// that had the keyboard.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the manual at page (a file name of the manual's folder; the index when empty). False, with the
    // message that the manual is missing, when the manual is not found beside the program.
    static bool showPage(const QString &page);
    // The page of the window that has the keyboard (or of the nearest window it belongs to), else the index.
    static bool showPageFor(QWidget *window);
    // The open help window (none before the first F1).
    static HelpWindow *instance();

    QTextBrowser *browser() const { return browser_; }
    // The file name of the page shown ("anexo-e.html").
    QString currentPage() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit HelpWindow(const QString &directory);
    void updateTitle();

    QString directory_;
    QTextBrowser *browser_;
    QPushButton *back_;
    QPushButton *forward_;
    // The window that had the keyboard when the manual was asked for: it has it again when the manual closes.
    QPointer<QWidget> returnTo_;
};

// Makes F1 open the manual from every window of the program, entry forms and dialogs included (the main window's
// "&Índice" entry serves the main window and the households list).
void InstallHelpKey();

} // namespace tav
