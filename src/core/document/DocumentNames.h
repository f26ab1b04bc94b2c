#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace tav {

class IniFile;

// The names of the declaration document's sections that several parts of the program read or write. Sections of
// one annex page alone stay with that page's field table.
namespace section {
inline const QString Household = QStringLiteral("Agregado");          // cover page and general information
inline const QString Abatements = QStringLiteral("Abatimentos");      // abatements and deductions
inline const QString CapitalIncome = QStringLiteral("Capitais");      // annex E
inline const QString PropertyIncome = QStringLiteral("Prediais");     // annex F
inline const QString AnnexG = QStringLiteral("Anexo-G");
inline const QString AnnexH = QStringLiteral("Anexo-H");
inline const QString AnnexHBenefits = QStringLiteral("Anexo-H-Benef"); // annex H quadro 7, consolidated
inline const QString AnnexCounts = QStringLiteral("Anexos");          // the annexes that accompany the return
inline const QString Shares = QStringLiteral("Accoes");               // the G1 list of shares
inline const QString PreviousYears = QStringLiteral("M3_Q13");        // income of previous years
inline const QString Quadro14 = QStringLiteral("M3_Q14");             // the cover page's quadro 14
} // namespace section

// The keys that more than one area reads or writes (the entry tables, the calculation, the printed forms), each
// spelt once here so that the box a form fills and the box the calculation reads are one name. Keys that one
// area alone uses stay with it.
namespace keys {
// Annex E, section "Capitais".
namespace capital {
inline const QString IncomeTotal = QStringLiteral("29");       // quadro 4: boxes 05 to 28, its control sum
inline const QString DeductionsTotal = QStringLiteral("40");   // quadro 6: boxes 38 and 39
inline const QString AggregateShares = QStringLiteral("Engloba"); // quadro 5: the share income is aggregated
inline const QString Documents = QStringLiteral("Docs");       // quadro 5: the documents of art. 119 are attached
constexpr int FirstShareBox = 30, LastShareBox = 33;            // quadro 5: the share income, one box per holder line
} // namespace capital
// Annex F, section "Prediais".
namespace property {
inline const QString RentTotal = QStringLiteral("RendaTotal"); // the total of the rents, urban, rustic and sublet
} // namespace property
} // namespace keys

// The most of each count a return holds (what the entry forms accept); beyond them a document is damaged.
namespace countLimit {
constexpr int DependantsWithoutIncome = 15; // each of "DepsSemRendNaoDefs", "DepsSemRendDefs", "DepsSemRendDefs80"
constexpr int DependantsWithEducation = 99; // "NumDepsEdu"
constexpr int G1Sheets = 99;                // Annex G1 sheets of 31 share rows
constexpr int ShareRows = G1Sheets * 31;    // "Registos" of section "Accoes"
} // namespace countLimit

// The keys of a subject in section "Agregado": its taxpayer number under NFC_x; subject A keeps its name under
// "Nome_SujA" and its disability under "Deficiente", the others under Nome_x and Deficiente_x.
QString NifKey(QChar letter);
QString NameKey(QChar letter);
QString DisabilityKey(QChar letter);
QString Over80DisabilityKey(QChar letter); // "Def80" + letter: a disability above 80%

// The ascendants of the household: the ascendants' taxpayer numbers given (at most four).
int AscendantsCount(const IniFile &document);

// The simulations of a household directory: the "*.SMU" files without their extension, alphabetical.
QStringList ListSimulations(const QString &householdDir);

// The file a definitive save writes: "Definitivo.IRS" for 2001, the simulation "Ano <year>.SMU" otherwise.
QString DefinitiveTargetFile(const QString &year);
QString DefinitiveTargetName(const QString &year); // "Definitivo" or "Ano <year>"

} // namespace tav
