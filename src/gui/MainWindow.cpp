#include "MainWindow.h"

#include "DataModule.h"
#include "FileLock.h"
#include "HouseholdsListWindow.h"
#include "CasePath.h"
#include "MessageService.h"
#include "Settings.h"
#include "Startup.h"
#include "Version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace tav {

TFMain::TFMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMain"));
    // Numbers use a decimal comma and a thousands point for the whole run, whatever the system says.
    QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    portuguese.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(portuguese);

    setWindowTitle(QStringLiteral("Tavessa    <agregado não seleccionado>"));
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        setGeometry(r.left(), r.top(), r.width(), std::max(0, r.height() - 30));
    }

    for (const char *name : {"Versao", "Estado", "Hint"}) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addWidget(label, QString::fromLatin1(name) == QLatin1String("Hint") ? 1 : 0);
        panels_.insert(QString::fromLatin1(name), label);
    }
    panels_[QStringLiteral("Versao")]->setText(QStringLiteral("Tavessa v") + VersionShown(FileVersion()));
    panels_[QStringLiteral("Versao")]->installEventFilter(this);
    panels_[QStringLiteral("Versao")]->setMinimumWidth(140);
    panels_[QStringLiteral("Estado")]->setMinimumWidth(100);
    buildMenus();
}

TFMain::~TFMain() = default;

QAction *TFMain::addEntry(QMenu *menu, const QString &caption, bool enabled)
{
    QAction *a = menu->addAction(caption);
    a->setEnabled(enabled);
    actions_.insert(caption, a);
    return a;
}

void TFMain::buildMenus()
{
    // Entries whose feature has not landed yet stay visible and disabled.
    QMenu *household = menuBar()->addMenu(QStringLiteral("&Agregado"));
    addEntry(household, QStringLiteral("&Novo"));
    addEntry(household, QStringLiteral("&Abrir"), true);
    addEntry(household, QStringLiteral("&Gravar"));
    addEntry(household, QStringLiteral("&Fechar"));
    household->addSeparator();
    addEntry(household, QStringLiteral("&Imprimir Declaração e Anexos"));
    addEntry(household, QStringLiteral("Configurar &Margens"));
    household->addSeparator();
    connect(addEntry(household, QStringLiteral("&Sair"), true), &QAction::triggered, this, &QWidget::close);

    QMenu *model = menuBar()->addMenu(QStringLiteral("Modelo &3"));
    model->setEnabled(false);
    addEntry(model, QStringLiteral("&Informações Gerais"));
    addEntry(model, QStringLiteral("&Eliminar Dados"));
    addEntry(model, QStringLiteral("Ane&xos que acompanham a Declaração"));
    addEntry(model, QStringLiteral("Ano da Declaração"));
    actions_.insert(QStringLiteral("Modelo &3"), model->menuAction());

    QMenu *utilities = menuBar()->addMenu(QStringLiteral("&Utilitários"));
    utilities->menuAction()->setStatusTip(QStringLiteral("Apagar e Mudar o Nome a Simulações e Ficheiros Definitivos"));
    addEntry(utilities, QStringLiteral("Observações"));
    QMenu *configuration = utilities->addMenu(QStringLiteral("Configuração"));
    addEntry(configuration, QStringLiteral("Geral"));
    QMenu *backups = utilities->addMenu(QStringLiteral("Seguranças"));
    addEntry(backups, QStringLiteral("&Efectuar Seguranças"));
    addEntry(backups, QStringLiteral("&Repôr Seguranças"));
    connect(addEntry(utilities, QStringLiteral("Reconstruir &Ficheiros"), true), &QAction::triggered, this, [this] {
        if (data_)
            data_->rebuildFilesCommand();
    });
    QMenu *imports = utilities->addMenu(QStringLiteral("Importar dados do Ano 2000"));
    addEntry(imports, QStringLiteral("Do Quilmar"));
    addEntry(imports, QStringLiteral("De outro programa"));

    QMenu *help = menuBar()->addMenu(QStringLiteral("A&juda"));
    QAction *index = addEntry(help, QStringLiteral("&Índice"), true);
    index->setShortcut(Qt::Key_F1);
    connect(index, &QAction::triggered, this, [] {
        const QString helpFile = ProgramDirectory() + QStringLiteral("tavessa.hlp");
        if (QFileInfo::exists(helpFile))
            QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
    });
    connect(addEntry(help, QStringLiteral("A&cerca do Tavessa"), true), &QAction::triggered, this, &TFMain::aboutBox);
}

QLabel *TFMain::panel(const QString &name) const { return panels_.value(name); }

QAction *TFMain::action(const QString &caption) const { return actions_.value(caption); }

void TFMain::setModified(bool modified)
{
    modified_ = modified;
    panels_[QStringLiteral("Estado")]->setText(modified ? QStringLiteral("Modificado") : QString());
}

void TFMain::showHint(const QString &hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    panels_[QStringLiteral("Hint")]->setText(bar < 0 ? hint : hint.mid(bar + 1));
}

bool TFMain::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        showHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TFMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == panels_.value(QStringLiteral("Versao")) && event->type() == QEvent::MouseButtonDblClick) {
        aboutBox();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFMain::aboutBox()
{
    Tell(QStringLiteral("Tavessa v") + VersionShown(FileVersion()) + QStringLiteral("\r\nModelo 3 de IRS - ano 2001\r\nVersão do ficheiro ")
             + FileVersion(),
         MessageKind::Information);
}

bool TFMain::closeRequest()
{
    if (modified_ && saveDialog_ && !saveDialog_())
        return false;
    if (data_)
        data_->deleteWorkingCopy();
    return true;
}

void TFMain::enterNoHouseholdState()
{
    setWindowTitle(QStringLiteral("Tavessa    <agregado não seleccionado>"));
    for (const char *caption : {"&Gravar", "&Novo", "&Fechar", "&Imprimir Declaração e Anexos", "Modelo &3", "Observações"})
        if (QAction *a = action(QString::fromUtf8(caption)))
            a->setEnabled(false);
    action(QStringLiteral("&Abrir"))->setEnabled(true);
    setModified(false);
}

void TFMain::showHouseholdsList()
{
    if (!list_) {
        list_ = new HouseholdsListWindow(this);
        connect(list_, &QObject::destroyed, this, [this] { list_ = nullptr; });
    }
    list_->centreOnMain();
    list_->show();
    list_->raise();
}

void TFMain::hideCover() {}

bool TFMain::openHousehold(const QString &nif, bool isNew, std::unique_ptr<FileLock> rowLock)
{
    if (!data_)
        return false;
    const QString dir = data_->householdDir();
    const QString definitive = FindEntryNoCase(dir, QStringLiteral("Definitivo.IRS"));
    if (definitive.isEmpty())
        return false;
    const ConversionResult conversion = data_->openDocument(QStringLiteral("Definitivo.IRS"));
    householdOpen_ = true;
    householdNif_ = nif;
    documentLabel_ = QStringLiteral("Definitivo");
    rowLock_ = std::move(rowLock);
    if (list_) {
        list_->close();
        list_->deleteLater();
        list_ = nullptr;
    }
    setModified(conversion.changed || isNew);
    return true;
}

void TFMain::closeEvent(QCloseEvent *event)
{
    if (!closeRequest()) {
        event->ignore();
        return;
    }
    closing_ = true;
    if (list_)
        list_->close();
    if (data_) {
        data_->closeDocument();
        for (Table *t : data_->programTables())
            t->close();
    }
    event->accept();
}

} // namespace tav
