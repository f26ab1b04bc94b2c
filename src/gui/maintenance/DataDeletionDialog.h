#pragma once

#include <QDialog>
#include <QVector>

class QCheckBox;
class QPushButton;

namespace tav {

class DataModule;
class TFMain;

// "Eliminação de Dados": erases chosen parts of the open return. A box is offered only while its part holds
// data; "Eliminar" asks, erases in the order of the deletion table and stays open with the boxes offered anew.
class TFEliminarDados : public QDialog {
    Q_OBJECT
public:
    TFEliminarDados(TFMain &main, DataModule *data, QWidget *parent = nullptr);

    QCheckBox *box(const QString &testSection) const;
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *closeButton() const { return close_; }

    void erase();        // "Eliminar"
    void closeCommand(); // "Fechar"

private:
    void offerBoxes();
    void updateDeleteButton();

    TFMain &main_;
    DataModule *data_;
    QVector<QCheckBox *> boxes_;
    QPushButton *delete_ = nullptr;
    QPushButton *close_ = nullptr;
};

// Menu entry "&Eliminar Dados": runs the dialog modally over the main window.
void ShowDataDeletion(TFMain &main, DataModule *data);

} // namespace tav
