#include "GeneralInfoForm.h"

#include "DialogRunner.h"
#include "annex/AnnexHost.h"
#include "annex/FieldPanelBuilder.h"
#include "annex/FieldWidgets.h"
#include "annex/GeneralInfoFields.h"
#include "app/MessageService.h"
#include "app/NifWarning.h"
#include "app/Settings.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "store/Table.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>


namespace tav {

TFAgregInfoGeral::TFAgregInfoGeral(AnnexHost &host, Table *offices, Table *representatives)
    : AnnexForm(host, Kind::Main), offices_(offices), representatives_(representatives)
{
    setObjectName(QStringLiteral("FAgregInfoGeral"));
    setWindowTitle(QStringLiteral("Agregado - Informações Gerais"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setTopOffset(27);
    page_ = MakeEntryPage(this);
    page_.body->setSpacing(6);
    // The fields run their checks when left once the form has loaded.
    const auto checking = [this] { return loaded(); };
    BuildFieldPanel(GeneralInfoPanel(), this, page_.body, page_.buttons, checking);
    // The field being typed stays focused while the questions of "&Terminar" are asked.
    btnTerminar_ = AddFinishButton(this, page_, FinishFocus::Keep);
    lblNaoExiste_ = findChild<QLabel *>(QStringLiteral("lblNaoExiste"));
    // The lookups when the office code and the representatives' numbers are left, and the office list on F2.
    WatchField(edit("edtCodRepFin"), checking, [this] { lookUpOffice(); }, [this] { lblNaoExiste_->hide(); });
    WatchField(edit("edtNFC_Rep"), checking, [this] { managerNifLeft(); });
    WatchField(edit("edtNFC_RepEstr"), checking, [this] { abroadNifLeft(); });
    OnF2(edit("edtCodRepFin"), [this] { openOfficeList(); });
    for (QRadioButton *r : findChild<QGroupBox *>(QStringLiteral("rgDomFiscal"))->findChildren<QRadioButton *>())
        connect(r, &QRadioButton::clicked, this, [this] { domicileSelected(true); });
    binder().setFields(GeneralInfoFields());
    binder().setSubjectColumns(false);
    binder().decorate(edit("edtCPostal"));
    connect(&binder(), &FieldBinder::fieldChanged, this, [this] { changed_ = true; });
    FitEntryPage(this, page_, host, 27);
}

void TFAgregInfoGeral::beforeLoad() { FitEntryPage(this, page_, host(), 27); }

QLineEdit *TFAgregInfoGeral::edit(const char *name) const { return findChild<QLineEdit *>(QString::fromLatin1(name)); }

void TFAgregInfoGeral::afterLoad()
{
    // Loading fills every control; an older "Acores" or a missing domicile is settled and written at once.
    binder().setLoaded(false);
    std::optional<int> settled = TakeOlderDomicile(document());
    if (!settled && binder().value(QStringLiteral("rgDomFiscal")).toInt() == -1)
        settled = Settings::instance().readMachineInteger(QStringLiteral("DomFiscal"));
    if (settled)
        binder().setValue(QStringLiteral("rgDomFiscal"), *settled);
    binder().setLoaded(true);
    if (settled) {
        changed_ = true;
        writeDocument();
    }
    if (binder().value(QStringLiteral("rgDomFiscal")).toInt() >= 0)
        domicileSelected(false);
    lblNaoExiste_->hide();
    FocusRadioGroup(findChild<QGroupBox *>(QStringLiteral("rgEstCivil")));
    changed_ = host().modified();
}

void TFAgregInfoGeral::afterWrite()
{
    WriteGeneralInfoConstants(document());
    if (changed_)
        document().writeBool(section::Household, QStringLiteral("DadosAgreg"), true);
}

void TFAgregInfoGeral::closing()
{
    const QString warning = CivilStatusWarning(binder().value(QStringLiteral("rgEstCivil")).toInt(), host().subjectPresent(QLatin1Char('B')));
    if (!warning.isEmpty())
        Tell(warning, MessageKind::Warning);
    if (changed_)
        host().setModified(true);
}

void TFAgregInfoGeral::domicileSelected(bool byClick)
{
    edit("edtNFC_RepEstr")->setEnabled(true);
    edit("edtNome_RepEstr")->setEnabled(true);
    changed_ = true;
    if (byClick)
        edit("edtNFC_RepEstr")->setFocus();
}

QString TFAgregInfoGeral::representativeName(const QString &nif) const
{
    const auto row = FindRow(representatives_, QStringLiteral("Num_Cont"), nif);
    return row ? row->value(QStringLiteral("Nome")).toString() : QString();
}

void TFAgregInfoGeral::managerNifLeft()
{
    // An empty number, or one whose name is known, goes on to "&Terminar"; any other to the name.
    const QString nif = edit("edtNFC_Rep")->text().trimmed();
    const QString name = !nif.isEmpty() && CheckNif(nif, true) ? representativeName(nif) : QString();
    if (!name.isEmpty())
        edit("edtNome_Rep")->setText(name);
    FocusLater(nif.isEmpty() || !name.isEmpty() ? static_cast<QWidget *>(btnTerminar_) : edit("edtNome_Rep"));
}

void TFAgregInfoGeral::abroadNifLeft()
{
    const QString nif = edit("edtNFC_RepEstr")->text().trimmed();
    const QString name = nif.size() == 9 ? representativeName(nif) : QString();
    if (!name.isEmpty())
        edit("edtNome_RepEstr")->setText(name);
    CheckNif(nif, true);
}

void TFAgregInfoGeral::lookUpOffice()
{
    // The fields' lengths cut the names to what they keep.
    const auto row = FindRow(offices_, QStringLiteral("Codigo"), edit("edtCodRepFin")->text().trimmed());
    if (row) {
        edit("edtConcRepFin")->setText(row->value(QStringLiteral("Descricao")).toString());
        edit("edtBFiscRepFin")->setText(row->value(QStringLiteral("Descricao2")).toString());
    }
    lblNaoExiste_->setVisible(!row);
}

void TFAgregInfoGeral::openOfficeList()
{
    QLineEdit *code = edit("edtCodRepFin");
    TaxOfficeList list(offices_, code->text().trimmed(), this);
    list.move(code->mapToGlobal(QPoint(0, code->height())));
    if (RunDialog(list) == QDialog::Accepted && !list.chosenCode().isEmpty())
        code->setText(list.chosenCode());
    lookUpOffice();
}

bool TFAgregInfoGeral::mayFinish()
{
    GeneralInfoEntry entry;
    entry.officeCode = edit("edtCodRepFin")->text();
    entry.municipality = edit("edtConcRepFin")->text();
    entry.postalCode = PostalCodeDigits(edit("edtCPostal")->text());
    entry.postalLocality = edit("edtCPLocal")->text();
    entry.domicile = binder().value(QStringLiteral("rgDomFiscal")).toInt();
    entry.abroadNif = edit("edtNFC_RepEstr")->text();
    entry.abroadName = edit("edtNome_RepEstr")->text();
    entry.managerNif = edit("edtNFC_Rep")->text();
    entry.managerName = edit("edtNome_Rep")->text();
    return AskEntryIssues(this, GeneralInfoIssues(entry));
}

} // namespace tav
