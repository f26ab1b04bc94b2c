#pragma once

namespace tav {

class DataModule;
class TFMain;

// Connects the main window's maintenance entries of an open household: "&Eliminar Dados" and "Observações".
void InstallMaintenanceCommands(TFMain *main, DataModule *data);

} // namespace tav
