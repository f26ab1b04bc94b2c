// Fuzz target: any bytes as a household's notes file, through the rich-text reader, the writer and the reader
// again: nothing may crash or hang, and what is written reads back as the same text.

#include "notes/RichText.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // the text document's fonts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    tav::ReadRichText(bytes, document);
    const QByteArray written = tav::WriteRichText(document);
    QTextDocument again;
    if (!tav::ReadRichText(written, again).ok())
        std::abort();
    if (again.toRawText() != document.toRawText())
        std::abort();
    return 0;
}
