/*
 * Builds quadro 12 of the cover page, with boxes 201 to 215 in one column per subject A to E,
 * binds it to fields and a flag, and sums two of the specific-deduction boxes over all subjects
 * into household totals. Each row's key and section keep a "%1" where the subject's letter goes,
 * so one row describes all five columns. WriteCategoryAHTotals reads the stored values, so it
 * gives current totals only after the boxes have been written.
 */
#include "CategoryAHFields.h"

#include "document/IniFile.h"
#include "text/Rounding.h"
#include "document/DocumentNames.h"

namespace tav {

namespace {
// The column order of the quadro and the subjects whose boxes the totals add up.
const QString Subjects = QStringLiteral("ABCDE");
}

// Box 202 of 'C' gives "AC", 212 of 'B' gives "HB", and any other box (204-210, 214, 215) goes to
// "Ded_Esp_" plus the subject.
QString CategoryAHSection(int box, QChar subject)
{
    if (box >= 201 && box <= 203)
        return QStringLiteral("A") + subject;
    if (box >= 211 && box <= 213)
        return QStringLiteral("H") + subject;
    return QStringLiteral("Ded_Esp_") + subject;
}

Quadro CategoryAHQuadro()
{
    const QString work = QStringLiteral("Trabalho Dependente");
    const QString pensions = QStringLiteral("Pensões");
    const struct {
        int box;
        const char *caption;
    } rows[] = {
        {201, "Rendimentos Brutos "},        {202, "Gratificações "},           {203, "Retenções na fonte "},
        {204, "Contrib. protecção social "}, {205, "Ind. por rescisão contrato "}, {206, "Quotizações Sindicais "},
        {207, "Contrib. planos pensões "},   {208, "Ordens + form. profissional"}, {209, "Desp. Valor. Prof. Juízes"},
        {210, "Seg. prof. desgaste rápido "}, {211, "Rendimentos Brutos "},     {212, "Rendas temp. e vitalícias"},
        {213, "Retenções na fonte "},        {214, "Contrib. protecção social "}, {215, "Quotizações Sindicais "},
    };
    Quadro q;
    q.number = QStringLiteral("12");
    q.title = QStringLiteral("Englobamento de Rend de Trabalho Dependente (Cat A) e/ou Rend de Pensões (Cat H)");
    q.subjects = Subjects;
    for (const auto &r : rows) {
        // The two arg calls give "202_%2" and then "202_%1", leaving the subject placeholder in
        // the key.
        QuadroRow row = AmountBox(QString::number(r.box), QString::fromUtf8(r.caption), QStringLiteral("%1_%2").arg(r.box).arg(QLatin1String("%1")), true);
        // A '%' stands in for the subject so the box ranges stay in CategoryAHSection; it is then
        // widened to "%1", e.g. "A%" becomes "A%1".
        row.section = CategoryAHSection(r.box, QLatin1Char('%')).replace(QLatin1String("%"), QLatin1String("%1"));
        // Boxes up to 210 are grouped as employment, 211 to 215 as pensions.
        row.group = r.box <= 210 ? work : pensions;
        q.rows.push_back(row);
    }
    q.controlSum.box = QStringLiteral("216");
    q.controlSum.section = QStringLiteral("AA");
    q.controlSum.key = QStringLiteral("Suj%1_Total");
    return q;
}

std::vector<FieldSpec> CategoryAHFields() { return BindQuadro(CategoryAHQuadro()).fields; }

FlagSpec CategoryAHFlag() { return FlagSpec(section::Household, QStringLiteral("DadosCatAH")); }

// Sums box 205 and box 206 over all five subjects, rounds each with Round2 and writes both totals
// into the section of subject A.
void WriteCategoryAHTotals(IniFile &doc)
{
    double compensations = 0, dues = 0;
    for (const QChar s : Subjects) {
        const QString section = QStringLiteral("Ded_Esp_") + s;
        compensations += doc.readAmount(section, QStringLiteral("205_") + s);
        dues += doc.readAmount(section, QStringLiteral("206_") + s);
    }
    doc.writeAmount(QStringLiteral("Ded_Esp_A"), QStringLiteral("Ind_Total"), Round2(compensations));
    doc.writeAmount(QStringLiteral("Ded_Esp_A"), QStringLiteral("Quot_Total"), Round2(dues));
}

} // namespace tav
