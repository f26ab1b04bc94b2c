/*
 * Dialogs that name, open and save the returns of a household, each leaving its outcome in a
 * DocumentChoice that the caller reads after the dialog is accepted. Saving is a chain: the save
 * dialog either writes the definitive return through DocumentSaver, or hides itself and runs the
 * simulation-list dialog. That dialog in turn saves over a listed simulation, or hides itself and
 * runs the name dialog in save mode. The open dialog lists the household's returns and, for a new
 * simulation, runs the name dialog in open mode, which writes nothing. A hidden dialog shows
 * itself again when the dialog it started is cancelled.
 */
#include "SaveDialogs.h"
#include "ScreenText.h"

#include "document/CasePath.h"
#include "store/DataModule.h"
#include "DialogRunner.h"
#include "app/MessageService.h"
#include "households/Simulations.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValidator>

namespace tav {

namespace {

// Refuses, with a beep, the characters a simulation name cannot hold.
class SimulationNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The first refused character beeps and makes the whole input Invalid, so the line edit
    // rejects that keystroke or paste. An empty text is Acceptable here; the Save button's
    // enabling is what keeps an empty name from being saved.
    State validate(QString &input, int &) const override
    {
        for (QChar c : input)
            if (!SimulationCharAllowed(c)) {
                QApplication::beep();
                return Invalid;
            }
        return input.size() <= SimulationNameMaxLength ? Acceptable : Invalid;
    }
};

// The leading stretch pushes the buttons to the right, where they keep the order given.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

QListWidget *SimulationList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setMinimumSize(280, 160);
    return list;
}

} // namespace

// For example, "Casa" becomes "Simulação: Casa".
QString SimulationTitle(const QString &name) { return QStringLiteral("Simulação: ") + name; }

// ---------------------------------------------------------------------------------------------------------

