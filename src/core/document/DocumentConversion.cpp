#include "DocumentConversion.h"

#include "IniFile.h"
#include "text/Rounding.h"
#include "DocumentNames.h"

#include <QMap>

namespace tav {
namespace {

const QString kTotal7 = QStringLiteral("7_Total");
const char *const kSubjects[] = {"A", "B", "C", "D", "E"};

QString key(int n) { return QString::number(n); }
QString subject(int i) { return QString::fromLatin1(kSubjects[i]); }

double amount(const IniFile &d, const QString &section, const QString &k) { return d.readFloat(section, k, 0); }

// Moves the old per-subject keys of specific deductions and categories A and H to their new boxes and
// writes the subject totals.
void convertSubjectKeys(IniFile &d)
{
    for (int i = 0; i < 5; ++i) {
        const QString s = subject(i);
        const QString ded = QStringLiteral("Ded_Esp_") + s;
        const int m = 207 + i;
        double old[9] = {};
        double total = 0;
        for (int j = 1; j <= 8; ++j) {
            old[j] = amount(d, ded, QStringLiteral("%1_%2").arg(m).arg(j));
            total += old[j];
        }
        d.writeFloat(ded, QStringLiteral("204_") + s, old[1]);
        d.writeFloat(ded, QStringLiteral("205_") + s, old[2]);
        d.writeFloat(ded, QStringLiteral("206_") + s, old[3]);
        d.writeFloat(ded, QStringLiteral("215_") + s, old[4]);
        d.writeFloat(ded, QStringLiteral("208_") + s, old[5] + old[6]);
        d.writeFloat(ded, QStringLiteral("210_") + s, old[7]);
        d.writeFloat(ded, QStringLiteral("214_") + s, old[8]);

        const int k = 201 + i;
        const QString catA = QStringLiteral("A") + s;
        for (int j = 1; j <= 3; ++j) {
            const double v = amount(d, catA, QStringLiteral("%1_%2").arg(k).arg(j));
            d.writeFloat(catA, QStringLiteral("20%1_").arg(j) + s, v);
            total += v;
        }
        const QString catH = QStringLiteral("H") + s;
        const double h4 = amount(d, catH, QStringLiteral("%1_4").arg(k));
        const double h5 = amount(d, catH, QStringLiteral("%1_5").arg(k));
        d.writeFloat(catH, QStringLiteral("211_") + s, h4);
        d.writeFloat(catH, QStringLiteral("213_") + s, h5);
        total += h4 + h5;

        d.writeFloat(QStringLiteral("AA"), QStringLiteral("Suj") + s + QStringLiteral("_Total"), total);
    }
}

QString benefitKey(int line, const char *field) { return QString::number(line) + QLatin1String(field); }

bool isCode(const IniFile &d, int line, const QString &code)
{
    return d.readString(section::AnnexH, benefitKey(line, "Cod")).trimmed() == code;
}

void convertAbatements(IniFile &d)
{
    QMap<int, double> a;
    for (int n = 213; n <= 233; ++n)
        a[n] = amount(d, section::Abatements, key(n));
    const double old237 = amount(d, section::Abatements, key(237));

    d.writeFloat(section::AnnexH, key(741), a[214]);
    d.writeFloat(section::AnnexH, key(742), a[215]);
    d.writeFloat(section::AnnexH, key(743), a[231]);
    d.writeFloat(section::AnnexH, key(744), a[232]);
    for (int n = 213; n <= 236; ++n)
        d.deleteKey(section::Abatements, key(n));

    int educated = 0;
    for (int n = 2263; n <= 2268; ++n) {
        if (Round2(amount(d, section::Abatements, key(n))) != 0)
            ++educated;
        d.deleteKey(section::Abatements, key(n));
    }
    d.writeInteger(section::Abatements, QStringLiteral("NumDepsEdu"), educated);

    double benefits713 = 0;
    for (int line = 1; line <= 32; ++line)
        if (isCode(d, line, QStringLiteral("713")))
            benefits713 += amount(d, section::AnnexH, benefitKey(line, "Val"));

    double sum216to222 = 0, sum216to230 = 0;
    for (int n = 216; n <= 222; ++n)
        sum216to222 += a[n];
    for (int n = 216; n <= 230; ++n)
        sum216to230 += a[n];

    d.writeFloat(section::Abatements, key(238), old237);
    d.writeFloat(section::Abatements, key(229), a[213]);
    d.writeFloat(section::Abatements, key(230), sum216to222);
    d.writeFloat(section::Abatements, key(231), a[223]);
    d.writeFloat(section::Abatements, key(232), a[224] + a[225] + a[226]);
    d.writeFloat(section::Abatements, key(233), a[227]);
    d.writeFloat(section::Abatements, key(234), a[228]);
    d.writeFloat(section::Abatements, key(235), 0);
    d.writeFloat(section::Abatements, key(236), a[229]);
    d.writeFloat(section::Abatements, key(237), a[230]);
    d.writeFloat(section::Abatements, key(239), 0);
    d.writeFloat(section::Abatements, key(240), benefits713);
    d.writeFloat(section::Abatements, key(241), benefits713 + old237 + a[213] + sum216to230);
}

void deleteBenefitLine(IniFile &d, int line)
{
    d.deleteKey(section::AnnexH, benefitKey(line, "Cod"));
    d.deleteKey(section::AnnexH, benefitKey(line, "Tit"));
    d.deleteKey(section::AnnexH, benefitKey(line, "Val"));
}

void subtractFromTotal7(IniFile &d, double value)
{
    d.writeFloat(section::AnnexH, kTotal7, amount(d, section::AnnexH, kTotal7) - value);
}

const char *const kQuadroFields[] = {"Tit1", "Tit2", "Val1", "Val2"};

void copyQuadro(IniFile &d, int from, int to)
{
    for (const char *f : kQuadroFields)
        d.writeString(section::AnnexH, QString::number(to) + QLatin1String(f), d.readString(section::AnnexH, QString::number(from) + QLatin1String(f)));
}

void deleteQuadro(IniFile &d, int box)
{
    for (const char *f : kQuadroFields)
        d.deleteKey(section::AnnexH, QString::number(box) + QLatin1String(f));
}

void convertAnnexH(IniFile &d)
{
    // Code 713 benefits became abatements (box 240 above).
    for (int line = 1; line <= 32; ++line)
        if (isCode(d, line, QStringLiteral("713"))) {
            const double v = Round2(amount(d, section::AnnexH, benefitKey(line, "Val")));
            deleteBenefitLine(d, line);
            subtractFromTotal7(d, v);
        }

    for (int box = 404; box <= 408; ++box)
        copyQuadro(d, box, box - 1);
    deleteQuadro(d, 408);
    copyQuadro(d, 503, 501);
    for (int box = 502; box <= 505; ++box)
        deleteQuadro(d, box);
    copyQuadro(d, 602, 601);
    copyQuadro(d, 604, 602);
    deleteQuadro(d, 603);
    deleteQuadro(d, 604);

    static const QMap<QString, QString> recode = {
        {"701", "701"}, {"702", "702"}, {"704", "703"}, {"705", "704"}, {"707", "705"}, {"709", "706"},
        {"710", "707"}, {"711", "708"}, {"714", "709"}, {"715", "710"}, {"716", "711"}};
    for (int line = 1; line <= 18; ++line) {
        const QString code = d.readString(section::AnnexH, benefitKey(line, "Cod")).trimmed();
        auto it = recode.constFind(code);
        if (it == recode.constEnd())
            deleteBenefitLine(d, line);
        else
            d.writeString(section::AnnexH, benefitKey(line, "Cod"), *it);
    }
    for (int line = 19; line <= 32; ++line) {
        d.deleteKey(section::AnnexH, benefitKey(line, "Cod"));
        d.deleteKey(section::AnnexH, benefitKey(line, "Tit"));
        subtractFromTotal7(d, amount(d, section::AnnexH, benefitKey(line, "Val")));
        d.deleteKey(section::AnnexH, benefitKey(line, "Val"));
    }

    double o[9];
    for (int i = 1; i <= 8; ++i)
        o[i] = amount(d, section::AnnexH, key(900 + i));
    d.writeFloat(section::AnnexH, key(901), o[1] + o[2]);
    d.writeFloat(section::AnnexH, key(902), o[3]);
    d.writeFloat(section::AnnexH, key(903), o[4] + o[5]);
    d.writeFloat(section::AnnexH, key(904), o[6]);
    d.writeFloat(section::AnnexH, key(905), o[7]);
    d.writeFloat(section::AnnexH, key(906), o[8]);
    d.deleteKey(section::AnnexH, key(907));
    d.deleteKey(section::AnnexH, key(908));
}

void eraseOldLayoutSections(IniFile &d)
{
    for (int i = 0; i < 5; ++i) {
        const QString s = subject(i);
        for (const QString &name : {QStringLiteral("B") + s, QStringLiteral("B") + s + QStringLiteral("-Org"), QStringLiteral("C") + s,
                                    QStringLiteral("C") + s + QStringLiteral("-Org"), QStringLiteral("B") + s + QStringLiteral("-C1"),
                                    QStringLiteral("C") + s + QStringLiteral("-C1")})
            d.eraseSection(name);
    }
    for (const char *name : {"Capitais", "Prediais", "Prediais-Totais"})
        d.eraseSection(QString::fromLatin1(name));
    for (int q = 5; q <= 9; ++q)
        d.eraseSection(QStringLiteral("MaisValias-Quadro%1").arg(q));
}

bool sheetHasData(const IniFile &d, const QString &section)
{
    for (int i = 1; i <= 4; ++i)
        if (d.readBool(section, QStringLiteral("Dados%1").arg(i)))
            return true;
    return false;
}

// Third activity sheets of the previous layout go to a free Annex B sheet of the same subject.
bool moveThirdActivitySheets(IniFile &d)
{
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        const QString s = subject(i);
        const QString b1 = QStringLiteral("B1") + s, b2 = QStringLiteral("B2") + s, b3 = QStringLiteral("B3") + s;
        if (!sheetHasData(d, b3))
            continue;
        any = true;
        const bool has1 = sheetHasData(d, b1), has2 = sheetHasData(d, b2);
        if (has1 && has2)
            d.eraseSection(b3);
        else if (!has1 && !has2)
            MoveSection(d, b3, b2);
        else
            MoveSection(d, b3, has2 ? b1 : b2);
    }
    return any;
}

} // namespace

