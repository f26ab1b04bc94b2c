// Backs up household files at the fastest compression level and times `gzip -1` over the same bytes in the
// same run, then restores the archive. Usage: backup_bench [megabytes=200] [runs=3], or backup_bench office
// [runs=3] for an office: 10,000 return documents of 4 to 12 KB and 50 table files of about 1 MB. The data is
// generated in a temporary folder.
#include "backup/BackupFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr qint64 MB = 1024 * 1024;

// A return document: INI sections of amounts with decimal commas, names and codes.
QByteArray DeclarationText(std::mt19937 &rng, int nif, int approxSize)
{
    static const char *sections[] = {"Agregado", "CatAH", "B1A", "Capitais", "Prediais", "Anexo-G", "Anexo-H", "JA",
                                     "Ded_Esp_A", "AbatDed"};
    static const char *names[] = {"Maria", "José", "Ana", "João", "Rui", "Teresa", "Paulo", "Sofia"};
    QByteArray out = "[Agregado]\r\nNIF_A=" + QByteArray::number(nif) + "\r\nNome_A=" + names[rng() % 8] + " "
                     + names[rng() % 8] + " Silva\r\nServico=" + QByteArray::number(1000 + rng() % 3000) + "\r\n";
    int box = 101;
    while (out.size() < approxSize) {
        out += "\r\n[" + QByteArray(sections[rng() % 10]) + "]\r\nDados=" + QByteArray(rng() % 2 ? "1" : "0") + "\r\n";
        const int keys = 5 + int(rng() % 40);
        for (int k = 0; k < keys; ++k) {
            out += QByteArray::number(box + k) + "_" + char('A' + rng() % 5) + "=";
            out += QByteArray::number(rng() % 100000) + "," + QByteArray::number(rng() % 100).rightJustified(2, '0')
                   + "\r\n";
        }
        box = 101 + int(rng() % 900);
    }
    return out;
}

// A table file: fixed-size records with text fields padded by blanks and zeros, and binary numbers.
QByteArray TableData(std::mt19937 &rng, int approxSize)
{
    QByteArray out = QByteArray("DBISAM TABLE").leftJustified(512, '\0');
    QByteArray record(256, '\0');
    while (out.size() < approxSize) {
        record.fill('\0');
        const QByteArray text = "Bem " + QByteArray::number(rng() % 5000) + " Rua " + QByteArray::number(rng() % 300);
        record.replace(0, text.size(), text);
        record.replace(text.size(), 80 - text.size(), QByteArray(80 - text.size(), ' '));
        for (int i = 96; i < 160; i += 4) {
            const quint32 v = rng() % 1000000;
            std::memcpy(record.data() + i, &v, 4);
        }
        out += record;
    }
    return out;
}

