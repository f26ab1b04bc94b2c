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

    static KeyFilter *install(QLineEdit *edit, Accept accept) { return new KeyFilter(edit, std::move(accept)); }
    static Accept digitsOnly();
    // Backspace is ignored too (a field that only takes the characters typed over its selection).
    void ignoreBackspace() { ignoresBackspace_ = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edit_;
    Accept accept_;
    bool ignoresBackspace_ = false;
};

} // namespace tav
