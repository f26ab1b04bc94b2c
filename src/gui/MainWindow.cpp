#include "MainWindow.h"

#include "document/CasePath.h"
#include "households/CoverPage.h"
#include "CoverPageWidget.h"
#include "store/DataModule.h"
#include "DialogRunner.h"
#include "store/FileLock.h"
#include "text/Helpers.h"
#include "text/Money.h"
#include "households/Households.h"
#include "HouseholdsListWindow.h"
#include "MainDialogs.h"
#include "app/MessageService.h"
#include "calc/RawPrinter.h"
#include "annex/AnnexCountsDialog.h"
#include "annex/AnnexForm.h"
#include "results/ComparisonWindow.h"
#include "results/ResultsWindow.h"
#include "SaveDialogs.h"
#include "app/Settings.h"
#include "households/Simulations.h"
#include "app/Startup.h"
#include "HelpWindow.h"
#include "app/Version.h"
#include "document/DocumentNames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTimer>

#include <optional>

namespace tav {

namespace {
// Opens a household's chosen return. A document that cannot be opened is told and leaves none open.
std::optional<ConversionResult> OpenChosenDocument(DataModule &data, const QString &fileName)
{
    try {
        return data.openDocument(fileName);
    } catch (const std::exception &e) {
        Tell(QStringLiteral("\r") + QString::fromLocal8Bit(e.what()), MessageKind::Error);
        data.closeDocument();
        return std::nullopt;
    }
}
} // namespace

// The strip shown above the per-subject annex windows: who and which annex.
class SubjectStrip : public QFrame {
public:
    explicit SubjectStrip(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("SubjectStrip"));
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setAutoFillBackground(true);
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(8, 2, 8, 2);
        for (const char *name : {"lblTitulo", "lblNIF", "lblNome", "lblTipo", "lblCategoria"}) {
            auto *l = new QLabel(this);
            l->setObjectName(QString::fromLatin1(name));
            labels.insert(QString::fromLatin1(name), l);
        }
        QFont bold = font();
        bold.setBold(true);
        labels[QStringLiteral("lblTitulo")]->setFont(bold);
        grid->addWidget(labels[QStringLiteral("lblTitulo")], 0, 0, 1, 2);
        grid->addWidget(labels[QStringLiteral("lblNIF")], 1, 0);
        grid->addWidget(labels[QStringLiteral("lblNome")], 1, 1);
        grid->addWidget(labels[QStringLiteral("lblTipo")], 0, 2);
        grid->addWidget(labels[QStringLiteral("lblCategoria")], 1, 2);
        grid->setColumnStretch(1, 1);
        hide();
    }
    QHash<QString, QLabel *> labels;
};

TFMain::TFMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMain"));
    // Numbers use a decimal comma and a thousands point for the whole run, whatever the system says.
    QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    portuguese.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(portuguese);

    setWindowTitle(QStringLiteral("Tavessa    <agregado não seleccionado>"));
    setMinimumSize(652, 492);
    // The whole available area of the screen (the window manager's panels stay visible); showing the window
    // maximises it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    for (const char *name : {"Versao", "Estado", "Hint"}) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addWidget(label, QString::fromLatin1(name) == QLatin1String("Hint") ? 1 : 0);
        panels_.insert(QString::fromLatin1(name), label);
    }
    panels_[QStringLiteral("Versao")]->setText(QStringLiteral("Tavessa v") + VersionShown(FileVersion()));
    panels_[QStringLiteral("Versao")]->installEventFilter(this);
    panels_[QStringLiteral("Versao")]->setMinimumWidth(110);
    // Wide enough for "Modificado" from the start, so that the hint panel does not move when it appears.
    QLabel *state = panels_[QStringLiteral("Estado")];
    state->setFixedWidth(std::max(70, state->fontMetrics().horizontalAdvance(QStringLiteral("Modificado")) + 2 * state->frameWidth() + 12));
    QFont bold = panels_[QStringLiteral("Hint")]->font();
    bold.setBold(true);
    panels_[QStringLiteral("Hint")]->setFont(bold);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
    cover_ = new CoverPageWidget(client);
    cover_->adjustSize();
    cover_->hide();
    cover_->installEventFilter(this);
    strip_ = new SubjectStrip(client);
    connect(cover_, &CoverPageWidget::commandClicked, this, &TFMain::coverCommand);
    connect(cover_, &CoverPageWidget::subjectAnnexClicked, this, &TFMain::subjectAnnexCommand);
    connect(cover_, &CoverPageWidget::disabilityClicked, this, &TFMain::disabilityChanged);
    connect(cover_, &CoverPageWidget::coverEdited, this, [this] { setModified(true); });
    connect(cover_, &CoverPageWidget::tracedCalculationRequested, this, &TFMain::tracedCalculation);

    buildMenus();
    registerEntryWindow(QStringLiteral("btnImpressao"), [this] { printCommand(); });
    enableCoverButtons();
    saveDialog_ = [this] { return runSaveDialog(true); };
}

