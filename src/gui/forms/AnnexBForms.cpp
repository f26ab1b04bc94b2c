#include "AnnexBForms.h"

#include "annex/CurrencyEdit.h"
#include "app/MessageService.h"
#include "document/IniFile.h"
#include "store/ActivityCodes.h"

#include <QCheckBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>

namespace tav {

TFAnexoB::TFAnexoB(AnnexHost &host, CodeTables codes)
    : BusinessAnnexForm(host, BusinessAnnex::B, QStringLiteral("FAnexoB"),
                        QStringLiteral("Anexo B - Sujeitos Passivos de IRS sem Contabilidade Organizada"), codes)
{
    buildPanel();
    addQuadroButton(1, QStringLiteral("Apuramento\r\ndo\r\nRendimento"), QStringLiteral("Dados1"),
                    [this] { return OpenEntryForm<TAnexoB1Form>(this->host(), this); });
    addQuadroButton(2, QStringLiteral("Deduções à colecta\r\nAcrésc. ao Rend."), QStringLiteral("Dados2"),
                    [this] {
                        return openQuadroPage(QStringLiteral("FAnexoB2"), QStringLiteral("Anexo B - Quadros 7 e 8"),
                                              {AnnexBDeductionsQuadro(section()), AnnexBIncreasesQuadro(section())}, QStringLiteral("Dados2"));
                    });
    addQuadroButton(3, QStringLiteral("Despesas Gerais\r\nTrib. Autónoma"), QStringLiteral("Dados3"),
                    [this] { return OpenEntryForm<TAnexoB3Form>(this->host(), this); });
    addQuadroButton(4, QStringLiteral("Prejuízos Fiscais"), QStringLiteral("Dados4"),
                    [this] {
                        return openQuadroPage(QStringLiteral("FAnexoB4"), QStringLiteral("Anexo B - Quadro 6"), {AnnexBLossesQuadro(section())},
                                              QStringLiteral("Dados4"));
                    });
    addMapButtons();

    connect(findChild<QCheckBox *>(QStringLiteral("chkActoIsol")), &QCheckBox::toggled, this, &TFAnexoB::isolatedActChanged);
    connect(findChild<QCheckBox *>(QStringLiteral("chkRend")), &QCheckBox::toggled, this, &TFAnexoB::singleEntityChanged);
    auto *code = findChild<QLineEdit *>(QStringLiteral("CodCIRS"));
    OnFieldLeft(code, [this] { lookUpProfession(); });
    if (QCompleter *list = code->completer())
        connect(list, qOverload<const QString &>(&QCompleter::activated), this, [this] { lookUpProfession(); });
}

void TFAnexoB::generalLoaded()
{
    auto *single = findChild<QCheckBox *>(QStringLiteral("chkRend"));
    auto *categoryA = findChild<QCheckBox *>(QStringLiteral("chkCatA"));
    if (findChild<QCheckBox *>(QStringLiteral("chkActoIsol"))->isChecked())
        isolatedActChanged(true);
    else
        categoryA->setEnabled(single->isChecked());
}

// An isolated act can neither be income from services to a single entity nor be taxed as category A.
void TFAnexoB::isolatedActChanged(bool checked)
{
    if (!checked)
        return;
    auto *categoryA = findChild<QCheckBox *>(QStringLiteral("chkCatA"));
    categoryA->setChecked(false);
    categoryA->setEnabled(false);
    findChild<QCheckBox *>(QStringLiteral("chkRend"))->setChecked(false);
}

// Category A can only be chosen for income from services to a single entity.
void TFAnexoB::singleEntityChanged(bool checked)
{
    auto *single = findChild<QCheckBox *>(QStringLiteral("chkRend"));
    auto *categoryA = findChild<QCheckBox *>(QStringLiteral("chkCatA"));
    if (checked && findChild<QCheckBox *>(QStringLiteral("chkActoIsol"))->isChecked()) {
        single->setChecked(false);
        return;
    }
    if (!checked)
        categoryA->setChecked(false);
    categoryA->setEnabled(checked);
}

void TFAnexoB::lookUpProfession()
{
    const QString code = findChild<QLineEdit *>(QStringLiteral("CodCIRS"))->text().trimmed();
    auto *profession = findChild<QLineEdit *>(QStringLiteral("Profissao"));
    if (code.isEmpty()) {
        profession->clear();
        return;
    }
    const std::optional<QString> description = codes().incomeCodes ? CodeDescription(*codes().incomeCodes, code) : std::nullopt;
    profession->setText(description ? *description : QStringLiteral("< não existe >"));
}

TAnexoB1Form::TAnexoB1Form(AnnexHost &host, BusinessAnnexForm *menu)
    : BusinessQuadroPage(host, menu, QStringLiteral("FAnexoB1"), QStringLiteral("Anexo B - Quadro 4"), {AnnexBIncomeQuadro(menu->section())},
                         QStringLiteral("Dados1"))
{
}

// The simplified regime's boxes are no place for an isolated act.
bool TAnexoB1Form::mayFinish()
{
    const bool isolated = document().readBool(section(), QStringLiteral("ActoIsol"));
    if (!isolated || binder().value(QStringLiteral("C22")).toDouble() == 0)
        return true;
    return ShowMessage(MessageKind::Warning, QStringLiteral("\rAo optar por acto isolado não deve preencher os campos 12 a 20."),
                       MessageButton::Ok | MessageButton::Cancel) == MessageButton::Ok;
}

TAnexoB3Form::TAnexoB3Form(AnnexHost &host, BusinessAnnexForm *menu)
    : BusinessQuadroPage(host, menu, QStringLiteral("FAnexoB3"), QStringLiteral("Anexo B - Quadros 9 e 10"),
                         {AnnexBExpensesQuadro(menu->section()), AnnexBAutonomousQuadro(menu->section())}, QStringLiteral("Dados3"))
{
}

void TAnexoB3Form::afterLoad()
{
    // Taxed by the rules of category A, the subject declares only social security, union and professional dues.
    if (document().readBool(section(), QStringLiteral("CatA"))) {
        for (const QString &box : AnnexBCategoryAExcludedBoxes()) {
            auto *edit = static_cast<TNFCurrencyEdit *>(field(QStringLiteral("C") + box));
            edit->setValue(0);
            FieldBinder::disableControl(edit, EntryType::Amount);
        }
        binder().recomputeDerived();
    }
    BusinessQuadroPage::afterLoad();
}

void TAnexoB3Form::afterWrite() { CarryExpensesToIncome(document(), section()); }

} // namespace tav
