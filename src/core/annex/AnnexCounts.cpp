#include "AnnexCounts.h"

#include "FieldPanel.h"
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

// An annex's key and how its count follows from the document: one for each section with any of the has-data
// flags set, or the sheets that the section's rows fill. Without sections the count is only typed.
struct CountRule {
    const char *key;
    QStringList sections;
    QStringList flags;
    int rowsPerSheet = 0;
};

const std::array<CountRule, AnnexCounts::Size> &Rules()
{
    static const QStringList businessPages = {"Dados1", "Dados2", "Dados3", "Dados4"};
    static const std::array<CountRule, AnnexCounts::Size> rules = {{
        // The third Annex B form holds documents of the previous layout.
        {"AnxB", Sections("B%n%1", 3), businessPages},
        {"AnxC", Sections("B%n%1-Org", 2), businessPages},
        {"AnxD", Sections("D%n%1", 2), {"Dados1", "Dados2"}},
        {"AnxE", {section::CapitalIncome}, {"Dados"}},
        {"AnxF", {section::PropertyIncome}, {"Dados"}},
        {"AnxG", {section::AnnexG}, {"Dados1", "Dados2", "Dados3", "Dados4", "Dados5"}},
        {"AnxG1", {section::Shares}, {}, ShareRowsPerG1Sheet},
        {"AnxH", {section::AnnexH}, {"Dados4", "Dados5", "Dados6", "Dados7", "Dados7A", "Dados8", "Dados9"}},
        {"AnxI", {}, {}},
        {"AnxJ", Sections("J%1"), {"Dados"}},
        {"Outros", {}, {}},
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

const FieldPanel &AnnexCountsPanel()
{
    static const char *const captions[AnnexCounts::Size] = {
        "Anexo B - Categoria B (Sem escrita Organizada)", "Anexo C - Categoria B (Com escrita Organizada)",
        "Anexo D - Transparência Fiscal - Herança Indivisa", "Anexo E - Categoria E - Rendimentos de Capitais",
        "Anexo F - Categoria F - Rendimentos Prediais", "Anexo G - Categoria G - Mais-Valias",
        "Anexo G1 - Acções detidas durante mais de 12 meses", "Anexo H - Benefícios Fiscais", "Anexo I - Herança Indivisa",
        "Anexo J - Rendimentos obtidos no estrangeiro", "Outros documentos"};
    static const FieldPanel panel = [] {
        PanelGroup counts = Group(0, QString(), {});
        counts.bare = true;
        counts.spacing = 8;
        counts.stretchColumn = 0;
        for (int i = 0; i < AnnexCounts::Size; ++i) {
            const QString key = QString::fromLatin1(AnnexCounts::keys()[i]);
            counts.fields.push_back(CountField(key, QString::fromUtf8(captions[i]), 99).bind(key).dots().at(i, 0));
        }
        return FieldPanel{section::AnnexCounts, {counts}};
    }();
    return panel;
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