TFMain::~TFMain() = default;

void TFMain::setDataModule(DataModule *data)
{
    data_ = data;
    engine_.setEnvironment(calculationEnvironment());
}

CalculationEnvironment TFMain::calculationEnvironment()
{
    CalculationEnvironment env;
    env.SubjectPresent = [this](QChar letter) { return subjectPresent(letter); };
    env.storeCoverPage = [this] { storeCover(); };
    if (data_)
        env.coefficientLookup = [this](int taxYear, int year) { return data_->coefficient(taxYear, year); };
    env.traceSink = traceSink_.get();
    return env;
}

QAction *TFMain::addEntry(QMenu *menu, const QString &caption, bool available)
{
    QAction *a = menu->addAction(caption);
    actions_.insert(caption, a);
    if (available)
        available_.insert(caption);
    a->setEnabled(available);
    return a;
}

void TFMain::buildMenus()
{
    // Entries whose feature has not landed yet stay visible and disabled.
    QMenu *household = menuBar()->addMenu(QStringLiteral("&Agregado"));
    connect(addEntry(household, QStringLiteral("&Novo"), true), &QAction::triggered, this, [this] {
        if (householdOpen_ && !closeHousehold())
            return;
        if (list_)
            list_->newHousehold();
    });
    connect(addEntry(household, QStringLiteral("&Abrir"), true), &QAction::triggered, this, [this] {
        if (householdOpen_)
            closeHousehold();
        else if (list_)
            list_->activateSelected();
    });
    connect(addEntry(household, QStringLiteral("&Gravar"), true), &QAction::triggered, this, &TFMain::saveCommand);
    connect(addEntry(household, QStringLiteral("&Fechar"), true), &QAction::triggered, this, &TFMain::closeHousehold);
    QAction *calc = addEntry(household, QStringLiteral("&Calcular"), true);
    calc->setVisible(false);
    connect(calc, &QAction::triggered, this, &TFMain::calculate);
    household->addSeparator();
    connect(addEntry(household, QStringLiteral("&Imprimir Declaração e Anexos"), true), &QAction::triggered, this, &TFMain::printCommand);
    connect(addEntry(household, QStringLiteral("Configurar &Margens"), true), &QAction::triggered, this, &TFMain::marginsCommand);
    household->addSeparator();
    connect(addEntry(household, QStringLiteral("&Sair"), true), &QAction::triggered, this, &QWidget::close);

    QMenu *model = menuBar()->addMenu(QStringLiteral("Modelo &3"));
    actions_.insert(QStringLiteral("Modelo &3"), model->menuAction());
    available_.insert(QStringLiteral("Modelo &3"));
    addEntry(model, QStringLiteral("&Informações Gerais"));
    addEntry(model, QStringLiteral("&Eliminar Dados"));
    connect(addEntry(model, QStringLiteral("Ane&xos que acompanham a Declaração"), true), &QAction::triggered, this,
            [this] { ShowAnnexCounts(*this, this); });
    connect(addEntry(model, QStringLiteral("Ano da Declaração"), true), &QAction::triggered, this, &TFMain::yearDialog);
    connect(addEntry(model, QStringLiteral("Comparar Simulações"), true), &QAction::triggered, this, &TFMain::comparisonCommand);

    QMenu *utilities = menuBar()->addMenu(QStringLiteral("&Utilitários"));
    utilities->menuAction()->setStatusTip(QStringLiteral("Apagar e Mudar o Nome a Simulações e Ficheiros Definitivos"));
    addEntry(utilities, QStringLiteral("Observações"));
    QMenu *configuration = utilities->addMenu(QStringLiteral("Configuração"));
    connect(addEntry(configuration, QStringLiteral("Geral"), true), &QAction::triggered, this, &TFMain::optionsDialog);
    QMenu *backups = utilities->addMenu(QStringLiteral("Seguranças"));
    actions_.insert(QStringLiteral("Seguranças"), backups->menuAction());
    available_.insert(QStringLiteral("Seguranças"));
    addEntry(backups, QStringLiteral("&Efectuar Seguranças"));
    addEntry(backups, QStringLiteral("&Repôr Seguranças"));
    connect(addEntry(utilities, QStringLiteral("Reconstruir &Ficheiros"), true), &QAction::triggered, this, [this] {
        if (data_)
            data_->rebuildFilesCommand();
    });
    QAction *rebuildList = addEntry(utilities, QStringLiteral("&Reconstruir Lista de Agregados"), true);
    rebuildList->setVisible(false);
    connect(rebuildList, &QAction::triggered, this, [this] {
        if (list_)
            list_->rebuildList();
        else if (data_)
            RebuildHouseholdList(*data_);
    });
    QMenu *imports = utilities->addMenu(QStringLiteral("Importar dados do Ano 2000"));
    actions_.insert(QStringLiteral("Importar dados do Ano 2000"), imports->menuAction());
    available_.insert(QStringLiteral("Importar dados do Ano 2000"));
    addEntry(imports, QStringLiteral("Do Quilmar"));
    addEntry(imports, QStringLiteral("De outro programa"));

    QMenu *help = menuBar()->addMenu(QStringLiteral("A&juda"));
    QAction *index = addEntry(help, QStringLiteral("&Índice"), true);
    index->setShortcut(Qt::Key_F1);
    connect(index, &QAction::triggered, this, &TFMain::helpIndex);
    InstallHelpKey();
    connect(addEntry(help, QStringLiteral("A&cerca do Tavessa"), true), &QAction::triggered, this, &TFMain::aboutBox);
    applyStateEnabling();
}

