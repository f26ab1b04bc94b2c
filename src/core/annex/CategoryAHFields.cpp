#include "CategoryAHFields.h"

#include "document/IniFile.h"
#include "text/Rounding.h"
#include "document/DocumentNames.h"

namespace tav {

namespace {
const QString Subjects = QStringLiteral("ABCDE");
}

std::vector<int> CategoryAHBoxes()
{
    std::vector<int> boxes;
    for (int box = 201; box <= 215; ++box)
        boxes.push_back(box);
    return boxes;
}

QString CategoryAHSection(int box, QChar subject)
{
    if (box >= 201 && box <= 203)
        return QStringLiteral("A") + subject;
    if (box >= 211 && box <= 213)
        return QStringLiteral("H") + subject;
    return QStringLiteral("Ded_Esp_") + subject;
}

std::vector<FieldSpec> CategoryAHFields()
{
    std::vector<FieldSpec> rows;
    for (const int box : CategoryAHBoxes()) {
        // "%1" is the subject letter; the section's prefix follows the box.
        const QString section = CategoryAHSection(box, QLatin1Char('%')).replace(QLatin1String("%"), QLatin1String("%1"));
        rows.push_back({QStringLiteral("C%1_%2").arg(box).arg(QLatin1String("%1")), section,
                        QStringLiteral("%1_%2").arg(box).arg(QLatin1String("%1"))});
    }
    return SubjectColumns(rows, Subjects, true);
}

std::vector<SumSpec> CategoryAHSums()
{
    std::vector<SumSpec> sums;
    for (const QChar s : Subjects)
        sums.push_back({QStringLiteral("Soma_") + s, QStringLiteral("AA"), QStringLiteral("Suj%1_Total").arg(s), SubjectColumnNumber(s)});
    return sums;
}

FlagSpec CategoryAHFlag() { return FlagSpec(section::Household, QStringLiteral("DadosCatAH")); }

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