TSimulationNameDialog::TSimulationNameDialog(Mode mode, DataModule &data, bool deleteAfterSave, QWidget *parent)
    : QDialog(parent), mode_(mode), data_(data), deleteAfterSave_(deleteAfterSave)
{
    setObjectName(QStringLiteral("SimulationNameDialog"));
    setWindowTitle(mode == Mode::Open ? QStringLiteral("Criar nova simulação") : QStringLiteral("Gravar como nova Simulação"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(ScreenText(QStringLiteral("\r\nIntroduza a Descrição da Nova Simulação\r\n(Máx. 20 Caracteres)")), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    name_ = new QLineEdit(this);
    // The length limit and the validator's own length check agree, so a name can never pass one
    // and fail the other.
    name_->setMaxLength(SimulationNameMaxLength);
    name_->setValidator(new SimulationNameValidator(name_));
    layout->addWidget(name_);
    save_ = new QPushButton(QStringLiteral("Gravar"), this);
    save_->setDefault(true);
    // Save starts disabled; the textChanged connection below enables it only while the name is
    // non-empty.
    save_->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    layout->addLayout(ButtonRow({save_, cancel}));
    connect(name_, &QLineEdit::textChanged, this, [this](const QString &t) { save_->setEnabled(!t.isEmpty()); });
    connect(save_, &QPushButton::clicked, this, &TSimulationNameDialog::saveClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(340);
}

// Setting the text emits textChanged, so a non-empty suggestion enables Save at once.
void TSimulationNameDialog::setName(const QString &name) { name_->setText(name.left(SimulationNameMaxLength)); }

QString TSimulationNameDialog::name() const { return name_->text(); }

void TSimulationNameDialog::saveClicked()
{
    const QString name = name_->text();
    if (name.isEmpty())
        return;
    choice_ = {name, SimulationTitle(name), name + QStringLiteral(".smu")};
    // In open mode nothing is written: the choice is only recorded, and the opener decides what
    // file to use.
    if (mode_ == Mode::Open) {
        accept();
        return;
    }
    DocumentSaver saver(data_, deleteAfterSave_);
    bool replace = false;
    // An existing simulation of the same name is replaced only after a Yes. Any other answer
    // returns focus to the name and leaves the dialog open, so a different name can be typed.
    if (saver.simulationExists(name)) {
        if (ShowMessage(MessageKind::Confirmation,
                        QStringLiteral("Já existe uma Simulação cuja Descrição é igual à Introduzida.\r\n             Deseja Substituir a Simulação Existente ?"),
                        MessageButton::Yes | MessageButton::No)
            != MessageButton::Yes) {
            name_->setFocus();
            return;
        }
        replace = true;
    }
    // A failed save reports the error and keeps the dialog open, with choice_ already filled but
    // the dialog not accepted.
    if (!saver.saveAsNewSimulation(name, replace)) {
        Tell(QStringLiteral("\rNão foi possível gravar a simulação ") + name + QStringLiteral("."), MessageKind::Error);
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------------------------------------

TOpenHouseholdDialog::TOpenHouseholdDialog(DataModule &data, QWidget *parent) : QDialog(parent), data_(data)
{
    setObjectName(QStringLiteral("OpenHouseholdDialog"));
    setWindowTitle(QStringLiteral("Abrir Agregado"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Lista de Simulações relativas a este Agregado :"), this));
    list_ = SimulationList(this);
    // "Definitivo" heads the list only when Definitivo.IRS exists in the household's folder under
    // any letter case.
    if (!FindEntryNoCase(data.householdDir(), QStringLiteral("Definitivo.IRS")).isEmpty())
        list_->addItem(QStringLiteral("Definitivo"));
    list_->addItems(ListSimulations(data.householdDir()));
    // Selecting the first row lets Enter or "&Abrir" work at once. With an empty list there is no
    // current item, and openSelected does nothing.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    layout->addWidget(list_);
    open_ = new QPushButton(QStringLiteral("&Abrir"), this);
    open_->setStatusTip(QStringLiteral("Abrir a Simulação Seleccionada"));
    open_->setToolTip(open_->statusTip());
    open_->setDefault(true);
    new_ = new QPushButton(QStringLiteral("&Nova"), this);
    new_->setStatusTip(QStringLiteral("Criar uma nova Simulação sem dados"));
    new_->setToolTip(new_->statusTip());
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    layout->addLayout(ButtonRow({open_, new_, cancel}));
    connect(open_, &QPushButton::clicked, this, &TOpenHouseholdDialog::openSelected);
    connect(list_, &QListWidget::itemActivated, this, &TOpenHouseholdDialog::openSelected);
    connect(new_, &QPushButton::clicked, this, &TOpenHouseholdDialog::newSimulation);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TOpenHouseholdDialog::openSelected()
{
    QListWidgetItem *item = list_->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    // A row named "Definitivo" in any case maps to the definitive file; every other row is treated
    // as a simulation.
    if (name.compare(QLatin1String("Definitivo"), Qt::CaseInsensitive) == 0)
        choice_ = {QStringLiteral("Definitivo"), QStringLiteral("Definitivo"), QStringLiteral("Definitivo.IRS")};
    else
        choice_ = {name, SimulationTitle(name), name + QStringLiteral(".SMU")};
    accept();
}

void TOpenHouseholdDialog::newSimulation()
{
    // Open mode with deleteAfterSave false: this dialog only asks for the name and saves nothing.
    TSimulationNameDialog dialog(TSimulationNameDialog::Mode::Open, data_, false, this);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.name();
    // An existing simulation of that name is opened as it is.
    const QString existing = FindEntryNoCase(data_.householdDir(), name + QStringLiteral(".smu"));
    // FindEntryNoCase returns the folder's own spelling of an existing file, so a simulation typed
    // as "casa" still opens "Casa.SMU". Otherwise a new ".smu" name is used.
    choice_ = {name, name, existing.isEmpty() ? name + QStringLiteral(".smu") : existing};
    accept();
}

// ---------------------------------------------------------------------------------------------------------

TSaveSimulationDialog::TSaveSimulationDialog(DataModule &data, const QString &label, bool deleteAfterSave, QWidget *parent)
    : QDialog(parent), data_(data), label_(label), deleteAfterSave_(deleteAfterSave)
{
    setObjectName(QStringLiteral("SaveSimulationDialog"));
    setWindowTitle(QStringLiteral("Gravar como Simulação"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Lista de Simulações Existentes :"), this));
    list_ = SimulationList(this);
    list_->addItems(ListSimulations(data.householdDir()));
    layout->addWidget(list_);
    save_ = new QPushButton(QStringLiteral("Gravar"), this);
    save_->setDefault(true);
    save_->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    new_ = new QPushButton(QStringLiteral("Nova"), this);
    layout->addLayout(ButtonRow({save_, cancel, new_}));
    // Connected before the preselection loop below, so preselecting the open simulation also
    // enables Save.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { save_->setEnabled(row >= 0); });
    // The row whose text equals label exactly, with case counted, is preselected. When no row
    // matches, nothing is selected and Save stays disabled.
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->text() == label)
            list_->setCurrentRow(i);
    connect(save_, &QPushButton::clicked, this, &TSaveSimulationDialog::saveSelected);
    connect(list_, &QListWidget::itemActivated, this, &TSaveSimulationDialog::saveSelected);
    connect(new_, &QPushButton::clicked, this, &TSaveSimulationDialog::newSimulation);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSaveSimulationDialog::saveSelected()
{
    QListWidgetItem *item = list_->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    DocumentSaver saver(data_, deleteAfterSave_);
    // Saving over a listed simulation asks no confirmation, since the user picked an existing one.
    // On failure the dialog stays open.
    if (!saver.saveOverSimulation(name)) {
        Tell(QStringLiteral("\rNão foi possível gravar a simulação ") + name + QStringLiteral("."), MessageKind::Error);
        return;
    }
    choice_ = {name, SimulationTitle(name), name + QStringLiteral(".SMU")};
    accept();
}

void TSaveSimulationDialog::newSimulation()
{
    // The name dialog is parented to this dialog's parent rather than to this hidden dialog. This
    // dialog shows itself again only if that name dialog is cancelled.
    hide();
    TSimulationNameDialog dialog(TSimulationNameDialog::Mode::Save, data_, deleteAfterSave_, parentWidget());
    // The suggested name is derived from the open document and its label.
    dialog.setName(NewSimulationSuggestion(data_.document(), label_));
    if (RunDialog(dialog) == QDialog::Accepted) {
        choice_ = dialog.choice();
        accept();
        return;
    }
    show();
}

// ---------------------------------------------------------------------------------------------------------

TSaveDialog::TSaveDialog(DataModule &data, const QString &label, const QString &year, bool deleteAfterSave, QWidget *parent)
    : QDialog(parent), data_(data), label_(label), year_(year), deleteAfterSave_(deleteAfterSave)
{
    setObjectName(QStringLiteral("SaveDialog"));
    setWindowTitle(QStringLiteral("Gravar Dados"));
    auto *layout = new QVBoxLayout(this);
    definitive_ = new QRadioButton(QStringLiteral("Gravar como Definitivo"), this);
    simulation_ = new QRadioButton(QStringLiteral("Gravar como Simulação"), this);
    layout->addWidget(definitive_);
    layout->addWidget(simulation_);
    (PreferSaveAsSimulation(data.document(), label) ? simulation_ : definitive_)->setChecked(true);
    confirm_ = new QPushButton(QStringLiteral("Confirmar"), this);
    confirm_->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    discard_ = new QPushButton(QStringLiteral("Não Gravar"), this);
    // "Não Gravar" is offered only when the dialog serves closing a household or the program.
    discard_->setVisible(deleteAfterSave);
    layout->addLayout(ButtonRow({confirm_, cancel, discard_}));
    connect(confirm_, &QPushButton::clicked, this, &TSaveDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(discard_, &QPushButton::clicked, this, &TSaveDialog::discard);
    setMinimumWidth(320);
}

void TSaveDialog::confirm()
{
    // The simulation path hands the whole save to TSaveSimulationDialog and adopts its choice. A
    // cancel there shows this dialog again without accepting.
    if (simulation_->isChecked()) {
        hide();
        TSaveSimulationDialog dialog(data_, label_, deleteAfterSave_, parentWidget());
        if (RunDialog(dialog) == QDialog::Accepted) {
            choice_ = dialog.choice();
            accept();
            return;
        }
        show();
        return;
    }
    DocumentSaver saver(data_, deleteAfterSave_);
    // Without a working copy there is nothing to save: the dialog stays open without a message.
    if (!QFileInfo::exists(data_.workingCopyPath()))
        return;
    const QString target = DefinitiveTargetFile(year_);
    bool overwrite = false;
    // An existing definitive file is overwritten only after Yes; Cancel leaves the dialog open and
    // writes nothing.
    if (saver.fileExists(target)) {
        if (ShowMessage(MessageKind::Confirmation,
                        QStringLiteral("Já existe um ficheiro ") + DefinitiveTargetName(year_) + QStringLiteral("\r\n         Substituir ?"),
                        MessageButton::Yes | MessageButton::Cancel)
            != MessageButton::Yes)
            return;
        overwrite = true;
    }
    if (!saver.saveAsDefinitive(year_, overwrite)) {
        Tell(QStringLiteral("\rNão foi possível gravar o ficheiro ") + DefinitiveTargetName(year_) + QStringLiteral("."), MessageKind::Error);
        return;
    }
    // The definitive file just written becomes the document left open.
    choice_ = {QStringLiteral("Definitivo"), QStringLiteral("Definitivo"), target};
    accept();
}

void TSaveDialog::discard()
{
    if (!Ask(QStringLiteral("\rTem a certeza que deseja perder todas as alterações efectuadas ?")))
        return;
    // Only after the confirmation are the data module's maps reverted. The dialog is then accepted
    // with choice_ left empty, so callers must check discarded() before using the choice.
    data_.revertMaps();
    discarded_ = true;
    accept();
}

} // namespace tav
