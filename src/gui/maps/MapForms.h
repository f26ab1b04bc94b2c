#pragma once

#include "maps/MapDefs.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace tav {

class DataModule;
class IniFile;
class ListEditor;
class Table;
class TableListModel;

// What a map's windows work on: the household's map table, the rates and coefficient tables, the document (names,
// declaration year) and the call that marks the household modified.
struct MapContext {
    Table *map = nullptr;
    const Table *rates = nullptr;       // "Amortiza"; null: no lookup
    DataModule *data = nullptr;         // the coefficients; null: no lookup
    IniFile *document = nullptr;
    std::function<void()> markModified;
};

// The row entry form of a map: one field a line, the hint panel, "Guardar" and "Cancelar". The row is worked on
// in memory; leaving a field runs its computation. Only "Guardar" hands the row back.
class MapEntryForm : public QDialog {
    Q_OBJECT
public:
    enum class Input { Code, Text, Integer, Amount, Percent, Coefficient, Check };
    struct Field {
        Field(const char *name, QString text, Input kind = Input::Text, int lowest = 0, int highest = 0, QString help = QString())
            : field(QString::fromLatin1(name)), caption(std::move(text)), input(kind), low(lowest), high(highest), hint(std::move(help))
        {
        }
        QString field;
        QString caption;
        Input input = Input::Text;
        int low = 0, high = 0; // integers
        QString hint;
    };

    const QVariantMap &row() const { return row_; }
    bool inserting() const { return inserting_; }
    QWidget *editor(const QString &field) const;
    QLabel *hintPanel() const { return hint_; }
    QPushButton *saveButton() const { return save_; }
    // As when the user leaves the field: the typed value goes into the row and the field's rule runs.
    void leaveField(const QString &field);

protected:
    MapEntryForm(const MapDef &def, const MapContext &context, std::vector<Field> fields, const QVariantMap &row, bool inserting,
                 QWidget *parent);
    // The rule of a field, run on the row after the field was left.
    virtual void fieldLeft(const QString &field) = 0;
    // The rates table's row of a code typed anew (nothing when it is the row's own or not in the table).
    std::optional<std::pair<QString, double>> newCode() const;
    QVariantMap &values() { return row_; }
    const MapContext &context() const { return context_; }

private:
    void readField(const QString &field);
    void showRow();

    MapContext context_;
    std::vector<Field> fields_;
    QVariantMap row_;
    QVariantMap original_;
    bool inserting_;
    std::map<QString, QWidget *> editors_;
    QLabel *hint_;
    QPushButton *save_;
};

class TMapaRAForm : public MapEntryForm {
    Q_OBJECT
public:
    TMapaRAForm(const MapContext &context, const QVariantMap &row, bool inserting, QWidget *parent = nullptr);

protected:
    void fieldLeft(const QString &field) override;
};

class TMapaMVForm : public MapEntryForm {
    Q_OBJECT
public:
    TMapaMVForm(const MapContext &context, const QVariantMap &row, bool inserting, QWidget *parent = nullptr);

protected:
    void fieldLeft(const QString &field) override;
};

// The print options of a map: horizontal rules and the left margin (kept in the map's setting when the field is
// left). "&Ver Antes" previews, "&Imprimir" prints, Esc cancels.
class MapPrintDialog : public QDialog {
    Q_OBJECT
public:
    enum Choice { Cancelled = 0, Preview = 1, Print = 2 };
    MapPrintDialog(const MapDef &def, QWidget *parent = nullptr);
    bool rules() const;
    double leftMargin() const;
    QCheckBox *rulesBox() const { return rules_; }
    QDoubleSpinBox *marginField() const { return margin_; }

private:
    void storeMargin();
    const MapDef &def_;
    QCheckBox *rules_;
    QDoubleSpinBox *margin_;
};

// The list of one map for one subject and regime: the type choice, the list editor with the map's columns,
// footers and note, "&Impressão" and "&Terminar".
class MapListForm : public QDialog {
    Q_OBJECT
public:
    ListEditor *editor() const { return editor_; }
    TableListModel *model() const { return model_; }
    QString type() const;
    void chooseType(const QString &code);
    QButtonGroup *types() const { return types_; }
    void print();

protected:
    MapListForm(const MapDef &def, const MapContext &context, QChar subject, bool organised, QWidget *parent);
    virtual MapEntryForm *makeEntry(const QVariantMap &row, bool inserting) = 0;
    const MapContext &context() const { return context_; }

private:
    int edit(int row);
    void restrict();

    const MapDef &def_;
    MapContext context_;
    QChar subject_;
    bool organised_;
    TableListModel *model_;
    ListEditor *editor_;
    QButtonGroup *types_;
};

class TListaRAForm : public MapListForm {
    Q_OBJECT
public:
    TListaRAForm(const MapContext &context, QChar subject, bool organised, QWidget *parent = nullptr);

protected:
    MapEntryForm *makeEntry(const QVariantMap &row, bool inserting) override;
};

class TListaMVForm : public MapListForm {
    Q_OBJECT
public:
    TListaMVForm(const MapContext &context, QChar subject, bool organised, QWidget *parent = nullptr);

protected:
    MapEntryForm *makeEntry(const QVariantMap &row, bool inserting) override;
};


} // namespace tav
