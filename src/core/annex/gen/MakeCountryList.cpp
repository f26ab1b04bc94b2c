// Builds the country list "IRS.LST" from the iso-codes data: the countries of 2001 with their Portuguese names
// (at most 30 characters) and their ISO 3166 numeric codes, plus the fall-back entry "999".
// Usage: tavessa_make_country_list <iso-codes json dir> <Portuguese locale dir> <output> [more outputs...]

#include "annex/CountryList.h"
#include "document/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Every error ends the program with status 1 after one line on standard error. A failure before
// the writing loop leaves every output untouched.
[[noreturn]] void Fail(const QString &text)
{
    std::fprintf(stderr, "tavessa_make_country_list: %s\n", qPrintable(text));
    std::exit(1);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1").arg(path));
    return f.readAll();
}

// The messages of a GNU .mo catalogue (original -> translation).
QHash<QString, QString> ReadMo(const QString &path)
{
    // Too short a file is rejected before any header word is read.
    const QByteArray data = ReadAll(path);
    if (data.size() < 28)
        Fail(QStringLiteral("%1 is not a message catalogue").arg(path));
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    // The magic word read as little-endian tells the byte order. If it does not match, it must
    // match as big-endian or the file is refused, and word then reads every later field in that
    // order.
    const quint32 magic = qFromLittleEndian<quint32>(bytes);
    const bool little = magic == 0x950412deU;
    if (!little && qFromBigEndian<quint32>(bytes) != 0x950412deU)
        Fail(QStringLiteral("%1 is not a message catalogue").arg(path));
    // Any read outside the data fails as truncated rather than reading past the buffer.
    auto word = [&](qsizetype offset) -> quint32 {
        if (offset < 0 || offset + 4 > data.size())
            Fail(QStringLiteral("%1 is truncated").arg(path));
        return little ? qFromLittleEndian<quint32>(bytes + offset) : qFromBigEndian<quint32>(bytes + offset);
    };
    // Entry i of a string table is two words at table + 8 * i, a length and then an offset. The
    // string's bytes must lie inside the file and are decoded as UTF-8.
    auto string = [&](quint32 table, quint32 i) -> QString {
        const quint32 length = word(qsizetype(table) + 8 * qsizetype(i));
        const quint32 offset = word(qsizetype(table) + 8 * qsizetype(i) + 4);
        if (qsizetype(offset) + qsizetype(length) > data.size())
            Fail(QStringLiteral("%1 is truncated").arg(path));
        return QString::fromUtf8(data.constData() + offset, length);
    };
    // The header words at 8, 12 and 16 give the message count and the offsets of the original and
    // translated string tables.
    const quint32 count = word(8);
    const quint32 originals = word(12);
    const quint32 translations = word(16);
    QHash<QString, QString> out;
    for (quint32 i = 0; i < count; ++i) {
        QString original = string(originals, i);
        // A message with a context keeps only the text after the separator, so it is found by its
        // English name alone.
        const int context = original.indexOf(QChar(4)); // "context\x04message"
        if (context >= 0)
            original = original.mid(context + 1);
        const QString translation = string(translations, i).section(QChar(0), 0, 0); // first plural form
        // Empty originals and untranslated messages are left out, so a lookup for them finds
        // nothing and the English name stays.
        if (!original.isEmpty() && !translation.isEmpty())
            out.insert(original, translation);
    }
    return out;
}

// A parse failure stops the program. A missing member yields an empty array and so no countries
// from that file.
QJsonArray ReadJsonList(const QString &path, const QString &member)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(ReadAll(path), &error);
    if (doc.isNull())
        Fail(QStringLiteral("%1: %2").arg(path, error.errorString()));
    return doc.object().value(member).toArray();
}

