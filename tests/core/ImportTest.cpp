// The imports of the previous year's data: the other program's exchange file and the previous edition's
// households, through the core and through tavessa-cli.
#include "TestSupport.h"

#include "app/MessageService.h"
#include "document/CasePath.h"
#include "document/IniFile.h"
#include "document/SafeFile.h"
#include "households/ExchangeImport.h"
#include "households/Households.h"
#include "households/PreviousImport.h"
#include "store/DataModule.h"
#include "store/TableDefs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace tav;
using tav::test::MakeNif;

namespace {

// One exchange record built field by field at the offsets the other program writes.
class RecordBuilder {
public:
    // Every byte starts as a space, so a field the test leaves alone holds only blanks, and the
    // record has ExchangeRecordSize bytes before any call.
    RecordBuilder() : bytes_(int(ExchangeRecordSize), ' ') {}
    // Overwrites exactly value.size() bytes from offset, with no padding and no cut to the field's
    // width. A value longer than its field runs into the next one, and a shorter one leaves the
    // rest of the field blank. Returns the builder so calls chain.
    RecordBuilder &text(int offset, const QByteArray &value)
    {
        bytes_.replace(offset, value.size(), value);
        return *this;
    }
    // Stores the raw byte value, not its digit: byte(51, 2) puts code 2 at offset 51, while
    // text(51, "2") would put code 50 there.
    RecordBuilder &byte(int offset, int value)
    {
        bytes_[offset] = char(value);
        return *this;
    }
    // A household: NIF at 260, name at 205, civil status byte 2 (married).
    static RecordBuilder household(const QString &nif, const QByteArray &name)
    {
        RecordBuilder r;
        r.text(260, nif.toLatin1()).text(205, name).byte(51, 2);
        return r;
    }
    // The reference lives only as long as the builder. The tests call it on temporaries inside a
    // braced list, where each QByteArray is copied into the vector before the temporary goes away.
    const QByteArray &bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Lists every file under dir and its subfolders, hidden ones included, as paths relative to dir.
// The list is sorted so that two snapshots compare equal whatever order the iterator used; tests
// take one before an import and one after to see exactly which files were added.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The fields are built in the order written: the workspace, then the scripted messages, then the
// guard that takes their address, then the data module, then the households object that takes the
// data module by reference. Each test gets a fresh set.
class ImportTest : public ::testing::Test {
protected:
    test::TestWorkspace workspace;
    ScriptedMessages messages;
    MessageServiceGuard guard{&messages};
    DataModule data;
    Households households{data};

    // The startup check may itself show messages, so the queue is cleared last and each test
    // counts only what the import shows.
    void SetUp() override
    {
        data.openDatabases(workspace.dataDir());
        ASSERT_TRUE(data.startupTableCheck());
        messages.clear();
    }
    // An empty hook clears any save fault a test injected, so it cannot reach the next test.
    void TearDown() override { SetSaveFaultHook({}); }

    QString dataDir() const { return workspace.dataDir(); }
    // Relative to the workspace root, not to the data directory, so paths built here can name
    // places beside the data directory.
    QString path(const QString &relative) const { return workspace.path() + QLatin1Char('/') + relative; }

    // Always the same file name in the workspace, opened WriteOnly so each call truncates it.
    // Records are joined with no separator and the tail follows them. The file is closed when f
    // goes out of scope at return, before the import reads it. EXPECT is used because ASSERT
    // cannot appear in a function that returns a value.
    QString writeExchange(const QVector<QByteArray> &records, const QByteArray &tail = QByteArray())
    {
        const QString file = path(QStringLiteral("Agregado.2000"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QByteArray &r : records)
            f.write(r);
        f.write(tail);
        return file;
    }
    // The document the exchange import writes into the household's folder as data.householdDirFor
    // gives it; TaxpayerNumbersThatLeaveTheDataDirectoryWriteNothing shows that folder is
    // data/<number>/Ano2001/.
    IniFile exchangeDocument(const QString &nif) const
    {
        return IniFile(data.householdDirFor(nif) + ExchangeDocumentName());
    }
};

// Sets through the builder every field the parser reads, then checks the full list of keys and
// values it returns.
TEST(ExchangeRecordTest, FieldsAtTheirOffsets)
{
    // The name is given as Latin-1 bytes and must come back as "João Conceição". The same text
    // must also appear as Nome_SujA, and the number as NFC_A.
    RecordBuilder r = RecordBuilder::household(QStringLiteral("123456789"), "Jo\xe3o Concei\xe7\xe3o");
    // Literals such as "Pra\xe7" "a" are split because a hex escape keeps taking hex digits, so
    // "\xe7a" would be read as one escape. byte(51, 0) overwrites the civil status byte that
    // household() had set to 2.
    r.text(4, "Lisboa 3").text(19, "1234").text(26, "3085").text(30, "003500000000123456789")
        .byte(51, 0).byte(55, 2).byte(57, 1)
        .text(59, "Rua da Pra\xe7" "a").text(99, "2 Esq").text(108, "Set\xfa" "bal").text(128, "2900").text(132, "123 ")
        .text(135, "SET\xda" "BAL").text(195, "265000000")
        .byte(269, 1).byte(271, 2)
        .text(299, "Maria").text(354, "987654321").byte(363, 3).byte(365, 0)
        .text(393, "Filho C").text(448, "111111111").byte(457, 0).byte(459, 4)
        .text(487, "Filho D").text(542, "222222222")
        .text(581, "Filho E").text(636, "333333333").byte(645, 1).byte(647, 1)
        .text(679, "444444444").text(688, "555555555").text(697, "666666666").text(706, "777777777")
        .text(2864, "Representante").text(2964, "888888888").text(2984, "Rep Estrangeiro").text(3184, "999999999");
    const ExchangeRecord rec = ParseExchangeRecord(r.bytes());
    EXPECT_EQ(rec.nif, QStringLiteral("123456789"));
    EXPECT_EQ(rec.name, QStringLiteral("João Conceição"));
    QMap<QString, QString> got;
    // Numeric values are turned into text so numbers and texts compare in one map.
    for (const ExchangeValue &v : rec.values)
        got.insert(v.key, v.isNumber ? QString::number(v.number) : v.text);
    // Each value traces a rule of the parser. Civil status is the byte minus one: 0 gives -1 here,
    // and 2 gives 1 and 1 gives 0 in the next test. A disability is the sum of its two bytes: 1 +
    // 2 = 3 for the first subject, 0 + 4 = 4 for C, 1 + 1 = 2 for E. The postal code joins its two
    // parts without the trailing blank, so "2900" and "123 " give "2900123".
    const QMap<QString, QString> expected = {
        {"ConcRepFin", "Lisboa 3"}, {"BFiscRepFin", "1234"}, {"CodRepFin", "3085"}, {"NIB", "003500000000123456789"},
        {"EstCivil", "-1"}, {"DepsSemRendNaoDefs", "2"}, {"DepsSemRendDefs", "1"}, {"Rua", "Rua da Praça"},
        {"N_Andar", "2 Esq"}, {"Localidade", "Setúbal"}, {"CPostal", "2900123"}, {"CPLocal", "SETÚBAL"},
        {"Telefone", "265000000"}, {"Nome_SujA", "João Conceição"}, {"NFC_A", "123456789"}, {"Deficiente", "3"},
        {"Nome_B", "Maria"}, {"NFC_B", "987654321"}, {"Deficiente_B", "3"}, {"Nome_C", "Filho C"}, {"NFC_C", "111111111"},
        {"Deficiente_C", "4"}, {"Nome_D", "Filho D"}, {"NFC_D", "222222222"}, {"Deficiente_D", "64"},
        {"Nome_E", "Filho E"}, {"NFC_E", "333333333"}, {"Deficiente_E", "2"}, {"AscNFC1", "444444444"},
        {"AscNFC2", "555555555"}, {"AscNFC3", "666666666"}, {"AscNFC4", "777777777"}, {"Nome_Rep", "Representante"},
        {"NFC_Rep", "888888888"}, {"Nome_RepEstr", "Rep Estrangeiro"}, {"NFC_RepEstr", "999999999"}};
    // Blanks are bytes of code 32: the disability bytes of subject D were left blank (32 + 32).
    EXPECT_EQ(got, expected);
    // QMap::insert keeps only the last value of a repeated key, so this size check is what catches
    // the parser emitting one key twice.
    EXPECT_EQ(rec.values.size(), expected.size());
}

// Four records: a new household, one with no number, one whose number is already a household, and
// a second new one with civil status byte 1.
TEST_F(ImportTest, ImportsEveryRecordAsASimulation)
{
    const QString a = MakeNif(11111111), b = MakeNif(22222222), existing = MakeNif(33333333);
    // The existing household is created before the import so that its record must be reported as
    // skipped, not replaced.
    ASSERT_EQ(households.create(existing, QStringLiteral("Já cá estava")), HouseholdProblem::None);
    const QString file = writeExchange({RecordBuilder::household(a, "Jos\xe9 Ant\xf3nio").bytes(),
                                        RecordBuilder::household(QString(), "Sem n\xfamero").bytes(),
                                        RecordBuilder::household(existing, "Outro").bytes(),
                                        RecordBuilder::household(b, "Beatriz").byte(51, 1).bytes()});
    // Every question gets YesToAll, so after the first answer the import asks no more.
    messages.setDefault(MessageButton::YesToAll);
    ExchangeOptions options;
    // Written out as DomFiscal in each imported document, as checked below.
    options.domicile = 2;
    QStringList lines;
    options.report = [&](const HouseholdOutcome &o) { lines << OutcomeLine(o); };
    const ImportSummary summary = ImportExchangeFile(data, file, options);

    // The record with no number adds to no count and to no report line, and ok() still holds.
    EXPECT_EQ(summary.imported, 2);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_TRUE(summary.ok());
    // One question (answered Yes to all), then the error of the existing household.
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, ExchangeTexts::question(a, QStringLiteral("José António")));
    EXPECT_EQ(messages.shown()[1].text, ExchangeTexts::alreadyExists(existing, QStringLiteral("Outro")));
    EXPECT_EQ(lines, QStringList({a + "\tJosé António\timportado", existing + "\tOutro\tignorado: Agregado já existe",
                                  b + "\tBeatriz\timportado"}));

