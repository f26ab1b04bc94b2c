#include "CoverPage.h"

#include "text/Helpers.h"
#include "document/IniFile.h"
#include "text/Money.h"
#include "text/Rounding.h"
#include "store/Table.h"
#include "document/DocumentNames.h"

#include <QLocale>
#include <cmath>

namespace tav {

namespace {

int SubjectIndex(QChar letter) { return letter.unicode() - 'A'; }

bool AnyFlag(const IniFile &document, const QString &section, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (document.readBool(section, QString::fromLatin1(key)))
            return true;
    return false;
}

} // namespace

bool MapHasRows(const Table *map, bool organised, QChar subject)
{
    if (!map || !map->isOpen())
        return false;
    const QString flag = organised ? QStringLiteral("S") : QStringLiteral("N");
    for (const QVariantMap &row : map->rows())
        if (row.value(QStringLiteral("Organizada")).toString() == flag
            && row.value(QStringLiteral("Sujeito")).toString() == QString(subject))
            return true;
    return false;
}

bool CoverPageData::present(QChar letter) const
{
    const CoverSubject &s = subject(letter);
    return !s.nif.isEmpty() && !s.name.isEmpty();
}

QString DeclarationYear(const IniFile &document)
{
    const QString year = document.readString(section::Household, QStringLiteral("Ano"), QStringLiteral("2001"));
    bool ok = false;
    const int y = year.toInt(&ok);
    return ok && y >= 1995 && y <= 2001 ? QString::number(y) : QStringLiteral("2001");
}

CoverPageData LoadCoverPage(const IniFile &document, const QString &nifA, const QString &nameA)
{
    CoverPageData cover;
    cover.year = DeclarationYear(document);
    cover.replacement = document.readBool(section::Household, QStringLiteral("DecSubst"));
    for (const char *p = SubjectLetters; *p; ++p) {
        const QChar letter = QLatin1Char(*p);
        CoverSubject &s = cover.subject(letter);
        // Names are upper case on the cover page, also those another program wrote in lower case.
        if (letter == QLatin1Char('A')) {
            s.nif = nifA;
            s.name = nameA.toUpper();
        } else {
            s.nif = document.readString(section::Household, NifKey(letter));
            s.name = document.readString(section::Household, NameKey(letter)).toUpper();
        }
        const int disability = document.readInteger(section::Household, DisabilityKey(letter));
        s.disability = disability >= 0 && disability <= 2 ? disability : -1;
        s.def80 = document.readBool(section::Household, Over80DisabilityKey(letter));
    }
    return cover;
}

void StoreCoverPage(IniFile &document, const CoverPageData &cover)
{
    document.writeString(section::Household, QStringLiteral("Ano"), cover.year);
    document.writeBool(section::Household, QStringLiteral("DecSubst"), cover.replacement);
    const CoverSubject &a = cover.subject(QLatin1Char('A'));
    document.writeString(section::Household, QStringLiteral("NFC_A"), a.nif);
    document.writeString(section::Household, QStringLiteral("Nome_SujA"), a.name);
    for (const char *p = SubjectLetters; *p; ++p) {
        const QChar letter = QLatin1Char(*p);
        const CoverSubject &s = cover.subject(letter);
        document.writeInteger(section::Household, DisabilityKey(letter), std::max(s.disability, 0));
        document.writeBool(section::Household, Over80DisabilityKey(letter), s.def80 && s.disability > 0);
        if (letter != QLatin1Char('A')) {
            document.writeString(section::Household, NifKey(letter), s.nif);
            document.writeString(section::Household, NameKey(letter), s.name);
        }
    }
}

bool EraseAbsentSubjects(IniFile &document, const std::function<bool(QChar)> &present)
{
    bool erased = false;
    for (const char *p = SubjectLetters + 1; *p; ++p) {
        const QChar letter = QLatin1Char(*p);
        if (present(letter))
            continue;
        for (const QString &prefix : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                      QStringLiteral("Ded_Esp_"), QStringLiteral("J"), QStringLiteral("H")}) {
            const QString section = prefix + letter;
            if (document.sectionExists(section)) {
                document.eraseSection(section);
                erased = true;
            }
        }
    }
    return erased;
}