QByteArray IndexData(std::mt19937 &rng, int approxSize)
{
    QByteArray out;
    quint32 key = 0;
    while (out.size() < approxSize) {
        key += rng() % 50;
        out += QByteArray::number(key).rightJustified(12, '0') + QByteArray(4, char(rng() % 4));
    }
    return out;
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

struct Data {
    QStringList specifications; // as a global backup lists them
    QStringList files;          // every file, for gzip
    qint64 bytes = 0;
};

Data Generate(const QString &base, qint64 target)
{
    Data data;
    std::mt19937 rng(2001);
    int nif = 100000000;
    while (data.bytes < target) {
        nif += 1 + int(rng() % 5000);
        const QString folder = QString::number(nif) + QStringLiteral("/Ano2001");
        QDir(base).mkpath(folder);
        std::vector<std::pair<QString, QByteArray>> files;
        files.emplace_back(QStringLiteral("Definitivo.IRS"), DeclarationText(rng, nif, 20000 + int(rng() % 30000)));
        const int simulations = int(rng() % 3);
        for (int s = 0; s < simulations; ++s)
            files.emplace_back(QStringLiteral("Simulacao%1.SMU").arg(s + 1), DeclarationText(rng, nif, 20000 + int(rng() % 20000)));
        files.emplace_back(QStringLiteral("Prediais.DAT"), TableData(rng, 8000 + int(rng() % 60000)));
        files.emplace_back(QStringLiteral("MaisValias.DAT"), TableData(rng, 4000 + int(rng() % 30000)));
        files.emplace_back(QStringLiteral("Prediais.IDX"), IndexData(rng, 2000 + int(rng() % 8000)));
        for (const auto &f : files) {
            const QString path = base + QLatin1Char('/') + folder + QLatin1Char('/') + f.first;
            if (!WriteFile(path, f.second)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                std::exit(1);
            }
            data.files << path;
            data.bytes += f.second.size();
        }
        for (const char *mask : {"*.IRS", "*.SMU", "*.DAT", "*.IDX"})
            data.specifications << QString::number(nif) + QStringLiteral("\\Ano2001\\") + QLatin1String(mask);
    }
    return data;
}

// An office's households: one small return document each, and table files in the first 50.
Data GenerateOffice(const QString &base)
{
    Data data;
    std::mt19937 rng(2002);
    for (int i = 0; i < 10000; ++i) {
        const int nif = 100000000 + i * 7;
        const QString folder = base + QLatin1Char('/') + QString::number(nif) + QStringLiteral("/Ano2001/");
        QDir().mkpath(folder);
        std::vector<std::pair<QString, QByteArray>> files;
        files.emplace_back(QStringLiteral("Definitivo.IRS"), DeclarationText(rng, nif, 4000 + int(rng() % 8000)));
        if (i < 50)
            files.emplace_back(QStringLiteral("Prediais.DAT"), TableData(rng, 900000 + int(rng() % 200000)));
        for (const auto &f : files) {
            if (!WriteFile(folder + f.first, f.second)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(folder + f.first));
                std::exit(1);
            }
            data.files << folder + f.first;
            data.bytes += f.second.size();
        }
        for (const char *mask : {"*.IRS", "*.SMU", "*.DAT", "*.IDX"})
            data.specifications << QString::number(nif) + QStringLiteral("\\Ano2001\\") + QLatin1String(mask);
    }
    return data;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the component lets events through after every block, as in the program
    const bool office = argc > 1 && std::strcmp(argv[1], "office") == 0;
    const qint64 megabytes = argc > 1 && !office ? std::max(1, std::atoi(argv[1])) : 200;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    if (gzip.isEmpty()) {
        std::fprintf(stderr, "gzip not found\n");
        return 1;
    }

    QTemporaryDir tmp;
    const QString base = tmp.path() + QStringLiteral("/dados");
    const QString out = tmp.path() + QStringLiteral("/out");
    QDir().mkpath(base);
    QDir().mkpath(out);
    if (office)
        std::printf("generating an office: 10,000 return documents and 50 table files...\n");
    else
        std::printf("generating %lld MB of household files...\n", megabytes);
    const Data data = office ? GenerateOffice(base) : Generate(base, megabytes * MB);
    std::printf("%lld files, %lld bytes\n", qint64(data.files.size()), data.bytes);
    QDir::setCurrent(base);

    std::vector<double> ours;
    std::vector<double> gz;
    std::vector<double> restores;
    qint64 archiveSize = 0;
    qint64 gzipSize = 0;
    for (int run = 0; run < runs; ++run) {
        tav::TBackupFile backup;
        backup.CompressionLevel = tav::clFastest;
        backup.SaveFileID = true;
        backup.BackupTitle = QStringLiteral("Segurança de Todos os Agregados");
        const QString archive = out + QStringLiteral("/COPSEG1.001");
        QElapsedTimer timer;
        timer.start();
        if (!backup.Backup(data.specifications, archive)) {
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(backup.LastErrorText()));
            return 1;
        }
        ours.push_back(timer.nsecsElapsed() / 1e9);
        archiveSize = QFileInfo(archive).size();

        QProcess process;
        process.setStandardOutputFile(out + QStringLiteral("/all.gz"));
        timer.restart();
        process.start(gzip, QStringList{QStringLiteral("-1"), QStringLiteral("-c"), QStringLiteral("--")} + data.files);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            std::fprintf(stderr, "gzip failed\n");
            return 1;
        }
        gz.push_back(timer.nsecsElapsed() / 1e9);
        gzipSize = QFileInfo(out + QStringLiteral("/all.gz")).size();

        timer.restart();
        backup.RestoreFullPath = true;
        if (!backup.Restore(archive, out + QStringLiteral("/restored"))) {
            std::fprintf(stderr, "restore failed: %s\n", qPrintable(backup.LastErrorText()));
            return 1;
        }
        restores.push_back(timer.nsecsElapsed() / 1e9);
        QDir(out + QStringLiteral("/restored")).removeRecursively();
        std::printf("run %d: backup %.2f s, gzip -1 %.2f s, restore %.2f s\n", run + 1, ours.back(), gz.back(),
                    restores.back());
    }

    const double mb = double(data.bytes) / MB;
    const double t = Median(ours);
    const double g = Median(gz);
    std::printf("\nmedian of %d runs over %.1f MB\n", runs, mb);
    std::printf("  backup (clFastest): %.2f s  %.1f MB/s  archive %lld bytes (%.1f%%)\n", t, mb / t, archiveSize,
                100.0 * archiveSize / data.bytes);
    std::printf("  gzip -1:            %.2f s  %.1f MB/s  output  %lld bytes (%.1f%%)\n", g, mb / g, gzipSize,
                100.0 * gzipSize / data.bytes);
    std::printf("  restore:            %.2f s  %.1f MB/s\n", Median(restores), mb / Median(restores));
    std::printf("  backup / gzip -1 = %.2f (goal: at most 0.50)\n", t / g);
    // An office's restore must keep up with its backup; the bulk of large files restores three times as fast.
    std::printf("  restore / backup = %.2f (goal: at most %s)\n", Median(restores) / t, office ? "1.00" : "0.33");
    return 0;
}