    const IniFile doc = exchangeDocument(a);
    EXPECT_EQ(doc.readString("Agregado", "Nome_SujA"), QStringLiteral("José António"));
    // Ano is "2000", the same as the exchange file's extension, while the household's folder is
    // the Ano2001 one.
    EXPECT_EQ(doc.readString("Agregado", "Ano"), QStringLiteral("2000"));
    EXPECT_TRUE(doc.readBool("Agregado", "DadosAgreg"));
    EXPECT_EQ(doc.readInteger("Agregado", "EstCivil"), 1);
    EXPECT_EQ(doc.readInteger("Agregado", "DomFiscal"), 2);
    // The exchange import does not write Versao; the previous-edition import drops it too, as
    // AllHouseholdsTakeTheGeneralInformation checks.
    EXPECT_FALSE(doc.valueExists("Agregado", "Versao"));
    // Stored in Windows-1252.
    QFile raw(doc.fileName());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Windows-1252 keeps é and ó as the single bytes E9 and F3, and lines end in CR LF, so the raw
    // file must hold the same escapes that built the record.
    EXPECT_TRUE(raw.readAll().contains("Nome_SujA=Jos\xe9 Ant\xf3nio\r\n"));

    const auto row = households.find(a);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, QStringLiteral("José António"));
    // A simulation imported from the exchange file starts as not finished.
    EXPECT_FALSE(row->finished);
    // b's civil status byte 1 gives 0, against 1 for a's byte 2.
    EXPECT_EQ(exchangeDocument(b).readInteger("Agregado", "EstCivil"), 0);
    // The skipped household gets no exchange document written into its folder.
    EXPECT_FALSE(QFileInfo::exists(data.householdDirFor(existing) + ExchangeDocumentName()));
}

// Answers are used one question at a time, in the order scripted: a is refused, b is imported, and
// c's Cancel ends the import, so three questions are shown.
TEST_F(ImportTest, ExchangeQuestionsPerRecord)
{
    const QString a = MakeNif(11111111), b = MakeNif(22222222), c = MakeNif(44444444);
    const QString file = writeExchange({RecordBuilder::household(a, "A").bytes(), RecordBuilder::household(b, "B").bytes(),
                                        RecordBuilder::household(c, "C").bytes()});
    // No skips the record, Yes imports it and asks again, Cancel ends the import.
    messages.answer(MessageButton::No);
    messages.answer(MessageButton::Yes);
    messages.answer(MessageButton::Cancel);
    const ImportSummary summary = ImportExchangeFile(data, file, ExchangeOptions());
    EXPECT_EQ(messages.shown().size(), 3u);
    EXPECT_TRUE(summary.cancelled);
    EXPECT_FALSE(households.find(a));
    EXPECT_TRUE(households.find(b));
    EXPECT_FALSE(households.find(c));
    // A refused record leaves no folder in the data directory, not just no row.
    EXPECT_FALSE(QFileInfo::exists(dataDir() + a));
}

// Another copy of the program reading the list while a question waits for its answer.
class ListReaderMessages : public ScriptedMessages {
public:
    explicit ListReaderMessages(const QString &listFile) : listFile_(listFile) {}
    // Each time a question is shown, opens its own SQLite connection on the list file, counts the
    // rows, inserts a row, and then passes the question to the scripted answers. A failed count is
    // recorded as -1 and a failed insert as false, so the test sees whether the list was free
    // while the question waited.
    MessageButton show(const MessageRequest &request) override
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other-copy");
            db.setDatabaseName(listFile_);
            db.open();
            QSqlQuery q(db);
            rowsSeen.push_back(q.exec("SELECT COUNT(*) FROM data") && q.next() ? q.value(0).toInt() : -1);
            // Ends the read statement before the insert runs on the same connection.
            q.finish();
            QSqlQuery insert(db);
            // The inserted number is X followed by the count of questions seen so far, so each
            // insert uses a different Num_Cont.
            insertsDone.push_back(insert.exec("INSERT INTO data (Num_Cont, Nome, Concluido) VALUES ('X" + QString::number(rowsSeen.size()) + "', 'Outro', 0)"));
            db.close();
        }
        QSqlDatabase::removeDatabase("other-copy");
        return ScriptedMessages::show(request);
    }
    // One entry per question, in order: the rows counted, or -1 if the query failed.
    std::vector<int> rowsSeen;
    std::vector<bool> insertsDone;