// Sorting key: the name without accents and case.
QString FoldedName(const QString &name)
{
    QString out;
    for (const QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toUpper();
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        Fail(QStringLiteral("usage: tavessa_make_country_list <json dir> <locale dir> <output> [outputs...]"));
    const QString jsonDir = args[1];
    const QString localeDir = args[2];

    // Historic names are merged over the current ones, replacing a translation when both
    // catalogues hold the same English name.
    QHash<QString, QString> portuguese = ReadMo(localeDir + QStringLiteral("/iso_3166-1.mo"));
    const QHash<QString, QString> historic = ReadMo(localeDir + QStringLiteral("/iso_3166-3.mo"));
    for (auto it = historic.begin(); it != historic.end(); ++it)
        portuguese.insert(it.key(), it.value());

    // Codes assigned after 2001 (Timor-Leste replaced East Timor in 2002 under the same number).
    const QSet<QString> after2001 = {QStringLiteral("AX"), QStringLiteral("BL"), QStringLiteral("BQ"), QStringLiteral("CW"),
                                     QStringLiteral("GG"), QStringLiteral("IM"), QStringLiteral("JE"), QStringLiteral("ME"),
                                     QStringLiteral("MF"), QStringLiteral("RS"), QStringLiteral("SS"), QStringLiteral("SX"),
                                     QStringLiteral("TL")};
    // Countries of 2001 withdrawn since.
    const QSet<QString> withdrawnSince = {QStringLiteral("AN"), QStringLiteral("TP"), QStringLiteral("YU")};
    // Names as they were in 2001, or shortened to fit the 30 characters of the list.
    const QHash<QString, QString> names = {
        {QStringLiteral("YU"), QStringLiteral("Jugoslávia")},
        {QStringLiteral("TP"), QStringLiteral("Timor Leste")},
        {QStringLiteral("MK"), QStringLiteral("Macedónia")},
        {QStringLiteral("CZ"), QStringLiteral("República Checa")},
        {QStringLiteral("EG"), QStringLiteral("Egipto")},
        {QStringLiteral("CD"), QStringLiteral("Congo, Rep. Democrática do")},
        {QStringLiteral("IO"), QStringLiteral("Territ. Brit. do Oceano Índico")},
        {QStringLiteral("GS"), QStringLiteral("Ilhas Geórgia do S. e Sandwich")},
        {QStringLiteral("UM"), QStringLiteral("Ilhas Menores Dist. dos EUA")},
        {QStringLiteral("VA"), QStringLiteral("Santa Sé (Vaticano)")},
        {QStringLiteral("SH"), QStringLiteral("Santa Helena")},
        {QStringLiteral("KP"), QStringLiteral("Coreia do Norte")},
        {QStringLiteral("KR"), QStringLiteral("Coreia do Sul")},
        {QStringLiteral("LA"), QStringLiteral("Laos")},
        {QStringLiteral("SY"), QStringLiteral("Síria")},
        {QStringLiteral("IR"), QStringLiteral("Irão")},
        {QStringLiteral("PS"), QStringLiteral("Palestina")},
        {QStringLiteral("VG"), QStringLiteral("Ilhas Virgens Britânicas")},
        {QStringLiteral("VI"), QStringLiteral("Ilhas Virgens Americanas")},
        {QStringLiteral("FM"), QStringLiteral("Micronésia")},
        {QStringLiteral("TW"), QStringLiteral("Taiwan")},
    };

    std::vector<tav::Country> countries;
    // The name comes from the fixed table first, then the Portuguese translation of common_name or
    // else of name, and last the English name itself.
    auto add = [&](const QJsonObject &e) {
        const QString alpha2 = e.value(QStringLiteral("alpha_2")).toString();
        const QString numeric = e.value(QStringLiteral("numeric")).toString();
        if (numeric.isEmpty())
            Fail(QStringLiteral("%1 has no numeric code").arg(alpha2));
        QString name = names.value(alpha2);
        if (name.isEmpty()) {
            for (const char *member : {"common_name", "name"}) {
                const QString english = e.value(QString::fromLatin1(member)).toString();
                if (!english.isEmpty() && portuguese.contains(english)) {
                    name = portuguese.value(english);
                    break;
                }
            }
        }
        if (name.isEmpty())
            name = e.value(QStringLiteral("name")).toString();
        // Cut to the list's name length before trimming, so a cut that ends in a space leaves no
        // trailing blank.
        name = name.left(tav::CountryList::NameLength).trimmed();
        // Each name becomes an INI key, so '=' would split the line, and a leading '[' or ';'
        // would read as a section or a comment.
        if (name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char(';')))
            Fail(QStringLiteral("%1 cannot be a key of the list").arg(name));
        countries.push_back({name, numeric});
    };
    // Current countries, except those whose codes came after 2001.
    for (const QJsonValue v : ReadJsonList(jsonDir + QStringLiteral("/iso_3166-1.json"), QStringLiteral("3166-1"))) {
        if (!after2001.contains(v.toObject().value(QStringLiteral("alpha_2")).toString()))
            add(v.toObject());
    }
    for (const QJsonValue v : ReadJsonList(jsonDir + QStringLiteral("/iso_3166-3.json"), QStringLiteral("3166-3"))) {
        // Withdrawn entries count only for the listed letters and only when withdrawn from 2002
        // on. The date strings compare as text, so one starting with 2002 or a later year sorts
        // after "2002".
        const QJsonObject e = v.toObject();
        // Yugoslavia and Serbia and Montenegro share the letters CS/YU history; only the 2001 entries count.
        if (withdrawnSince.contains(e.value(QStringLiteral("alpha_2")).toString())
            && e.value(QStringLiteral("withdrawal_date")).toString() > QLatin1String("2002"))
            add(e);
    }
    // Sorted by folded name, so accented and unaccented names interleave as in an alphabetical
    // list.
    std::sort(countries.begin(), countries.end(), [](const tav::Country &a, const tav::Country &b) {
        return FoldedName(a.nome) < FoldedName(b.nome);
    });
    // The fall-back entry is added after sorting, so it always ends the list.
    countries.push_back({QStringLiteral("Outros países"), tav::CountryList::fallbackCode()});

    // Names are compared folded, so two names that differ only in accent or case count as one key;
    // codes are compared as given.
    QSet<QString> seenNames, seenCodes;
    for (const tav::Country &c : countries) {
        if (seenNames.contains(FoldedName(c.nome)))
            Fail(QStringLiteral("name %1 twice").arg(c.nome));
        if (seenCodes.contains(c.codigo))
            Fail(QStringLiteral("code %1 twice").arg(c.codigo));
        seenNames.insert(FoldedName(c.nome));
        seenCodes.insert(c.codigo);
    }

    // One [Paises] section with one name=code line per country, each line ending in CR LF.
    QString text = QStringLiteral("[Paises]\r\n");
    for (const tav::Country &c : countries)
        text += c.nome + QLatin1Char('=') + c.codigo + QStringLiteral("\r\n");
    const QByteArray bytes = tav::EncodeWindows1252(text);
    // Any '?' in the encoded bytes stops the build before an output is written.
    if (bytes.contains('?'))
        Fail(QStringLiteral("a name falls outside Windows-1252"));

    // Every argument from the third on is an output that gets the same bytes. Its folder is made
    // if missing, and QSaveFile commits only a complete write, leaving the old file in place
    // otherwise.
    for (int i = 3; i < args.size(); ++i) {
        QDir().mkpath(QFileInfo(args[i]).absolutePath());
        QSaveFile out(args[i]);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            Fail(QStringLiteral("cannot write %1").arg(args[i]));
    }
    return 0;
}