void TFMain::setFeatureAvailable(const QString &caption, bool available)
{
    if (available)
        available_.insert(caption);
    else
        available_.remove(caption);
    applyStateEnabling();
}

void TFMain::applyStateEnabling()
{
    // With a household open the return's commands work and the data-directory utilities wait; with none
    // it is the other way round.
    static const QStringList whenOpen = {QStringLiteral("&Gravar"), QStringLiteral("&Fechar"), QStringLiteral("&Novo"),
                                         QStringLiteral("&Imprimir Declaração e Anexos"), QStringLiteral("Modelo &3"),
                                         QStringLiteral("&Informações Gerais"), QStringLiteral("&Eliminar Dados"),
                                         QStringLiteral("Ane&xos que acompanham a Declaração"), QStringLiteral("Ano da Declaração"),
                                         QStringLiteral("Observações"), QStringLiteral("&Calcular"),
                                         QStringLiteral("Comparar Simulações")};
    static const QStringList whenClosed = {QStringLiteral("Seguranças"), QStringLiteral("&Efectuar Seguranças"),
                                           QStringLiteral("&Repôr Seguranças"), QStringLiteral("Importar dados do Ano 2000"),
                                           QStringLiteral("De outro programa"), QStringLiteral("Do Quilmar")};
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        bool enabled = available_.contains(it.key());
        if (whenOpen.contains(it.key()))
            enabled = enabled && householdOpen_;
        else if (whenClosed.contains(it.key()))
            enabled = enabled && !householdOpen_;
        it.value()->setEnabled(enabled);
    }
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
    // With the list up the main window only frames it: a window manager that activates the main window (its
    // first showing, a click, a dialog closing) hands the keyboard back to the list.
    if (event->type() == QEvent::WindowActivate && list_ && list_->isVisible() && !QApplication::activeModalWidget()
        && !QApplication::activePopupWidget()) {
        QTimer::singleShot(0, this, [this] {
            if (isActiveWindow() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
                activateHouseholdsList();
        });
    }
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
    if (watched == cover_ && event->type() == QEvent::Enter && conversionNotice_) {
        conversionNotice_ = false;
        Tell(QStringLiteral("Devido a alterações de funcionamento da aplicação, foram efectuadas alterações aos\n\rvalores introduzidos na Contabilidade não organizada (Acto Isolado).\n\r\n\rDeve verificar estes valores."),
             MessageKind::Warning);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (closing_)
        return;
    placeCover();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<AnnexForm *>(w); form && form->isVisible())
            form->place();
    for (AnnexForm *form : findChildren<AnnexForm *>())
        if (form->isVisible())
            form->place();
}

