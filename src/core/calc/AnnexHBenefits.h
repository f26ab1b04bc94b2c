#pragma once

#include <QChar>
#include <QString>

namespace tav {

class IniFile;
class DocumentValues;

// The amounts of an annex H tax benefit code (701 … 712), read raw.
// For a subject: the consolidated section "Anexo-H-Benef" when it exists, otherwise the quadro 7 lines whose
// holder starts with the subject's letter or is the subject's taxpayer number.
double AnnexHBenefit(const DocumentValues &document, const QString &code, QChar subject);
double AnnexHBenefit(const IniFile &document, const QString &code, QChar subject);
// For the household: every quadro 7 line with the code (the lines are stored sorted by code).
double AnnexHBenefit(const DocumentValues &document, const QString &code);
double AnnexHBenefit(const IniFile &document, const QString &code);

} // namespace tav
