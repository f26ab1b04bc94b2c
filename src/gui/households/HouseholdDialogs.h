#pragma once

#include "households/Households.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tav {

// "Criar Novo Agregado" and "Editar Agregado": the NIF and the name of subject A. The confirming button
// ("Criar" / "Guardar") checks, creates or stores, and closes only when all went well; "Cancelar" and any
// other way of closing ask first.
class HouseholdDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Create, Edit };
    HouseholdDialog(Mode mode, Households &households, QWidget *parent, const QString &nif = QString(), const QString &name = QString());

    QString nif() const;
    QString name() const;
    QLineEdit *nifEdit() const { return nif_; }
    QLineEdit *nameEdit() const { return name_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Mode mode_;
    Households &households_;
    QString oldNif_;
    QLineEdit *nif_;
    QLineEdit *name_;
    QPushButton *confirm_;
    QPushButton *cancel_;
};

// "Apagar Informações Sobre Agregado": the warning, the household's NIF and name, "Cancelar" (the default)
// and "Confirmar".
class DeleteHouseholdDialog : public QDialog {
    Q_OBJECT
public:
    DeleteHouseholdDialog(const QString &nif, const QString &name, QWidget *parent);
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }
    QString information() const;

private:
    QPlainTextEdit *info_;
    QPushButton *confirm_;
    QPushButton *cancel_;
};

// "Localizar parte do Nome": the text to look for.
class FindNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindNameDialog(QWidget *parent);
    QString text() const;
    QLineEdit *textEdit() const { return text_; }

private:
    QLineEdit *text_;
};

// "Impressão da lista de agregados": which households to print, then print ("&Imprimir", which also closes)
// or preview ("&Ver Antes").
class PrintListDialog : public QDialog {
    Q_OBJECT
public:
    using PrintAction = std::function<void(PrintChoice choice, bool preview)>;
    PrintListDialog(PrintAction action, QWidget *parent);
    PrintChoice choice() const;
    void setChoice(PrintChoice choice);
    QPushButton *printButton() const { return print_; }
    QPushButton *previewButton() const { return preview_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    PrintAction action_;
    QButtonGroup *choices_;
    QPushButton *print_;
    QPushButton *preview_;
    QPushButton *cancel_;
};

} // namespace tav
