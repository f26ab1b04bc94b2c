#pragma once

#include <QString>
#include <memory>

class QAction;
class QWidget;

namespace tav {

class DataModule;
class FileLock;

// What the households list asks of the main window it floats over. The main window implements it, so that the
// list and the main window need not know each other's classes.
class HouseholdsHost {
public:
    virtual ~HouseholdsHost() = default;

    // The window the list belongs to (its parent): the list centres on it, and closing the list closes it.
    virtual QWidget *hostWindow() = 0;
    virtual DataModule *dataModule() const = 0;
    virtual bool isClosing() const = 0;
    virtual void setModified(bool modified) = 0;
    // Stores the cover page into the document and hides it.
    virtual void hideCover() = 0;
    // The no-household caption, household commands disabled, "&Abrir" enabled, not modified.
    virtual void enterNoHouseholdState() = 0;
    // Opens the household whose row the list has locked (rowLock); false when nothing was opened.
    virtual bool openHousehold(const QString &nif, bool isNew, std::unique_ptr<FileLock> rowLock) = 0;
    // A menu entry by its caption.
    virtual QAction *action(const QString &caption) const = 0;
};

} // namespace tav
