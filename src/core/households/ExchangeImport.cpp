#include "ExchangeImport.h"
#include "Households.h"

#include "app/MessageService.h"
#include "document/CasePath.h"
#include "document/IniFile.h"
#include "store/DataModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tav {

namespace {

const QString kSection = QStringLiteral("Agregado");
constexpr int kSubjectStride = 94;

// Fixed-width text: taken whole, trailing characters of code 32 or below stripped.
QString fieldText(const QByteArray &record, int offset, int width)
{
    QByteArray bytes = record.mid(offset, width);
    int end = int(bytes.size());
    while (end > 0 && static_cast<unsigned char>(bytes[end - 1]) <= 32)
        --end;
    bytes.truncate(end);
    return WithoutControlCharacters(DecodeWindows1252(bytes));
}

int fieldByte(const QByteArray &record, int offset) { return static_cast<unsigned char>(record[offset]); }

QString recordPrefix(const QString &nif, const QString &name)
{
    return QStringLiteral("Erro ao importar dados relativos ao Agregado:\r\n") + nif + QStringLiteral(" - ") + name + QStringLiteral(" !\r\n");
}

} // namespace

QString ExchangeDocumentName() { return QStringLiteral("Importacao 2000.SMU"); }

ExchangeRecord ParseExchangeRecord(const QByteArray &record)
{
    ExchangeRecord r;
    auto text = [&](const char *key, int offset, int width) {
        r.values.push_back({QString::fromLatin1(key), fieldText(record, offset, width), 0, false});
    };
    auto number = [&](const char *key, int value) { r.values.push_back({QString::fromLatin1(key), QString(), value, true}); };
    if (record.size() != ExchangeRecordSize)
        return r;

    text("NFC_A", 260, 9);
    text("Nome_SujA", 205, 55);
    number("Deficiente", fieldByte(record, 269) + fieldByte(record, 271));
    static const char *const nameKeys[] = {"Nome_B", "Nome_C", "Nome_D", "Nome_E"};
    static const char *const nifKeys[] = {"NFC_B", "NFC_C", "NFC_D", "NFC_E"};
    static const char *const disabilityKeys[] = {"Deficiente_B", "Deficiente_C", "Deficiente_D", "Deficiente_E"};
    for (int i = 0; i < 4; ++i) {
        const int shift = (i + 1) * kSubjectStride;
        text(nifKeys[i], 260 + shift, 9);
        text(nameKeys[i], 205 + shift, 55);
        number(disabilityKeys[i], fieldByte(record, 269 + shift) + fieldByte(record, 271 + shift));
    }
    text("NIB", 30, 21);
    number("EstCivil", fieldByte(record, 51) - 1);
    number("DepsSemRendNaoDefs", fieldByte(record, 55));
    number("DepsSemRendDefs", fieldByte(record, 57));
    text("AscNFC1", 679, 9);
    text("AscNFC2", 688, 9);
    text("AscNFC3", 697, 9);
    text("AscNFC4", 706, 9);
    text("CodRepFin", 26, 4);
    text("ConcRepFin", 4, 15);
    text("BFiscRepFin", 19, 7);
    text("Rua", 59, 40);
    text("N_Andar", 99, 9);
    text("Localidade", 108, 20);
    r.values.push_back({QStringLiteral("CPostal"), fieldText(record, 128, 4) + fieldText(record, 132, 3), 0, false});
    text("CPLocal", 135, 20);
    text("Telefone", 195, 10);
    text("NFC_RepEstr", 3184, 9);
    text("Nome_RepEstr", 2984, 100);
    text("NFC_Rep", 2964, 9);
    text("Nome_Rep", 2864, 100);
    // Stripped whole and then of blanks at both ends: these two name the household.
    r.nif = r.values[0].text.trimmed();
    r.name = r.values[1].text.trimmed();
    return r;
}

ExchangeFileCheck CheckExchangeFile(const QString &path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return ExchangeFileCheck::Missing;
    if (!fi.isFile() || fi.size() % ExchangeRecordSize != 0)
        return ExchangeFileCheck::WrongStructure;
    return ExchangeFileCheck::Ok;
}

namespace ExchangeTexts {
QString invalidFile() { return QStringLiteral("Tipo/Estrutura de ficheiro inválido."); }
QString cannotOpen(const QString &file) { return QStringLiteral("Impossível abrir o ficheiro %1.").arg(file); }
QString question(const QString &nif, const QString &name)
{
    return QStringLiteral("Importar dados relativos ao Agregado:\r\n") + nif + QStringLiteral(" - ") + name + QStringLiteral(" ?");
}
QString alreadyExists(const QString &nif, const QString &name) { return recordPrefix(nif, name) + QStringLiteral("Agregado já existe."); }
QString cannotCreateDir(const QString &nif, const QString &name)
{
    return recordPrefix(nif, name) + QStringLiteral("Impossível criar directório.");
}
QString invalidNif(const QString &nif, const QString &name)
{
    return recordPrefix(nif, name) + QStringLiteral("Número de contribuinte inválido.");
}
QString cannotWrite(const QString &nif, const QString &name)
{
    return recordPrefix(nif, name) + QStringLiteral("Impossível gravar os dados do Agregado.");
}
QString done() { return QStringLiteral("\rImportação concluída."); }
} // namespace ExchangeTexts

