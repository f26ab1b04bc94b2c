#include "AppStartup.h"
#include "GuiMessages.h"

#include <QApplication>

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
    return app.exec();
}
