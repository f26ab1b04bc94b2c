#pragma once

#include <QString>

namespace tav {

class Settings;

// The decisions of the start-up sequence, apart from any window, so that tests call them without a screen.

enum class MigrationOutcome { Skipped, FamilyFoundAndCopied, FamilyFound, FamilyMissing };

// First start: reads "Pelinor"; when empty or "0" looks for the family key, copies BaseDir, DomFiscal, NifTOC
// and ImportPath from it the first time (marker empty), and writes the marker.
MigrationOutcome MigrateFromFamily(Settings &settings);

// Whether the import from the previous year's edition may be offered.
bool FamilyImportEnabled(const Settings &settings);

// The screen check: the error text for a screen below 800x600, empty when the screen will do.
QString ScreenTooSmallMessage(int width, int height);

enum class VersionRelation { ProgramOlder, ProgramNewer, Equal };
VersionRelation CompareVersions(const QString &stored, const QString &program);
QString OlderProgramWarning(const QString &program, const QString &stored);

// The version check: asks (through the message service) when the program is older than the data of this
// machine; stores the program's version when it is newer. Returns false when the process must end.
bool CheckVersion(Settings &settings, const QString &programVersion);

// The data directory rules: BaseDir, or the program directory when it is empty or missing (an error box
// names a missing one). When the program directory cannot be written (an installed program), the per-user
// application data folder is used instead (and straight away when programDir is empty: an installed program, see
// DefaultDataHome). The choice is written back to BaseDir when it changed.
// Returns the directory with a trailing "/".
QString ChooseDataDirectory(Settings &settings, const QString &programDir, const QString &userDataDir);

// The program directory with a trailing "/".
QString ProgramDirectory();
// The folder of the files an installed program ships under its prefix ("<prefix>/share/tavessa/" beside
// "<prefix>/bin/"), with a trailing "/"; empty when the program is not installed so (a build or a copied folder).
QString InstalledFilesDirectory();
// The folder a data directory defaults to: the program directory, except for an installed program, whose users
// keep their data in their own folder even where they could write into the program's.
QString DefaultDataHome();
// A file shipped with the program ("IRS.LST"), found without regard to case beside the program or else in the
// installed files' folder; empty when neither holds it.
QString FindProgramFile(const QString &name);
// The per-user application data folder used when the program directory is not writable.
QString UserDataDirectory();

} // namespace tav
