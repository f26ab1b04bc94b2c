#include "AnnexCounts.h"

#include "Quadro.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"

#include <algorithm>

namespace tav {

namespace {

// The sections of a pattern for every subject and form 1 .. forms: "%1" the subject, "%n" the form.
QStringList Sections(const QString &pattern, int forms = 1)
{
    QStringList out;
    for (int n = 1; n <= forms; ++n) {
        for (const QChar subject : QStringLiteral("ABCDE"))
            out << ForSubject(QString(pattern).replace(QLatin1String("%n"), QString::number(n)), subject);
    }
    return out;
}

// An annex's box and how its count follows from the document: one for each section with any of the has-data
// flags set, or the sheets that the section's rows fill. Without sections the count is only typed.
struct CountRule {
    const char *key;
    const char *caption;
    QStringList sections;
    QStringList flags;
    int rowsPerSheet = 0;
};

const std::array<CountRule, AnnexCounts::Size> &Rules()
{
    static const QStringList businessPages = {"Dados1", "Dados2", "Dados3", "Dados4"};
    static const std::array<CountRule, AnnexCounts::Size> rules = {{
        // The third Annex B form holds documents of the previous layout.
        {"AnxB", "Anexo B - Categoria B (Sem escrita Organizada)", Sections("B%n%1", 3), businessPages},
        {"AnxC", "Anexo C - Categoria B (Com escrita Organizada)", Sections("B%n%1-Org", 2), businessPages},
        {"AnxD", "Anexo D - Transparência Fiscal - Herança Indivisa", Sections("D%n%1", 2), {"Dados1", "Dados2"}},
        {"AnxE", "Anexo E - Categoria E - Rendimentos de Capitais", {section::CapitalIncome}, {"Dados"}},
        {"AnxF", "Anexo F - Categoria F - Rendimentos Prediais", {section::PropertyIncome}, {"Dados"}},
        {"AnxG", "Anexo G - Categoria G - Mais-Valias", {section::AnnexG}, {"Dados1", "Dados2", "Dados3", "Dados4", "Dados5"}},
        {"AnxG1", "Anexo G1 - Acções detidas durante mais de 12 meses", {section::Shares}, {}, ShareRowsPerG1Sheet},
        {"AnxH", "Anexo H - Benefícios Fiscais", {section::AnnexH},
         {"Dados4", "Dados5", "Dados6", "Dados7", "Dados7A", "Dados8", "Dados9"}},
        {"AnxI", "Anexo I - Herança Indivisa", {}, {}},
        {"AnxJ", "Anexo J - Rendimentos obtidos no estrangeiro", Sections("J%1"), {"Dados"}},
        {"Outros", "Outros documentos", {}, {}},
    }};
    return rules;
}

int Count(const IniFile &doc, const CountRule &rule)
{
    int count = 0;
    for (const QString &s : rule.sections) {
        if (rule.rowsPerSheet == 0)
            count += std::any_of(rule.flags.begin(), rule.flags.end(), [&](const QString &f) { return doc.readBool(s, f); });
        else // a sheet for every rowsPerSheet rows begun
            count += (doc.readCount(s, QStringLiteral("Registos"), countLimit::ShareRows) + rule.rowsPerSheet - 1)
                / rule.rowsPerSheet;
    }
    return std::min(count, 99);
}

} // namespace

const std::array<const char *, AnnexCounts::Size> &AnnexCounts::keys()
{
    static const std::array<const char *, Size> k = [] {
        std::array<const char *, Size> out{};
        std::transform(Rules().begin(), Rules().end(), out.begin(), [](const CountRule &r) { return r.key; });
        return out;
    }();
    return k;
}

int AnnexCounts::indexOf(const QString &key)
{
    for (int i = 0; i < Size; ++i) {
        if (key.compare(QLatin1String(keys()[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const Quadro &AnnexCountsQuadro()
{
    static const Quadro quadro = [] {
        Quadro q;
        q.section = section::AnnexCounts;
        for (const CountRule &r : Rules()) {
            q.rows.push_back(IntegerBox(QString(), QString::fromUtf8(r.caption), QString::fromLatin1(r.key), 0, 99));
            q.rows.back().control = q.rows.back().key;
        }
        return q;
    }();
    return quadro;
}

AnnexCounts ComputeAnnexCounts(const IniFile &doc)
{
    AnnexCounts c;
    std::transform(Rules().begin(), Rules().end(), c.values.begin(), [&doc](const CountRule &r) { return Count(doc, r); });
    return c;
}

bool AnnexCountsStored(const IniFile &doc)
{
    return doc.sectionExists(section::AnnexCounts);
}

AnnexCounts ReadAnnexCounts(const IniFile &doc)
{
    AnnexCounts c;
    for (int i = 0; i < AnnexCounts::Size; ++i)
        c[i] = std::clamp(doc.readInteger(section::AnnexCounts, QString::fromLatin1(AnnexCounts::keys()[i])), 0, 99);
    return c;
}

AnnexCounts StoredOrComputedAnnexCounts(const IniFile &doc)
{
    return AnnexCountsStored(doc) ? ReadAnnexCounts(doc) : ComputeAnnexCounts(doc);
}

void WriteAnnexCounts(IniFile &doc, const AnnexCounts &counts)
{
    for (int i = 0; i < AnnexCounts::Size; ++i)
        doc.writeInteger(section::AnnexCounts, QString::fromLatin1(AnnexCounts::keys()[i]), counts[i]);
}

} // namespace tav