void TFMain::placeCover()
{
    QWidget *client = centralWidget();
    if (!client)
        return;
    const QSize size = cover_->sizeHint().expandedTo(cover_->minimumSizeHint());
    cover_->resize(size);
    // Centred in the client area, allowing for half the status bar.
    const int x = std::max(0, (client->width() - size.width()) / 2);
    const int y = std::max(0, (client->height() - size.height() + statusBar()->height() / 2) / 2);
    cover_->move(x, y);
    strip_->adjustSize();
    strip_->move(std::max(0, (client->width() - strip_->width()) / 2), 0);
}

QRect TFMain::clientArea() const
{
    const QWidget *client = centralWidget();
    return client ? QRect(client->mapToGlobal(QPoint(0, 0)), client->size()) : geometry();
}

QPoint TFMain::centreIn(int width, int height) const
{
    const QRect area = clientArea();
    return QPoint(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2);
}

int TFMain::subjectStripBottom() const
{
    return strip_->isVisible() ? strip_->mapToGlobal(QPoint(0, strip_->height())).y() : 0;
}

IniFile &TFMain::document() { return data_->document(); }

void TFMain::closeEntryWindows(bool destroyCalculationWindow)
{
    Q_UNUSED(destroyCalculationWindow); // the results screen is a child of this window and goes with it
    CloseAllEntryForms();
}

void TFMain::storeActiveEntryWindow()
{
    // Entry windows write silently when they lose the focus; a save or a close must not wait for that.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *form = qobject_cast<AnnexForm *>(w); form && form->loaded())
            form->writeDocument();
}

void TFMain::helpIndex()
{
    // From the menu, the main window or the households list: the index. Entry forms share this window's
    // shortcuts, so F1 in one of them lands here too and opens that form's page.
    QWidget *active = QApplication::activeWindow();
    if (!active || active == this || active == list_)
        HelpWindow::showPage(QString());
    else
        HelpWindow::showPageFor(active);
}

void TFMain::aboutBox()
{
    Tell(QStringLiteral("Tavessa v") + VersionShown(FileVersion()) + QStringLiteral("\r\nModelo 3 de IRS - ano 2001\r\nVersão do ficheiro ")
             + FileVersion(),
         MessageKind::Information);
}


// ---------------------------------------------------------------------------------------------------------
// The household

void TFMain::enterNoHouseholdState()
{
    householdOpen_ = false;
    documentLabel_.clear();
    year_ = QStringLiteral("2001");
    setWindowTitle(QStringLiteral("Tavessa    <agregado não seleccionado>"));
    cover_->hide();
    hideSubjectStrip();
    applyStateEnabling();
    setModified(false);
}

void TFMain::showHouseholdsList()
{
    if (!list_) {
        list_ = new HouseholdsListWindow(this);
        connect(list_, &QObject::destroyed, this, [this] { list_ = nullptr; });
        connect(list_, &HouseholdsListWindow::importRequested, this, [this] {
            if (QAction *a = action(QStringLiteral("Do Quilmar")))
                a->trigger();
        });
    }
    list_->centreOnMain();
    list_->show();
    list_->raise();
    activateHouseholdsList();
}

void TFMain::activateHouseholdsList()
{
    // The list is the program's home while no household is open: the keyboard goes to its grid.
    if (!list_ || !list_->isVisible() || closing_)
        return;
    list_->activateWindow();
    list_->grid()->setFocus(Qt::ActiveWindowFocusReason);
}

void TFMain::setTitle(const QString &title)
{
    if (!householdOpen_) {
        setWindowTitle(QStringLiteral("Tavessa    <agregado não seleccionado>"));
        return;
    }
    setWindowTitle(QStringLiteral("Tavessa    [") + nifA_ + QStringLiteral("] - ") + nameA_ + QStringLiteral(" / ") + title);
}

