#pragma once

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QLabel;
class QMenu;

namespace tav {

class DataModule;
class FileLock;
class HouseholdsListWindow;

// The main window: a full-screen frame with the menus and the status bar ("Versao", "Estado", "Hint").
// It owns the open household; for now it only frames the households list.
class TFMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);
    ~TFMain() override;

    void setDataModule(DataModule *data) { data_ = data; }
    DataModule *dataModule() const { return data_; }

    // The households list window while no household is open (null otherwise).
    HouseholdsListWindow *householdsList() const { return list_; }
    // Creates the households list window again (no household open).
    void showHouseholdsList();
    // What the list's window creation asks of the main window: the no-household caption, household commands
    // disabled, "&Abrir" enabled, not modified.
    void enterNoHouseholdState();
    // The last steps of opening a household: the list has locked the row (rowLock), set the household
    // directory and deleted a stale working copy. Chooses and opens the document (definitive or a
    // simulation), shows the cover page and takes the row lock for as long as the household stays open.
    // False when nothing was opened (the lock is then released).
    bool openHousehold(const QString &nif, bool isNew, std::unique_ptr<FileLock> rowLock);
    bool householdOpen() const { return householdOpen_; }
    const QString &documentLabel() const { return documentLabel_; }
    // Stores the cover page into the document and hides it (an entry window or the list is coming up).
    void hideCover();

    QLabel *panel(const QString &name) const;      // "Versao", "Estado", "Hint"
    QAction *action(const QString &caption) const; // a menu entry by its caption
    bool isClosing() const { return closing_; }
    bool modified() const { return modified_; }
    void setModified(bool modified);
    // The close request: a modified household goes through the save dialog (any result but OK refuses);
    // then the working copy is deleted.
    bool closeRequest();
    void setSaveDialog(std::function<bool()> dialog) { saveDialog_ = std::move(dialog); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    QAction *addEntry(QMenu *menu, const QString &caption, bool enabled = false);
    void showHint(const QString &hint);
    void aboutBox();

    DataModule *data_ = nullptr;
    HouseholdsListWindow *list_ = nullptr;
    QHash<QString, QLabel *> panels_;
    QHash<QString, QAction *> actions_;
    bool closing_ = false;
    bool modified_ = false;
    std::function<bool()> saveDialog_;
    bool householdOpen_ = false;
    QString householdNif_;
    QString documentLabel_;
    std::unique_ptr<FileLock> rowLock_;
};

} // namespace tav
