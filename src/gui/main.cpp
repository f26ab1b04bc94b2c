#include "AppStartup.h"
#include "GuiMessages.h"

#include "annex/CountryList.h"
#include "app/Startup.h"
#include "store/DataModule.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norvelta"));
    QApplication::setApplicationName(QStringLiteral("Tavessa"));
    tav::GuiMessages messages;
    tav::MessageServiceGuard guard(&messages);
    tav::AppStartup startup;
    if (!startup.run())
        return 1;
    // A trial of an installation: once the main window is up with its tables checked, say where the data
    // directory and the country list are, and end (1 when either is missing).
    if (qEnvironmentVariableIsSet("TAVESSA_START_CHECK")) {
        const QString countries = tav::FindProgramFile(tav::CountryList::fileName());
        const QString text = QStringLiteral("Dados: %1\nPaíses: %2\n").arg(startup.dataModule()->dataDir(), countries);
        std::fputs(text.toUtf8().constData(), stdout);
        return startup.tablesReady() && !countries.isEmpty() ? 0 : 1;
    }
    return app.exec();
}
