#pragma once

#include <QString>

class QWidget;

namespace tav {

// Loads Qt's own Portuguese texts (file and folder dialogs, standard buttons) for the whole run. Called once
// at start-up, before the first window; false when no Portuguese catalogue is installed.
bool InstallQtTranslations();

// The name of a PDF file as the user typed it, with ".pdf" added when it lacks that extension.
QString WithPdfExtension(const QString &path);

// Asks where to save a PDF file (suggested: the proposed name or folder). The answer always ends in ".pdf";
// an existing file is replaced only when the user confirms. Empty when cancelled.
QString ChoosePdfFile(QWidget *parent, const QString &caption, const QString &suggested = QString());

// Asks for a folder, starting in start. Empty when cancelled.
QString ChooseFolder(QWidget *parent, const QString &caption, const QString &start);

} // namespace tav
