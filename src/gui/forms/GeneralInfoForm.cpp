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

static QString NameOf(const Table *representatives, const QString &nif)
{
    const auto row = FindRow(representatives, QStringLiteral("Num_Cont"), nif);
    return row ? row->value(QStringLiteral("Nome")).toString() : QString();
}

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
    // The lookups when the office code and the representatives' numbers are left, and the office list on F2.
    lookUp_ = WatchLookups(GeneralInfoPanel(), this, {{QStringLiteral("RepFin"), offices_}, {QStringLiteral("irscontr"), representatives_}}, checking);
    WatchField(edit("edtNFC_Rep"), checking, [this] { managerNifLeft(); });
    OnF2(edit("edtCodRepFin"), [this] { openOfficeList(); });
    for (QRadioButton *r : findChild<QGroupBox *>(QStringLiteral("rgDomFiscal"))->findChildren<QRadioButton *>())
        connect(r, &QRadioButton::clicked, this, [this] { changed_ = true; });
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
    findChild<QLabel *>(QStringLiteral("lblNaoExiste"))->hide();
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

void TFAgregInfoGeral::managerNifLeft()
{
    // An empty number, or one whose name is known, goes on to "&Terminar"; any other to the name.
    const QString nif = edit("edtNFC_Rep")->text().trimmed();
    const QString name = !nif.isEmpty() && CheckNif(nif, true) ? NameOf(representatives_, nif) : QString();
    if (!name.isEmpty())
        edit("edtNome_Rep")->setText(name);
    FocusLater(nif.isEmpty() || !name.isEmpty() ? static_cast<QWidget *>(btnTerminar_) : edit("edtNome_Rep"));
}

void TFAgregInfoGeral::openOfficeList()
{
    QLineEdit *code = edit("edtCodRepFin");
    TaxOfficeList list(offices_, code->text().trimmed(), this);
    list.move(code->mapToGlobal(QPoint(0, code->height())));
    if (RunDialog(list) == QDialog::Accepted && !list.chosenCode().isEmpty())
        code->setText(list.chosenCode());
    lookUp_(code->objectName());
}

bool TFAgregInfoGeral::mayFinish() { return AskEntryIssues(this, GeneralInfoIssues(ReadPanelTexts(GeneralInfoPanel(), this))); }

} // namespace tav
