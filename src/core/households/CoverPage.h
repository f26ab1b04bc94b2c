#pragma once

#include "document/DocumentNames.h"

#include <QString>
#include <array>
#include <functional>

namespace tav {

class IniFile;
class Table;

// The cover page of a return: the year, the replacement mark and the five subjects A to E.
struct CoverSubject {
    QString nif;
    QString name;
    int disability = 0; // 0 "Não", 1 "Sim", 2 "Sim, das F. A."; -1 none chosen (unknown stored value)
    bool def80 = false;
};

struct CoverPageData {
    QString year = QStringLiteral("2001");
    bool replacement = false;
    std::array<CoverSubject, 5> subjects;

    CoverSubject &subject(QChar letter) { return subjects[size_t(letter.unicode() - 'A')]; }
    const CoverSubject &subject(QChar letter) const { return subjects[size_t(letter.unicode() - 'A')]; }
    bool present(QChar letter) const;
};

inline constexpr char SubjectLetters[] = "ABCDE";

// Reads the cover page; the number and name of A come from the households list, not the document.
CoverPageData LoadCoverPage(const IniFile &document, const QString &nifA, const QString &nameA);
// Writes the cover page keys (no flush).
void StoreCoverPage(IniFile &document, const CoverPageData &cover);
// Year of the declaration as read from "Agregado"/Ano: 1995 to 2001, else "2001".
QString DeclarationYear(const IniFile &document);

// Erases the per-subject sections of every dependant or second taxpayer that is not present (no flush).
// Returns true when something was erased.
bool EraseAbsentSubjects(IniFile &document, const std::function<bool(QChar)> &present);

// Counts the dependants C to E that are present, disabled and not, into DepsComRendDefs and
// DepsComRendNaoDefs (no flush).
void WriteDependantCounts(IniFile &document, const CoverPageData &cover);

// Which parts of the return hold data: the pressed state of the cover page's buttons.
struct DataButtons {
    bool info = false, catAH = false, abatDed = false, annexE = false, annexF = false, annexG = false, annexH = false;
    std::array<bool, 5> catB{}, orgB{}, catD{}, catJ{};
    std::array<bool, 2> age{}; // A and B
};
// Whether an open map holds rows of the regime ("S" organised or "N") and subject; false for a null map.
bool MapHasRows(const Table *map, bool organised, QChar subject);
// The maps may be null (no document tables open).
DataButtons ComputeDataButtons(const IniFile &document, const Table *capitalGainsMap, const Table *depreciationMap);

// The cover page's tax display after the last calculation.
struct TaxDisplay {
    enum class State { ToPay, Nothing, ToReceive };
    State state = State::Nothing;
    QString caption; // "A pagar :", "Nada a pagar", "A receber :"
    QString euros;   // "Nada a receber" when nothing
    QString escudos; // empty when nothing
};
TaxDisplay MakeTaxDisplay(double result);

// "Sujeito A" / "Sujeito B" / "Dep. 1".."Dep. 3": how the refusal of a per-subject annex names the subject.
QString SubjectShortName(QChar letter);
// The last line of the subject strip: "Categoria B - Anexo C" and so on.
QString SubjectStripCategoryText(QChar category, bool organised, bool annexD);
// The type line of the subject strip.
QString SubjectStripTypeText(QChar category, bool organised, bool annexD);

} // namespace tav