void WriteDependantCounts(IniFile &document, const CoverPageData &cover)
{
    int disabled = 0, notDisabled = 0;
    for (QChar letter : {QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')}) {
        if (!cover.present(letter))
            continue;
        const int d = cover.subject(letter).disability;
        (d == 1 || d == 2 ? disabled : notDisabled)++;
    }
    document.writeInteger(section::Household, QStringLiteral("DepsComRendDefs"), disabled);
    document.writeInteger(section::Household, QStringLiteral("DepsComRendNaoDefs"), notDisabled);
}

DataButtons ComputeDataButtons(const IniFile &document, const Table *capitalGainsMap, const Table *depreciationMap)
{
    DataButtons b;
    b.info = document.readBool(section::Household, QStringLiteral("DadosAgreg"));
    b.catAH = document.readBool(section::Household, QStringLiteral("DadosCatAH"));
    b.abatDed = document.readBool(section::Household, QStringLiteral("DadosAbatDed"));
    b.annexE = document.readBool(section::CapitalIncome, QStringLiteral("Dados"));
    b.annexF = document.readBool(section::PropertyIncome, QStringLiteral("Dados"));
    b.annexG = AnyFlag(document, section::AnnexG, {"Dados1", "Dados2", "Dados3", "Dados4", "Dados5", "AnexoG1"});
    b.annexH = AnyFlag(document, section::AnnexH, {"Dados4", "Dados5", "Dados6", "Dados7", "Dados7A", "Dados8", "Dados9"});
    for (const char *p = SubjectLetters; *p; ++p) {
        const QChar x = QLatin1Char(*p);
        const int i = SubjectIndex(x);
        const auto sheets = {"Dados0", "Dados1", "Dados2", "Dados3", "Dados4"};
        b.catB[i] = AnyFlag(document, QStringLiteral("B1") + x, sheets) || AnyFlag(document, QStringLiteral("B2") + x, sheets)
                    || AnyFlag(document, QStringLiteral("B3") + x, sheets) || MapHasRows(capitalGainsMap, false, x)
                    || MapHasRows(depreciationMap, false, x);
        b.orgB[i] = AnyFlag(document, QStringLiteral("B1") + x + QStringLiteral("-Org"), sheets)
                    || AnyFlag(document, QStringLiteral("B2") + x + QStringLiteral("-Org"), sheets)
                    || MapHasRows(capitalGainsMap, true, x) || MapHasRows(depreciationMap, true, x);
        b.catD[i] = AnyFlag(document, QStringLiteral("D1") + x, {"Dados0", "Dados1", "Dados2"})
                    || AnyFlag(document, QStringLiteral("D2") + x, {"Dados0", "Dados1", "Dados2"});
        b.catJ[i] = document.readBool(QStringLiteral("J") + x, QStringLiteral("Dados"));
    }
    for (int i = 0; i < 2; ++i)
        b.age[i] = AgeOn1January2001(document.readFloat(section::Household, QStringLiteral("DataNasc") + QLatin1Char(SubjectLetters[i]))) >= 1;
    return b;
}

TaxDisplay MakeTaxDisplay(double result)
{
    TaxDisplay d;
    if (result > 0) {
        d.state = TaxDisplay::State::ToPay;
        d.caption = QStringLiteral("A pagar :");
    } else if (result < 0) {
        d.state = TaxDisplay::State::ToReceive;
        d.caption = QStringLiteral("A receber :");
    } else {
        d.caption = QStringLiteral("Nada a pagar");
        d.euros = QStringLiteral("Nada a receber");
        return d;
    }
    d.euros = EuroText(std::fabs(result));
    d.escudos = EscudoText(std::fabs(result));
    return d;
}

QString SubjectShortName(QChar letter)
{
    if (letter == QLatin1Char('A') || letter == QLatin1Char('B'))
        return QStringLiteral("Sujeito ") + letter;
    return QStringLiteral("Dep. ") + QString::number(letter.unicode() - 'C' + 1);
}

QString SubjectStripTypeText(QChar category, bool organised, bool annexD)
{
    if (organised)
        return QStringLiteral("Contabilidade Organizada");
    if (annexD || category == QLatin1Char('J'))
        return QString();
    return QStringLiteral("Contabilidade Não Organizada");
}

QString SubjectStripCategoryText(QChar category, bool organised, bool annexD)
{
    QString annex;
    const bool bToD = category >= QLatin1Char('B') && category <= QLatin1Char('D');
    if (organised && bToD)
        annex = QStringLiteral("C");
    else if (annexD)
        annex = QStringLiteral("D");
    else if (category == QLatin1Char('C') || category == QLatin1Char('D'))
        annex = QStringLiteral("B1");
    else
        annex = QString(category);
    return QStringLiteral("Categoria ") + category + QStringLiteral(" - Anexo ") + annex;
}

} // namespace tav
