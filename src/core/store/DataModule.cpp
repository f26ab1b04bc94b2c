#include "DataModule.h"

#include "document/CasePath.h"
#include "reference/Coefficients.h"
#include "EnsureTable.h"
#include "text/Helpers.h"
#include "app/MessageService.h"
#include "document/SafeFile.h"
#include "TableDefs.h"
#include "store/ActivityCodes.h"
#include "store/DepreciationRates.h"
#include "store/TaxOffices.h"
#include "document/DocumentNames.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace tav {
namespace {

const QString kWorkingCopy = QStringLiteral("trabalho.irs");

// Whether two files hold the same bytes (both readable, neither larger than a map file gets).
bool SameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    constexpr qint64 Limit = 64 * 1024 * 1024;
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size() || fa.size() > Limit)
        return false;
    return fa.readAll() == fb.readAll();
}

// Copies over an existing file through a temporary beside the target: the target is whole or old. A
// scratch target (a map's snapshot) is not synced: every open takes the snapshot again, so nothing reads one
// after a crash. A target that already holds the same bytes is left alone: reopening a document finds its
// snapshots as they are.
bool CopyFileOver(const QString &from, const QString &to, bool scratch = false)
{
    if (SameContent(from, to))
        return true;
    return scratch ? CopyScratchFile(from, to) : CopyFileSafely(from, to);
}

// The existing spelling of name in dir, or name itself.
QString pathIn(const QString &dir, const QString &name)
{
    const QString found = FindEntryNoCase(dir, name);
    return WithTrailingSeparator(dir) + (found.isEmpty() ? name : found);
}

QString withExtension(const QString &fileName, const QString &extension)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)) + extension;
}

} // namespace

DataModule::DataModule() : memAnxF_(MakeMemAnxF()), memG1_(MakeMemG1()) {}

DataModule::~DataModule()
{
    closeDocument();
}

QString DataModule::commonDir() const { return pathIn(dataDir_, QStringLiteral("Comuns")) + QLatin1Char('/'); }

void DataModule::openDatabases(const QString &dataDir)
{
    for (Table *t : programTables())
        t->close();
    for (Table *t : commonTables())
        t->close();
    dataDir_ = WithTrailingSeparator(dataDir);
    const QString common = commonDir();
    QDir().mkpath(common);
    households_ = std::make_unique<Table>(dataDir_, TableDefs::Households());
    representatives_ = std::make_unique<Table>(dataDir_, TableDefs::Representatives());
    coefficients_ = std::make_unique<Table>(dataDir_, TableDefs::Coefficients());
    margins_ = std::make_unique<Table>(dataDir_, TableDefs::PrinterMargins());
    taxOffices_ = std::make_unique<Table>(common, TableDefs::TaxOffices());
    incomeCodes_ = std::make_unique<Table>(common, TableDefs::IncomeCodes());
    activityCodes_ = std::make_unique<Table>(common, TableDefs::ActivityCodes());
    depreciationRates_ = std::make_unique<Table>(common, TableDefs::DepreciationRates());
}

std::vector<Table *> DataModule::programTables()
{
    if (!households_)
        return {};
    return {households_.get(), representatives_.get(), coefficients_.get(), margins_.get()};
}

std::vector<Table *> DataModule::commonTables()
{
    if (!taxOffices_)
        return {};
    return {taxOffices_.get(), incomeCodes_.get(), activityCodes_.get(), depreciationRates_.get()};
}

void DataModule::ensureHouseholds(bool force)
{
    EnsureTable(*households_, force);
    // Lists of 2.0 and before lack the finished mark: bring them to 2.1.
    if (households_->storedMajor() < 2 || (households_->storedMajor() == 2 && households_->storedMinor() == 0)) {
        households_->close();
        EnsureTable(*households_, true);
    }
}

