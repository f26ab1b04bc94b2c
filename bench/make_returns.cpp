// Writes generated declaration documents into a folder, for the before/after comparison of the calculation
// (bench/calc_compare.sh) and for timing the command-line tool by hand.
//
// Usage: make_returns FOLDER [COUNT=10000]. The files are named doc00000.irs, doc00001.irs and so on; the same
// count always gives the same files.
#include "ReturnGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_returns FOLDER [COUNT=10000]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    qint64 bytes = 0;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("doc%1.irs").arg(i, 5, 10, QLatin1Char('0')));
        const QByteArray text = bench::VariedDocument(unsigned(i) + 1).serialize();
        QFile file(path); // scratch files: no need for the synced save of the program
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        bytes += text.size();
    }
    std::printf("%d documents, %lld bytes (%.1f KB each)\n", count, bytes, double(bytes) / count / 1024);
    return 0;
}
