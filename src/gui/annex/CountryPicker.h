#pragma once

#include "annex/CountryList.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tav {

// "Lista de Países e Respectivos Códigos": picks a country code for the country field of Annex J that has
// the focus. It is positioned from the field's text on every show; a letter moves to the first country of that
// initial; Enter or a double click writes the row's code into the field and closes with OK.
class TFListaPaises : public QDialog {
    Q_OBJECT
public:
    // Reads the list file (a missing or empty file leaves the picker empty).
    explicit TFListaPaises(const QString &listFile, QWidget *parent = nullptr);

    const CountryList &list() const { return list_; }
    QTableWidget *grid() const { return grid_; }
    int currentRow() const;

    // Positions the list for a field's text (see CountryList::positionFor).
    void positionFor(const QString &fieldText);
    // Moves to the first country with that initial; beeps and returns false when there is none.
    bool jumpToLetter(QChar letter);
    // Writes the current row's code into the field and closes with OK.
    void choose();

    // Runs the picker for field: positions it, shows it modally, and on OK leaves the code in the field.
    bool pick(QLineEdit *field);
    QString chosenCode() const { return chosen_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectRow(int row);

    CountryList list_;
    QTableWidget *grid_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QPointer<QLineEdit> field_;
    QString chosen_;
};

// The picker of the program run: created, and "IRS.LST" of the program directory read, the first time it is
// asked for (when the first Annex J form is created); kept until the program ends.
TFListaPaises &CountryPicker();
// Annex J's check of a typed code when its field is left: a non-empty code that is not exactly a code of the
// list is cleared with a beep and false is returned (the caller keeps the focus in the field).
bool AcceptCountryCode(const CountryList &list, QLineEdit *field);

// The country field's picker (F2 or its button in Annex J): true when a code was written into field.
bool PickCountry(QLineEdit *field);

} // namespace tav