private:
    QString listFile_;
};

TEST_F(ImportTest, QuestionsWaitWithTheListFree)
{
    const QString a = MakeNif(11111111), b = MakeNif(22222222);
    const QString file = writeExchange({RecordBuilder::household(a, "A").bytes(), RecordBuilder::household(b, "B").bytes()});
    ListReaderMessages other(data.households().filePath());
    MessageServiceGuard otherGuard(&other);
    other.setDefault(MessageButton::Yes);
    const ImportSummary summary = ImportExchangeFile(data, file, ExchangeOptions());
    EXPECT_EQ(summary.imported, 2);
    // At the second question the first household is in the list for everyone, and others can write to it.
    EXPECT_EQ(other.rowsSeen, std::vector<int>({0, 2}));
    EXPECT_EQ(other.insertsDone, std::vector<bool>({true, true}));
}

// Each case leaves the file at a size that is not a whole number of records, and the import must
// refuse it before writing anything.
TEST_F(ImportTest, ExchangeFileOfWrongSizeIsRefusedBeforeAnything)
{
    struct Case {
        const char *what;
        int extraBytes;
    };
    const Case cases[] = {{"one byte more", 1}, {"one byte short", -1}, {"half a record", -1621}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        QByteArray first = RecordBuilder::household(MakeNif(11111111), "A").bytes();
        QByteArray second = RecordBuilder::household(MakeNif(22222222), "B").bytes();
        // Positive values lengthen the second record; negative ones chop that many bytes off its
        // end.
        if (c.extraBytes > 0)
            second.append(QByteArray(c.extraBytes, 'x'));
        else
            second.chop(-c.extraBytes);
        const QString file = writeExchange({first, second});
        EXPECT_EQ(CheckExchangeFile(file), ExchangeFileCheck::WrongStructure);
        // The snapshot is taken after the file check, so the comparison shows that the import
        // itself added no file.
        const QStringList before = filesUnder(dataDir());
        const ImportSummary summary = ImportExchangeFile(data, file, ExchangeOptions());
        EXPECT_TRUE(summary.refused);
        // The only message shown is the invalid-file text; no question is asked before it.
        EXPECT_EQ(messages.texts(), QStringList({ExchangeTexts::invalidFile()}));
        EXPECT_EQ(filesUnder(dataDir()), before);
        EXPECT_TRUE(households.rows(HouseholdOrder::ByNif).isEmpty());
    }
    messages.clear();
    // A missing file gives the cannot-open text with its path, not the invalid-file text.
    ImportExchangeFile(data, path(QStringLiteral("nao-existe.2000")), ExchangeOptions());
    EXPECT_EQ(messages.texts(), QStringList({ExchangeTexts::cannotOpen(path(QStringLiteral("nao-existe.2000")))}));
    // A folder passed as the file is also judged WrongStructure.
    EXPECT_EQ(CheckExchangeFile(workspace.path()), ExchangeFileCheck::WrongStructure); // a folder
}

TEST_F(ImportTest, TaxpayerNumbersThatLeaveTheDataDirectoryWriteNothing)
{
    // "a\x01" "b" is split so the escape ends after 01. The eight entries cover parent steps, both
    // kinds of slash, a drive prefix, an absolute path, a wildcard and a control character.
    const QByteArray hostile[] = {"../../x", "..", "a/b", "..\\evil", "C:evil", "/tmp/x", "ab*cd", "a\x01" "b"};
    QVector<QByteArray> records;
    // Built with the default builder, so only the number and the name are set; the civil status
    // byte stays blank.
    for (const QByteArray &nif : hostile)
        records.push_back(RecordBuilder().text(260, nif).text(205, "Intruso").bytes());
    const QString good = MakeNif(55555555);
    records.push_back(RecordBuilder::household(good, "Bom").bytes());
    const QString file = writeExchange(records);
    // Made before the snapshot, so a file written into this folder would show up as added.
    QDir().mkpath(path(QStringLiteral("fora")));
    messages.setDefault(MessageButton::YesToAll);
    // The snapshot covers the whole workspace, not only the data directory, so a write beside the
    // data directory would be seen too.
    const QStringList outsideBefore = filesUnder(workspace.path());

    ExchangeOptions options;
    const ImportSummary summary = ImportExchangeFile(data, file, options);
    // Each bad number counts as failed, not skipped, which makes ok() false even though one
    // household was imported.
    EXPECT_EQ(summary.failed, int(std::size(hostile)));
    EXPECT_EQ(summary.imported, 1);
    EXPECT_FALSE(summary.ok());
    for (const MessageRequest &m : messages.shown()) {
        if (m.kind == MessageKind::Error) {
            // Only error messages are checked here; the question shown before the import is not.
            EXPECT_TRUE(m.text.endsWith(QStringLiteral("Número de contribuinte inválido."))) << m.text.toStdString();
        }
    }
    // Only the good household's document and the tables' own files were added, all inside the data directory.
    QStringList added;
    for (const QString &f : filesUnder(workspace.path()))
        if (!outsideBefore.contains(f))
            added << f;
    EXPECT_EQ(added, QStringList({QStringLiteral("data/") + good + "/Ano2001/" + ExchangeDocumentName()}));
    EXPECT_EQ(households.rows(HouseholdOrder::ByNif).size(), 1);
}

