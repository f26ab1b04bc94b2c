#include "AppStartup.h"

#include "store/DataModule.h"
#include "FileDialogs.h"
#include "backup/BackupCommandForm.h"
#include "import/ImportDialogs.h"
#include "annex/WheelGuard.h"
#include "forms/ReturnForms.h"
#include "maintenance/MaintenanceCommands.h"
#include "GuiMessages.h"
#include "HouseholdsListWindow.h"
#include "MainWindow.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "app/Version.h"
#include "households/Households.h"

#include <QApplication>
#include <QScreen>

namespace tav {

AppStartup::AppStartup() = default;

AppStartup::~AppStartup()
{
    InstallRebuildObserver(nullptr);
    main_.reset();
    data_.reset();
}

HouseholdsListWindow *AppStartup::householdsList() const
{
    return main_ ? main_->findChild<HouseholdsListWindow *>() : nullptr;
}

bool AppStartup::run(QSize screenSize)
{
    InstallQtTranslations(); // Qt's own dialogs speak Portuguese too
    GuardWheelOfUnfocusedFields();
    Settings &settings = Settings::instance();
    MigrateFromFamily(settings);
    const QString programVersion = FileVersion();

    if (!screenSize.isValid() && QGuiApplication::primaryScreen())
        screenSize = QGuiApplication::primaryScreen()->size();
    const QString tooSmall = ScreenTooSmallMessage(screenSize.width(), screenSize.height());
    if (!tooSmall.isEmpty()) {
        Tell(tooSmall, MessageKind::Error);
        return false;
    }
    if (!CheckVersion(settings, programVersion))
        return false;
    // The application's title is "Tavessa" (the message boxes' caption). It is deliberately not Qt's display
    // name, which the window system would append to every window title.

    main_ = std::make_unique<TFMain>();
    main_->show();

    InstallRebuildObserver(new RebuildWindow(main_.get())); // owned by the main window
    data_ = std::make_unique<DataModule>();
    const QString dataDir = ChooseDataDirectory(settings, DefaultDataHome(), UserDataDirectory());
    data_->openDatabases(dataDir);
    tablesReady_ = data_->startupTableCheck();
    if (tablesReady_)
        RecoverInterruptedImports(*data_);
    main_->setDataModule(data_.get());

    TFMain *main = main_.get();
    InstallReturnForms(main, data_.get(), *main);
    InstallBackupCommands(main, data_.get(), [main] { main->action(QStringLiteral("&Reconstruir Lista de Agregados"))->trigger(); });
    InstallMaintenanceCommands(main, data_.get());
    InstallImportCommands(main, data_.get());
    main_->showHouseholdsList();
    return true;
}

} // namespace tav
