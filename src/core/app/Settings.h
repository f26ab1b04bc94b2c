#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace tav {

// The settings store: named string values in two scopes, machine-wide and per user, under the key
// "\Software\Norvelta\Tavessa"; the product family's key "\Software\Norvelta\Quilmar" is only read.
// On Windows the scopes are the registry's HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER. Elsewhere they are two
// INI files ("machine.ini" and "user.ini") in the folder named by TAVESSA_SETTINGS_DIR, or by default the
// system configuration file when it is writable and a per-user file otherwise.
// A missing value reads as ""; an integer that is missing or not a number reads as 0.
class Settings {
public:
    enum class Scope { Machine, User };

    Settings();                             // the default locations (see above)
    explicit Settings(const QString &dir);  // both scopes as INI files in dir (tests)
    ~Settings();

    static Settings &instance();            // the program's store
    static void resetInstance();            // re-reads the locations (tests that change the environment)

    QString read(Scope scope, const QString &name) const;
    int readInteger(Scope scope, const QString &name) const;
    void write(Scope scope, const QString &name, const QString &value);
    void writeInteger(Scope scope, const QString &name, int value);

    QString readMachine(const QString &name) const { return read(Scope::Machine, name); }
    int readMachineInteger(const QString &name) const { return readInteger(Scope::Machine, name); }
    void writeMachine(const QString &name, const QString &value) { write(Scope::Machine, name, value); }
    void writeMachineInteger(const QString &name, int value) { writeInteger(Scope::Machine, name, value); }
    QString readUser(const QString &name) const { return read(Scope::User, name); }
    void writeUser(const QString &name, const QString &value) { write(Scope::User, name, value); }

    // The family key: whether it can be opened, and its values.
    bool familyKeyExists() const;
    QString readFamily(const QString &name) const;

    // Writes pending values to disk.
    void sync();

    static QString programKeyPath(); // "Software/Norvelta/Tavessa"
    static QString familyKeyPath();  // "Software/Norvelta/Quilmar"

private:
    QSettings &store(Scope scope) const;
    std::unique_ptr<QSettings> machine_;
    std::unique_ptr<QSettings> user_;
};

} // namespace tav
