#include "document/CasePath.h"
#include "store/DataModule.h"
#include "store/FileLock.h"
#include "households/Households.h"
#include "document/IniFile.h"
#include "app/MessageService.h"
#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tav;
using tav::test::MakeNif;

namespace {


// A second process that holds a lock on path until it is killed or released.
class LockHolder {
public:
    LockHolder(const QString &path, FileLock::Mode mode)
    {
        QDir().mkpath(QFileInfo(path).path());
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only the pipe is kept: the locks of the parent's open tables must not travel with the child.
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != ready[1])
                    ::close(fd);
            FileLock lock(path);
            const char ok = lock.tryLock(mode) ? '1' : '0';
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(2);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        locked_ = ::read(ready[0], &c, 1) == 1 && c == '1';
        ::close(ready[0]);
    }
    ~LockHolder() { kill(); }
    bool locked() const { return locked_; }
    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

class HouseholdsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedMessages messages;
    MessageServiceGuard guard{&messages};
    DataModule data;
    Households households{data};

    void SetUp() override
    {
        qputenv("TAVESSA_SETTINGS_DIR", (dir.path() + "/settings").toUtf8());
        Settings::resetInstance();
        QDir().mkpath(base());
        data.openDatabases(base());
        ASSERT_TRUE(data.startupTableCheck());
    }
    void TearDown() override { Settings::resetInstance(); }

    QString base() const { return dir.path() + "/data/"; }
    QString folder(const QString &nif) const { return base() + nif + "/"; }
    QString householdDir(const QString &nif) const { return folder(nif) + "Ano2001/"; }

    void writeFile(const QString &path, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void writeDocument(const QString &path, const QString &nif, const QString &name)
    {
        QDir().mkpath(QFileInfo(path).path());
        IniFile doc;
        doc.setFileName(path);
        doc.writeString("Criacao", "Data", "01-01-2002");
        if (!nif.isNull())
            doc.writeString("Agregado", "NFC_A", nif);
        if (!name.isNull())
            doc.writeString("Agregado", "Nome_SujA", name);
        ASSERT_TRUE(doc.flush(true));
    }
    void addRow(const QString &nif, const QString &name, bool finished = false)
    {
        data.households().insert({{"Num_Cont", nif}, {"Nome", name}, {"Concluido", finished}});
    }
    QStringList nifs(HouseholdOrder order) const
    {
        QStringList out;
        for (const HouseholdRow &r : households.rows(order))
            out << r.nif;
        return out;
    }
};

TEST_F(HouseholdsTest, CreateAddsTheRowAndTheHouseholdFile)
{
    const QString nif = MakeNif(12345678);
    EXPECT_EQ(households.create(nif, "ANA SILVA"), HouseholdProblem::None);
    const auto row = households.find(nif);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "ANA SILVA");
    EXPECT_FALSE(row->finished);
    EXPECT_TRUE(QFileInfo::exists(householdDir(nif) + "Definitivo.IRS"));
    EXPECT_FALSE(IniFile(householdDir(nif) + "Definitivo.IRS").readString("Criacao", "Data").isEmpty());
    EXPECT_EQ(data.householdDir(), householdDir(nif));
}