void DataModule::ensureCoefficients()
{
    Table &t = *coefficients_;
    if (t.exists()) {
        QString stored;
        try {
            t.open();
            stored = QString::asprintf("%d.%d", t.storedMajor(), t.storedMinor());
        } catch (const EngineError &) {
            stored = QStringLiteral("3.0"); // unreadable: the ensure below repairs it
        }
        t.close();
        if (stored != QLatin1String("3.0")) {
            Tell(QStringLiteral("É necessário actualizar uma ou mais tabelas.\r\nCertifique-se de que não há outros terminais \r\na trabalhar com esta aplicação e prima OK."),
                 MessageKind::Warning);
            try {
                t.remove();
                Tell(QStringLiteral("\rTabelas actualizadas."), MessageKind::Information);
            } catch (const EngineError &) {
                ShowMessage(MessageKind::Error, QStringLiteral("\rErro ao actualizar tabelas."), int(MessageButton::Cancel));
            }
        }
    }
}

void DataModule::checkTables(bool rebuild, bool messages)
{
    if (!households_)
        throw TableFailure(QStringLiteral("As bases de dados não estão abertas."));
    auto ensureCoefficientTable = [&]() {
        ensureCoefficients();
        EnsureTable(*coefficients_, rebuild);
        if (coefficients_->rowCount() == 0) {
            QSqlDatabase db = coefficients_->connection();
            db.transaction();
            for (const CoefficientRow &r : BuiltInCoefficients())
                coefficients_->insert({{"Exercicio", r.taxYear}, {"Ano", r.year}, {"Coeficiente", r.coefficient}});
            db.commit();
        }
    };
    // The tax offices that come with the program fill the table when it is new or empty.
    auto ensureTaxOffices = [&]() {
        EnsureTable(*taxOffices_, rebuild);
        FillTaxOfficesFromResource(*taxOffices_);
    };
    // So do the income classification and the activity codes.
    auto ensureCodeTables = [&]() {
        EnsureTable(*incomeCodes_, rebuild);
        FillIncomeCodesFromResource(*incomeCodes_);
        EnsureTable(*activityCodes_, rebuild);
        FillActivityCodesFromResource(*activityCodes_);
        EnsureTable(*depreciationRates_, rebuild);
        FillDepreciationRatesFromResource(*depreciationRates_);
    };
    if (!messages) {
        ensureHouseholds(rebuild);
        EnsureTable(*representatives_, rebuild);
        ensureCoefficientTable();
        EnsureTable(*margins_, rebuild);
        ensureTaxOffices();
        ensureCodeTables();
        return;
    }
    try {
        ensureHouseholds(rebuild);
        EnsureTable(*representatives_, rebuild);
        ensureCoefficientTable();
        EnsureTable(*margins_, rebuild);
    } catch (const EngineError &e) {
        if (e.code() == EngineCode::FileInUse && rebuild)
            Tell(QStringLiteral("Impossível reconstruir um ou mais ficheiros da aplicação.\n\rCertifique-se de que não há outros utilizadores a trabalhar com esta aplicação."),
                 MessageKind::Warning);
        else
            Tell(QStringLiteral("\rErro nº ") + QString::number(e.code()) + QStringLiteral("\r") + QStringLiteral("\n") + e.message(), MessageKind::Error);
    }
    try {
        ensureTaxOffices();
        ensureCodeTables();
    } catch (const EngineError &e) {
        if (e.code() == EngineCode::FileInUse && rebuild)
            Tell(QStringLiteral("Impossível reconstruir um ou mais ficheiros comuns.\n\rCertifique-se de que não estão a ser utilizados por outras aplicações."),
                 MessageKind::Warning);
        else if (e.code() == EngineCode::TableDamaged && !rebuild)
            Tell(QStringLiteral("Erro nº 10022(Comuns)\r\n") + e.message() + QStringLiteral("\r\n - Deve reconstruir ficheiros."), MessageKind::Error);
        else
            Tell(QStringLiteral("\rErro nº ") + QString::number(e.code()) + QStringLiteral("(Comuns)") + QStringLiteral("\r") + QStringLiteral("\n") + e.message(),
                 MessageKind::Error);
    }
}

