#include "notes/RichText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

// Texts in failures as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace tav;

namespace {

// What a reader of the notes sees of a document: per paragraph its alignment, indents (pixels), bullet and
// runs of text with their formats, adjacent runs of the same look joined.
QStringList Describe(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        const char *align = (a & Qt::AlignHCenter) ? "centre" : (a & Qt::AlignRight) ? "right" : (a & Qt::AlignJustify) ? "justify" : "left";
        QString line = QStringLiteral("[%1 li=%2 ri=%3 fi=%4%5]")
                           .arg(QLatin1String(align))
                           .arg(bf.leftMargin())
                           .arg(bf.rightMargin())
                           .arg(bf.textIndent())
                           .arg(b.textList() ? QStringLiteral(" bullet") : QString());
        QString lastLook;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString look = QStringLiteral("%1/%2/%3%4%5%6%7")
                                     .arg(f.fontFamilies().toStringList().value(0))
                                     .arg(f.fontPointSize())
                                     .arg(f.foreground().style() == Qt::NoBrush ? QStringLiteral("auto") : f.foreground().color().name())
                                     .arg(f.fontWeight() >= QFont::DemiBold ? "/b" : "")
                                     .arg(f.fontItalic() ? "/i" : "")
                                     .arg(f.fontUnderline() ? "/u" : "")
                                     .arg(IsProtectedText(f) ? "/protect" : "");
            if (look != lastLook)
                line += (lastLook.isEmpty() ? QStringLiteral(" <") : QStringLiteral("<")) + look + QStringLiteral(">");
            line += it.fragment().text();
            lastLook = look;
        }
        lines << line;
    }
    return lines;
}

// The text as read, with paragraphs on lines (non-breaking spaces kept).
QString Text(const QTextDocument &d) { return d.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')); }

// Bytes of a literal that holds NUL characters.
template <size_t N> QByteArray Bytes(const char (&s)[N]) { return QByteArray(s, qsizetype(N - 1)); }

QByteArray Fixture(const char *name)
{
    QFile f(QStringLiteral(TAVESSA_NOTES_FIXTURES) + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

void Insert(QTextCursor &c, const QString &text, const QString &family, double size, bool bold = false, bool italic = false,
            bool underline = false, bool protect = false, QColor colour = QColor())
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    if (protect)
        f.setProperty(ProtectedTextProperty, true);
    if (colour.isValid())
        f.setForeground(colour);
    c.insertText(text, f);
}

} // namespace

TEST(RichTextTest, WhatIsWrittenReadsBackAsTheSameTextAndFormats)
{
    QTextDocument original;
    QTextCursor c(&original);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    Insert(c, "Notas {do} agregado \\ 2001", "MS Sans Serif", 14, true, false, false, false, QColor(200, 0, 0));
    QTextBlockFormat indented;
    indented.setAlignment(Qt::AlignJustify);
    indented.setLeftMargin(48);
    indented.setRightMargin(24);
    indented.setTextIndent(-24);
    c.insertBlock(indented);
    Insert(c, QString::fromUtf8("Preço € 100\tção "), "Arial", 10);
    Insert(c, QString::fromUtf8("itálico Ωμέγα 𝄞"), "Arial", 10, false, true);
    Insert(c, QString::fromUtf8(" sublinhado\u2028nova linha"), "Times New Roman", 12, false, false, true);
    QTextBlockFormat plain;
    c.insertBlock(plain);
    Insert(c, "Marca um", "Arial", 9);
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    QTextList *list = c.createList(lf);
    c.insertBlock();
    Insert(c, "Marca dois", "Arial", 9);
    ASSERT_EQ(c.block().textList(), list);
    c.insertBlock(plain);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.setBlockFormat(right);
    Insert(c, "Protegido", "Courier New", 11, true, true, true, true, QColor(0, 0, 128));
    Insert(c, " livre", "Courier New", 11);
    c.insertBlock(plain);

    const QByteArray rtf = WriteRichText(original);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << rtf.constData();
    for (char byte : rtf)
        ASSERT_TRUE(uchar(byte) < 0x80) << "rich text is 7-bit";
    QTextDocument read;
    const RtfReadResult result = ReadRichText(rtf, read);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(Describe(read), Describe(original)) << rtf.constData();
    // And once more: stable.
    EXPECT_EQ(WriteRichText(read), rtf);
}

TEST(RichTextTest, FilesOfCommonWordProcessorsOpenWithTheirFormats)
{
    struct Case {
        const char *file;
        QStringList expected;
    };
    const Case cases[] = {
        {"wordpad.rtf",
         {"[centre li=0 ri=0 fi=0] <Arial/14/#ff0000/b>Observações do agregado",
          QString::fromUtf8("[left li=48 ri=24 fi=-24] <Times New Roman/10/auto>Preço: 100 € e <Times New Roman/10/auto/i>itálico"
                            "<Times New Roman/10/auto>, <Times New Roman/10/auto/u>sublinhado<Times New Roman/10/auto>."),
          "[left li=48 ri=0 fi=-24 bullet] <Times New Roman/10/auto>Primeira marca",
          "[left li=48 ri=0 fi=-24 bullet] <Times New Roman/10/auto>Segunda marca",
          "[right li=0 ri=0 fi=0] <Times New Roman/10/#000080/protect>Texto protegido", "[left li=0 ri=0 fi=0] <Arial/10/auto>Fim",
          "[left li=0 ri=0 fi=0]"}},
        {"word.rtf",
         {QString::fromUtf8("[justify li=0 ri=0 fi=0] <Arial/12/#008000>Declaração entregue<Arial/12/auto/b> em Março."),
          "[left li=48 ri=0 fi=-24 bullet] <Arial/12/auto>Recibos de renda",
          "[left li=0 ri=0 fi=0] <Arial/12/auto/protect>Valor fixo", "[left li=0 ri=0 fi=0]"}},
    };
    for (const Case &c : cases) {
        QTextDocument d;
        const RtfReadResult result = ReadRichText(Fixture(c.file), d);
        EXPECT_TRUE(result.ok()) << c.file;
        EXPECT_EQ(Describe(d), c.expected) << c.file;
    }
}

TEST(RichTextTest, EscapesFollowTheCodePageAndTheUnicodeSkipCount)
{
    struct Case {
        const char *rtf;
        const char *text;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\ansicpg1252 a\'80b\'e7})", "a€bç"},
        {R"({\rtf1\ansi\uc1 \u8364?\u-3913?x})", "€\uf0b7x"},
        {R"({\rtf1\ansi\uc2 \u8364\'80\'80x})", "€x"},
        {R"({\rtf1\ansi\uc0 \u8364 x})", "€x"},
        {R"({\rtf1\ansi\ansicpg1250{\fonttbl{\f0\fcharset238 Arial;}}\f0 \'9a})", "š"},
        {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset204 Arial;}}\f0 \'c4\'e0})", "Да"},
        {R"({\rtf1 \{\}\\ \~\emdash\lquote\rquote})", "{}\\ \u00a0\u2014\u2018\u2019"},
        {R"({\rtf1 {\*\unknown hidden}{\*\pn\pnlvlblt{\pntxtb X}}shown})", "shown"},
        {"{\\rtf1 plain\r\n text}", "plain text"},
    };
    for (const Case &c : cases) {
        QTextDocument d;
        EXPECT_TRUE(ReadRichText(QByteArray(c.rtf), d).ok()) << c.rtf;
        EXPECT_EQ(Text(d), QString::fromUtf8(c.text)) << c.rtf;
    }
}

