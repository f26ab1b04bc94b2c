#pragma once

#include "ImportOutcome.h"

#include "app/MessageService.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tav {

class DataModule;

// The most of a previous edition's property table that is copied (far above any household's properties).
constexpr qint64 MaxPreviousTableBytes = 64 * 1024 * 1024;

// The previous edition's data: its households list "IRSLista.DAT" (this program's table format) in its data
// directory, and per household the folder data directory + NIF with "Definitivo.IRS", simulations "*.smu" and
// each document's property table base + "-AnxF.Dat".
QString PreviousListName(); // "IRSLista.DAT"

struct PreviousListRow {
    QString nif;  // Num_Cont
    QString name; // Nome
};
// Whether dir holds the list (any case).
bool PreviousListExists(const QString &dir);
// The rows of the list of dir in their stored order, read without writing anything in dir. Throws EngineError
// when the list cannot be read.
QVector<PreviousListRow> ReadPreviousList(const QString &dir);
// Every directory under each root, the root included, that holds the list (each with a trailing "/").
QStringList SearchPreviousLists(const QStringList &roots);
// The document a household's import reads from its previous-edition folder: "Definitivo.IRS" when there,
// otherwise the first "*.smu" in name order; empty when neither.
QString PreviousSourceDocument(const QString &previousHouseholdDir);

namespace PreviousTexts {
QString caption();          // "Importação de Dados do Quilmar (Ano 2000)"
QString noHousehold();      // "Agregado não definido."
QString noListsFound();
QString listNotFound();
// The list is there but cannot be read (damaged, not a table, a link out of its folder); detail says why.
QString listDamaged(const QString &detail);
// The text for a list that could not be read: not found when dir has no list, damaged otherwise.
QString listUnreadable(const QString &dir, const QString &detail);
// A household's document of the previous edition that cannot be read (not a regular file, too large).
QString documentUnreadable(const QString &detail);
QString confirmHousehold(const QString &nif, const QString &name);
QString replaceQuestion(const QString &sourceName);
QString noData();
QString noPropertyData();
QString generalError();
QString propertyError();
QString done();             // "Importação concluída."
QString cancelled();        // "Importação cancelada."
} // namespace PreviousTexts

struct PreviousImportOptions {
    bool allHouseholds = false; // every row of the list, in order
    bool confirmEach = false;   // in all-households mode, the question per household
    bool generalInfo = true;    // "Informações gerais do Agregado"
    bool properties = false;    // "Rendimentos Prediais (sem valores)"
    QStringList nifs;           // without allHouseholds: the households of the list to import
    // The answer the overwrite question starts with; YesToAll or NoToAll answer it in advance.
    MessageButton overwriteAnswer = MessageButton::Yes;
    bool messages = true;       // warnings, errors and questions through the message service
    OutcomeCallback report;
    ImportProgress progress;
};

// Imports households of the previous edition found in previousDir into data's data directory and households
// list. An error while writing the general information ends the import (summary.error). Nothing is read or
// written through a taxpayer number that would leave either directory; a household that got nothing gets no
// new list row.
ImportSummary ImportPrevious(DataModule &data, const QString &previousDir, const PreviousImportOptions &options);

} // namespace tav
