#include "CalculationJson.h"

#include "TaxEngine.h"

#include <charconv>
#include <cmath>

namespace tav {

void AppendJsonNumber(std::string &out, double value)
{
    if (value == 0) {
        out += '0';
        return;
    }
    if (!std::isfinite(value)) { // JSON has no infinities; never produced by a run
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

namespace {

void appendEscapedByte(std::string &out, char ch)
{
    const unsigned char u = static_cast<unsigned char>(ch);
    switch (ch) {
    case '"':
        out += "\\\"";
        break;
    case '\\':
        out += "\\\\";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    default:
        if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += ch;
        }
    }
}

// The text escaped for a JSON string, without its quotes, as UTF-8. Text without surrogates is encoded here
// directly; the rest goes through Qt's encoder, which decides what an unpaired surrogate becomes.
void appendEscaped(std::string &out, QStringView text)
{
    for (QChar c : text)
        if (c.isSurrogate()) {
            for (char ch : text.toUtf8())
                appendEscapedByte(out, ch);
            return;
        }
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            appendEscapedByte(out, char(u));
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
}

} // namespace

void AppendJsonString(std::string &out, const QString &text)
{
    out += '"';
    appendEscaped(out, text);
    out += '"';
}

namespace {

void appendKey(std::string &out, const char *name)
{
    if (out.back() != '{')
        out += ',';
    out += '"';
    out += name;
    out += "\":";
}

void appendTable(std::string &out, const char *name, const SubjectCategoryTable &table)
{
    appendKey(out, name);
    out += '[';
    for (int s = 0; s < SubjectCount; ++s) {
        out += s ? ",[" : "[";
        for (int c = 0; c < CategoryCount; ++c) {
            if (c)
                out += ',';
            AppendJsonNumber(out, table[s][c]);
        }
        out += ']';
    }
    out += ']';
}

void appendAmounts(std::string &out, const char *name, const SubjectAmounts &amounts)
{
    appendKey(out, name);
    out += '[';
    for (int s = 0; s < SubjectCount; ++s) {
        if (s)
            out += ',';
        AppendJsonNumber(out, amounts[s]);
    }
    out += ']';
}

void appendNumber(std::string &out, const char *name, double value)
{
    appendKey(out, name);
    AppendJsonNumber(out, value);
}

void appendRows(std::string &out, const char *name, const std::vector<ResultRow> &rows)
{
    appendKey(out, name);
    out += '[';
    bool first = true;
    for (const ResultRow &row : rows) {
        out += first ? "{" : ",{";
        first = false;
        out += "\"Descricao\":";
        AppendJsonString(out, row.description);
        out += ",\"Indicado\":";
        AppendJsonNumber(out, row.declared);
        out += ",\"Aceite\":";
        AppendJsonNumber(out, row.accepted);
        out += '}';
    }
    out += ']';
}

} // namespace

std::string CalculationJson(const TaxEngine &engine)
{
    const CalculationState &st = engine.state();
    std::string out;
    out.reserve(4096);
    out += '{';
    appendTable(out, "GrossIncome", st.GrossIncome);
    appendTable(out, "GrossBeforeBenefits", st.GrossBeforeBenefits);
    appendTable(out, "SpecificDeductions", st.SpecificDeductions);
    appendTable(out, "CarriedLosses", st.CarriedLosses);
    appendTable(out, "NetIncome", st.NetIncome);
    appendTable(out, "Withholdings", st.Withholdings);
    appendTable(out, "PaymentsOnAccount", st.PaymentsOnAccount);
    appendAmounts(out, "AgriculturalAsA", st.AgriculturalAsA);
    appendAmounts(out, "AgriculturalB", st.AgriculturalB);
    appendAmounts(out, "AgriculturalOrg", st.AgriculturalOrg);
    appendAmounts(out, "BusinessReceipts", st.BusinessReceipts);

    appendKey(out, "IsolatedActFlags");
    out += '[';
    for (int s = 0; s < SubjectCount; ++s) {
        if (s)
            out += ',';
        out += st.IsolatedActFlags[s][0] ? "[true," : "[false,";
        out += st.IsolatedActFlags[s][1] ? "true]" : "false]";
    }
    out += ']';

    appendKey(out, "CapitalGains");
    out += '{';
    bool first = true;
    for (int selector : {0, 4, 6, 8, 9, 10}) {
        if (!first)
            out += ',';
        first = false;
        out += '"' + std::to_string(selector) + "\":";
        AppendJsonNumber(out, CapitalGainsForSelector(engine.capitalGainsOfLastRun(), selector));
    }
    out += '}';

    appendNumber(out, "AbatementsTotal", st.AbatementsTotal);
    appendNumber(out, "TaxableIncome", st.TaxableIncome);
    appendNumber(out, "ExemptIncomeForRate", st.ExemptIncomeForRate);
    appendNumber(out, "Quotient", st.Quotient);
    appendNumber(out, "RateApplied", st.RateApplied);
    appendNumber(out, "ParcelApplied", st.ParcelApplied);
    appendNumber(out, "TaxByRates", st.TaxByRates);
    appendNumber(out, "SpecialRateTax", st.SpecialRateTax);
    appendNumber(out, "GrossTax", st.GrossTax);
    appendNumber(out, "DeductionsFromTax", st.DeductionsFromTax);
    appendNumber(out, "TaxSurcharges", st.TaxSurcharges);
    appendNumber(out, "AutonomousTax", st.AutonomousTax);
    appendNumber(out, "ResultBeforeAutonomous", st.ResultBeforeAutonomous);
    appendNumber(out, "FinalResult", st.FinalResult);
    appendKey(out, "MinimumIncomeApplied");
    out += st.MinimumIncomeApplied ? "true" : "false";
    appendRows(out, "tblAbat", st.tblAbat);
    appendRows(out, "tblDed", st.tblDed);

    appendKey(out, "written");
    out += '{';
    first = true;
    for (const WrittenKey &w : engine.writtenKeys()) {
        if (!first)
            out += ',';
        first = false;
        out += '"'; // "section/key", escaped as one string
        appendEscaped(out, w.section);
        out += '/';
        appendEscaped(out, w.key);
        out += '"';
        out += ':';
        if (w.isFlag)
            out += w.value != 0 ? "true" : "false";
        else
            AppendJsonNumber(out, w.value);
    }
    out += '}';
    out += '}';
    return out;
}

} // namespace tav