ImportSummary ImportExchangeFile(DataModule &data, const QString &path, const ExchangeOptions &options)
{
    ImportSummary summary;
    ListBatch *batch = nullptr;
    auto tell = [&](const QString &text) {
        if (!options.messages)
            return;
        if (batch)
            batch->commit();
        Tell(text, MessageKind::Error);
    };
    const ExchangeFileCheck check = CheckExchangeFile(path);
    QFile file(path);
    if (check == ExchangeFileCheck::Missing) {
        summary.refused = true;
        summary.error = ExchangeTexts::cannotOpen(path);
        tell(summary.error);
        return summary;
    }
    // The size is checked again on the open file: it may have changed since it was named.
    if (check != ExchangeFileCheck::Ok || !file.open(QIODevice::ReadOnly) || file.size() % ExchangeRecordSize != 0) {
        summary.refused = true;
        summary.error = ExchangeTexts::invalidFile();
        tell(summary.error);
        return summary;
    }

    Households households(data);
    const QString dataDir = WithTrailingSeparator(data.dataDir());
    const int total = int(file.size() / ExchangeRecordSize);
    bool yesToAll = !options.askEach;
    auto report = [&](const HouseholdOutcome &outcome, const QString &message) {
        summary.count(outcome);
        if (!message.isEmpty())
            tell(message);
        if (options.report)
            options.report(outcome);
    };
    ListBatch rows(data.households(), data.dataDir());
    batch = &rows;
    for (int index = 0; index < total; ++index) {
        rows.step();
        if (options.progress)
            options.progress(index, total);
        const QByteArray bytes = file.read(ExchangeRecordSize);
        if (bytes.size() != ExchangeRecordSize) {
            summary.error = ExchangeTexts::invalidFile();
            tell(summary.error);
            break;
        }
        const ExchangeRecord record = ParseExchangeRecord(bytes);
        if (record.nif.isEmpty() || record.name.isEmpty())
            continue;
        if (!yesToAll) {
            rows.commit();
            const MessageButton answer = ShowMessage(MessageKind::Confirmation, ExchangeTexts::question(record.nif, record.name),
                                                     int(MessageButton::Yes) | int(MessageButton::No) | int(MessageButton::Cancel)
                                                         | int(MessageButton::YesToAll));
            if (answer == MessageButton::Cancel) {
                summary.cancelled = true;
                break;
            }
            if (answer == MessageButton::No) {
                report({record.nif, record.name, ImportStatus::Skipped, QStringLiteral("não confirmado")}, QString());
                continue;
            }
            yesToAll = answer == MessageButton::YesToAll;
        }
        HouseholdOutcome outcome{record.nif, record.name, ImportStatus::Imported, QString()};
        // A taxpayer number that names anything but one folder of the data directory writes nothing.
        if (!HouseholdDirInside(dataDir, record.nif)) {
            outcome.status = ImportStatus::Failed;
            outcome.reason = QStringLiteral("número de contribuinte inválido");
            report(outcome, ExchangeTexts::invalidNif(record.nif, record.name));
            continue;
        }
        if (households.find(record.nif)) {
            outcome.status = ImportStatus::Skipped;
            outcome.reason = QStringLiteral("Agregado já existe");
            report(outcome, ExchangeTexts::alreadyExists(record.nif, record.name));
            continue;
        }
        const QString dir = data.householdDirFor(record.nif);
        const QStringList created = MissingFolders(dir);
        if (!QDir().mkpath(dir)) {
            RemoveFolders(created);
            outcome.status = ImportStatus::Failed;
            outcome.reason = QStringLiteral("impossível criar directório");
            report(outcome, ExchangeTexts::cannotCreateDir(record.nif, record.name));
            continue;
        }
        // The document is made in memory and replaces the file in one step; a document already there keeps
        // its other keys.
        const QString docPath = ResolvePathNoCase(dir, ExchangeDocumentName());
        const bool docExisted = QFileInfo::exists(docPath);
        IniFile doc;
        bool written = doc.open(docPath);
        if (written) {
            doc.writeBool(kSection, QStringLiteral("DadosAgreg"), true);
            doc.writeString(kSection, QStringLiteral("Ano"), QStringLiteral("2000"));
            for (const ExchangeValue &v : record.values) {
                if (v.isNumber)
                    doc.writeInteger(kSection, v.key, v.number);
                else
                    doc.writeString(kSection, v.key, v.text);
            }
            doc.writeInteger(kSection, QStringLiteral("DomFiscal"), options.domicile);
            written = doc.flush(true);
        }
        if (written) {
            try {
                data.households().insert({{QStringLiteral("Num_Cont"), record.nif}, {QStringLiteral("Nome"), record.name},
                                          {QStringLiteral("Concluido"), false}});
            } catch (const std::exception &) {
                written = false;
                if (!docExisted)
                    QFile::remove(docPath);
            }
        }
        if (!written) {
            RemoveFolders(created);
            outcome.status = ImportStatus::Failed;
            outcome.reason = QStringLiteral("impossível gravar os dados");
            report(outcome, ExchangeTexts::cannotWrite(record.nif, record.name));
            continue;
        }
        report(outcome, QString());
    }
    if (options.progress)
        options.progress(total, total);
    return summary;
}

} // namespace tav
