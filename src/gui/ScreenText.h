#pragma once

#include <QString>

namespace tav {

// The program's texts carry Windows line breaks ("\r\n", sometimes a lone "\r"); widgets want "\n".
inline QString ScreenText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace tav
