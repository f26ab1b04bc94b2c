#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QSpinBox;

namespace tav {

// "Ano da Declaração": the year the return refers to (1996 to 2001).
class TYearDialog : public QDialog {
    Q_OBJECT
public:
    TYearDialog(int year, QWidget *parent = nullptr);
    int year() const;
    QSpinBox *spin() const { return spin_; }

private:
    QSpinBox *spin_;
};

// "Opções do Programa": the office's accountant, fiscal domicile and representatives (machine settings).
class TProgramOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TProgramOptionsDialog(QWidget *parent = nullptr);
    QLineEdit *edit(const QString &setting) const; // "NifTOC", "NFC_RL", "Nome_RL", "NFC_RE", "Nome_RE"
    QButtonGroup *domicile() const { return domicile_; }
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QButtonGroup *domicile_;
    int initialDomicile_ = 0;
    QString initialToc_;
    class QPushButton *cancel_;
};

} // namespace tav
