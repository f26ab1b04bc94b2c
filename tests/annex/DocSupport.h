/*
 * Builds an in-memory IniFile for tests from "Section/Key=value" strings, writing each entry
 * through writeString in the order given.
 */
#pragma once

#include "document/IniFile.h"

#include <QString>
#include <initializer_list>

// A declaration document built from "Section/Key=value" entries.
inline tav::IniFile MakeDoc(std::initializer_list<const char *> entries)
{
    tav::IniFile doc;
    for (const char *entry : entries) {
        const QString e = QString::fromUtf8(entry);
        const int slash = e.indexOf(QLatin1Char('/'));
        const int equals = e.indexOf(QLatin1Char('='), slash);
        doc.writeString(e.left(slash), e.mid(slash + 1, equals - slash - 1), e.mid(equals + 1));
    }
    return doc;
}
