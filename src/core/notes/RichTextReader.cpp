#include "RichText.h"

#include "document/IniFile.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <array>
#include <vector>

namespace tav {

bool IsProtectedText(const QTextCharFormat &format) { return format.boolProperty(ProtectedTextProperty); }

QString RichTextProblemText(RtfReadResult::Problem problem)
{
    switch (problem) {
    case RtfReadResult::Problem::None:
        return QString();
    case RtfReadResult::Problem::Truncated:
        return QStringLiteral("O ficheiro está incompleto.");
    case RtfReadResult::Problem::Unbalanced:
        return QStringLiteral("O ficheiro tem grupos de formatação desemparelhados.");
    case RtfReadResult::Problem::TooDeep:
        return QStringLiteral("O ficheiro tem grupos de formatação encaixados em demasia.");
    }
    return QString();
}

namespace {

// Limits that keep any input within bounds: numbers beyond them are clamped, names are cut.
constexpr qint64 NumberLimit = 1000000000;
constexpr int MaxWordLength = 32;
constexpr int MaxFontNameLength = 128;
constexpr int MaxHalfPoints = 3276;     // 1638 points
constexpr int MaxIndentTwips = 31680;   // 22 inches
constexpr int MaxColours = 4096;

enum class Destination { Text, Skip, FontTable, ColourTable, Bullet };

struct GroupState {
    Destination destination = Destination::Text;
    int font = -1; // font number; -1 the default font
    int halfPoints = 24;
    int colour = 0;
    bool bold = false, italic = false, underline = false, protect = false;
    int skipAfterUnicode = 1;

    bool sameLook(const GroupState &o) const
    {
        return font == o.font && halfPoints == o.halfPoints && colour == o.colour && bold == o.bold && italic == o.italic
            && underline == o.underline && protect == o.protect;
    }
    void plain()
    {
        font = -1;
        halfPoints = 24;
        colour = 0;
        bold = italic = underline = protect = false;
    }
};

struct ParagraphState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0, right = 0, first = 0; // twips
    bool bullet = false;
};

struct Font {
    QString name;
    int charset = -1;
};

// One byte per character code pages, decoded through a table of the 256 characters.
using CodeTable = std::array<QChar, 256>;

CodeTable MakeTable(int codePage)
{
    CodeTable table{};
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    QString decoded;
    if (codePage != 1252) {
        const QByteArray name = codePage == 437 || codePage == 850 ? "IBM" + QByteArray::number(codePage)
                                                                   : "windows-" + QByteArray::number(codePage);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid()) {
            for (int i = 0; i < 256; ++i) {
                QString one = decoder.decode(all.mid(i, 1));
                table[size_t(i)] = one.size() == 1 ? one.at(0) : QChar(0xFFFD);
                decoder.resetState();
            }
            return table;
        }
    }
    decoded = DecodeWindows1252(all);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = i < decoded.size() ? decoded.at(i) : QChar(0xFFFD);
    return table;
}

int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 850;
    default: return 0; // the document's code page
    }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Characters a document must not receive: controls, the paragraph separator, non-characters and halves of
// surrogate pairs.
QString Sanitised(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate()) {
            out += QChar(0xFFFD);
        } else if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x2029 || c.unicode() == 0xFFFE
                   || c.unicode() == 0xFFFF || c.unicode() == 0xFFFC || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

class Reader {
public:
    Reader(const QByteArray &bytes, QTextDocument &document) : in_(bytes), cursor_(&document) {}

    RtfReadResult read()
    {
        const qsizetype n = in_.size();
        while (pos_ < n && !finished_) {
            const char c = in_.at(pos_++);
            if (overflow_ > 0) {
                skipDeepByte(c);
                continue;
            }
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                controlWord();
                break;
            case '\r':
            case '\n':
                break;
            case '\t':
                character(QLatin1Char('\t'));
                break;
            default:
                if (uchar(c) < 0x20)
                    break;
                byte(uchar(c));
                break;
            }
        }
        if (finished_) {
            // After the last group only blanks may follow.
            for (; pos_ < n; ++pos_)
                if (!QChar(QLatin1Char(in_.at(pos_))).isSpace() && in_.at(pos_) != '\0') {
                    problem(RtfReadResult::Problem::Unbalanced);
                    break;
                }
        } else {
            problem(RtfReadResult::Problem::Truncated);
        }
        flushRun();
        finishParagraph();
        return result_;
    }

