#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;

namespace tav {

// Refuses, with a beep, the characters a field does not take. Backspace, Enter, Esc and keys that type no
// character always pass.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    using Accept = std::function<bool(const QString &current, QChar typed)>;
    KeyFilter(QLineEdit *edit, Accept accept);

    static void install(QLineEdit *edit, Accept accept) { new KeyFilter(edit, std::move(accept)); }
    static Accept digitsOnly();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edit_;
    Accept accept_;
};

} // namespace tav