bool TFMain::openHousehold(const QString &nif, bool isNew, std::unique_ptr<FileLock> rowLock)
{
    if (!data_)
        return false;
    const QString dir = data_->householdDir();
    DocumentChoice choice;
    if (!ListSimulations(dir).isEmpty()) {
        TOpenHouseholdDialog dialog(*data_, this);
        if (RunDialog(dialog) != QDialog::Accepted)
            return false;
        choice = dialog.choice();
    } else if (!FindEntryNoCase(dir, QStringLiteral("Definitivo.IRS")).isEmpty()) {
        choice = {QStringLiteral("Definitivo"), QStringLiteral("Definitivo"), QStringLiteral("Definitivo.IRS")};
    } else {
        return false;
    }
    const std::optional<ConversionResult> opened = OpenChosenDocument(*data_, choice.fileName);
    if (!opened)
        return false;
    const ConversionResult &conversion = *opened;
    nifA_ = nif;
    nameA_.clear();
    if (auto row = data_->households().findFirst(QStringLiteral("Num_Cont"), nif))
        nameA_ = row->value(QStringLiteral("Nome")).toString();
    householdOpen_ = true;
    documentLabel_ = choice.label;
    rowLock_ = std::move(rowLock);
    conversionNotice_ = conversion.isolatedActMoved;
    if (list_) {
        list_->close();
        list_->deleteLater();
        list_ = nullptr;
    }
    showHint(QString()); // the list's hint goes with it
    setTitle(choice.title);
    applyStateEnabling();
    setModified(false);
    showCover();
    setModified(conversion.changed || isNew || documentLabel_ == QLatin1String("Nova Simulação"));
    return true;
}