bool DataModule::startupTableCheck()
{
    try {
        checkTables(false, true);
        return true;
    } catch (const TableFailure &f) {
        // A table of a newer program: rebuilding it here would throw away what that program keeps in it.
        Tell(f.message(), MessageKind::Error);
        return false;
    } catch (...) {
    }
    try {
        checkTables(true, false);
        return true;
    } catch (...) {
        Tell(QStringLiteral("\rÉ necessário reconstruir ficheiros."), MessageKind::Warning);
        return false;
    }
}

void DataModule::rebuildFilesCommand()
{
    if (!Ask(QStringLiteral("\rConfirma reconstrução de ficheiros ?")))
        return;
    if (documentOpen_) {
        rebuildDocumentTables();
        return;
    }
    try {
        checkTables(true, true);
    } catch (const TableFailure &f) {
        Tell(f.message(), MessageKind::Error);
    }
}

std::optional<double> DataModule::coefficient(int taxYear, int year)
{
    if (!coefficients_ || !coefficients_->isOpen())
        return BuiltInCoefficient(taxYear, year);
    QSqlQuery q(coefficients_->connection());
    q.prepare(QStringLiteral("SELECT Coeficiente FROM data WHERE Exercicio = ? AND Ano = ?"));
    q.addBindValue(taxYear);
    q.addBindValue(year);
    if (q.exec() && q.next())
        return q.value(0).toDouble();
    return std::nullopt;
}

QString DataModule::householdDirFor(const QString &nif) const
{
    return ResolvePathNoCase(dataDir_, nif + QStringLiteral("/Ano2001")) + QLatin1Char('/');
}

QString DataModule::workingCopyPath() const { return pathIn(householdDir_, kWorkingCopy); }