TEST_F(HouseholdsTest, CreateRefusals)
{
    const QString taken = MakeNif(11111111);
    ASSERT_EQ(households.create(taken, "JA EXISTE"), HouseholdProblem::None);
    struct Case {
        QString nif, name;
        HouseholdProblem expected;
    };
    const Case cases[] = {
        {"12345678", "OITO DIGITOS", HouseholdProblem::NifIncomplete},
        {"", "SEM NIF", HouseholdProblem::NifIncomplete},
        {"../../abc", "FORA DA PASTA", HouseholdProblem::NifIncomplete},
        {"12/456789", "SEPARADOR", HouseholdProblem::NifIncomplete},
        {MakeNif(22222222), "", HouseholdProblem::NameMissing},
        {MakeNif(22222222), "   ", HouseholdProblem::NameMissing},
        {taken, "OUTRO", HouseholdProblem::DuplicateNif},
        {"12345678", "", HouseholdProblem::NifIncomplete}, // the NIF is checked first
    };
    for (const Case &c : cases) {
        EXPECT_EQ(households.create(c.nif, c.name), c.expected) << c.nif.toStdString() << " / " << c.name.toStdString();
        if (!c.nif.isEmpty() && c.nif != taken) {
            EXPECT_FALSE(households.find(c.nif)) << c.nif.toStdString();
        }
    }
    EXPECT_EQ(data.households().rowCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/abc"));
    EXPECT_EQ(households.find(taken)->name, "JA EXISTE");
}

TEST_F(HouseholdsTest, CreateKeepsADefinitiveReturnAlreadyInTheFolder)
{
    const QString nif = MakeNif(33333333);
    writeDocument(householdDir(nif) + "Definitivo.IRS", nif, "ANTIGO");
    EXPECT_EQ(households.create(nif, "NOVO"), HouseholdProblem::None);
    EXPECT_EQ(IniFile(householdDir(nif) + "Definitivo.IRS").readString("Agregado", "Nome_SujA"), "ANTIGO");
}

TEST_F(HouseholdsTest, OrdersByTheThreeIndexes)
{
    addRow("300000000", "CARLOS", true);
    addRow("100000000", "BEATRIZ", false);
    addRow("200000000", "ANA", true);
    addRow("400000000", "DUARTE", false);
    EXPECT_EQ(nifs(HouseholdOrder::ByNif), QStringList({"100000000", "200000000", "300000000", "400000000"}));
    EXPECT_EQ(nifs(HouseholdOrder::ByName), QStringList({"200000000", "100000000", "300000000", "400000000"}));
    EXPECT_EQ(nifs(HouseholdOrder::ByFinished), QStringList({"100000000", "400000000", "200000000", "300000000"}));

    for (HouseholdOrder o : {HouseholdOrder::ByNif, HouseholdOrder::ByName, HouseholdOrder::ByFinished})
        EXPECT_EQ(OrderFromIndexName(IndexName(o)), o);
    EXPECT_EQ(IndexName(HouseholdOrder::ByName), "idxNome");
    EXPECT_EQ(IndexName(HouseholdOrder::ByFinished), "porConcluido");
    EXPECT_EQ(IndexName(HouseholdOrder::ByNif), "");
    EXPECT_EQ(OrderFromIndexName("whatever"), HouseholdOrder::ByNif);
    EXPECT_EQ(SearchField(HouseholdOrder::ByFinished), "Num_Cont");
    EXPECT_EQ(SearchField(HouseholdOrder::ByName), "Nome");
}

TEST_F(HouseholdsTest, IncrementalSearchAndFindByPartOfTheName)
{
    addRow("123456789", "MARIA SILVA");
    addRow("123999999", "JOAO SILVA");
    addRow("987654321", "Manuel Sousa");
    struct Case {
        HouseholdOrder order;
        QString text;
        QString expectedNif; // empty: no row
    };
    const Case cases[] = {
        {HouseholdOrder::ByNif, "1239", "123999999"},
        {HouseholdOrder::ByNif, "12", "123456789"},
        {HouseholdOrder::ByNif, "5", ""},
        {HouseholdOrder::ByNif, "", ""},
        {HouseholdOrder::ByName, "man", "987654321"},
        {HouseholdOrder::ByName, "MA", "123456789"}, // "MARIA" sorts before "Manuel"
        {HouseholdOrder::ByName, "silva", ""},       // partial means the start of the field
        {HouseholdOrder::ByFinished, "98", "987654321"},
    };
    for (const Case &c : cases) {
        const auto rows = households.rows(c.order);
        const int i = Households::incrementalSearch(rows, c.order, c.text);
        EXPECT_EQ(i < 0 ? QString() : rows[i].nif, c.expectedNif) << c.text.toStdString();
    }

    const auto rows = households.rows(HouseholdOrder::ByNif); // MARIA, JOAO, Manuel
    EXPECT_EQ(Households::findNameContaining(rows, "silva"), 0);
    EXPECT_EQ(Households::findNameContaining(rows, "silva", 0), 1);
    EXPECT_EQ(Households::findNameContaining(rows, "silva", 1), 0); // wraps round
    EXPECT_EQ(Households::findNameContaining(rows, "UEL S"), 2);
    EXPECT_EQ(Households::findNameContaining(rows, "COSTA"), -1);
    EXPECT_EQ(Households::findNameContaining(rows, ""), -1);
}

TEST_F(HouseholdsTest, EditRenamesTheFolderAndWritesTheIdentity)
{
    const QString oldNif = MakeNif(44444444), newNif = MakeNif(55555555);
    ASSERT_EQ(households.create(oldNif, "ANTES"), HouseholdProblem::None);
    writeDocument(householdDir(oldNif) + "Teste.SMU", oldNif, "ANTES");
    writeDocument(folder(oldNif) + "Definitivo.IRS", oldNif, "ANTES"); // previous edition's document
    writeFile(folder(oldNif) + "Observa.IRS", "{\\rtf1 notas}");
    writeFile(householdDir(oldNif) + "Impressao.IRS", "[Impressao]\r\n");

    EXPECT_EQ(households.edit(oldNif, newNif, "DEPOIS"), HouseholdProblem::None);
    EXPECT_FALSE(households.find(oldNif));
    ASSERT_TRUE(households.find(newNif));
    EXPECT_EQ(households.find(newNif)->name, "DEPOIS");
    EXPECT_FALSE(QFileInfo::exists(folder(oldNif)));
    for (const QString &doc : {householdDir(newNif) + "Definitivo.IRS", householdDir(newNif) + "Teste.SMU", folder(newNif) + "Definitivo.IRS"}) {
        const IniFile d(doc);
        EXPECT_EQ(d.readString("Agregado", "NFC_A"), newNif) << doc.toStdString();
        EXPECT_EQ(d.readString("Agregado", "Nome_SujA"), "DEPOIS") << doc.toStdString();
    }
    QFile notes(folder(newNif) + "Observa.IRS");
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("{\\rtf1 notas}"));
    QFile print(householdDir(newNif) + "Impressao.IRS");
    ASSERT_TRUE(print.open(QIODevice::ReadOnly));
    EXPECT_EQ(print.readAll(), QByteArray("[Impressao]\r\n"));

    // Only the name.
    EXPECT_EQ(households.edit(newNif, newNif, "SO NOME"), HouseholdProblem::None);
    EXPECT_EQ(households.find(newNif)->name, "SO NOME");
    EXPECT_EQ(IniFile(householdDir(newNif) + "Definitivo.IRS").readString("Agregado", "Nome_SujA"), "SO NOME");
}

