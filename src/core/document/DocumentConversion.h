#pragma once

#include <QString>

namespace tav {

class IniFile;

// Copies every key of "from" to "to" (erased first), erases "from", marks "to" as an isolated act and flushes.
void MoveSection(IniFile &document, const QString &from, const QString &to);

// Brings a declaration document of an older layout to the current one (version 2001, sub-version 2).
// Returns true when any stage ran (the household is then shown as modified). Flushes after each stage; a
// document not bound to a file (IniFile::parse without setFileName) is converted in memory only.
struct ConversionResult {
    bool changed = false;
    bool isolatedActMoved = false; // a third activity sheet was moved: the main window warns once
};
constexpr int CurrentLayoutVersion = 2001;   // `Versao` of this layout
constexpr int CurrentLayoutSubVersion = 2;   // `SubVersao` of this layout
ConversionResult ConvertDocument(IniFile &document, int version = CurrentLayoutVersion, int subVersion = CurrentLayoutSubVersion);

} // namespace tav
