#include "ImportDialogs.h"

#include "DialogRunner.h"
#include "HouseholdsListWindow.h"
#include "MainWindow.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "document/CasePath.h"
#include "store/DataModule.h"
#include "store/Table.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

namespace {

// Local disks only: the home folder, then the other mounted disks (the system's own tree is left out, it
// holds no user data and would take long to walk).
QStringList DefaultSearchRoots()
{
    QStringList roots = {QDir::homePath()};
    static const QStringList skipped = {QStringLiteral("tmpfs"), QStringLiteral("devtmpfs"), QStringLiteral("proc"),
                                        QStringLiteral("sysfs"), QStringLiteral("nfs"), QStringLiteral("nfs4"),
                                        QStringLiteral("cifs"), QStringLiteral("smb3"), QStringLiteral("fuse.sshfs"),
                                        QStringLiteral("iso9660"), QStringLiteral("udf"), QStringLiteral("squashfs")};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isRoot() || skipped.contains(QString::fromLatin1(volume.fileSystemType())))
            continue;
        const QString root = volume.rootPath();
        if (root.startsWith(QLatin1String("/media")) || root.startsWith(QLatin1String("/mnt")) || root.startsWith(QLatin1String("/run/media")))
            roots << root;
    }
    return roots;
}

QString DefaultChooseExchangeFile(QWidget *parent, const QString &current)
{
    QFileDialog dialog(parent, QStringLiteral("Localizar Ficheiro"));
    dialog.setNameFilter(QStringLiteral("Ano 2000 (*.2000)"));
    dialog.setDefaultSuffix(QStringLiteral("2000"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!current.isEmpty())
        dialog.selectFile(current);
    else
        dialog.selectFile(QStringLiteral("Agregado.2000"));
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Reports progress in bar and lets the window repaint (no user input: the dialog is busy).
ImportProgress ProgressTo(QProgressBar *bar)
{
    return [bar](int done, int total) {
        bar->setVisible(total > 0);
        bar->setRange(0, std::max(total, 1));
        bar->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

QProgressBar *MakeProgressBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("pbImportacao"));
    bar->setVisible(false);
    return bar;
}

// The row of buttons at the foot of a window, to the right.
QHBoxLayout *FootRow(QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    layout->addLayout(row);
    return row;
}

QPushButton *FootButton(QWidget *owner, QHBoxLayout *row, const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption, owner);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

// The busy cursor for as long as it lives, also when an error ends the import.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

ImportWindowHooks &ImportHooks()
{
    static ImportWindowHooks hooks{DefaultSearchRoots, DefaultChooseExchangeFile};
    return hooks;
}

void ResetImportHooks() { ImportHooks() = ImportWindowHooks{DefaultSearchRoots, DefaultChooseExchangeFile}; }

ImportSearchWindow::ImportSearchWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportSearchWindow"));
    setWindowTitle(QStringLiteral("Aguarde ..."));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("A procurar listas de agregados do Quilmar (Ano 2000) ..."), this));
}