TEST_F(HouseholdsTest, EditRefusalsChangeNothing)
{
    const QString nif = MakeNif(60000000), other = MakeNif(61000000), folderOnly = MakeNif(62000000), noFolder = MakeNif(63000000);
    ASSERT_EQ(households.create(nif, "PRIMEIRO"), HouseholdProblem::None);
    ASSERT_EQ(households.create(other, "SEGUNDO"), HouseholdProblem::None);
    QDir().mkpath(folder(folderOnly));
    addRow(noFolder, "SEM PASTA");
    struct Case {
        QString from, to, name;
        HouseholdProblem expected;
    };
    const Case cases[] = {
        {nif, other, "PRIMEIRO", HouseholdProblem::OtherHasNif},
        {nif, folderOnly, "PRIMEIRO", HouseholdProblem::FolderExists},
        {nif, "1234", "PRIMEIRO", HouseholdProblem::NifIncomplete},
        {nif, nif, " ", HouseholdProblem::NameMissing},
        {noFolder, MakeNif(64000000), "SEM PASTA", HouseholdProblem::RenameFailed},
    };
    for (const Case &c : cases)
        EXPECT_EQ(households.edit(c.from, c.to, c.name), c.expected) << c.to.toStdString();
    EXPECT_TRUE(QFileInfo(householdDir(nif) + "Definitivo.IRS").isFile());
    EXPECT_TRUE(QDir(folder(folderOnly)).isEmpty());
    EXPECT_EQ(households.find(nif)->name, "PRIMEIRO");
    EXPECT_TRUE(households.find(noFolder));
    EXPECT_FALSE(households.find(MakeNif(64000000)));
    EXPECT_EQ(ProblemText(HouseholdProblem::FolderExists), QString::fromUtf8("\rImpossível mudar o NFC. Já existe outra pasta com este nome."));
}