// Numbers that name the program's own folders, or a folder another number names already (case), would mix
// households: the first are refused, the second is the household that is already there.
TEST_F(ImportTest, NumbersNamingTheProgramsFoldersOrAnotherHouseholdsFolder)
{
    // Both spellings of each folder name are tried, matching the check of numbers against folders
    // in either letter case.
    const QByteArray own[] = {"Comuns", "COMUNS", ".locks", ".LOCKS", "Ano2001", "ano2001"};
    QVector<QByteArray> records;
    for (const QByteArray &nif : own)
        records.push_back(RecordBuilder().text(260, nif).text(205, "Intruso").bytes());
    // These two numbers differ only in letter case: the first is imported, and the second is
    // reported as already existing.
    records.push_back(RecordBuilder().text(260, "AbcdeFghi").text(205, "Primeiro").bytes());
    records.push_back(RecordBuilder().text(260, "ABCDEFGHI").text(205, "Segundo").bytes());
    messages.setDefault(MessageButton::YesToAll);
    QStringList lines;
    ExchangeOptions options;
    options.report = [&lines](const HouseholdOutcome &o) { lines << OutcomeLine(o); };
    const ImportSummary summary = ImportExchangeFile(data, writeExchange(records), options);
    // If the count is wrong, the report lines are printed to show which records failed.
    EXPECT_EQ(summary.failed, int(std::size(own))) << lines.join('\n').toStdString();
    EXPECT_EQ(summary.imported, 1);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_EQ(lines.last(), "ABCDEFGHI\tSegundo\tignorado: Agregado já existe");
    EXPECT_EQ(households.rows(HouseholdOrder::ByNif).size(), 1);
    // Looking the folder up with the all-lowercase spelling still finds the first household's
    // document, and "Segundo" did not replace its name.
    EXPECT_EQ(IniFile(data.householdDirFor("abcdefghi") + ExchangeDocumentName()).readString("Agregado", "Nome_SujA"), "Primeiro");
    // No household folder was made inside the program's own Comuns folder.
    EXPECT_TRUE(QDir(dataDir() + "Comuns").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // The same rules hold for a household typed in by hand: a folder name is refused as
    // incomplete, and the other letter case of an existing number as a duplicate.
    EXPECT_EQ(households.checkNew("COMUNS", "X"), HouseholdProblem::NifIncomplete);
    EXPECT_EQ(households.checkNew("ABCDEFGHI", "X"), HouseholdProblem::DuplicateNif);
}

TEST_F(ImportTest, ControlCharactersInTextsAddNoKeysOrSections)
{
    const QString nif = MakeNif(66666666);
    // The explicit length 22 keeps the NUL and the Z after it, which a plain const char* would cut
    // off. Each control character must become one space, so CR LF turns into two spaces and the
    // NUL into one, giving "Ana  [Hack]  NFC_A=1 Z".
    const QString file = writeExchange({RecordBuilder::household(nif, QByteArray("Ana\r\n[Hack]\r\nNFC_A=1\0Z", 22))
                                            .text(59, "Rua\rX=1\nY")
                                            .bytes()});
    messages.setDefault(MessageButton::YesToAll);
    EXPECT_EQ(ImportExchangeFile(data, file, ExchangeOptions()).imported, 1);
    const IniFile doc = exchangeDocument(nif);
    // Nothing in the name or the street opened a new section or key, and NFC_A still holds the
    // real number.
    EXPECT_EQ(doc.sectionNames(), QStringList({QStringLiteral("Agregado")}));
    EXPECT_EQ(doc.readString("Agregado", "NFC_A"), nif);
    EXPECT_FALSE(doc.valueExists("Agregado", "X"));
    EXPECT_EQ(doc.readString("Agregado", "Rua"), QStringLiteral("Rua X=1 Y"));
    EXPECT_EQ(households.find(nif)->name, QStringLiteral("Ana  [Hack]  NFC_A=1 Z"));
}

TEST_F(ImportTest, AFailedWriteLeavesNoPartOfTheHousehold)
{
    const QString nif = MakeNif(77777777);
    const QString file = writeExchange({RecordBuilder::household(nif, "Falha").bytes()});
    // The hook returns an errno for the step it should fail and 0 for every other step; here only
    // the rename of a saved file fails, with ENOSPC.
    SetSaveFaultHook([](SaveStep step, const QString &) { return step == SaveStep::Rename ? ENOSPC : 0; });
    messages.setDefault(MessageButton::YesToAll);
    const ImportSummary summary = ImportExchangeFile(data, file, ExchangeOptions());
    EXPECT_EQ(summary.failed, 1);
    // After the failed rename neither the household's folder nor its row remains, and the last
    // message names the household that could not be written.
    EXPECT_FALSE(QFileInfo::exists(dataDir() + nif));
    EXPECT_FALSE(households.find(nif));
    EXPECT_EQ(messages.texts().last(), ExchangeTexts::cannotWrite(nif, QStringLiteral("Falha")));
}

// The previous edition's data directory: its list and household folders.
class PreviousImportTest : public ImportTest {
protected:
    // The trailing slash lets file names be appended directly, as in prev() + "IRSLista.dat".
    QString prev() const { return path(QStringLiteral("quilmar/")); }

    // The base SetUp runs first, so the data directory is open before the previous edition's
    // folder is made.
    void SetUp() override
    {
        ImportTest::SetUp();
        QDir().mkpath(prev());
    }
    // Builds the list with the households table layout under the name IRSLista, each row marked
    // Concluido, then renames its extension to upper case. The import therefore has to find the
    // list under a different extension case from the one Table writes.
    void writeList(const QVector<PreviousListRow> &rows)
    {
        TableDef def = TableDefs::Households();
        def.name = QStringLiteral("IRSLista");
        Table t(prev(), def);
        t.createEmpty();
        t.open();
        for (const PreviousListRow &r : rows)
            t.insert({{"Num_Cont", r.nif}, {"Nome", r.name}, {"Concluido", true}});
        t.close();
        QFile::rename(prev() + "IRSLista.dat", prev() + "IRSLista.DAT");
    }
    // Writes keys the import keeps (Nome_SujA, Rua, EstCivil, Deficiente_C), one it drops
    // (Versao), a section C it does not carry over, and the sections CB, DB and DB-C1. The tests
    // show CB's CAE arriving as BB and DB-C1 arriving as BB-C1.
    void writeDocument(const QString &file, const QString &name)
    {
        QDir().mkpath(QFileInfo(file).path());
        IniFile doc;
        doc.setFileName(file);
        doc.writeString("Agregado", "Nome_SujA", name);
        doc.writeString("Agregado", "Rua", "Rua Velha");
        doc.writeString("Agregado", "EstCivil", "1");
        doc.writeString("Agregado", "Deficiente_C", "60");
        doc.writeString("Agregado", "Versao", "9");
        doc.writeString("C", "Outra", "1");
        doc.writeString("CB", "CAE", "12345");
        doc.writeString("DB", "CAE", "99999");
        doc.writeString("DB-C1", "LocEstab", "Porto");
        // Because the helper returns void, a failed ASSERT returns only from the helper: the test
        // is marked failed, but the caller carries on.
        ASSERT_TRUE(doc.flush(true));
    }
    // Creates the property table named after the document's base name, with one row per rent, then
    // changes its extension to ".Dat" so the import must match it whatever the case.
    void writeProperties(const QString &dir, const QString &base, const QVector<double> &rents)
    {
        Table t(dir, TableDefs::AnnexFProperties(base));
        t.createEmpty();
        t.open();
        for (double rent : rents)
            t.insert({{"Artigo", "123"}, {"Tipo", "U"}, {"Renda", rent}, {"Sujeito", "A"}});
        t.close();
        QFile::rename(dir + base + "-AnxF.dat", dir + base + "-AnxF.Dat");
    }
    // Reads back the rent of every row in the order the table returns them, so tests can check
    // what was copied.
    QVector<double> rents(const QString &dir, const QString &base)
    {
        Table t(dir, TableDefs::AnnexFProperties(base));
        t.open();
        QVector<double> out;
        for (const QVariantMap &row : t.rows(QStringLiteral("")))
            out << row.value("Renda").toDouble();
        return out;
    }
    // Three households: a has the definitive return, a simulation and a property table with rents; b has a
    // simulation only; c has nothing.
    QString a = MakeNif(10000001), b = MakeNif(10000002), c = MakeNif(10000003);
    void writeOffice()
    {
        writeList({{a, "Ana"}, {b, "Bruno"}, {c, "Carla"}});
        writeDocument(prev() + a + "/Definitivo.IRS", "Ana");
        writeDocument(prev() + a + "/Sim1.smu", "Ana simulada");
        writeProperties(prev() + a + "/", "Definitivo", {500, 250.5});
        writeDocument(prev() + b + "/Plano.SMU", "Bruno");
        QDir().mkpath(prev() + c);
    }
    // The report lambda captures the pointer by value and appends only when a list was given;
    // allHouseholds is always set here.
    ImportSummary runAll(bool general, bool properties, QStringList *lines = nullptr)
    {
        PreviousImportOptions o;
        o.allHouseholds = true;
        o.generalInfo = general;
        o.properties = properties;
        o.report = [lines](const HouseholdOutcome &out) {
            if (lines)
                *lines << OutcomeLine(out);
        };
        return ImportPrevious(data, prev(), o);
    }
};

TEST_F(PreviousImportTest, AllHouseholdsTakeTheGeneralInformation)
{
    writeOffice();
    EXPECT_EQ(ReadPreviousList(prev()).size(), 3);
    QStringList lines;
    const ImportSummary summary = runAll(true, false, &lines);
    // a and b are imported. c has only an empty folder, so it is skipped and the no-data message
    // is shown once.
    EXPECT_EQ(summary.imported, 2);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_EQ(messages.texts(), QStringList({PreviousTexts::noData()}));
    EXPECT_EQ(lines.last(), c + "\tCarla\tignorado: sem dados para importar");

    // Only the definitive return of a, with the keys of the general information and the first activity.
    EXPECT_EQ(ListFilesNoCase(data.householdDirFor(a), "*.*"), QStringList({"Definitivo.IRS"}));
    const IniFile doc(data.householdDirFor(a) + "Definitivo.IRS");
    // The copied document is stamped with the new year 2001.
    EXPECT_EQ(doc.readString("Agregado", "Ano"), QStringLiteral("2001"));
    EXPECT_EQ(doc.readString("Agregado", "Nome_SujA"), QStringLiteral("Ana"));
    EXPECT_EQ(doc.readString("Agregado", "Rua"), QStringLiteral("Rua Velha"));
    // Keys missing from the source are written with defaults: Obito and Deficiente_D as 0, and NIB
    // present but empty. Deficiente_C keeps its 60.
    EXPECT_EQ(doc.readString("Agregado", "Obito"), QStringLiteral("0"));
    EXPECT_EQ(doc.readString("Agregado", "Deficiente_C"), QStringLiteral("60"));
    EXPECT_EQ(doc.readString("Agregado", "Deficiente_D"), QStringLiteral("0"));
    EXPECT_EQ(doc.readString("Agregado", "NIB"), QString());
    EXPECT_TRUE(doc.valueExists("Agregado", "NIB"));
    EXPECT_FALSE(doc.valueExists("Agregado", "Versao"));
    EXPECT_EQ(doc.readString("BB", "CAE"), QStringLiteral("12345"));
    EXPECT_EQ(doc.readString("BB-C1", "LocEstab"), QStringLiteral("Porto"));
    EXPECT_FALSE(doc.sectionExists("C"));
    EXPECT_TRUE(QFileInfo::exists(data.householdDirFor(b) + "Plano.SMU"));

    EXPECT_TRUE(households.find(a));
    EXPECT_FALSE(households.find(a)->finished);
    EXPECT_TRUE(households.find(b));
    // Carla got nothing: no row pointing at a missing folder.
    EXPECT_FALSE(households.find(c));
    // The year folder is made only inside household folders, never at the top of the data
    // directory.
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "Ano2001"));
}

