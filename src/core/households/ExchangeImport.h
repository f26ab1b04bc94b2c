#pragma once

#include "ImportOutcome.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <utility>

namespace tav {

class DataModule;

// The exchange file of another program: records of exactly ExchangeRecordSize bytes, no header.
constexpr qint64 ExchangeRecordSize = 3242;
// The simulation document every imported household gets.
QString ExchangeDocumentName(); // "Importacao 2000.SMU"

// One value of section "Agregado" taken from a record: a text, or an integer when isNumber.
struct ExchangeValue {
    QString key;
    QString text;
    int number = 0;
    bool isNumber = false;
};

// The fields of one record (record.size() must be ExchangeRecordSize), in the order they are written.
// Texts are Windows-1252, stripped of trailing characters of code 32 or below, control characters made blanks.
struct ExchangeRecord {
    QString nif;  // NFC_A, also the household's taxpayer number
    QString name; // Nome_SujA, also the household's name
    QVector<ExchangeValue> values;
};
ExchangeRecord ParseExchangeRecord(const QByteArray &record);

enum class ExchangeFileCheck { Ok, Missing, WrongStructure };
// Whether path names a regular file whose size is a whole number of records (an empty file holds none).
ExchangeFileCheck CheckExchangeFile(const QString &path);

namespace ExchangeTexts {
QString invalidFile();                     // "Tipo/Estrutura de ficheiro inválido."
QString cannotOpen(const QString &file);   // "Impossível abrir o ficheiro %s."
QString question(const QString &nif, const QString &name);
QString alreadyExists(const QString &nif, const QString &name);
QString cannotCreateDir(const QString &nif, const QString &name);
QString invalidNif(const QString &nif, const QString &name);
QString cannotWrite(const QString &nif, const QString &name);
QString done();                            // "\rImportação concluída."
} // namespace ExchangeTexts

struct ExchangeOptions {
    int domicile = 0;      // DomFiscal of every household: 0 mainland, 1 Azores, 2 Madeira, 3 abroad
    bool askEach = true;   // the question per record (Yes, No, Cancel, Yes to all); false is Yes to all
    bool messages = true;  // the error boxes of refused households and of a refused file
    OutcomeCallback report;
    ImportProgress progress;
};

// Imports every record of the exchange file at path into data's data directory and households list. The file
// is checked whole before anything is written; each household is written whole or not at all, and never
// outside the data directory.
ImportSummary ImportExchangeFile(DataModule &data, const QString &path, const ExchangeOptions &options);

} // namespace tav
