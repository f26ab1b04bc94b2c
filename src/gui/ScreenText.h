#pragma once

#include <QString>

namespace tav {

// The program's texts carry Windows line breaks ("\r\n", sometimes a lone "\r"); widgets want "\n".
inline QString ScreenText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// A caption that may wrap breaks between words, never inside a reference such as "nº 5/2000/M": the space after
// "nº" does not break, and nothing breaks after a slash inside a word.
inline QString CaptionText(const QString &text)
{
    static const QChar noBreakSpace(0x00A0), wordJoiner(0x2060);
    QString shown = ScreenText(text);
    shown.replace(QStringLiteral("nº "), QStringLiteral("nº") + noBreakSpace)
        .replace(QStringLiteral("n.º "), QStringLiteral("n.º") + noBreakSpace);
    for (int i = shown.size() - 2; i >= 0; --i)
        if (shown[i] == QLatin1Char('/') && !shown[i + 1].isSpace())
            shown.insert(i + 1, wordJoiner);
    return shown;
}

} // namespace tav
