#include "MaintenanceCommands.h"

#include "DataDeletionDialog.h"
#include "MainWindow.h"
#include "NotesEditor.h"

#include <QAction>

namespace tav {

void InstallMaintenanceCommands(TFMain *main, DataModule *data)
{
    if (QAction *deletion = main->action(QStringLiteral("&Eliminar Dados"))) {
        main->setFeatureAvailable(deletion->text());
        QObject::connect(deletion, &QAction::triggered, main, [main, data] { ShowDataDeletion(*main, data); });
    }
    if (QAction *notes = main->action(QStringLiteral("Observações"))) {
        main->setFeatureAvailable(notes->text());
        QObject::connect(notes, &QAction::triggered, main, [main, data] { ShowNotesEditor(*main, data); });
    }
}

} // namespace tav
