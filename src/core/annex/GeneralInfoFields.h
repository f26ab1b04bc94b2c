#pragma once

#include "AnnexFields.h"
#include "FieldPanel.h"
#include "LineTable.h"
#include "Quadro.h"

#include <QString>
#include <optional>
#include <vector>

namespace tav {

class IniFile;

// The household's general information, its abatements and deductions, the birth dates of the taxpayers and the
// income of previous years: the field tables of their entry forms and the rules that need no window.

// ---- General information (section "Agregado") ----

// The form's groups of fields. The postal code is bound through the hidden control "CPostal" that holds its seven
// digits (the masked edit beside it shows them with the hyphen).
FieldPanel GeneralInfoPanel();
std::vector<FieldSpec> GeneralInfoFields(); // the bound fields of the panel, in the order they are written
// The constant keys written with every save: "Inv1".."Inv3" = 0 and "Versao" = 2001.
void WriteGeneralInfoConstants(IniFile &doc);
// The older key "Acores": when present, its integer is returned (it becomes the tax domicile) and it is deleted.
std::optional<int> TakeOlderDomicile(IniFile &doc);
// "DomFiscal" as stored, -1 when missing.
int StoredDomicile(const IniFile &doc);
constexpr int DomicileAbroad = 3;


// Digits of a postal code typed through its mask ("1234-5  " gives "12345").
QString PostalCodeDigits(const QString &masked);
// Whether a postal code of these digits is incomplete: fewer than 4 digits, or 5 or 6 (4 and 7 pass).
bool PostalCodeIncomplete(const QString &digits);

// What the validation of "&Terminar" looks at.
struct GeneralInfoEntry {
    QString officeCode;     // the stored office code
    QString municipality;   // "Concelho/Bairro Fiscal" first field
    QString postalCode;     // digits
    QString postalLocality;
    int domicile = -1;
    QString abroadNif, abroadName;     // representative appointed by non-residents
    QString managerNif, managerName;   // representative or business manager
};

// The tests of "&Terminar" in their order; only the failing ones are returned.
std::vector<EntryIssue> GeneralInfoIssues(const GeneralInfoEntry &entry);

// The consistency warning shown when the form closes (empty when the civil status agrees with subject B).
QString CivilStatusWarning(int civilStatus, bool subjectBPresent);

// ---- Abatements and deductions (sections "Abatimentos", "M3_Q14", "Agregado"/"Obito") ----

QStringList AbatementBoxes();                     // "229" .. "240"
// Quadro 15: boxes 229 to 240 (controls "Ed229".."Ed240") and their running total 241 ("Ed241").
Quadro AbatementsQuadro();
std::vector<FieldSpec> AbatementFields();         // the boxes, "NumDepsEdu", quadro 14 and "Obito"
// Quadro 14 as a line table: lines "A" (box 227, "Cat. A") and "H" (228, "Cat. H") of a subject ("cbASuj",
// key "ASuj": "A" or "B", read "X" when missing), the gross income ("edtARend") and the contributions ("edtACont").
LineTable Quadro14Table();
QStringList Quadro14Controls();                   // the subject lists and amounts that "Sim" enables
// "DadosAbatDed": any amount of the page (229 to 240, the total, the four quadro 14 amounts) not 0.
FlagSpec AbatementFlag();
// Writes "241" as the sum of "229".."240" as stored, computed anew.
void WriteAbatementTotal(IniFile &doc);
double AbatementTotal(const IniFile &doc);

// ---- Birth date of taxpayer A or B ----

FieldSpec BirthDateField(QChar subject); // control "edtDataNasc", "Agregado"/"DataNasc" + subject

// ---- Income of previous years (section "M3_Q13") ----

// Controls "edt" + key, keys category + subject + "Val" (amount) and + "Anos" (year count).
std::vector<FieldSpec> PreviousYearsFields();
// "Dados": true when the sum of the twenty values and year counts is above 0.
FlagSpec PreviousYearsFlag();

} // namespace tav