TEST_F(PreviousImportTest, PropertyListArrivesWithoutRents)
{
    writeOffice();
    runAll(true, true);
    const QString dir = data.householdDirFor(a);
    // Both property rows are copied with their rents set to 0, and the document is marked as
    // holding property data.
    EXPECT_EQ(rents(dir, "Definitivo"), QVector<double>({0, 0}));
    EXPECT_TRUE(IniFile(dir + "Definitivo.IRS").readBool("Prediais-Totais", "Dados"));
    EXPECT_EQ(rents(prev() + a + "/", "Definitivo"), QVector<double>({500, 250.5})); // the source is untouched
    EXPECT_TRUE(messages.texts().contains(PreviousTexts::noPropertyData())); // b has no table

    // An empty property table is copied but does not mark the document.
    writeProperties(prev() + b + "/", "Plano", {});
    // The second run finds documents already in place, so every replace question is answered
    // YesToAll.
    messages.setDefault(MessageButton::YesToAll);
    runAll(true, true);
    // An empty table is still copied, with the same name and extension case as its source.
    EXPECT_TRUE(QFileInfo::exists(data.householdDirFor(b) + "Plano-AnxF.Dat"));
    EXPECT_FALSE(IniFile(data.householdDirFor(b) + "Plano.SMU").valueExists("Prediais-Totais", "Dados"));
}

TEST_F(PreviousImportTest, PropertiesAloneNeedNoGeneralInformation)
{
    writeOffice();
    QStringList lines;
    const ImportSummary summary = runAll(false, true, &lines);
    // Only a has a property table, so only a counts as imported.
    EXPECT_EQ(summary.imported, 1);
    const QString dir = data.householdDirFor(a);
    EXPECT_EQ(rents(dir, "Definitivo"), QVector<double>({0, 0}));
    EXPECT_TRUE(IniFile(dir + "Definitivo.IRS").readBool("Prediais-Totais", "Dados"));
    // Without the general information, the document gets the property marker but no Agregado keys
    // such as Nome_SujA.
    EXPECT_FALSE(IniFile(dir + "Definitivo.IRS").valueExists("Agregado", "Nome_SujA"));
}