QString DataModule::documentTableBase(const QString &documentFileName)
{
    if (documentFileName.compare(QLatin1String("Definitivo.IRS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Definitivo");
    const QString name = QFileInfo(documentFileName).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

ConversionResult DataModule::openDocument(const QString &fileName)
{
    closeDocument();
    // Temporaries of a save that was cut short (a crash, a power cut) are the program's own; they go now.
    RemoveSaveLeftovers(householdDir_);
    QFile::remove(workingCopyPath());
    const QString working = householdDir_ + kWorkingCopy;
    const QString existing = FindEntryNoCase(householdDir_, fileName);
    QString error;
    QByteArray bytes; // the source's; a new document's working copy starts empty
    if (!existing.isEmpty()) {
        if (ReadDocumentFile(householdDir_ + existing, &bytes, &error) != DocumentRead::Ok)
            throw DocumentError(error);
    } else {
        IniFile source;
        source.setFileName(householdDir_ + fileName.toLower());
        source.writeString(QStringLiteral("Criacao"), QStringLiteral("Data"), CreationDateText(QDate::currentDate()));
        if (!source.flush(true))
            throw DocumentError(source.errorText());
    }
    // The working copy is the source as the document writes it: written once, straight from the source's
    // bytes (not copied first and read back). It is scratch: the source stays untouched until a save copies
    // the working copy over it through a synced write, and a working copy left by a crash is deleted unread
    // by the next open, so syncing it would buy nothing.
    const bool parsed = document_.parse(bytes);
    document_.setFileName(working);
    document_.setScratch(true);
    if (!parsed || !document_.flush(true)) {
        const QString why = parsed ? document_.errorText() : working + QStringLiteral(": ") + document_.errorText();
        document_ = IniFile();
        throw DocumentError(why);
    }
    documentOpen_ = true;
    documentFileName_ = fileName;
    openDocumentTables(fileName); // tables take the name as the caller spells it, whatever the file's case
    return ConvertDocument(document_);
}

void DataModule::closeDocument()
{
    if (documentOpen_)
        document_.flush();
    document_ = IniFile();
    documentOpen_ = false;
    documentFileName_.clear();
    closeDocumentTables();
}

bool DataModule::flushDocument() { return !documentOpen_ || document_.flush(); }

void DataModule::deleteWorkingCopy()
{
    if (!householdDir_.isEmpty())
        QFile::remove(workingCopyPath());
}

void DataModule::createHouseholdFile(const QString &nif)
{
    closeDocument();
    householdDir_ = householdDirFor(nif);
    QDir().mkpath(householdDir_);
    IniFile doc;
    doc.setFileName(pathIn(householdDir_, QStringLiteral("Definitivo.IRS")));
    doc.writeString(QStringLiteral("Criacao"), QStringLiteral("Data"), CreationDateText(QDate::currentDate()));
    doc.flush(true);
}

void DataModule::openDocumentTables(const QString &documentFileName)
{
    closeDocumentTables();
    memAnxF_.clear();
    const QString base = documentTableBase(documentFileName);
    annexF_ = std::make_unique<Table>(householdDir_, TableDefs::AnnexFProperties(base));
    capitalGains_ = std::make_unique<Table>(householdDir_, TableDefs::CapitalGainsMap(base));
    depreciation_ = std::make_unique<Table>(householdDir_, TableDefs::DepreciationMap(base));
    auto ensureOrRebuild = [](Table &t) {
        try {
            EnsureTable(t, false);
        } catch (...) {
            EnsureTable(t, true);
        }
    };
    EnsureTableAsDeclared(*annexF_); // made anew only when it is not exactly as declared
    ensureOrRebuild(*capitalGains_);
    ensureOrRebuild(*depreciation_);
    // The maps were opened just now and hold no change in progress: their files are copied as they stand,
    // without the closing and reopening a snapshot taken later needs.
    copyMapFiles(true);
    loadMemAnxF();
}

void DataModule::closeDocumentTables()
{
    annexF_.reset();
    capitalGains_.reset();
    depreciation_.reset();
}

void DataModule::rebuildDocumentTables()
{
    for (Table *t : {depreciation_.get(), capitalGains_.get(), annexF_.get()}) {
        if (!t)
            continue;
        try {
            EnsureTable(*t, true);
        } catch (...) {
            // failures of this rebuild are ignored
        }
    }
}

bool DataModule::copyMapFiles(bool toSnapshot)
{
    bool ok = true;
    for (Table *t : {capitalGains_.get(), depreciation_.get()}) {
        if (!t)
            continue;
        const QString dat = t->filePath();
        const QString idx = t->indexFilePath();
        const QString bak = pathIn(householdDir_, withExtension(QFileInfo(dat).fileName(), QStringLiteral(".BAK")));
        const QString idk = pathIn(householdDir_, withExtension(QFileInfo(dat).fileName(), QStringLiteral(".IDK")));
        if (toSnapshot) {
            if (QFileInfo::exists(dat))
                ok = CopyFileOver(dat, bak, true) && ok;
            if (QFileInfo::exists(idx))
                ok = CopyFileOver(idx, idk, true) && ok;
        } else {
            if (QFileInfo::exists(bak))
                ok = CopyFileOver(bak, dat) && ok;
            if (QFileInfo::exists(idk))
                ok = CopyFileOver(idk, idx) && ok;
        }
    }
    return ok;
}

namespace {

// Closes both maps for a file-level operation and reopens them afterwards when they were open.
class MapsClosed {
public:
    MapsClosed(Table *a, Table *b) : a_(a), b_(b), wasOpen_((a && a->isOpen()) || (b && b->isOpen()))
    {
        if (wasOpen_) {
            if (a_) a_->close();
            if (b_) b_->close();
        }
    }
    ~MapsClosed() { reopen(); }
    void reopen()
    {
        if (!wasOpen_)
            return;
        wasOpen_ = false;
        for (Table *t : {a_, b_})
            if (t)
                try { t->open(); } catch (const EngineError &) {}
    }
    void setTables(Table *a, Table *b) { a_ = a; b_ = b; }
    bool wasOpen() const { return wasOpen_; }

private:
    Table *a_, *b_;
    bool wasOpen_;
};

} // namespace

bool DataModule::snapshotMaps()
{
    MapsClosed closed(capitalGains_.get(), depreciation_.get());
    return copyMapFiles(true);
}

bool DataModule::revertMaps()
{
    MapsClosed closed(capitalGains_.get(), depreciation_.get());
    return copyMapFiles(false);
}

bool DataModule::saveMapsAs(const QString &name)
{
    if (!capitalGains_ || !depreciation_)
        return true;
    MapsClosed closed(capitalGains_.get(), depreciation_.get());
    for (Table *t : {capitalGains_.get(), depreciation_.get()}) {
        const QString suffix = t == capitalGains_.get() ? QStringLiteral("-MV") : QStringLiteral("-RA");
        if (!CopyFileOver(t->filePath(), householdDir_ + name + suffix + QStringLiteral(".DAT")))
            return false; // the open maps stay the current document's
        if (QFileInfo::exists(t->indexFilePath())
            && !CopyFileOver(t->indexFilePath(), householdDir_ + name + suffix + QStringLiteral(".IDX")))
            return false;
    }
    bool ok = copyMapFiles(false); // the current maps go back to their snapshot
    if (closed.wasOpen()) {
        capitalGains_->setDef(TableDefs::CapitalGainsMap(name));
        depreciation_->setDef(TableDefs::DepreciationMap(name));
    }
    return copyMapFiles(true) && ok;
}

void DataModule::loadMemAnxF()
{
    memAnxF_.clear();
    if (!annexF_ || !annexF_->isOpen())
        return;
    for (const QVariantMap &row : annexF_->rows()) {
        QVector<QVariant> values;
        for (const FieldDef &f : memAnxF_.fields) {
            QVariant v = row.value(f.name);
            if (f.name == QLatin1String("Contit"))
                v = int(v.toDouble());
            values << v;
        }
        memAnxF_.appendRow(values);
    }
}

void DataModule::saveMemAnxF()
{
    if (!annexF_ || !annexF_->isOpen())
        return;
    QSqlDatabase db = annexF_->connection();
    db.transaction();
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM data"));
    for (const auto &row : memAnxF_.rows) {
        QVariantMap values;
        for (int i = 0; i < memAnxF_.fields.size(); ++i)
            values.insert(memAnxF_.fields[i].name, row.value(i));
        annexF_->insert(values);
    }
    db.commit();
}

void DataModule::writeAnnexFTable(const QString &name)
{
    if (annexF_)
        annexF_->close();
    else
        annexF_ = std::make_unique<Table>(householdDir_, TableDefs::AnnexFProperties(name));
    annexF_->setDef(TableDefs::AnnexFProperties(name));
    if (QFileInfo::exists(annexF_->filePath()))
        annexF_->remove();
    EnsureTable(*annexF_, true);
    if (!memAnxF_.rows.isEmpty())
        saveMemAnxF();
}

bool DataModule::saveWorkingCopyAs(const QString &fileName)
{
    if (!flushDocument())
        return false; // the working copy on disk is not what the user sees: never copy it over a document
    const QString working = workingCopyPath();
    if (householdDir_.isEmpty() || !QFileInfo::exists(working))
        return false;
    return CopyFileOver(working, pathIn(householdDir_, fileName));
}

bool DataModule::mapsBelongTo(const QString &name) const
{
    if (!capitalGains_)
        return false;
    const QString current = QFileInfo(capitalGains_->filePath()).fileName();
    return current.compare(name + QStringLiteral("-MV.DAT"), Qt::CaseInsensitive) == 0;
}

void DataModule::deleteMapSnapshots()
{
    for (Table *t : {capitalGains_.get(), depreciation_.get()}) {
        if (!t)
            continue;
        const QString dat = QFileInfo(t->filePath()).fileName();
        for (const QString &ext : {QStringLiteral(".BAK"), QStringLiteral(".IDK")})
            QFile::remove(pathIn(householdDir_, withExtension(dat, ext)));
    }
}

} // namespace tav