HouseholdChoiceDialog::HouseholdChoiceDialog(const QVector<PreviousListRow> &rows, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HouseholdChoiceDialog"));
    setWindowTitle(QStringLiteral("Selecção de Agregado"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Seleccione o Agregado cujos dados deseja importar :"), this));
    grid_ = new QTableWidget(int(rows.size()), 2, this);
    grid_->setObjectName(QStringLiteral("tblAgregados"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("NIF"), QStringLiteral("Nome")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    for (int i = 0; i < rows.size(); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(rows[i].nif));
        grid_->setItem(i, 1, new QTableWidgetItem(rows[i].name));
    }
    // Widths in characters of the grid's font.
    const int ch = grid_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    grid_->setColumnWidth(0, 12 * ch);
    grid_->setColumnWidth(1, 55 * ch);
    grid_->setMinimumWidth(std::min(67 * ch + 40, 760));
    if (!rows.isEmpty())
        grid_->selectRow(0);
    layout->addWidget(grid_);
    QHBoxLayout *buttons = FootRow(layout);
    QPushButton *ok = FootButton(this, buttons, QStringLiteral("&Importar"), QStringLiteral("btnImportar"));
    ok->setDefault(true);
    QPushButton *cancel = FootButton(this, buttons, QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
}

int HouseholdChoiceDialog::selectedRow() const
{
    const QModelIndexList rows = grid_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

PreviousImportDialog::PreviousImportDialog(DataModule &data, QWidget *parent) : QDialog(parent), data_(data)
{
    setObjectName(QStringLiteral("PreviousImportDialog"));
    setWindowTitle(PreviousTexts::caption());
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(QStringLiteral("Localização dos dados :"), this));
    cbDir_ = new QComboBox(this);
    cbDir_->setObjectName(QStringLiteral("cbDir"));
    cbDir_->setEditable(false);
    cbDir_->setMinimumWidth(420);
    layout->addWidget(cbDir_);

    auto *options = new QGroupBox(QStringLiteral(" Opções de Importação "), this);
    auto *optionsLayout = new QVBoxLayout(options);
    chkTodos_ = new QCheckBox(QStringLiteral("Importar os dados de todos os Agregados do Quilmar"), options);
    chkTodos_->setObjectName(QStringLiteral("chkTodos"));
    chkConfirmar_ = new QCheckBox(QStringLiteral("Confirmar cada Agregado"), options);
    chkConfirmar_->setObjectName(QStringLiteral("chkConfirmar"));
    chkConfirmar_->setEnabled(false);
    optionsLayout->addWidget(chkTodos_);
    optionsLayout->addWidget(chkConfirmar_);
    layout->addWidget(options);

    auto *what = new QGroupBox(QStringLiteral(" Dados a importar "), this);
    auto *whatLayout = new QVBoxLayout(what);
    chkGerais_ = new QCheckBox(QStringLiteral("Informações gerais do Agregado"), what);
    chkGerais_->setObjectName(QStringLiteral("chkGerais"));
    chkGerais_->setChecked(true);
    chkPrediais_ = new QCheckBox(QStringLiteral("Rendimentos Prediais (sem valores)"), what);
    chkPrediais_->setObjectName(QStringLiteral("chkPrediais"));
    whatLayout->addWidget(chkGerais_);
    whatLayout->addWidget(chkPrediais_);
    layout->addWidget(what);

    progress_ = MakeProgressBar(this);
    layout->addWidget(progress_);
    QHBoxLayout *buttons = FootRow(layout);
    btnImportar_ = FootButton(this, buttons, QStringLiteral("&Importar"), QStringLiteral("btnImportar"));
    btnImportar_->setEnabled(false);
    btnTerminar_ = FootButton(this, buttons, QStringLiteral("Terminar"), QStringLiteral("btnTerminar"));

    connect(chkTodos_, &QCheckBox::toggled, chkConfirmar_, &QWidget::setEnabled);
    connect(chkGerais_, &QCheckBox::toggled, this, &PreviousImportDialog::dataBoxChanged);
    connect(chkPrediais_, &QCheckBox::toggled, this, &PreviousImportDialog::dataBoxChanged);
    connect(cbDir_, &QComboBox::activated, this, [this](int index) { setDirectory(cbDir_->itemText(index)); });
    connect(btnImportar_, &QPushButton::clicked, this, &PreviousImportDialog::runImport);
    connect(btnTerminar_, &QPushButton::clicked, this, &QDialog::reject);
}

void PreviousImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!prepared_) {
        prepared_ = true;
        prepare();
    }
}

void PreviousImportDialog::prepare()
{
    prepared_ = true;
    listExists_ = false;
    const Settings &settings = Settings::instance();
    if (!FamilyImportEnabled(settings))
        return;
    const QString baseDir = settings.familyKeyExists() ? settings.readFamily(QStringLiteral("BaseDir")) : QString();
    if (!baseDir.isEmpty()) {
        const QString dir = WithTrailingSeparator(QDir::fromNativeSeparators(baseDir));
        cbDir_->clear();
        cbDir_->addItem(dir);
        cbDir_->setCurrentIndex(0);
        cbDir_->setEnabled(false);
        setDirectory(dir);
    }
    if (listExists_)
        return;
    QStringList found;
    {
        ImportSearchWindow wait(this);
        wait.show();
        for (const QString &root : ImportHooks().searchRoots()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            for (const QString &dir : SearchPreviousLists({root}))
                if (!found.contains(dir))
                    found << dir;
        }
    }
    if (found.isEmpty()) {
        if (cbDir_->count() == 0)
            Tell(PreviousTexts::noListsFound(), MessageKind::Error);
        return;
    }
    cbDir_->clear();
    cbDir_->addItems(found);
    cbDir_->setEnabled(true);
    cbDir_->setCurrentIndex(0);
    setDirectory(found.first());
}

void PreviousImportDialog::setDirectory(const QString &dir)
{
    if (dir == directory_)
        return;
    directory_ = dir;
    listExists_ = PreviousListExists(dir);
    btnImportar_->setEnabled(listExists_);
    if (!listExists_ && cbDir_->count() > 0)
        Tell(PreviousTexts::listNotFound(), MessageKind::Error);
}

void PreviousImportDialog::dataBoxChanged() { btnImportar_->setEnabled(chkGerais_->isChecked() || chkPrediais_->isChecked()); }

void PreviousImportDialog::runImport()
{
    // "&Importar" can be enabled by a data box with no list: the import then has nothing to read.
    if (!listExists_) {
        Tell(PreviousTexts::listNotFound(), MessageKind::Error);
        return;
    }
    PreviousImportOptions options;
    options.allHouseholds = chkTodos_->isChecked();
    options.confirmEach = chkConfirmar_->isChecked();
    options.generalInfo = chkGerais_->isChecked();
    options.properties = chkPrediais_->isChecked();
    if (!options.allHouseholds) {
        QVector<PreviousListRow> rows;
        try {
            rows = ReadPreviousList(directory_);
        } catch (const EngineError &e) {
            Tell(PreviousTexts::listUnreadable(directory_, e.message()), MessageKind::Error);
            return;
        } catch (const std::exception &e) {
            Tell(PreviousTexts::listUnreadable(directory_, QString::fromUtf8(e.what())), MessageKind::Error);
            return;
        }
        HouseholdChoiceDialog choice(rows, this);
        const int row = RunDialog(choice) == QDialog::Accepted ? choice.selectedRow() : -1;
        if (row < 0) {
            Tell(QStringLiteral("\r") + PreviousTexts::cancelled(), MessageKind::Information);
            return;
        }
        options.nifs = QStringList{rows[row].nif};
    }
    ImportSummary summary;
    {
        BusyCursor busy;
        setEnabled(false);
        options.progress = ProgressTo(progress_);
        summary = ImportPrevious(data_, directory_, options);
        setEnabled(true);
        progress_->setVisible(false);
    }
    if (summary.error.isEmpty())
        Tell(QStringLiteral("\r") + PreviousTexts::done(), MessageKind::Information);
}

ExchangeImportDialog::ExchangeImportDialog(DataModule &data, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), data_(data), dataDir_(WithTrailingSeparator(data.dataDir()))
{
    setObjectName(QStringLiteral("ExchangeImportDialog"));
    setWindowTitle(QStringLiteral("Tavessa - Importação de Dados"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Localização dos dados a importar :"), this));
    auto *fileRow = new QHBoxLayout;
    edFile_ = new QLineEdit(this);
    edFile_->setObjectName(QStringLiteral("edFicheiro"));
    edFile_->setMinimumWidth(360);
    sbtnBrowse_ = new QToolButton(this);
    sbtnBrowse_->setObjectName(QStringLiteral("sbtnLocalizar"));
    sbtnBrowse_->setText(QStringLiteral("..."));
    fileRow->addWidget(edFile_);
    fileRow->addWidget(sbtnBrowse_);
    layout->addLayout(fileRow);

    auto *box = new QGroupBox(QStringLiteral(" Domicilio Fiscal por defeito "), this);
    box->setObjectName(QStringLiteral("rgDomicilio"));
    auto *grid = new QGridLayout(box);
    rgDomicilio_ = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("&Continente"), QStringLiteral("&Açores"), QStringLiteral("&Madeira"),
                                  QStringLiteral("&Estrangeiro")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], box);
        rgDomicilio_->addButton(radio, i);
        grid->addWidget(radio, 0, i);
    }
    rgDomicilio_->button(0)->setChecked(true);
    layout->addWidget(box);

    progress_ = MakeProgressBar(this);
    layout->addWidget(progress_);
    QHBoxLayout *buttons = FootRow(layout);
    btnImportar_ = FootButton(this, buttons, QStringLiteral("Importar"), QStringLiteral("btnImportar"));
    btnSair_ = FootButton(this, buttons, QStringLiteral("Sair"), QStringLiteral("btnSair"));

    connect(sbtnBrowse_, &QToolButton::clicked, this, &ExchangeImportDialog::browse);
    connect(btnImportar_, &QPushButton::clicked, this, &ExchangeImportDialog::runImport);
    connect(btnSair_, &QPushButton::clicked, this, &QDialog::reject);
}

void ExchangeImportDialog::browse()
{
    const QString chosen = ImportHooks().chooseExchangeFile(this, edFile_->text());
    if (!chosen.isEmpty())
        edFile_->setText(QDir::toNativeSeparators(chosen));
    if (!edFile_->text().isEmpty())
        validateFile();
}

bool ExchangeImportDialog::validateFile()
{
    if (CheckExchangeFile(QDir::fromNativeSeparators(edFile_->text())) == ExchangeFileCheck::Ok)
        return true;
    QApplication::beep();
    ShowMessage(MessageKind::Error, ExchangeTexts::invalidFile(), int(MessageButton::Cancel));
    edFile_->clear();
    return false;
}

void ExchangeImportDialog::runImport()
{
    const QString file = QDir::fromNativeSeparators(edFile_->text());
    if (file.isEmpty() || !QFileInfo(file).exists()) {
        Tell(ExchangeTexts::cannotOpen(edFile_->text()), MessageKind::Error);
        return;
    }
    ExchangeOptions options;
    options.domicile = std::max(rgDomicilio_->checkedId(), 0);
    options.progress = ProgressTo(progress_);
    setEnabled(false);
    const ImportSummary summary = ImportExchangeFile(data_, file, options);
    setEnabled(true);
    progress_->setVisible(false);
    if (!summary.refused)
        Tell(ExchangeTexts::done(), MessageKind::Information);
}

void InstallImportCommands(TFMain *main, DataModule *data)
{
    auto refreshList = [main] {
        if (HouseholdsListWindow *list = main->householdsList())
            list->refresh();
    };
    if (QAction *previous = main->action(QStringLiteral("Do Quilmar"))) {
        main->setFeatureAvailable(previous->text(), FamilyImportEnabled(Settings::instance()));
        QObject::connect(previous, &QAction::triggered, main, [main, data, refreshList] {
            PreviousImportDialog dialog(*data, main);
            RunDialog(dialog);
            refreshList();
        });
    }
    if (QAction *exchange = main->action(QStringLiteral("De outro programa"))) {
        main->setFeatureAvailable(exchange->text());
        QObject::connect(exchange, &QAction::triggered, main, [main, data, refreshList] {
            ExchangeImportDialog dialog(*data, main);
            RunDialog(dialog);
            refreshList();
        });
    }
}

} // namespace tav
