#pragma once

#include <QSize>
#include <memory>

namespace tav {

class DataModule;
class GuiMessages;
class HouseholdsListWindow;
class RebuildWindow;
class TFMain;

// The entry sequence of the program: family migration, version and screen checks, then the main window,
// the data module and the households list, in that order.
class AppStartup {
public:
    AppStartup();
    ~AppStartup();

    // Runs the checks and creates the windows. False when the process must end (nothing is left created).
    // screenSize overrides the primary screen's size (tests).
    bool run(QSize screenSize = QSize());

    TFMain *mainWindow() const { return main_.get(); }
    DataModule *dataModule() const { return data_.get(); }
    HouseholdsListWindow *householdsList() const;
    bool tablesReady() const { return tablesReady_; }

private:
    std::unique_ptr<TFMain> main_;
    std::unique_ptr<DataModule> data_;
    bool tablesReady_ = false;
};

} // namespace tav