TEST_F(HouseholdsTest, DeleteRemovesTheSixKindsAndEmptyFoldersOnly)
{
    const QString keep = MakeNif(70000000), bare = MakeNif(71000000);
    ASSERT_EQ(households.create(keep, "COM OUTROS"), HouseholdProblem::None);
    ASSERT_EQ(households.create(bare, "SO DOCUMENTOS"), HouseholdProblem::None);
    const QStringList sixKinds = {"Definitivo.IRS", "Teste.smu", "Definitivo-MV.DAT", "Definitivo-MV.idx", "Definitivo-MV.BAK", "Definitivo-MV.IDK",
                                  "trabalho.irs"};
    for (const QString &f : sixKinds) {
        writeFile(householdDir(keep) + f);
        writeFile(householdDir(bare) + f);
    }
    writeFile(householdDir(keep) + "Tavessa.LOG");
    writeFile(householdDir(keep) + "sub/nota.txt");
    writeFile(folder(keep) + "Observa.IRS");

    for (const QString &nif : {keep, bare}) {
        EXPECT_EQ(households.remove(nif), HouseholdProblem::None);
        EXPECT_FALSE(households.find(nif));
    }
    for (const QString &f : sixKinds)
        EXPECT_FALSE(QFileInfo::exists(householdDir(keep) + f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(householdDir(keep) + "Tavessa.LOG"));
    EXPECT_TRUE(QFileInfo::exists(householdDir(keep) + "sub/nota.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder(keep) + "Observa.IRS"));
    EXPECT_FALSE(QFileInfo::exists(folder(bare)));

    // A row without a folder goes as well.
    addRow(MakeNif(72000000), "SO NA LISTA");
    EXPECT_EQ(households.remove(MakeNif(72000000)), HouseholdProblem::None);
    EXPECT_EQ(data.households().rowCount(), 0);
}

TEST_F(HouseholdsTest, FinishedMarkGoesToTheStatusFileAndSurvivesARebuild)
{
    const QString nif = MakeNif(80000000);
    ASSERT_EQ(households.create(nif, "CONCLUIDO"), HouseholdProblem::None);
    writeDocument(householdDir(nif) + "Definitivo.IRS", nif, "CONCLUIDO");
    EXPECT_EQ(households.setFinished(nif, true), HouseholdProblem::None);
    EXPECT_TRUE(households.find(nif)->finished);
    EXPECT_TRUE(IniFile(householdDir(nif) + "Tavessa.LOG").readBool("Estado", "Concluido"));
    EXPECT_EQ(IniFile(householdDir(nif) + "Tavessa.LOG").readString("Estado", "Concluido"), "1");

    EXPECT_EQ(households.rebuildFromFolders(), 1);
    EXPECT_TRUE(households.find(nif)->finished);

    EXPECT_EQ(households.setFinished(nif, false), HouseholdProblem::None);
    EXPECT_FALSE(households.find(nif)->finished);
    EXPECT_EQ(IniFile(householdDir(nif) + "Tavessa.LOG").readString("Estado", "Concluido"), "0");

    addRow(MakeNif(81000000), "SEM PASTA");
    EXPECT_EQ(households.setFinished(MakeNif(81000000), true), HouseholdProblem::NotFound);
    EXPECT_FALSE(households.find(MakeNif(81000000))->finished);
    EXPECT_EQ(ProblemKind(HouseholdProblem::NotFound), MessageKind::Error);
}

TEST_F(HouseholdsTest, RebuildReadsTheFolders)
{
    const QString a = MakeNif(10000001), b = MakeNif(10000002), c = MakeNif(10000003), d = MakeNif(10000004), e = MakeNif(10000005);
    // Two documents with different names: the first in alphabetical order with both texts wins.
    writeDocument(householdDir(a) + "Alfa.SMU", QString(), "SEM NIF");
    writeDocument(householdDir(a) + "beta.smu", a, "NOME BETA");
    writeDocument(householdDir(a) + "Definitivo.IRS", a, "NOME DEFINITIVO");
    // Any case of "Ano2001".
    writeDocument(folder(b) + "ANO2001/DEFINITIVO.IRS", b, "MAIUSCULAS");
    // No "Ano2001": skipped.
    writeDocument(folder(c) + "Definitivo.IRS", c, "SEM ANO");
    // The print selection does not count.
    writeDocument(householdDir(d) + "Impressao.IRS", d, "IMPRESSAO");
    // A folder name of the wrong length.
    writeDocument(base() + "12345678/Ano2001/Definitivo.IRS", "12345678", "OITO");
    // A NIF already in the list: that document is passed over and the next one is read.
    writeDocument(householdDir(e) + "A.SMU", a, "REPETIDO");
    writeDocument(householdDir(e) + "B.SMU", e, "NOME E");
    // A NIF that cannot name a folder.
    writeDocument(base() + "999999990/Ano2001/Definitivo.IRS", "../../x", "FORA");
    addRow("555555555", "SO NA TABELA ANTIGA");

    EXPECT_EQ(households.rebuildFromFolders(), 3);
    QStringList got;
    for (const HouseholdRow &r : households.rows(HouseholdOrder::ByNif))
        got << r.nif + "=" + r.name;
    EXPECT_EQ(got, QStringList({a + "=NOME BETA", b + "=MAIUSCULAS", e + "=NOME E"}));
    EXPECT_EQ(data.households().storedMajor(), 2);
    EXPECT_EQ(data.households().storedMinor(), 1);
}

TEST_F(HouseholdsTest, RebuildCommandMessages)
{
    // No: cancelled, the list stays.
    addRow("123456789", "FICA");
    messages.answer(MessageButton::No);
    EXPECT_FALSE(RebuildHouseholdList(data));
    EXPECT_EQ(messages.texts(), QStringList({HouseholdTexts::rebuildQuestion(), QString::fromUtf8("\rReconstrução cancelada pelo utilizador.")}));
    EXPECT_EQ(messages.shown()[0].kind, MessageKind::Warning);
    EXPECT_EQ(data.households().rowCount(), 1);

    // Yes: done, with the count.
    messages.clear();
    writeDocument(householdDir(MakeNif(20000000)) + "Definitivo.IRS", MakeNif(20000000), "UM");
    messages.answer(MessageButton::Yes);
    EXPECT_TRUE(RebuildHouseholdList(data));
    EXPECT_EQ(messages.texts().last(), QString::fromUtf8("\rReconstrução concluída com sucesso.\r\rForam reconstruidos 1 Agregados."));
    EXPECT_EQ(data.households().rowCount(), 1);

    // Another copy of the program has the list open: the table cannot be deleted.
    messages.clear();
    LockHolder other(data.households().filePath() + ".lck", FileLock::Mode::Shared);
    ASSERT_TRUE(other.locked());
    messages.answer(MessageButton::Yes);
    EXPECT_FALSE(RebuildHouseholdList(data));
    ASSERT_EQ(messages.shown().size(), size_t(2));
    EXPECT_EQ(messages.shown()[1].kind, MessageKind::Error);
    EXPECT_EQ(messages.texts()[1],
              QString::fromUtf8("\r            Impossível apagar a lista de Agregados !\rCertifique-se de que nenhum utilizador está a utilizar o programa.\r\r"
                                "                    Reconstrução cancelada !"));
    EXPECT_TRUE(data.households().isOpen());
    EXPECT_FALSE(data.households().exclusive());
    EXPECT_EQ(data.households().rowCount(), 1);
    EXPECT_EQ(HouseholdTexts::rebuildError(11013), QString::fromUtf8("\rErro nº11013 !\r\rReconstrução cancelada !"));
}

TEST_F(HouseholdsTest, RowLockedByAnotherCopy)
{
    const QString nif = MakeNif(90000000);
    ASSERT_EQ(households.create(nif, "EM USO"), HouseholdProblem::None);
    LockHolder other(RowLockPath(data.dataDir(), nif), FileLock::Mode::Exclusive);
    ASSERT_TRUE(other.locked());
    EXPECT_TRUE(households.lockedElsewhere(nif));

    OpenPreparation open = households.prepareOpen(nif);
    EXPECT_EQ(open.problem, HouseholdProblem::InUse);
    EXPECT_FALSE(open.lock);
    EXPECT_EQ(households.setFinished(nif, true), HouseholdProblem::InUseNoChange);
    EXPECT_EQ(households.remove(nif), HouseholdProblem::InUseNoChange);
    EXPECT_FALSE(households.lockRow(nif));
    EXPECT_TRUE(households.find(nif));
    EXPECT_FALSE(IniFile(householdDir(nif) + "Tavessa.LOG").readBool("Estado", "Concluido"));
    EXPECT_EQ(ProblemText(HouseholdProblem::InUse), QString::fromUtf8("\rEste Registo já está a ser utilizado. Aguarde ou seleccione outro."));

    // The holder dies without releasing: nothing stale is left behind.
    other.kill();
    EXPECT_FALSE(households.lockedElsewhere(nif));
    open = households.prepareOpen(nif);
    EXPECT_EQ(open.problem, HouseholdProblem::None);
    ASSERT_TRUE(open.lock);
    EXPECT_TRUE(open.lock->isLocked());
    EXPECT_EQ(Settings::instance().readMachine("LastAgreg"), nif);
    EXPECT_EQ(data.householdDir(), householdDir(nif));
}

TEST_F(HouseholdsTest, PrepareOpenChecksTheFolderAndClearsAStaleWorkingCopy)
{
    const QString nif = MakeNif(91000000), missing = MakeNif(92000000);
    QDir().mkpath(folder(nif)); // the household directory itself is created on open
    addRow(nif, "SEM ANO");
    addRow(missing, "SEM PASTA");

    OpenPreparation open = households.prepareOpen(missing);
    EXPECT_EQ(open.problem, HouseholdProblem::NotFound);
    EXPECT_FALSE(open.lock);
    EXPECT_FALSE(households.lockedElsewhere(missing));

    open = households.prepareOpen(nif);
    ASSERT_EQ(open.problem, HouseholdProblem::None);
    EXPECT_TRUE(QFileInfo(householdDir(nif)).isDir());
    open.lock.reset();

    writeFile(householdDir(nif) + "trabalho.irs");
    open = households.prepareOpen(nif);
    EXPECT_EQ(open.problem, HouseholdProblem::None);
    EXPECT_FALSE(QFileInfo::exists(householdDir(nif) + "trabalho.irs"));
}

TEST_F(HouseholdsTest, PrintRowsFollowTheChoice)
{
    addRow("300000000", "C", true);
    addRow("100000000", "A", false);
    addRow("200000000", "B", true);
    auto nifsOf = [](const QVector<HouseholdRow> &rows) {
        QStringList out;
        for (const auto &r : rows)
            out << r.nif;
        return out;
    };
    EXPECT_EQ(nifsOf(households.printRows(PrintChoice::All, HouseholdOrder::ByName)), QStringList({"100000000", "200000000", "300000000"}));
    EXPECT_EQ(nifsOf(households.printRows(PrintChoice::FinishedOnly, HouseholdOrder::ByName)), QStringList({"200000000", "300000000"}));
    EXPECT_EQ(nifsOf(households.printRows(PrintChoice::UnfinishedOnly, HouseholdOrder::ByName)), QStringList({"100000000"}));
    data.households().update(households.find("100000000")->rowId, {{"Concluido", true}});
    EXPECT_TRUE(households.printRows(PrintChoice::UnfinishedOnly, HouseholdOrder::ByNif).isEmpty());
}

TEST_F(HouseholdsTest, ChangingTheDataDirectory)
{
    addRow("123456789", "NO ANTIGO");
    data.taxOffices().insert({{"Codigo", "0001"}, {"Descricao", "LISBOA 1"}, {"Descricao2", ""}, {"Distrito", "LISBOA"}});
    const int offices = data.taxOffices().rowCount(); // the shipped offices and this one
    const QString other = dir.path() + "/outro";
    QDir().mkpath(other);
    households.changeDataDirectory(other);
    EXPECT_EQ(data.dataDir(), other + "/");
    EXPECT_EQ(Settings::instance().readMachine("BaseDir"), QDir::toNativeSeparators(other + "/"));
    EXPECT_TRUE(QFileInfo(other + "/Comuns").isDir());
    EXPECT_TRUE(data.households().isOpen());
    EXPECT_EQ(data.households().rowCount(), 0);
    ASSERT_TRUE(data.taxOffices().isOpen());
    EXPECT_EQ(data.taxOffices().rowCount(), offices); // copied, not refilled
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join("|").toStdString();

    // Back: the old list is there again; its tax offices are not overwritten.
    households.changeDataDirectory(base());
    EXPECT_EQ(data.households().rowCount(), 1);
    EXPECT_EQ(HouseholdTexts::confirmDataDir("/x"), QString::fromUtf8("Confirma alteração do Directório Base para\n/x ?"));
}

TEST(HouseholdNames, FolderNameCheck)
{
    struct Case {
        const char *nif;
        bool usable;
    };
    const Case cases[] = {{"123456789", true}, {"", false}, {"..", false}, {".........", false}, {"1234 6789", false}, {"12\\456789", false},
                          {"12:456789", false}, {"12*456789", false}, {"1.3456789", true}};
    for (const Case &c : cases)
        EXPECT_EQ(NifUsableAsFolderName(QString::fromUtf8(c.nif)), c.usable) << c.nif;
    EXPECT_EQ(RowLockPath("/data", "123456789"), "/data/.locks/123456789.lck");
}

} // namespace