void TFMain::comparisonCommand()
{
    if (!data_ || !householdOpen_ || !data_->documentOpen())
        return;
    storeCover();
    storeActiveEntryWindow();
    auto *window = new TComparacaoForm(data_->householdDir(), calculationEnvironment(), &data_->document(), this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The options are those of the open return as it is now, so it is not edited while the window is up.
    window->setWindowModality(Qt::ApplicationModal);
    const QString household = QStringLiteral("[%1] - %2").arg(nifA_, nameA_);
    window->setHousehold(household, documentLabel_);
    window->setOptionSaver([this, window, household](const OptionOutcome &outcome, const QString &suggestedName) {
        if (!saveOptionAsSimulation(outcome.settings, suggestedName))
            return false;
        window->setHousehold(household, documentLabel_);
        return true;
    });
    // Copies: the texts belong to the window, which is gone once the save dialog has run its events.
    connect(window, &TComparacaoForm::openRequested, this, [this, window](QString name, QString path) {
        window->close();
        openReturn(name, QFileInfo(path).fileName());
    });
    window->show();
}

bool TFMain::openReturn(const QString &name, const QString &fileName)
{
    if (!data_ || !householdOpen_)
        return false;
    storeCover();
    storeActiveEntryWindow();
    if (modified_) {
        if (!runSaveDialog(true))
            return false;
    } else {
        data_->deleteMapSnapshots();
    }
    closeEntryWindows(false);
    setModified(false);
    data_->closeDocument();
    data_->deleteWorkingCopy();
    const DocumentChoice choice = name == DefinitiveTargetName(QStringLiteral("2001"))
                                      ? DocumentChoice{name, name, fileName}
                                      : DocumentChoice{name, SimulationTitle(name), fileName};
    const std::optional<ConversionResult> opened = OpenChosenDocument(*data_, choice.fileName);
    if (!opened) {
        // Nothing is open any more: the household is closed as by "Fechar".
        data_->deleteWorkingCopy();
        rowLock_.reset();
        householdOpen_ = false;
        coverLoaded_ = false;
        showHouseholdsList();
        return false;
    }
    documentLabel_ = choice.label;
    conversionNotice_ = opened->isolatedActMoved;
    setTitle(choice.title);
    applyStateEnabling();
    showCover();
    setModified(opened->changed);
    return true;
}

bool TFMain::saveOptionAsSimulation(const OptionSettings &settings, const QString &suggestedName)
{
    if (!data_ || !householdOpen_ || !data_->documentOpen())
        return false;
    storeCover();
    storeActiveEntryWindow();
    // An open entry window would write the choices back as it shows them.
    closeEntryWindows(false);
    IniFile &document = data_->document();
    struct Previous {
        bool existed;
        QString value;
    };
    std::vector<Previous> previous;
    for (const auto &[option, set] : settings) {
        previous.push_back({document.valueExists(option.section, option.key), document.readString(option.section, option.key)});
        document.writeBool(option.section, option.key, set);
    }
    TSimulationNameDialog dialog(TSimulationNameDialog::Mode::Save, *data_, false, this);
    dialog.setName(suggestedName);
    if (RunDialog(dialog) != QDialog::Accepted) {
        // Not saved: the open return keeps its own choices.
        for (size_t i = 0; i < settings.size(); ++i) {
            const TaxOption &option = settings[i].first;
            if (previous[i].existed)
                document.writeString(option.section, option.key, previous[i].value);
            else
                document.deleteKey(option.section, option.key);
        }
        data_->flushDocument();
        return false;
    }
    documentLabel_ = dialog.choice().label;
    setTitle(dialog.choice().title);
    emit householdSaved();
    setModified(false);
    showCover();
    return true;
}

bool TFMain::runSaveDialog(bool closing)
{
    if (!data_ || !data_->documentOpen())
        return true;
    TSaveDialog dialog(*data_, documentLabel_, year_, closing, this);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    if (!dialog.discarded()) {
        documentLabel_ = dialog.choice().label;
        setTitle(dialog.choice().title);
    }
    return true;
}

void TFMain::saveCommand()
{
    if (!householdOpen_)
        return;
    storeCover();
    storeActiveEntryWindow();
    if (!runSaveDialog(false))
        return;
    emit householdSaved();
    setModified(false);
}

bool TFMain::closeHousehold()
{
    if (!householdOpen_)
        return true;
    storeCover();
    if (modified_) {
        if (!runSaveDialog(true))
            return false;
    } else if (data_) {
        data_->deleteMapSnapshots();
    }
    closeEntryWindows(false);
    setModified(false);
    if (data_) {
        data_->closeDocument();
        data_->deleteWorkingCopy();
    }
    rowLock_.reset();
    householdOpen_ = false;
    coverLoaded_ = false;
    showHouseholdsList();
    return true;
}

bool TFMain::closeRequest()
{
    try {
        storeActiveEntryWindow();
    } catch (...) {
    }
    if (householdOpen_)
        storeCover();
    if (modified_ && saveDialog_ && !saveDialog_())
        return false;
    if (data_) {
        if (householdOpen_ && !modified_)
            data_->deleteMapSnapshots(); // as when the household is closed
        data_->deleteWorkingCopy();
    }
    return true;
}

void TFMain::closeEvent(QCloseEvent *event)
{
    if (!closeRequest()) {
        event->ignore();
        return;
    }
    closing_ = true;
    closeEntryWindows(true);
    if (list_)
        list_->close();
    if (data_) {
        data_->closeDocument();
        for (Table *t : data_->programTables())
            t->close();
    }
    rowLock_.reset();
    event->accept();
}

// ---------------------------------------------------------------------------------------------------------
// The cover page

bool TFMain::subjectPresent(QChar letter) const { return cover_->subjectPresent(letter); }

void TFMain::storeCover()
{
    if (!data_ || !data_->documentOpen() || !householdOpen_)
        return;
    CoverPageData cover = cover_->cover();
    cover.year = year_;
    cover.subject(QLatin1Char('A')).nif = nifA_;
    cover.subject(QLatin1Char('A')).name = nameA_;
    StoreCoverPage(data_->document(), cover);
    data_->flushDocument();
}

void TFMain::loadCover()
{
    if (!data_ || !data_->documentOpen())
        return;
    coverLoaded_ = false;
    const bool wasModified = modified_;
    const CoverPageData cover = LoadCoverPage(data_->document(), nifA_, nameA_);
    year_ = cover.year;
    cover_->setCover(cover);
    for (QChar x : {QLatin1Char('A'), QLatin1Char('B')})
        cover_->setAgeCaption(x, AgeOn1January2001(data_->document().readFloat(section::Household, QStringLiteral("DataNasc") + x)));
    setModified(wasModified);
    coverLoaded_ = true;
}

void TFMain::hideCover()
{
    storeCover();
    cover_->hide();
}

void TFMain::showCover()
{
    if (closing_ || !householdOpen_)
        return;
    // A closing entry window asks while it still counts.
    if (OpenEntryFormCount() > 1)
        return;
    loadCover();
    eraseAbsentSubjects();
    refreshDataButtons();
    cover_->recolourDisability();
    refreshTaxDisplay();
    hideSubjectStrip();
    placeCover();
    cover_->show();
    cover_->raise();
}

void TFMain::eraseAbsentSubjects()
{
    if (!data_ || !data_->documentOpen())
        return;
    if (EraseAbsentSubjects(data_->document(), [this](QChar x) { return subjectPresent(x); }))
        data_->flushDocument();
}

void TFMain::refreshDataButtons()
{
    if (!data_ || !data_->documentOpen())
        return;
    try {
        cover_->setDataButtons(ComputeDataButtons(data_->document(), data_->capitalGainsMap(), data_->depreciationMap()));
    } catch (...) {
        // The buttons keep their previous state.
    }
}

void TFMain::returnChanged()
{
    refreshDataButtons();
    refreshTaxDisplay();
}

void TFMain::refreshTaxDisplay()
{
    if (data_ && data_->documentOpen()) {
        try {
            engine_.setDocument(&data_->document());
            engine_.RunCalculation(false);
            lastResult_ = engine_.state().FinalResult;
        } catch (...) {
            return; // the display keeps its previous state
        }
    } else if (!data_) {
        lastResult_ = 0;
    }
    cover_->setTaxDisplay(MakeTaxDisplay(lastResult_));
}

void TFMain::calculate()
{
    if (!data_ || !data_->documentOpen())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    storeCover();
    data_->flushDocument();
    data_->document().forgetOutOfRangeValues();
    engine_.setDocument(&data_->document());
    engine_.RunCalculation(false);
    lastResult_ = engine_.state().FinalResult;
    QApplication::restoreOverrideCursor();
    // Amounts the return cannot hold were read as 0: results computed without them would be wrong.
    if (reportOutOfRangeAmounts())
        return;
    if (resultsPresenter_)
        resultsPresenter_(engine_);
    else
        ShowCalculationResults(this, engine_, *data_, documentLabel_);
    cover_->setTaxDisplay(MakeTaxDisplay(lastResult_));
}

bool TFMain::reportOutOfRangeAmounts()
{
    const std::vector<IniFile::ValueProblem> &problems = data_->document().outOfRangeValues();
    if (problems.empty())
        return false;
    QString text = QStringLiteral("\rA declaração tem montantes fora dos limites (máximo %1), que não foram considerados:")
                       .arg(EuroText(MaxAmount));
    constexpr size_t Shown = 10;
    for (size_t i = 0; i < problems.size() && i < Shown; ++i) {
        text += QStringLiteral("\n\r[%1] %2 = %3").arg(problems[i].section, problems[i].key, problems[i].text.left(30));
        if (problems[i].countLimit >= 0)
            text += QStringLiteral(" (número de 0 a %1)").arg(problems[i].countLimit);
    }
    if (problems.size() > Shown)
        text += QStringLiteral("\n\r…");
    text += QStringLiteral("\n\rCorrija esses montantes antes de calcular.");
    Tell(text, MessageKind::Error);
    return true;
}

void TFMain::tracedCalculation()
{
    if (!data_ || !data_->documentOpen())
        return;
    traceSink_ = std::make_unique<RawPrinterSink>();
    engine_.setEnvironment(calculationEnvironment());
    engine_.setDocument(&data_->document());
    engine_.RunCalculation(true);
    lastResult_ = engine_.state().FinalResult;
    cover_->setTaxDisplay(MakeTaxDisplay(lastResult_));
    if (!traceSink_->lastJobSent() && !traceSink_->bytes().isEmpty())
        keepTraceInFile(traceSink_->bytes());
}

QByteArray TFMain::lastTrace() const { return traceSink_ ? traceSink_->bytes() : QByteArray(); }

void TFMain::disabilityChanged(QChar letter)
{
    Q_UNUSED(letter);
    cover_->recolourDisability();
    if (!coverLoaded_ || !data_ || !data_->documentOpen())
        return;
    storeCover();
    WriteDependantCounts(data_->document(), cover_->cover());
    data_->flushDocument();
    setModified(true);
    try {
        engine_.setDocument(&data_->document());
        engine_.RecomputeDisabilityBenefits();
    } catch (...) {
    }
    refreshTaxDisplay();
}

void TFMain::registerEntryWindow(const QString &buttonName, std::function<void()> open)
{
    entryWindows_.insert(buttonName, std::move(open));
    enableCoverButtons();
}

void TFMain::enableCoverButtons()
{
    // A button whose window is not built yet stays disabled (it keeps showing whether its part holds data).
    static const QStringList alwaysAvailable = {QStringLiteral("btnCalculo"), QStringLiteral("btnGravar"), QStringLiteral("btnTerminar"),
                                                QStringLiteral("sbtnRegSimp"), QStringLiteral("fcShapeBtn1")};
    for (QPushButton *b : cover_->findChildren<QPushButton *>()) {
        const QString name = b->objectName();
        const bool perSubject = name.startsWith(QLatin1String("btnCat")) || name.startsWith(QLatin1String("btnOrg"))
                                || name.startsWith(QLatin1String("btnIdade"));
        const QString key = perSubject ? name.left(name.size() - 1) : name;
        b->setEnabled(alwaysAvailable.contains(name) || entryWindows_.contains(key) || entryWindows_.contains(name));
    }
}

void TFMain::coverCommand(const QString &name)
{
    if (name == QLatin1String("btnCalculo")) {
        calculate();
    } else if (name == QLatin1String("btnGravar")) {
        saveCommand();
    } else if (name == QLatin1String("btnTerminar")) {
        closeHousehold();
    } else if (name == QLatin1String("sbtnRegSimp")) {
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("Até à data de colocação no mercado desta versão da aplicação, o INCM ainda\r\nnão tinha publicado todos os novos modelos, razão pela qual esta opção não\r\nestá disponível.\r\nQuando forem publicados os novos modelos consulte a Norvelta para uma actualização."),
                    int(MessageButton::Ok));
    } else if (name == QLatin1String("fcShapeBtn1")) {
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("Até à data de colocação no mercado desta versão da aplicação, ainda não era\r\nconhecido o layout do ficheiro para declarações electrónicas.\r\nLogo que seja disponibilizado este layout, esta opção será activada através\r\nde uma actualização da aplicação a disponibilizar pela Norvelta."),
                    int(MessageButton::Ok));
    } else if (auto it = entryWindows_.find(name); it != entryWindows_.end()) {
        it.value()();
    } else if (name.startsWith(QLatin1String("btnIdade")) && entryWindows_.contains(QStringLiteral("btnIdade"))) {
        currentSubject_ = name.back();
        entryWindows_[QStringLiteral("btnIdade")]();
    }
    refreshDataButtons();
}

