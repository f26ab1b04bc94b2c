#pragma once

#include <QString>
#include <QStringList>

namespace tav {

// The user manual: HTML pages shipped beside the program (manual/index.html and one page per topic).

// The manual's folder, with a trailing separator: "manual" beside the program, then the installed layout's
// "../share/tavessa/manual". Empty when neither holds the index.
QString FindManualDirectory(const QString &programDirectory);

// The page that tells about a window, by the window's object name ("FAnexoE", "TCalculosForm"); empty when the
// manual has no page of its own for it (the index serves then).
QString ManualPageFor(const QString &windowName);

// Every page the table above names, each once (the manual's own check that they exist).
QStringList ManualPages();

} // namespace tav