TEST_F(PreviousImportTest, OverwriteQuestion)
{
    writeOffice();
    // This edition already holds both households, finished, with their documents.
    for (const QString &nif : {a, b}) {
        ASSERT_EQ(households.create(nif, "Já existe"), HouseholdProblem::None);
        ASSERT_EQ(households.setFinished(nif, true), HouseholdProblem::None);
    }
    // b's existing simulation holds a different name, so the test can tell whether it was
    // replaced.
    IniFile sim;
    sim.setFileName(data.householdDirFor(b) + "Plano.SMU");
    sim.writeString("Agregado", "Nome_SujA", "Mantido");
    ASSERT_TRUE(sim.flush(true));

    struct Case {
        MessageButton answer;
        int questions;
        QString nameOfA;
        QString nameOfB;
    };
    // No is asked once per household, giving 2 questions; NoToAll and YesToAll answer the first
    // question for the rest, so only 1 is shown. When nothing is replaced, a's document has no Rua
    // and b keeps "Mantido".
    const Case cases[] = {
        {MessageButton::No, 2, QString(), "Mantido"},
        {MessageButton::NoToAll, 1, QString(), "Mantido"},
        {MessageButton::YesToAll, 1, "Ana", "Bruno"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(int(k.answer));
        messages.clear();
        messages.setDefault(k.answer);
        runAll(true, false);
        int questions = 0;
        for (const MessageRequest &m : messages.shown())
            questions += m.kind == MessageKind::Confirmation;
        EXPECT_EQ(questions, k.questions);
        // The first question is always about a's definitive return, which is named without its
        // extension.
        EXPECT_EQ(messages.shown().front().text,
                  "\rDevido à importação, o ficheiro \"Definitivo\" será substituído.\n\r                Continuar a importação ?");
        EXPECT_EQ(IniFile(data.householdDirFor(a) + "Definitivo.IRS").readString("Agregado", "Rua"),
                  k.nameOfA.isEmpty() ? QString() : QStringLiteral("Rua Velha"));
        EXPECT_EQ(IniFile(data.householdDirFor(b) + "Plano.SMU").readString("Agregado", "Nome_SujA"), k.nameOfB);
        // Every household of the list is reset to not finished, its status file gone.
        for (const QString &nif : {a, b}) {
            EXPECT_FALSE(households.find(nif)->finished);
            EXPECT_TRUE(FindEntryNoCase(data.householdDirFor(nif), "Tavessa.LOG").isEmpty());
        }
        // Both households are set finished again so that the next case starts from the same state.
        for (const QString &nif : {a, b})
            ASSERT_EQ(households.setFinished(nif, true), HouseholdProblem::None);
    }
    // For a simulation the question names it as a simulation, with its base name.
    EXPECT_EQ(PreviousTexts::replaceQuestion("Plano.SMU"),
              "\rDevido à importação, a simulação \"Plano\" será substituída.\n\r                Continuar a importação ?");
}

TEST_F(PreviousImportTest, ConfirmEachHousehold)
{
    writeOffice();
    PreviousImportOptions o;
    o.allHouseholds = true;
    o.confirmEach = true;
    // a gets No and b gets NoToAll, so c is never asked and nothing is imported.
    messages.answer(MessageButton::No);
    messages.answer(MessageButton::NoToAll);
    const ImportSummary summary = ImportPrevious(data, prev(), o);
    EXPECT_EQ(messages.texts(), QStringList({PreviousTexts::confirmHousehold(a, "Ana"), PreviousTexts::confirmHousehold(b, "Bruno")}));
    // The household question quotes the number and the name joined by " - ".
    EXPECT_EQ(messages.texts().first(), QStringLiteral("\rImportar dados relativos ao Agregado \"") + a + " - Ana\" ?");
    EXPECT_EQ(summary.imported, 0);
    EXPECT_TRUE(households.rows(HouseholdOrder::ByNif).isEmpty());
    // Refusing every household leaves no folder and no list row behind.
    EXPECT_FALSE(QFileInfo::exists(dataDir() + a));
}

TEST_F(PreviousImportTest, HostileNumbersInTheListReadAndWriteNothing)
{
    // Two list rows step out of the previous folder. A document is planted where "../fora" leads
    // from there, so reading it would carry "Segredo" into the data directory.
    writeList({{"../fora", "Intruso"}, {"..", "Pai"}, {a, "Ana"}});
    writeDocument(path("fora/Definitivo.IRS"), "Segredo");
    writeDocument(prev() + a + "/Definitivo.IRS", "Ana");
    const QStringList before = filesUnder(workspace.path());
    QStringList lines;
    const ImportSummary summary = runAll(true, false, &lines);
    EXPECT_EQ(summary.failed, 2);
    EXPECT_EQ(summary.imported, 1);
    // The bad number is reported as the list spelled it, with the invalid-number text.
    EXPECT_EQ(lines.first(), "../fora\tIntruso\terro: número de contribuinte inválido");
    QStringList added;
    for (const QString &f : filesUnder(workspace.path()))
        if (!before.contains(f))
            added << f;
    EXPECT_EQ(added, QStringList({"data/" + a + "/Ano2001/Definitivo.IRS"}));
}

TEST_F(PreviousImportTest, AFailedWriteEndsTheImport)
{
    writeOffice();
    // Every write of a saved file fails with EIO, so the save of the first household fails.
    SetSaveFaultHook([](SaveStep step, const QString &) { return step == SaveStep::Write ? EIO : 0; });
    const ImportSummary summary = runAll(true, false);
    // A failed write is a general error that ends the import, unlike an unreadable document (see
    // UnreadableDocumentsAreReadFailures).
    EXPECT_EQ(summary.error, PreviousTexts::generalError());
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(messages.texts(), QStringList({PreviousTexts::generalError()}));
    EXPECT_FALSE(QFileInfo::exists(dataDir() + a)); // no folder and no row left of a
    EXPECT_FALSE(households.find(a));
    EXPECT_FALSE(households.find(b)); // the import ended at a
}

// The documents and tables of a group of households are synced together when the group is put in place: a
// failure there fails every household of the group, and those new to the data directory leave nothing.
TEST_F(PreviousImportTest, AFailedSyncOfAGroupLeavesNoneOfItsHouseholds)
{
    writeOffice();
    // b already has a folder with its own simulation in this data directory. So b is not new, and
    // it must keep that file after the failure.
    const QString old = data.householdDirFor(b);
    QDir().mkpath(old);
    {
        IniFile doc;
        doc.setFileName(old + "Plano.SMU");
        doc.writeString("Agregado", "Nome_SujA", "Bruno antes");
        ASSERT_TRUE(doc.flush(true));
    }
    messages.setDefault(MessageButton::YesToAll);
    // Only the sync step fails; the replace question raised by b's existing simulation is answered
    // YesToAll.
    SetSaveFaultHook([](SaveStep step, const QString &) { return step == SaveStep::Sync ? EIO : 0; });
    QStringList lines;
    const ImportSummary summary = runAll(true, true, &lines);
    // The hook is cleared at once so that the checks below run without injected faults.
    SetSaveFaultHook({});
    EXPECT_EQ(summary.error, PreviousTexts::generalError());
    EXPECT_EQ(summary.imported, 0);
    // a must count as failed; how many more of its group count as failed is not fixed here.
    EXPECT_GE(summary.failed, 1);
    EXPECT_TRUE(messages.texts().contains(PreviousTexts::generalError()));
    EXPECT_FALSE(QFileInfo::exists(dataDir() + a)); // no folder and no row left of a
    EXPECT_FALSE(households.find(a));
    EXPECT_EQ(IniFile(old + "Plano.SMU").readString("Agregado", "Nome_SujA"), "Bruno antes"); // b kept its own
    // No leftover file of an unfinished save may remain anywhere in the data directory.
    QDirIterator it(dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_FALSE(IsSaveLeftoverName(QFileInfo(it.next()).fileName())) << it.filePath().toStdString();
}

// Every file of a tree with its size and modification time: what an import that only reads must leave alone.
QStringList treeState(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        out << QStringLiteral("%1 %2 %3").arg(QDir(dir).relativeFilePath(f.filePath())).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

TEST_F(PreviousImportTest, ThePreviousEditionIsReadWithoutWritingThere)
{
    writeOffice();
    QDir().mkpath(path("outside"));
    // Planted lock names that lead out of the tree, and a journal beside the list that must not be applied.
    ASSERT_TRUE(QFile::link(path("outside/x"), prev() + "IRSLista.DAT.lck"));
    ASSERT_TRUE(QFile::link(path("outside/y"), prev() + a + "/Definitivo-AnxF.Dat.lck"));
    {
        // A file named as a rollback journal beside the list. If it were applied, the list would
        // change and treeState would differ.
        QFile journal(prev() + "IRSLista.DAT-journal");
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(4096, 'j'));
    }
    const QStringList before = treeState(prev());
    const ImportSummary summary = runAll(true, true);
    EXPECT_EQ(summary.imported, 2);
    EXPECT_EQ(treeState(prev()), before);
    EXPECT_FALSE(QFileInfo::exists(path("outside/x")));
    EXPECT_FALSE(QFileInfo::exists(path("outside/y")));
    // Reading the list on its own also leaves the tree as it was.
    EXPECT_EQ(ReadPreviousList(prev()).size(), 3);
    EXPECT_EQ(treeState(prev()), before);
}

TEST_F(PreviousImportTest, LinksOutOfThePreviousFolderAreNotFollowed)
{
    // b's whole folder and a's definitive return are links to places outside the previous folder,
    // while c's document is a real file; only c may be imported.
    writeList({{a, "Ana"}, {b, "Bruno"}, {c, "Carla"}});
    writeDocument(path("outside/b/Plano.SMU"), "Segredo");
    ASSERT_TRUE(QFile::link(path("outside/b"), prev() + b));
    writeDocument(path("outside/Definitivo.IRS"), "Segredo");
    QDir().mkpath(prev() + a);
    ASSERT_TRUE(QFile::link(path("outside/Definitivo.IRS"), prev() + a + "/Definitivo.IRS"));
    writeDocument(prev() + c + "/Definitivo.IRS", "Carla");
    QStringList lines;
    const ImportSummary summary = runAll(true, false, &lines);
    EXPECT_EQ(summary.imported, 1) << lines.join('\n').toStdString();
    EXPECT_EQ(summary.failed, 2);
    // Each of the two refused households is reported with the link text.
    EXPECT_TRUE(lines.filter("ligação para fora").size() == 2) << lines.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataDir() + a));
    EXPECT_FALSE(QFileInfo::exists(dataDir() + b));
    EXPECT_FALSE(households.find(a));
}

