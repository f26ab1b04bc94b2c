#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace tav {

// A date field: the date is typed as "dd-mm-aaaa" (also with "/" or ".", or as eight digits "15031965") or
// picked from a calendar, opened with the button at its right edge, Alt+Down or F4. An empty field is no date.
// The calendar opens at the date held, or else at calendarStart() (set it to where the dates of the field
// usually fall). A text that is no date is never replaced: leaving the field, or check(), says so with a
// message and gives the focus back; date() meanwhile keeps the last date the field held.
// A widget with this property set true abandons what is being typed (a list's Terminar or Cancelar): a date field
// left for it is not checked.
inline constexpr const char *AbandonsEntryProperty = "abandonsEntry";

class TDateEdit : public QLineEdit {
    Q_OBJECT
    // The date is what the binder reads and writes, not the text.
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    explicit TDateEdit(QWidget *parent = nullptr);

    // The date shown; null when empty. While the text is no date, the last date the field held.
    QDate date() const { return date_; }
    void setDate(const QDate &date);

    // The dates accepted (by default 01-01-1900 to 31-12-2099).
    void setDateRange(const QDate &first, const QDate &last);

    QDate calendarStart() const { return calendarStart_; }
    void setCalendarStart(const QDate &date) { calendarStart_ = date; }

    // Whether the text is empty or a date.
    bool hasValidDate() const;
    // False, after telling the user (once per text) and giving the focus back, when the text is no date.
    bool check();

    void showCalendar();
    // The calendar while it is open; null otherwise.
    QCalendarWidget *calendar() const;

signals:
    // The date changed (typing, the calendar, or setDate).
    void dateChanged(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onTextEdited(const QString &text);
    void takeDate(const QDate &date);

    QDate date_;
    QDate first_{1900, 1, 1};
    QDate last_{2099, 12, 31};
    QDate calendarStart_{1960, 1, 1};
    QString complainedText_;
    QWidget *popup_ = nullptr;
    QCalendarWidget *calendar_ = nullptr;
};

} // namespace tav
