#pragma once

#include <QHash>
#include <QMainWindow>
#include <functional>

class QLabel;
class QMenu;

namespace tav {

class DataModule;
class HouseholdsListWindow;

// The main window: a full-screen frame with the menus and the status bar ("Versao", "Estado", "Hint").
// It owns the open household; for now it only frames the households list.
class TFMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);
    ~TFMain() override;

    void setDataModule(DataModule *data) { data_ = data; }
    void setHouseholdsList(HouseholdsListWindow *list) { list_ = list; }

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
};

// The households list, shown over the main window while no household is open.
class HouseholdsListWindow : public QWidget {
    Q_OBJECT
public:
    explicit HouseholdsListWindow(TFMain *main);
    void centreOnMain();

private:
    TFMain *main_;
};

} // namespace tav