private:
    GroupState &state() { return stack_.back(); }

    void problem(RtfReadResult::Problem p)
    {
        if (result_.problem == RtfReadResult::Problem::None)
            result_.problem = p;
    }

    void openGroup()
    {
        pendingSkip_ = 0;
        if (int(stack_.size()) >= MaxRichTextDepth) {
            problem(RtfReadResult::Problem::TooDeep);
            overflow_ = 1;
            return;
        }
        stack_.push_back(stack_.empty() ? GroupState() : stack_.back());
    }

    void closeGroup()
    {
        pendingSkip_ = 0;
        if (stack_.empty()) {
            // A closing brace before any opening one.
            problem(RtfReadResult::Problem::Unbalanced);
            finished_ = true;
            return;
        }
        if (state().destination == Destination::FontTable)
            commitFont();
        stack_.pop_back();
        if (stack_.empty())
            finished_ = true;
    }

    // Inside a group beyond the depth limit: only the braces count (escaped ones and binary data excluded).
    void skipDeepByte(char c)
    {
        if (c == '{') {
            ++overflow_;
        } else if (c == '}') {
            --overflow_;
        } else if (c == '\\' && pos_ < in_.size()) {
            const char next = in_.at(pos_);
            if (next == '{' || next == '}' || next == '\\')
                ++pos_;
        }
    }

    void controlWord()
    {
        const qsizetype n = in_.size();
        if (pos_ >= n)
            return; // a backslash at the end: the file is cut short, said at the end
        const char first = in_.at(pos_);
        if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
            ++pos_;
            controlSymbol(first);
            return;
        }
        QByteArray word;
        while (pos_ < n && ((in_.at(pos_) >= 'a' && in_.at(pos_) <= 'z') || (in_.at(pos_) >= 'A' && in_.at(pos_) <= 'Z'))) {
            if (word.size() < MaxWordLength)
                word += in_.at(pos_);
            ++pos_;
        }
        bool hasParam = false;
        bool negative = false;
        qint64 value = 0;
        if (pos_ < n && in_.at(pos_) == '-' && pos_ + 1 < n && in_.at(pos_ + 1) >= '0' && in_.at(pos_ + 1) <= '9') {
            negative = true;
            ++pos_;
        }
        while (pos_ < n && in_.at(pos_) >= '0' && in_.at(pos_) <= '9') {
            hasParam = true;
            if (value < NumberLimit)
                value = value * 10 + (in_.at(pos_) - '0');
            ++pos_;
        }
        value = std::min(value, NumberLimit);
        if (negative)
            value = -value;
        if (pos_ < n && in_.at(pos_) == ' ')
            ++pos_;
        apply(word, hasParam, int(value));
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            byte(uchar(c));
            break;
        case '~':
            character(QChar(0x00A0));
            break;
        case '_':
            character(QChar(0x2011));
            break;
        case '*':
            ignorable_ = true;
            return;
        case '\'':
            if (pos_ + 1 < in_.size() && IsHex(in_.at(pos_)) && IsHex(in_.at(pos_ + 1))) {
                const int v = HexValue(in_.at(pos_)) * 16 + HexValue(in_.at(pos_ + 1));
                pos_ += 2;
                byte(uchar(v));
            } else {
                pos_ = std::min(in_.size(), pos_ + 2);
            }
            break;
        case '\r':
        case '\n':
            if (state().destination == Destination::Text)
                paragraph();
            break;
        default:
            break; // "\-" optional hyphen, "\|", "\:" and unknown symbols
        }
        ignorable_ = false;
    }

    static bool SkippedDestination(const QByteArray &w)
    {
        static const char *const names[] = {"stylesheet", "info", "pict", "object", "header", "headerl", "headerr",
                                            "headerf", "footer", "footerl", "footerr", "footerf", "footnote",
                                            "pntext", "listtext", "fldinst", "xe", "tc", "bkmkstart", "bkmkend",
                                            "themedata", "colorschememapping", "datastore", "latentstyles",
                                            "listtable", "listoverridetable", "rsidtbl", "generator", "filetbl",
                                            "revtbl", "userprops", "nonshppict", "shp", "template", "xmlnstbl",
                                            "mmathPr", "author", "operator", "title", "subject", "comment"};
        for (const char *name : names)
            if (w == name)
                return true;
        return false;
    }

    void apply(const QByteArray &w, bool hasParam, int value)
    {
        const bool ignorable = ignorable_;
        ignorable_ = false;
        GroupState &s = state();
        if (w == "bin") {
            // Binary data: its bytes are skipped whatever they hold.
            const qint64 count = hasParam ? std::max(0, value) : 0;
            if (count > in_.size() - pos_) {
                pos_ = in_.size();
                problem(RtfReadResult::Problem::Truncated);
            } else {
                pos_ += qsizetype(count);
            }
            return;
        }
        if (s.destination == Destination::Skip)
            return;
        if (w == "u") {
            int unit = value;
            if (unit < 0)
                unit += 65536;
            character(unit >= 0 && unit <= 0xFFFF ? QChar(char16_t(unit)) : QChar(0xFFFD));
            pendingSkip_ = s.skipAfterUnicode;
            return;
        }
        if (w == "uc") {
            s.skipAfterUnicode = std::clamp(value, 0, 10);
            return;
        }
        if (s.destination == Destination::Bullet) {
            if (w == "pnlvlblt" || w == "pnlvlbody" || w == "pnlvlcont" || w == "pndec")
                paragraph_.bullet = true;
            return;
        }
        if (w == "fonttbl") {
            s.destination = Destination::FontTable;
            fontNumber_ = -1;
            return;
        }
        if (w == "colortbl") {
            s.destination = Destination::ColourTable;
            colours_.clear();
            colourSet_ = false;
            red_ = green_ = blue_ = 0;
            return;
        }
        if (w == "pn") {
            s.destination = Destination::Bullet;
            return;
        }
        if (ignorable || SkippedDestination(w)) {
            s.destination = Destination::Skip;
            return;
        }
        if (s.destination == Destination::FontTable) {
            if (w == "f") {
                commitFont();
                fontNumber_ = value;
                fontName_.clear();
            } else if (w == "fcharset" && fontNumber_ >= 0) {
                fonts_[fontNumber_].charset = value;
            }
            return;
        }
        if (s.destination == Destination::ColourTable) {
            const int v = std::clamp(value, 0, 255);
            if (w == "red")
                red_ = v, colourSet_ = true;
            else if (w == "green")
                green_ = v, colourSet_ = true;
            else if (w == "blue")
                blue_ = v, colourSet_ = true;
            return;
        }
        // The text's own words.
        if (w == "par") {
            paragraph();
        } else if (w == "pard") {
            paragraph_ = ParagraphState();
        } else if (w == "plain") {
            s.plain();
        } else if (w == "b") {
            s.bold = !hasParam || value != 0;
        } else if (w == "i") {
            s.italic = !hasParam || value != 0;
        } else if (w == "ul") {
            s.underline = !hasParam || value != 0;
        } else if (w == "ulnone") {
            s.underline = false;
        } else if (w == "protect") {
            s.protect = !hasParam || value != 0;
        } else if (w == "f") {
            s.font = value;
        } else if (w == "fs") {
            s.halfPoints = std::clamp(hasParam ? value : 24, 2, MaxHalfPoints);
        } else if (w == "cf") {
            s.colour = std::max(0, value);
        } else if (w == "ql") {
            paragraph_.alignment = Qt::AlignLeft;
        } else if (w == "qc") {
            paragraph_.alignment = Qt::AlignHCenter;
        } else if (w == "qr") {
            paragraph_.alignment = Qt::AlignRight;
        } else if (w == "qj") {
            paragraph_.alignment = Qt::AlignJustify;
        } else if (w == "li") {
            paragraph_.left = std::clamp(value, -MaxIndentTwips, MaxIndentTwips);
        } else if (w == "ri") {
            paragraph_.right = std::clamp(value, -MaxIndentTwips, MaxIndentTwips);
        } else if (w == "fi") {
            paragraph_.first = std::clamp(value, -MaxIndentTwips, MaxIndentTwips);
        } else if (w == "ls") {
            paragraph_.bullet = true; // a list of a word processor: shown as bullets
        } else if (w == "ansicpg") {
            documentCodePage_ = value;
        } else if (w == "deff") {
            defaultFont_ = value;
        } else {
            // Words that stand for one character.
            static const struct {
                const char *word;
                char16_t character;
            } symbols[] = {{"line", 0x2028},   {"tab", '\t'},      {"bullet", 0x2022},    {"emdash", 0x2014},
                           {"endash", 0x2013}, {"lquote", 0x2018},  {"rquote", 0x2019},    {"ldblquote", 0x201C},
                           {"rdblquote", 0x201D}, {"emspace", ' '}, {"enspace", ' '}};
            for (const auto &symbol : symbols)
                if (w == symbol.word)
                    character(QChar(symbol.character));
        }
    }

    const CodeTable &tableFor(int codePage)
    {
        if (codePage <= 0)
            codePage = 1252;
        auto it = tables_.find(codePage);
        if (it == tables_.end()) {
            if (tables_.size() > 16) // a file naming many code pages gets the common one beyond a few
                codePage = 1252;
            it = tables_.find(codePage);
            if (it == tables_.end())
                it = tables_.insert(codePage, MakeTable(codePage));
        }
        return it.value();
    }

    // A byte of text in the code page of the current font (or of the document).
    void byte(uchar b)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (stack_.empty())
            return;
        GroupState &s = state();
        if (s.destination == Destination::ColourTable) {
            if (b == ';') {
                if (colours_.size() < MaxColours)
                    colours_.push_back(colourSet_ ? QColor(red_, green_, blue_) : QColor());
                colourSet_ = false;
                red_ = green_ = blue_ = 0;
            }
            return;
        }
        int codePage = documentCodePage_;
        if (s.destination == Destination::Text) {
            const int font = s.font < 0 ? defaultFont_ : s.font;
            const auto f = fonts_.constFind(font);
            if (f != fonts_.constEnd() && CodePageOfCharset(f->charset) != 0)
                codePage = CodePageOfCharset(f->charset);
        }
        if (s.destination == Destination::FontTable && b == ';') {
            commitFont();
            return;
        }
        addChar(tableFor(codePage)[b]);
    }

    void character(QChar c) { addChar(c); }

    void addChar(QChar c)
    {
        if (stack_.empty())
            return;
        GroupState &s = state();
        switch (s.destination) {
        case Destination::Text:
            if (!run_.isEmpty() && !runState_.sameLook(s))
                flushRun();
            if (run_.isEmpty())
                runState_ = s;
            run_ += c;
            break;
        case Destination::FontTable:
            if (fontNumber_ >= 0 && fontName_.size() < MaxFontNameLength)
                fontName_ += c;
            break;
        default:
            break;
        }
    }

    void commitFont()
    {
        if (fontNumber_ >= 0 && !fontName_.trimmed().isEmpty())
            fonts_[fontNumber_].name = Sanitised(fontName_).trimmed();
        fontName_.clear();
    }

    QTextCharFormat charFormat(const GroupState &s) const
    {
        QTextCharFormat f;
        const int font = s.font < 0 ? defaultFont_ : s.font;
        const auto it = fonts_.constFind(font);
        if (it != fonts_.constEnd() && !it->name.isEmpty())
            f.setFontFamilies(QStringList{it->name});
        f.setFontPointSize(s.halfPoints / 2.0);
        if (s.colour > 0 && size_t(s.colour) < colours_.size() && colours_[size_t(s.colour)].isValid())
            f.setForeground(colours_[size_t(s.colour)]);
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        if (s.protect)
            f.setProperty(ProtectedTextProperty, true);
        return f;
    }

    void flushRun()
    {
        if (run_.isEmpty())
            return;
        const QString text = Sanitised(run_);
        run_.clear();
        if (!text.isEmpty())
            cursor_.insertText(text, charFormat(runState_));
    }

    void finishParagraph()
    {
        QTextBlockFormat f;
        f.setAlignment(paragraph_.alignment);
        f.setLeftMargin(paragraph_.left / TwipsPerPixel);
        f.setRightMargin(paragraph_.right / TwipsPerPixel);
        f.setTextIndent(paragraph_.first / TwipsPerPixel);
        cursor_.setBlockFormat(f);
        if (paragraph_.bullet) {
            const QTextBlock previous = cursor_.block().previous();
            if (list_ && previous.isValid() && previous.textList() == list_) {
                list_->add(cursor_.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                list_ = cursor_.createList(lf);
            }
        } else {
            list_ = nullptr;
        }
    }

    void paragraph()
    {
        flushRun();
        finishParagraph();
        cursor_.insertBlock(QTextBlockFormat());
    }

    const QByteArray &in_;
    QTextCursor cursor_;
    qsizetype pos_ = 0;
    std::vector<GroupState> stack_;
    int overflow_ = 0;
    bool finished_ = false;
    bool ignorable_ = false;
    int pendingSkip_ = 0;
    ParagraphState paragraph_;
    QTextList *list_ = nullptr;
    QString run_;
    GroupState runState_;
    QHash<int, Font> fonts_;
    int fontNumber_ = -1;
    QString fontName_;
    int defaultFont_ = 0;
    int documentCodePage_ = 1252;
    std::vector<QColor> colours_;
    bool colourSet_ = false;
    int red_ = 0, green_ = 0, blue_ = 0;
    QHash<int, CodeTable> tables_;
    RtfReadResult result_;
};

bool IsRichText(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\r' || bytes.at(i) == '\n' || bytes.at(i) == '\t'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

} // namespace

RtfReadResult ReadRichText(const QByteArray &bytes, QTextDocument &document)
{
    document.clear();
    if (!IsRichText(bytes)) {
        // Plain text: UTF-8 when it is valid, otherwise the Windows code page.
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            text = DecodeWindows1252(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lines = text.split(QLatin1Char('\n'));
        QTextCursor cursor(&document);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(Sanitised(lines[i]));
        }
        return {};
    }
    Reader reader(bytes, document);
    RtfReadResult result = reader.read();
    document.setModified(false);
    return result;
}

} // namespace tav