TEST_F(PreviousImportTest, OnlyThePropertyTableItselfIsCopied)
{
    writeOffice();
    const QString table = prev() + a + "/Definitivo-AnxF.Dat";
    // The size Table wrote, taken before 4 << 20 = 4194304 bytes of zeros are appended.
    const qint64 tableSize = QFileInfo(table).size();
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(QByteArray(4 << 20, '\0')), 4 << 20);
    }
    runAll(true, true);
    const QString dir = data.householdDirFor(a);
    // The copy has the size the table was written with, not the grown file's size, so the appended
    // bytes were not copied.
    EXPECT_EQ(QFileInfo(dir + "Definitivo-AnxF.Dat").size(), tableSize);
    EXPECT_EQ(rents(dir, "Definitivo"), QVector<double>({0, 0}));
}

// A document that cannot be read fails its household as a read failure; the import goes on.
TEST_F(PreviousImportTest, UnreadableDocumentsAreReadFailures)
{
    writeList({{a, "Ana"}, {b, "Bruno"}, {c, "Carla"}});
    QDir().mkpath(prev() + a);
    // a's document is replaced by a FIFO, and b's document is one byte over the size limit; both
    // must count as unreadable.
    ASSERT_EQ(::mkfifo(QFile::encodeName(prev() + a + "/Definitivo.IRS").constData(), 0600), 0);
    QDir().mkpath(prev() + b);
    {
        QFile big(prev() + b + "/Definitivo.IRS");
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(IniFile::MaxDocumentBytes + 1));
    }
    writeDocument(prev() + c + "/Definitivo.IRS", "Carla");
    QStringList lines;
    const ImportSummary summary = runAll(true, false, &lines);
    EXPECT_EQ(summary.failed, 2);
    EXPECT_EQ(summary.imported, 1);
    // Read failures are reported per household and leave the summary with no general error, unlike
    // a failed write.
    EXPECT_TRUE(summary.error.isEmpty()) << summary.error.toStdString();
    EXPECT_EQ(lines.filter("ilegível").size(), 2) << lines.join('\n').toStdString();
    // No report line speaks of saving, so neither failure was taken for a write failure.
    EXPECT_TRUE(lines.filter("gravar").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_FALSE(messages.texts().contains(PreviousTexts::generalError()));
    EXPECT_FALSE(QFileInfo::exists(dataDir() + a));
}

// A list that is there but damaged is not a missing list.
TEST_F(PreviousImportTest, ADamagedListIsNotReportedAsMissing)
{
    writeOffice();
    QFile listFile(prev() + "IRSLista.DAT");
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    const QByteArray valid = listFile.readAll();
    listFile.close();
    // A fixed byte pattern, the same on every run, that is not a valid list.
    QByteArray random(8192, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    // From offset 1024 on, every third byte is overwritten; the first 1024 bytes stay as written.
    QByteArray corrupt = valid;
    for (int i = 1024; i < corrupt.size(); i += 3)
        corrupt[i] = char(0xA5);
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"random", random},
        {"empty", QByteArray()},
        {"truncated", valid.left(valid.size() / 2)},
        {"no table", valid.left(100) + QByteArray(valid.size() - 100, '\0')},
        {"corrupt pages", corrupt},
    };
    for (const Case &k : cases) {
        // Each case truncates and rewrites the same list file, so the cases do not build on one
        // another.
        ASSERT_TRUE(listFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        listFile.write(k.bytes);
        listFile.close();
        messages.clear();
        const ImportSummary summary = runAll(true, false);
        // Every damaged list refuses the whole import instead of being read as a list with no
        // households.
        EXPECT_TRUE(summary.refused) << k.name;
        EXPECT_TRUE(summary.error.startsWith(PreviousTexts::listDamaged(QString()))) << k.name << summary.error.toStdString();
        EXPECT_NE(summary.error, PreviousTexts::listNotFound()) << k.name;
    }
}

// tavessa-cli, as an office would run it.
class ImportCliTest : public PreviousImportTest {
protected:
    // Runs the command-line program at the path given when the tests were compiled, and returns
    // what it printed and its exit code.
    test::ProgramOutput cli(const QStringList &args) { return test::RunProgram(QStringLiteral(TAVESSA_CLI_PATH), args); }
};

