#include "BackupDialogs.h"

#include "app/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tav {
namespace {

BackupWindowHooks defaultHooks()
{
    BackupWindowHooks h;
    h.runModal = [](QDialog &dialog) { return dialog.exec(); };
    h.chooseFolder = [](QWidget *parent, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Escolha a pasta"), start);
    };
    h.probe = [] { return DestinationProbe(); };
    h.defaultFolder = [] { return DefaultBackupFolder(); };
    return h;
}

// The hourglass for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The "Evolução" group: "Ficheiro:" with the name being stored, "Total:" with the bar.
QGroupBox *progressGroup(QWidget *parent, QLabel **file, QProgressBar **bar)
{
    auto *group = new QGroupBox(QStringLiteral("Evolução"), parent);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Ficheiro:"), group), 0, 0);
    *file = new QLabel(group);
    (*file)->setObjectName(QStringLiteral("lblFicheiro"));
    (*file)->setMinimumWidth(360);
    (*file)->setTextFormat(Qt::PlainText);
    grid->addWidget(*file, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Total:"), group), 1, 0);
    *bar = new QProgressBar(group);
    (*bar)->setObjectName(QStringLiteral("pbTotal"));
    (*bar)->setRange(0, 100);
    (*bar)->setValue(0);
    grid->addWidget(*bar, 1, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

QPushButton *button(const QString &caption, const QString &hint, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// Shows the long file names from their end, where the household's folder and the file name are.
QString elidedName(const QLabel *label, const QString &name)
{
    return label->fontMetrics().elidedText(name, Qt::ElideLeft, std::max(label->width(), 360));
}

} // namespace

BackupWindowHooks &BackupHooks()
{
    static BackupWindowHooks hooks = defaultHooks();
    return hooks;
}

void ResetBackupHooks() { BackupHooks() = defaultHooks(); }

// ---------------------------------------------------------------------------------------------------------

DestinationList::DestinationList(const DestinationProbe &probe, QWidget *parent) : QWidget(parent), probe_(probe)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("cbDrive"));
    // Long folder names do not widen the dialog beyond the screen; the list shows them whole.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(48);
    folderButton_ = new QToolButton(this);
    folderButton_->setObjectName(QStringLiteral("sbtnPasta"));
    folderButton_->setText(QStringLiteral("..."));
    folderButton_->setToolTip(QStringLiteral("Escolher uma pasta"));
    row->addWidget(combo_, 1);
    row->addWidget(folderButton_);
    for (const Destination &d : probe_.list())
        append(d);
    connect(combo_, &QComboBox::currentTextChanged, combo_, &QWidget::setToolTip);
    connect(folderButton_, &QToolButton::clicked, this, &DestinationList::chooseFolder);
}

void DestinationList::append(const Destination &d)
{
    destinations_.push_back(d);
    combo_->addItem(d.displayText(), d.path);
}

Destination DestinationList::current() const
{
    const int i = combo_->currentIndex();
    if (i < 0 || i >= int(destinations_.size())) {
        Destination none;
        return none;
    }
    return destinations_[size_t(i)];
}

bool DestinationList::select(const QString &path)
{
    if (path.isEmpty())
        return false;
    for (size_t i = 0; i < destinations_.size(); ++i) {
        if (destinations_[i].path == path) {
            combo_->setCurrentIndex(int(i));
            return true;
        }
    }
    return QFileInfo(path).isDir() && addFolder(path);
}

bool DestinationList::addFolder(const QString &folder)
{
    const Destination d = probe_.folder(folder);
    if (d.kind == DriveKind::Unknown)
        return false;
    for (size_t i = 0; i < destinations_.size(); ++i) {
        if (destinations_[i].path == d.path) {
            combo_->setCurrentIndex(int(i));
            return true;
        }
    }
    append(d);
    combo_->setCurrentIndex(combo_->count() - 1);
    return true;
}

void DestinationList::selectDefault()
{
    // A diskette first, then another removable medium, then the user's documents (or home) folder; never the
    // root or a system folder, also not for a user who may write there.
    for (DriveKind kind : {DriveKind::SmallRemovable, DriveKind::Removable}) {
        for (size_t i = 0; i < destinations_.size(); ++i) {
            if (destinations_[i].kind == kind) {
                combo_->setCurrentIndex(int(i));
                return;
            }
        }
    }
    const QString folder = BackupHooks().defaultFolder ? BackupHooks().defaultFolder() : DefaultBackupFolder();
    if (!folder.isEmpty() && addFolder(folder))
        return;
    for (size_t i = 0; i < destinations_.size(); ++i) {
        const Destination &d = destinations_[i];
        if (!d.readOnly && d.kind != DriveKind::Optical && d.kind != DriveKind::MemoryDisk && !IsSystemFolder(d.path)
            && (!probe_.writable || probe_.writable(d.path))) {
            combo_->setCurrentIndex(int(i));
            return;
        }
    }
    combo_->setCurrentIndex(-1);
}

void DestinationList::chooseFolder()
{
    const Destination now = current();
    const QString start = now.path.isEmpty() ? QDir::homePath() : now.path;
    const QString folder = BackupHooks().chooseFolder ? BackupHooks().chooseFolder(this, start) : QString();
    if (!folder.isEmpty())
        addFolder(folder);
}

// ---------------------------------------------------------------------------------------------------------

ArchiveRunDialog::ArchiveRunDialog(const QString &objectName, const QString &title, const QString &placeCaption,
                                   const QString &cancelQuestion, QWidget *parent)
    : QDialog(parent), cancelQuestion_(cancelQuestion)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    placeRow_ = new QHBoxLayout;
    placeRow_->addWidget(new QLabel(placeCaption, this));
    layout->addLayout(placeRow_);
    gbEvolucao_ = progressGroup(this, &lblFicheiro_, &pbTotal_);
    layout->addWidget(gbEvolucao_);
    buttons_ = new QHBoxLayout;
    layout->addLayout(buttons_);
}

void ArchiveRunDialog::finish(const DestinationProbe &probe, TBackupFile &component)
{
    component_ = &component;
    places_ = new DestinationList(probe, this);
    placeRow_->addWidget(places_, 1);
    btnCancelar_ = button(QStringLiteral("&Cancelar"), QStringLiteral("Cancelar operação"), QStringLiteral("btnCancelar"), this);
    buttons_->addWidget(btnCancelar_);
    connect(btnCancelar_, &QPushButton::clicked, this, &ArchiveRunDialog::cancelOrClose);
    component_->OnProgress = [this](const QString &fileName, int percent, bool &) {
        lblFicheiro_->setText(elidedName(lblFicheiro_, fileName));
        pbTotal_->setValue(percent);
        emit progressed(fileName, percent);
    };
}

bool ArchiveRunDialog::run(const std::function<bool()> &prepare, const std::function<bool()> &execute,
                           const QList<QWidget *> &controls)
{
    for (QWidget *w : controls)
        w->setEnabled(false);
    bool ok = prepare();
    if (ok) {
        WaitCursor wait;
        ok = execute();
    }
    pbTotal_->setValue(0);
    lblFicheiro_->clear();
    for (QWidget *w : controls)
        w->setEnabled(true);
    return ok;
}

void ArchiveRunDialog::cancelOrClose()
{
    if (!busy()) {
        QDialog::reject();
        return;
    }
    if (Ask(cancelQuestion_))
        component_->Cancel();
}

void ArchiveRunDialog::reject()
{
    cancelOrClose(); // Esc while the archive is busy asks, as the button does
}

void ArchiveRunDialog::closeEvent(QCloseEvent *event)
{
    if (busy()) {
        event->ignore();
        cancelOrClose();
        return;
    }
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------------------

TBackupDialog::TBackupDialog(const BackupRequest &request, QWidget *parent)
    : ArchiveRunDialog(QStringLiteral("TBackupDialog"), QStringLiteral("Copias de Segurança"), QStringLiteral("Destino:"),
                       QStringLiteral("Abortar copia de Segurança ?"), parent),
      request_(request), operation_(BackupHooks().probe ? BackupHooks().probe() : DestinationProbe())
{
    buttonRow()->addStretch();
    btnIniciar_ = button(QStringLiteral("&Iniciar"), QStringLiteral("Iniciar copia de segurança"), QStringLiteral("btnIniciar"), this);
    btnIniciar_->setDefault(true);
    buttonRow()->addWidget(btnIniciar_);
    finish(operation_.probe(), operation_.component());

    // A system folder remembered from an earlier default is no choice to repeat.
    const QString last = LastBackupDestination();
    if (IsSystemFolder(last) || !destinations()->select(last))
        destinations()->selectDefault();
    connect(btnIniciar_, &QPushButton::clicked, this, &TBackupDialog::start);
}

void TBackupDialog::start()
{
    if (busy())
        return;
    const Destination destination = destinations()->current();
    const bool ok = run([&] { return operation_.prepare(request_, destination); }, [&] { return operation_.execute(); },
                        {btnIniciar_, destinations()});
    if (!destination.path.isEmpty())
        RememberBackupDestination(destination.path);
    if (ok)
        accept();
}

// ---------------------------------------------------------------------------------------------------------

TRestoreDialog::TRestoreDialog(const QString &baseName, const QString &destinationFolder, bool fullPath, QWidget *parent)
    : ArchiveRunDialog(QStringLiteral("TRestoreDialog"), QStringLiteral("Reposição  de Segurança"), QStringLiteral("Origem:"),
                       QStringLiteral("Abortar reposição de Segurança ?\n\nATENÇÃO! Uma reposição incomplecta pode destruir dados.!"),
                       parent),
      operation_(BackupHooks().probe ? BackupHooks().probe() : DestinationProbe())
{
    operation_.baseName = baseName;
    operation_.destinationFolder = destinationFolder;
    operation_.fullPath = fullPath;

    btnVer_ = button(QStringLiteral("&Ver"), QStringLiteral("Ver conteúdo de segurança "), QStringLiteral("btnVer"), this);
    buttonRow()->addWidget(btnVer_);
    buttonRow()->addStretch();
    btnRepor_ = button(QStringLiteral("&Repor"), QStringLiteral("Repor segurança"), QStringLiteral("btnRepor"), this);
    btnRepor_->setDefault(true);
    buttonRow()->addWidget(btnRepor_);
    finish(operation_.probe(), operation_.component());

    if (!origins()->select(LastBackupDestination()))
        origins()->selectDefault();
    connect(btnRepor_, &QPushButton::clicked, this, &TRestoreDialog::restore);
    connect(btnVer_, &QPushButton::clicked, this, &TRestoreDialog::view);
}

void TRestoreDialog::restore()
{
    if (busy())
        return;
    const bool ok = run([&] { return operation_.prepare(origins()->current()); }, [&] { return operation_.execute(); },
                        {btnRepor_, btnVer_, origins()});
    if (ok)
        accept();
}

void TRestoreDialog::view()
{
    if (busy())
        return;
    ArchiveSummary summary;
    if (!operation_.contents(origins()->current(), &summary))
        return;
    TVerBackup window(summary, this);
    BackupHooks().runModal(window);
}

// ---------------------------------------------------------------------------------------------------------

TVerBackup::TVerBackup(const ArchiveSummary &summary, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVerBackup"));
    setWindowTitle(QStringLiteral("Ver conteúdo de segurança "));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    const QString texts[3] = {summary.title, summary.path, summary.madeText()};
    for (int i = 0; i < 3; ++i) {
        lines_[i] = new QLabel(texts[i], this);
        lines_[i]->setTextFormat(Qt::PlainText);
        layout->addWidget(lines_[i]);
    }
    lines_[0]->setStyleSheet(QStringLiteral("font-weight: bold"));

    lvFiles_ = new QTreeWidget(this);
    lvFiles_->setObjectName(QStringLiteral("lvFiles"));
    lvFiles_->setRootIsDecorated(false);
    lvFiles_->setUniformRowHeights(true);
    lvFiles_->setHeaderLabels({QStringLiteral("Ficheiro"), QStringLiteral("Data"), QStringLiteral("Tamanho")});
    lvFiles_->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    lvFiles_->setColumnWidth(0, 350);
    lvFiles_->setColumnWidth(1, 80);
    lvFiles_->setColumnWidth(2, 70);
    for (const ArchiveSummary::Row &row : summary.rows) {
        auto *item = new QTreeWidgetItem(lvFiles_, {row.name, row.date, row.size});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    lvFiles_->setMinimumSize(350 + 80 + 70 + 30, 300);
    layout->addWidget(lvFiles_, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = button(QStringLiteral("&Fechar"), QString(), QStringLiteral("btnFechar"), this);
    close->setDefault(true);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QStringList TVerBackup::infoLines() const
{
    return {lines_[0]->text(), lines_[1]->text(), lines_[2]->text()};
}

} // namespace tav
