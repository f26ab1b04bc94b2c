#pragma once

#include "households/Households.h"

#include <QWidget>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace tav {

class FileLock;
class HouseholdsModel;
class PressedTitleHeader;
class HouseholdsHost;

// The households list, shown over the main window while no household is open: the program's home, from
// which households are created, edited, deleted, marked finished, printed and opened.
class HouseholdsListWindow : public QWidget {
    Q_OBJECT
public:
    explicit HouseholdsListWindow(HouseholdsHost *main);
    ~HouseholdsListWindow() override;
    void centreOnMain();

    // Modal dialogs run through this (the default is exec()); tests drive the dialog and return its result.
    using DialogRunner = std::function<int(QDialog &)>;
    void setDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }
    // The folder dialog of "&Directório" (start folder in, chosen folder out, empty when cancelled).
    void setDirectoryChooser(std::function<QString(const QString &start)> chooser) { chooseDirectory_ = std::move(chooser); }
    // The PDF file that "&Imprimir" writes when the machine has no printer (empty when cancelled).
    void setPdfFileChooser(std::function<QString()> chooser) { choosePdfFile_ = std::move(chooser); }

    HouseholdsModel *model() const { return model_; }
    QTableView *grid() const { return grid_; }
    QLineEdit *searchField() const { return search_; }
    QLabel *emptyListLabel() const { return emptyLabel_; }
    QLabel *dataDirLabel() const { return dirLabel_; }
    QMenu *finishedMenu() const { return finishedMenu_; }
    PressedTitleHeader *header() const { return header_; }
    QPushButton *button(const QString &caption) const; // by its caption ("a&Ctivar", "Apagar", ...)

    HouseholdOrder order() const { return order_; }
    QString searchFieldName() const { return SearchField(order_); }
    QString selectedNif() const;
    bool selectNif(const QString &nif);
    void selectRow(int row);
    bool isEmptyListShown() const;

    // Prints the chosen households ("&Imprimir", preview false) or previews them ("&Ver Antes"). False when
    // nothing was printed.
    bool printHouseholds(PrintChoice choice, bool preview);

public slots:
    void newHousehold();        // "&Novo"
    void activateSelected();    // "a&Ctivar", Enter, double-click, the main menu's "&Abrir"
    void editSelected();        // "&Editar"
    void deleteSelected();      // "Apagar"
    void printList();           // "&Listar"
    void rebuildList();         // "&Reconstruir" and the main menu's "&Reconstruir Lista de Agregados"
    void changeDataDirectory(); // "&Directório"
    void findName();            // "&Pesquisar"
    void markSelected(bool finished);
    void setOrder(tav::HouseholdOrder order);
    void refresh();             // reloads the list keeping the selection (after imports and restores)

signals:
    // The label over the empty list asks for the import from the previous year's edition.
    void importRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Households *households();
    void openHousehold(const QString &nif, bool isNew);
    void reload(const QString &keepNif);
    void updateEmptyState();
    void placeFirstTime();
    void emptyLabelClicked();
    int runDialog(QDialog &dialog);
    void paintTo(QPagedPaintDevice &device, const QVector<HouseholdRow> &rows);

    HouseholdsHost *main_;
    std::unique_ptr<Households> households_;
    HouseholdsModel *model_;
    QTableView *grid_;
    PressedTitleHeader *header_;
    QLineEdit *search_;
    QStackedWidget *stack_;
    QLabel *emptyLabel_;
    QLabel *dirLabel_;
    QMenu *finishedMenu_;
    QHash<QString, QPushButton *> buttons_;
    HouseholdOrder order_ = HouseholdOrder::ByNif;
    bool placed_ = false;
    DialogRunner runDialog_;
    std::function<QString(const QString &)> chooseDirectory_;
    std::function<QString()> choosePdfFile_;
};

} // namespace tav