TEST_F(ImportCliTest, ImportExchange)
{
    const QString x = MakeNif(12121212), y = MakeNif(13131313);
    ASSERT_EQ(households.create(y, "Existente"), HouseholdProblem::None);
    const QString file = writeExchange({RecordBuilder::household(x, "Xavier").bytes(), RecordBuilder::household(y, "Y").bytes(),
                                        RecordBuilder().text(260, "../../ev").text(205, "Mau").bytes()});
    const test::ProgramOutput o = cli({"import-exchange", file, "--data", dataDir()});
    // Skipped households leave the exit code at 0 (see ImportPrevious); the one failed record here
    // makes it 1.
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    // One line per record in file order, then the totals line.
    EXPECT_EQ(QString::fromUtf8(o.out).split('\n', Qt::SkipEmptyParts),
              QStringList({x + "\tXavier\timportado", y + "\tY\tignorado: Agregado já existe",
                           "../../ev\tMau\terro: número de contribuinte inválido", "Importados: 1; ignorados: 1; com erro: 1"}));
    EXPECT_TRUE(QFileInfo::exists(dataDir() + x + "/Ano2001/" + ExchangeDocumentName()));

    QFile::resize(file, file.size() - 1);
    const test::ProgramOutput refused = cli({"import-exchange", file, "--data", dataDir()});
    // A file refused as a whole prints nothing on standard output and puts the invalid-file text
    // on standard error.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(refused.err).contains(ExchangeTexts::invalidFile()));
}

// An import killed before its last commit of list rows leaves households on disk that the list lacks; the
// next start (here: the next command that opens the data directory) adds them.
TEST_F(ImportCliTest, HouseholdsOfAKilledImportAreListedAtTheNextStart)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    // The test needs an strace that can trace a child process; where it cannot, the test is
    // skipped rather than failed.
    if (strace.isEmpty() || test::RunProgram(strace, {"-o", "/dev/null", "true"}).exitCode != 0)
        GTEST_SKIP() << "strace cannot trace here";
    QVector<QByteArray> records;
    QStringList nifs;
    // Twenty households numbered from 30000000 upward, each record with its own name.
    for (int i = 0; i < 20; ++i) {
        nifs << MakeNif(30000000 + i);
        records.push_back(RecordBuilder::household(nifs.last(), "Casa " + QByteArray::number(i)).bytes());
    }
    const QString file = writeExchange(records);
    // Killed at the rename of the eleventh household's document: ten are whole on disk, none is listed yet.
    const test::ProgramOutput killed = test::RunProgram(
        strace, {"-f", "-o", "/dev/null", "-e", "inject=rename:signal=SIGKILL:when=11", QStringLiteral(TAVESSA_CLI_PATH),
                 "import-exchange", file, "--data", dataDir()});
    EXPECT_NE(killed.exitCode, 0);
    int onDisk = 0;
    for (const QString &nif : nifs)
        onDisk += QFileInfo::exists(dataDir() + nif + "/Ano2001/" + ExchangeDocumentName()) ? 1 : 0;
    // Together these two checks show that the kill landed after some documents were in place and
    // before all of them were listed.
    ASSERT_GT(onDisk, 0);
    EXPECT_LT(households.rows(HouseholdOrder::ByNif).size(), onDisk);

    EXPECT_EQ(cli({"tables", "--data", dataDir()}).exitCode, 0);
    // After the next start the list holds exactly the households whose document is on disk.
    EXPECT_EQ(households.rows(HouseholdOrder::ByNif).size(), onDisk);
    for (const QString &nif : nifs)
        EXPECT_EQ(households.find(nif).has_value(), QFileInfo::exists(dataDir() + nif + "/Ano2001/" + ExchangeDocumentName())) << nif.toStdString();
    // The import markers are gone once recovery has run.
    EXPECT_TRUE(QDir(dataDir() + ".locks").entryList({"import-*"}, QDir::Files).isEmpty());
}

// Without a marker of a killed import, the start looks at no folder: a household on disk that the list lacks
// (taken out of the list by hand) stays out; a marker that a running import holds is left to it.
TEST_F(ImportTest, OnlyAnInterruptedImportMakesTheStartLookAtFolders)
{
    const QString nif = MakeNif(40000001);
    QDir().mkpath(data.householdDirFor(nif));
    IniFile doc;
    doc.setFileName(data.householdDirFor(nif) + "Definitivo.IRS");
    doc.writeString("Agregado", "NFC_A", nif);
    doc.writeString("Agregado", "Nome_SujA", "Ana");
    ASSERT_TRUE(doc.flush(true));
    // With no marker, the household folder on disk is not looked at, so it stays out of the list.
    EXPECT_EQ(RecoverInterruptedImports(data), 0);
    EXPECT_FALSE(households.find(nif));
    {
        // The batch lives only inside this block; recovery run while it lives still adds nothing.
        ListBatch running(data.households(), dataDir());
        EXPECT_EQ(RecoverInterruptedImports(data), 0);
    }
    EXPECT_FALSE(households.find(nif));
    // A marker with no running import behind it: recovery lists the household it finds on disk and
    // deletes the marker.
    QFile marker(dataDir() + ".locks/import-0123456789abcdef0123456789abcdef.pending");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(RecoverInterruptedImports(data), 1);
    EXPECT_TRUE(households.find(nif));
    EXPECT_FALSE(marker.exists());
}

TEST_F(ImportCliTest, ImportPrevious)
{
    writeOffice();
    // a already exists here, so without --overwrite its definitive return is not replaced and its
    // Rua stays empty.
    ASSERT_EQ(households.create(a, "Já existe"), HouseholdProblem::None);
    const QStringList common = {"import-previous", prev(), "--data", dataDir()};
    test::ProgramOutput o = cli(common + QStringList{"--properties"});
    // Two skipped households and no error still give exit code 0.
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(o.out).split('\n', Qt::SkipEmptyParts),
              QStringList({a + "\tAna\tignorado: documento existente não substituído", b + "\tBruno\timportado",
                           c + "\tCarla\tignorado: sem dados para importar", "Importados: 1; ignorados: 2; com erro: 0"}));
    EXPECT_EQ(IniFile(data.householdDirFor(a) + "Definitivo.IRS").readString("Agregado", "Rua"), QString());

    // The number that is not in the previous list is reported first, as an error, and then a is
    // imported over its existing document; that error makes the exit code 1.
    o = cli(common + QStringList{"--overwrite", "--nif", a, "--nif", "999999990"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(o.out).split('\n', Qt::SkipEmptyParts),
              QStringList({"999999990\t\terro: não está na lista do Quilmar", a + "\tAna\timportado",
                           "Importados: 1; ignorados: 0; com erro: 1"}));
    EXPECT_EQ(IniFile(data.householdDirFor(a) + "Definitivo.IRS").readString("Agregado", "Rua"), QStringLiteral("Rua Velha"));

    // Turning off the general information without --properties gives exit code 2, distinct from
    // the 1 of an import with errors.
    EXPECT_EQ(cli(common + QStringList{"--no-general"}).exitCode, 2);
    // A previous folder that does not exist gives exit code 1.
    EXPECT_EQ(cli({"import-previous", path("vazio"), "--data", dataDir()}).exitCode, 1);
}

} // namespace