TEST(RichTextTest, DamagedOrHostileFilesOpenAsFarAsTheyCanBeRead)
{
    using P = RtfReadResult::Problem;
    const QByteArray deep = "{\\rtf1 start" + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + " end}";
    const QByteArray deepOpen = "{\\rtf1 start" + QByteArray(200000, '{');
    QByteArray manyFonts = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 20000; ++i)
        manyFonts += "{\\f" + QByteArray::number(i) + "\\fcharset" + QByteArray::number(i % 256) + " F" + QByteArray::number(i) + ";}";
    manyFonts += "}\\f19999 \\'e7text}";
    struct Case {
        const char *name;
        QByteArray rtf;
        P problem;
        QString text;
    };
    const Case cases[] = {
        {"missing closing brace", "{\\rtf1 {\\b bold} text", P::Truncated, "bold text"},
        {"cut inside a group", "{\\rtf1 one\\par {\\i two", P::Truncated, "one\ntwo"},
        {"cut inside a control word", "{\\rtf1 one\\pa", P::Truncated, "one"},
        {"cut after a backslash", "{\\rtf1 one\\", P::Truncated, "one"},
        {"cut inside an escape", "{\\rtf1 one\\'e", P::Truncated, "one"},
        {"cut inside the font table", "{\\rtf1{\\fonttbl{\\f0 Ari", P::Truncated, ""},
        {"extra closing braces", "{\\rtf1 kept}} lost}", P::Unbalanced, "kept"},
        {"closing brace first", "{\\rtf1 a}}", P::Unbalanced, "a"},
        {"nesting beyond the limit", deep, P::TooDeep, "start end"},
        {"deep nesting never closed", deepOpen, P::TooDeep, "start"},
        {"huge numbers", "{\\rtf1\\fs99999999999999999999999\\li-99999999999999999\\cf88888888888888 \\u999999999999? big}",
         P::None, QString::fromUtf8("\ufffd big")},
        {"huge binary length", "{\\rtf1 a\\bin99999999999 xyz}", P::Truncated, "a"},
        {"binary data", Bytes("{\\rtf1 a\\bin3 {}\0b}"), P::None, "ab"},
        {"controls and lone surrogates", Bytes("{\\rtf1 a\0\x01\x1f\\u-10000?b\\u56000?c\\u8233?d}"), P::None,
         QString::fromUtf8("a\ufffdb\ufffdcd")},
        {"many fonts and charsets", manyFonts, P::None, QString::fromUtf8("çtext")},
        {"huge unicode skip", "{\\rtf1\\uc999999999 \\u8364 abcdefghijklmnopq}", P::None, QString::fromUtf8("€klmnopq")},
    };
    for (const Case &c : cases) {
        QTextDocument d;
        QElapsedTimer clock;
        clock.start();
        const RtfReadResult result = ReadRichText(c.rtf, d);
        EXPECT_EQ(result.problem, c.problem) << c.name;
        EXPECT_EQ(Text(d), c.text) << c.name;
        EXPECT_FALSE(RichTextProblemText(result.problem).isEmpty() && !result.ok()) << c.name;
        EXPECT_LT(clock.elapsed(), 5000) << c.name;
    }
}

TEST(RichTextTest, TextThatIsNotRichTextOpensAsPlainText)
{
    struct Case {
        QByteArray bytes;
        const char *text;
    };
    const Case cases[] = {
        {"linha um\r\nlinha dois", "linha um\nlinha dois"},
        {"pre\xe7o", "preço"},       // Windows-1252
        {"pre\xc3\xa7o", "preço"},   // UTF-8
        {"", ""},
    };
    for (const Case &c : cases) {
        QTextDocument d;
        EXPECT_TRUE(ReadRichText(c.bytes, d).ok());
        EXPECT_EQ(Text(d), QString::fromUtf8(c.text));
    }
}
