#pragma once

// "Margens de Impressão (em milimetros)": the left and top offsets of every printable page for one printer.

#include "report/PrinterMargins.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QDoubleSpinBox;

namespace tav {

class MarginPicture;

class TFMargens : public QDialog {
    Q_OBJECT
public:
    // Lists the printers and selects printer (the print dialog's choice, or the program's current printer).
    TFMargens(Table &margins, const QString &printer, QWidget *parent = nullptr);

    QComboBox *printers() const { return cboxImpressoras_; }
    QDoubleSpinBox *field(const QString &column) const { return fields_.value(column); }
    bool changed() const { return changed_; }
    // The frame of the page picture: its designed place moved by the offsets of the page last entered.
    QPoint framePosition() const;

    void loadValues(const QString &printer);
    bool saveValues(const QString &printer);
    void clearAll();
    void negativeMargins();
    void showHelp();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void printerChosen(int index);
    void showPair(const QString &page); // "M3F", "EF", ...

    PrinterMargins store_;
    QComboBox *cboxImpressoras_;
    QMap<QString, QDoubleSpinBox *> fields_;
    MarginPicture *picture_;
    QString edited_;
    bool changed_ = false;
    bool loading_ = false;
};

// The help window "Ajuda da configuração das margens".
QString MarginsHelpText();

} // namespace tav
