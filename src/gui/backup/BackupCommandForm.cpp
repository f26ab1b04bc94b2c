#include "BackupCommandForm.h"

#include "BackupDialogs.h"
#include "store/DataModule.h"
#include "MainWindow.h"
#include "app/MessageService.h"
#include "app/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tav {
namespace {

// Makes a folder the current one for as long as it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString &folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

enum Column { NifColumn, NameColumn };

} // namespace

TFBackup::TFBackup(DataModule *data, QWidget *parent) : QDialog(parent), data_(data)
{
    setObjectName(QStringLiteral("TFBackup"));
    setWindowTitle(QStringLiteral("Cópias de Segurança"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("A Cópia de Segurança Global permite efectuar uma segurança de todos os Agregados."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    chkGlobal_ = new QCheckBox(QStringLiteral("Efectuar Cópia de Segurança Global"), this);
    chkGlobal_->setObjectName(QStringLiteral("chkGlobal"));
    layout->addWidget(chkGlobal_);

    pnlAgregado_ = new QWidget(this);
    pnlAgregado_->setObjectName(QStringLiteral("pnlAgregado"));
    auto *panel = new QVBoxLayout(pnlAgregado_);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(new QLabel(QStringLiteral("Seleccione o Agregado do qual deseja fazer cópia de Segurança"), pnlAgregado_));
    tblAgregados_ = new QTableWidget(0, 2, pnlAgregado_);
    tblAgregados_->setObjectName(QStringLiteral("tblAgregados"));
    tblAgregados_->setHorizontalHeaderLabels({QStringLiteral("Nº Contribuinte"), QStringLiteral("Nome")});
    tblAgregados_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblAgregados_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblAgregados_->setSelectionMode(QAbstractItemView::SingleSelection);
    tblAgregados_->verticalHeader()->setVisible(false);
    tblAgregados_->setColumnWidth(NifColumn, 130);
    tblAgregados_->horizontalHeader()->setStretchLastSection(true);
    tblAgregados_->setMinimumSize(480, 240);
    panel->addWidget(tblAgregados_, 1);
    layout->addWidget(pnlAgregado_, 1);
    layout->addStretch(); // keeps the buttons at the bottom while the panel is hidden

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnEfectuar_ = new QPushButton(QStringLiteral("Efectuar Cópia de Segurança"), this);
    btnEfectuar_->setObjectName(QStringLiteral("btnEfectuar"));
    btnEfectuar_->setDefault(true);
    btnFechar_ = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar_->setObjectName(QStringLiteral("btnFechar"));
    buttons->addWidget(btnEfectuar_);
    buttons->addWidget(btnFechar_);
    for (QPushButton *b : {btnEfectuar_, btnFechar_})
        b->setMinimumWidth(b->sizeHint().width() + 16);
    layout->addLayout(buttons);
    // The form keeps its size when the household panel is hidden.
    setMinimumSize(sizeHint());

    loadHouseholds();
    updateState();
    connect(chkGlobal_, &QCheckBox::toggled, this, [this](bool global) {
        pnlAgregado_->setVisible(!global);
        updateState();
    });
    connect(tblAgregados_, &QTableWidget::itemSelectionChanged, this, &TFBackup::updateState);
    connect(btnEfectuar_, &QPushButton::clicked, this, &TFBackup::makeBackup);
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::reject);
}

void TFBackup::loadHouseholds()
{
    QVector<QVariantMap> rows;
    try {
        if (data_)
            rows = data_->households().rows(Settings::instance().readMachine(QStringLiteral("LastIdx")));
    } catch (...) {
        rows.clear(); // the list cannot be read: nothing to choose from
    }
    tblAgregados_->setRowCount(rows.size());
    const QString last = Settings::instance().readMachine(QStringLiteral("LastAgreg"));
    int current = rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QString nif = rows[r].value(QStringLiteral("Num_Cont")).toString();
        tblAgregados_->setItem(r, NifColumn, new QTableWidgetItem(nif));
        tblAgregados_->setItem(r, NameColumn, new QTableWidgetItem(rows[r].value(QStringLiteral("Nome")).toString()));
        if (nif == last)
            current = r;
    }
    if (current >= 0)
        tblAgregados_->selectRow(current);
}

void TFBackup::updateState()
{
    btnEfectuar_->setEnabled(chkGlobal_->isChecked() || !tblAgregados_->selectedItems().isEmpty());
}

QString TFBackup::title() const
{
    if (chkGlobal_->isChecked())
        return BackupNames::GlobalTitle();
    const int row = tblAgregados_->currentRow();
    if (row < 0)
        return QString();
    return BackupNames::HouseholdTitle(tblAgregados_->item(row, NifColumn)->text(), tblAgregados_->item(row, NameColumn)->text());
}

QStringList TFBackup::specifications() const
{
    QStringList specs;
    if (chkGlobal_->isChecked()) {
        for (int r = 0; r < tblAgregados_->rowCount(); ++r)
            specs << HouseholdSpecifications(tblAgregados_->item(r, NifColumn)->text());
    } else if (tblAgregados_->currentRow() >= 0) {
        specs << HouseholdSpecifications(tblAgregados_->item(tblAgregados_->currentRow(), NifColumn)->text());
    }
    return specs;
}

void TFBackup::makeBackup()
{
    if (!btnEfectuar_->isEnabled())
        return;
    BackupRequest request;
    request.title = title();
    request.baseName = BackupNames::BaseName();
    request.specifications = specifications();
    request.fullPath = false;
    hide();
    {
        CurrentFolder folder(data_ ? data_->dataDir() : QDir::currentPath());
        TBackupDialog dialog(request, parentWidget());
        BackupHooks().runModal(dialog);
    }
    accept();
}

// ---------------------------------------------------------------------------------------------------------

void RunBackupCommand(DataModule *data, QWidget *parent)
{
    TFBackup form(data, parent);
    BackupHooks().runModal(form);
}

void RunRestoreCommand(DataModule *data, QWidget *parent, const std::function<void()> &rebuildList)
{
    {
        TRestoreDialog dialog(BackupNames::BaseName(), data ? data->dataDir() : QString(), true, parent);
        BackupHooks().runModal(dialog);
    }
    if (Ask(QStringLiteral("\rReconstruir a Lista de Agregados ?")) && rebuildList)
        rebuildList();
}

void InstallBackupCommands(TFMain *main, DataModule *data, std::function<void()> rebuildList)
{
    QAction *backup = main->action(QStringLiteral("&Efectuar Seguranças"));
    QAction *restore = main->action(QStringLiteral("&Repôr Seguranças"));
    if (backup) {
        main->setFeatureAvailable(backup->text());
        QObject::connect(backup, &QAction::triggered, main, [main, data] { RunBackupCommand(data, main); });
    }
    if (restore) {
        main->setFeatureAvailable(restore->text());
        QObject::connect(restore, &QAction::triggered, main,
                         [main, data, rebuildList] { RunRestoreCommand(data, main, rebuildList); });
    }
}

} // namespace tav
