// JSON strings are UTF-8 with the escapes JSON needs: the same bytes Qt's UTF-8 encoder gives, escaped.
#include "calc/CalculationJson.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// The escaping the JSON output has always had, over QString::toUtf8.
std::string Reference(const QString &text)
{
    std::string out = "\"";
    for (char ch : text.toUtf8()) {
        const unsigned char u = static_cast<unsigned char>(ch);
        if (ch == '"')
            out += "\\\"";
        else if (ch == '\\')
            out += "\\\\";
        else if (ch == '\n')
            out += "\\n";
        else if (ch == '\r')
            out += "\\r";
        else if (ch == '\t')
            out += "\\t";
        else if (u < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
            out += buffer;
        } else
            out += ch;
    }
    return out + "\"";
}

TEST(JsonText, StringsAreTheUtf8OfTheTextEscaped)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("Despesas de educação"),
        QStringLiteral("Prémios de Seguros de Vida — 5 % € ‰"),
        QStringLiteral("aspas \" barra \\ fim\n\r\t"),
        QString(QChar(0)) + QChar(0x1F) + QChar(0x7F) + QChar(0x80) + QChar(0x7FF) + QChar(0x800) + QChar(0xFFFF),
        QStringLiteral("Suj. A 😀 pares"),                          // a surrogate pair
        QStringLiteral("só ") + QChar(0xD800) + QStringLiteral(" alto"), // an unpaired high surrogate
        QStringLiteral("só ") + QChar(0xDC00),                         // an unpaired low surrogate at the end
    };
    for (const QString &text : texts) {
        std::string out;
        tav::AppendJsonString(out, text);
        EXPECT_EQ(out, Reference(text)) << text.toStdString();
    }
}

} // namespace
