#include "AnnexHBenefits.h"
#include "JoinedName.h"

#include "document/DocumentValues.h"
#include "document/IniFile.h"
#include "document/DocumentNames.h"

namespace tav {

namespace {

constexpr int BenefitLines = 18;

struct BenefitLine {
    QString code;
    QString holder;
    double value;
};

BenefitLine readLine(const DocumentValues &doc, int n)
{
    BenefitLine line;
    line.code = doc.readString(section::AnnexH, JoinedName(std::string_view(), n, "Cod")).trimmed();
    if (line.code.isEmpty())
        return line;
    line.holder = doc.readString(section::AnnexH, JoinedName(std::string_view(), n, "Tit"));
    if (line.holder.isEmpty())
        line.holder = QStringLiteral("X"); // a line without holder belongs to no subject
    line.value = doc.readFloat(section::AnnexH, JoinedName(std::string_view(), n, "Val"), 0);
    return line;
}

} // namespace

double AnnexHBenefit(const DocumentValues &document, const QString &code, QChar subject)
{
    const QString consolidated = section::AnnexHBenefits;
    if (document.sectionExists(consolidated))
        return document.readFloat(consolidated, code + subject, 0);

    const QString taxpayerNumber = document.readString(section::Household, QStringLiteral("NFC_") + subject);
    double total = 0;
    for (int n = 1; n <= BenefitLines; ++n) {
        const BenefitLine line = readLine(document, n);
        if (line.code.isEmpty())
            break;
        if (line.code == code && (line.holder.at(0) == subject || line.holder == taxpayerNumber))
            total += line.value;
    }
    return total;
}

double AnnexHBenefit(const DocumentValues &document, const QString &code)
{
    const int wanted = code.toInt();
    double total = 0;
    for (int n = 1; n <= BenefitLines; ++n) {
        const BenefitLine line = readLine(document, n);
        if (line.code.isEmpty() || line.code.toInt() > wanted)
            break;
        if (line.code == code)
            total += line.value;
    }
    return total;
}

double AnnexHBenefit(const IniFile &document, const QString &code, QChar subject)
{
    return AnnexHBenefit(DocumentValues(document), code, subject);
}

double AnnexHBenefit(const IniFile &document, const QString &code) { return AnnexHBenefit(DocumentValues(document), code); }

} // namespace tav
