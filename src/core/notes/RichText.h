#pragma once

#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextCharFormat;
class QTextDocument;

namespace tav {

// The character property of text that the notes editor refuses to change.
constexpr int ProtectedTextProperty = QTextFormat::UserProperty + 0x51;
bool IsProtectedText(const QTextCharFormat &format);

// Indents are kept in the document in pixels of 96 per inch; rich text counts twips (1440 per inch).
constexpr double TwipsPerPixel = 15.0;

// What reading a rich-text file gave: the document holds what could be read; a damaged file (unbalanced
// groups, a truncated file, nesting beyond the limit) reads as far as it can and says why it stopped.
struct RtfReadResult {
    enum class Problem { None, Truncated, Unbalanced, TooDeep };
    Problem problem = Problem::None;
    bool ok() const { return problem == Problem::None; }
};

// Replaces the content of document with the rich text of bytes: fonts, sizes, colours, bold, italic,
// underline, protected runs, paragraph alignment, indents and bullets (other features are read as plain text
// or skipped). Bytes that do not begin as rich text are read as plain Windows-1252 text (UTF-8 when valid).
RtfReadResult ReadRichText(const QByteArray &bytes, QTextDocument &document);

// The rich text of document, in the same subset: what ReadRichText reads back as the same text and formats.
QByteArray WriteRichText(const QTextDocument &document);

// The Portuguese explanation of a damaged file, for the message that names it.
QString RichTextProblemText(RtfReadResult::Problem problem);

// The biggest nesting of groups read; deeper groups are skipped.
constexpr int MaxRichTextDepth = 200;

} // namespace tav