void MoveSection(IniFile &d, const QString &from, const QString &to)
{
    const QStringList keys = d.readSection(from);
    QList<QPair<QString, QString>> values;
    for (const QString &k : keys)
        values.append({k, d.readString(from, k)});
    d.eraseSection(to);
    for (const auto &kv : values)
        d.writeString(to, kv.first, kv.second);
    d.eraseSection(from);
    d.writeBool(to, QStringLiteral("ActoIsol"), true);
    d.flush();
}

ConversionResult ConvertDocument(IniFile &d, int version, int subVersion)
{
    ConversionResult result;
    if (d.readInteger(section::Household, QStringLiteral("Versao"), 0) < version) {
        convertSubjectKeys(d);
        convertAbatements(d);
        convertAnnexH(d);
        d.writeInteger(section::Household, QStringLiteral("Versao"), version);
        d.writeString(section::Household, QStringLiteral("Ano"), QStringLiteral("2001"));
        d.flush();
        result.changed = true;
    }
    if (d.readInteger(section::Household, QStringLiteral("SubVersao"), 0) < 1) {
        eraseOldLayoutSections(d);
        d.writeInteger(section::Household, QStringLiteral("SubVersao"), 1);
        d.flush();
        result.changed = true;
    }
    if (d.readInteger(section::Household, QStringLiteral("SubVersao"), 0) < subVersion) {
        result.isolatedActMoved = moveThirdActivitySheets(d);
        d.writeInteger(section::Household, QStringLiteral("SubVersao"), subVersion);
        d.flush();
        result.changed = true;
    }
    return result;
}

} // namespace tav