void TFMain::subjectAnnexCommand(const QString &name)
{
    const QChar category = name.at(name.size() - 2);
    const QChar subject = name.at(name.size() - 1);
    if (!subjectPresent(subject)) {
        refreshDataButtons();
        const QString letter(subject);
        QString text;
        if (name.startsWith(QLatin1String("btnOrgB")))
            text = QStringLiteral("\rTem que introduzir as informações relativas ao Sujeito ") + letter
                   + QStringLiteral(" antes de introduzir os dados da Categoria ") + category + QLatin1Char('.');
        else if (name.startsWith(QLatin1String("btnCatD")))
            text = QStringLiteral("\rTem que introduzir as informações relativas ao Sujeito ") + letter
                   + QStringLiteral(" antes de introduzir os dados do Anexo D - Categoria ") + category + QLatin1Char('.');
        else
            text = QStringLiteral("\rTem que introduzir as informações relativas ao %1 antes de introduzir os dados da Categoria %2.")
                       .arg(SubjectShortName(subject), QString(category));
        Tell(text, MessageKind::Information);
        return;
    }
    storeCover();
    currentSubject_ = subject;
    currentCategory_ = category;
    organised_ = name.startsWith(QLatin1String("btnOrgB"));
    annexD_ = name.startsWith(QLatin1String("btnCatD"));
    if (auto it = entryWindows_.find(name.left(name.size() - 1)); it != entryWindows_.end())
        it.value()();
    refreshDataButtons();
}

void TFMain::showSubjectStrip()
{
    auto &l = strip_->labels;
    l[QStringLiteral("lblTitulo")]->setText(QStringLiteral(" Informações do Sujeito Passivo ") + currentSubject_ + QLatin1Char(' '));
    l[QStringLiteral("lblNIF")]->setText(cover_->subjectNif(currentSubject_));
    l[QStringLiteral("lblNome")]->setText(cover_->subjectName(currentSubject_));
    l[QStringLiteral("lblTipo")]->setText(SubjectStripTypeText(currentCategory_, organised_, annexD_));
    l[QStringLiteral("lblCategoria")]->setText(SubjectStripCategoryText(currentCategory_, organised_, annexD_));
    strip_->setVisible(true);
    placeCover();
    strip_->raise();
}

void TFMain::hideSubjectStrip() { strip_->hide(); }

void TFMain::yearDialog()
{
    TYearDialog dialog(year_.toInt(), this);
    if (RunDialog(dialog) == QDialog::Accepted)
        year_ = QString::number(dialog.year());
}

void TFMain::optionsDialog()
{
    TProgramOptionsDialog dialog(this);
    RunDialog(dialog);
}

} // namespace tav
