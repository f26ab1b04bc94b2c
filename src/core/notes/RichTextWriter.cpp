#include "RichText.h"

#include "document/IniFile.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace tav {

namespace {

// Text with the rich-text escapes: the three special characters, tabs and line breaks as words, the code page's
// characters as \'hh and the others as \uN with '?' for readers without Unicode.
void AppendText(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (c == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u < 0x20 || u == 0xFFFC || c == QChar::ParagraphSeparator) {
            continue; // controls and embedded objects are not notes
        } else {
            const QByteArray encoded = EncodeWindows1252(QString(c));
            if (encoded.size() == 1 && encoded.at(0) != '?') {
                out += "\\'" + QByteArray::number(uchar(encoded.at(0)), 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
    }
}

QString FamilyOf(const QTextCharFormat &f, const QTextDocument &document)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return document.defaultFont().family();
}

int Twips(double pixels) { return int(std::lround(pixels * TwipsPerPixel)); }

} // namespace

QByteArray WriteRichText(const QTextDocument &document)
{
    // The tables first: every font and colour the text uses, numbered in order of use.
    QStringList fonts;
    QList<QRgb> colours;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString family = FamilyOf(f, document);
            if (!fonts.contains(family))
                fonts << family;
            if (f.foreground().style() != Qt::NoBrush && !colours.contains(f.foreground().color().rgb()))
                colours << f.foreground().color().rgb();
        }
    }
    if (fonts.isEmpty())
        fonts << document.defaultFont().family();

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2070{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        QString name = fonts[i];
        name.remove(QLatin1Char(';'));
        AppendText(out, name);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (QRgb c : colours)
        out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue"
            + QByteArray::number(qBlue(c)) + ";";
    out += "}\r\n\\viewkind4\\uc1";

    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        out += "\\pard";
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            out += "\\qc";
        else if (a & Qt::AlignRight)
            out += "\\qr";
        else if (a & Qt::AlignJustify)
            out += "\\qj";
        out += "\\li" + QByteArray::number(Twips(bf.leftMargin())) + "\\ri" + QByteArray::number(Twips(bf.rightMargin()))
            + "\\fi" + QByteArray::number(Twips(bf.textIndent()));
        if (b.textList())
            out += "{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}";
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            out += "{\\f" + QByteArray::number(fonts.indexOf(FamilyOf(f, document)));
            const double points = f.fontPointSize() > 0 ? f.fontPointSize() : 10;
            out += "\\fs" + QByteArray::number(int(std::lround(points * 2)));
            if (f.foreground().style() != Qt::NoBrush)
                out += "\\cf" + QByteArray::number(colours.indexOf(f.foreground().color().rgb()) + 1);
            if (f.fontWeight() >= QFont::DemiBold)
                out += "\\b";
            if (f.fontItalic())
                out += "\\i";
            if (f.fontUnderline())
                out += "\\ul";
            if (IsProtectedText(f))
                out += "\\protect";
            out += ' ';
            AppendText(out, fragment.text());
            out += '}';
        }
        if (b.next().isValid())
            out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

} // namespace tav
