// Prints how many fields each entry form binds, one line a form: its name, a tab, the count. The forms bind
// their fields from these same tables; tools/form_lines.py divides each form's lines by these counts.
#include "annex/AnnexCounts.h"
#include "annex/AnnexEFields.h"
#include "annex/AnnexFFields.h"
#include "annex/AnnexHFields.h"
#include "annex/AnnexJFields.h"
#include "annex/BusinessAnnexFields.h"
#include "annex/GeneralInfoFields.h"
#include "annex/QuadroCatalogue.h"
#include "document/IniFile.h"

#include <cstdio>
#include <map>

using namespace tav;

namespace {

size_t Bound(const QuadroBinding &b) { return b.fields.size() + b.sums.size(); }

} // namespace

int main()
{
    std::map<QString, size_t> forms;
    // The quadro pages, grouped by the form that shows them (its object name's prefix).
    const std::pair<const char *, const char *> pages[] = {
        {"FCatAH", "categories-ah"}, {"FAnexoE", "annex-e"}, {"FAnexoF", "annex-f"}, {"FAnexoB", "annex-b"},  {"FAnxBCD", "annex-c"},
        {"AnexoD", "annex-d"},       {"FAnxG", "annex-g"},   {"FAnxH7A", "annex-h"}, {"FAnxH7", "annex-h7-8"},
        {"FAnxH", "annex-h"}};
    for (const CataloguedQuadro &c : AllQuadros()) {
        for (const auto &[prefix, form] : pages) {
            if (c.page.startsWith(QLatin1String(prefix))) {
                forms[QString::fromLatin1(form)] += Bound(BindQuadro(c.quadro, c.subject));
                break;
            }
        }
    }
    const QString b = BusinessSection(BusinessAnnex::B, 1, QLatin1Char('A'));
    const QString c = BusinessSection(BusinessAnnex::C, 1, QLatin1Char('A'));
    const QString d = BusinessSection(BusinessAnnex::D, 1, QLatin1Char('A'));
    forms["annex-b"] += GeneralFields(AnnexBGeneralRows(b)).size();
    forms["annex-c"] += GeneralFields(AnnexCGeneralRows(c)).size();
    forms["annex-d"] += GeneralFields(AnnexDGeneralRows(d)).size();
    forms["annex-e"] += Bound(BindLineTable(AnnexESharesTable())) + AnnexEOptionFields().size();
    const IniFile empty;
    forms["annex-h7-8"] += Bound(BindLineTable(AnnexHDeductionsTable(empty)));
    forms["annex-j"] = Bound(BindLineTable(AnnexJTable(QLatin1Char('A'))));
    forms["annex-f"] += 1; // the losses of earlier years, outside quadros 5 to 7
    forms["abatements"] = AbatementFields().size() + BindQuadro(AbatementsQuadro()).sums.size();
    forms["general-info"] = GeneralInfoFields().size();
    forms["annex-counts"] = PanelFields(AnnexCountsPanel()).size();
    forms["previous-years"] = PreviousYearsFields().size() + 1; // and the birth date dialog beside it
    for (const auto &[form, count] : forms)
        std::printf("%s\t%zu\n", qPrintable(form), count);
    return 0;
}
