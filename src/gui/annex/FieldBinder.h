#pragma once

#include "annex/AnnexFields.h"
#include "annex/Quadro.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <vector>

class QWidget;

namespace tav {

class AnnexHost;
class IniFile;
class TNFCurrencyEdit;

// The colours of entry fields: aqua while focused, white otherwise; disabled fields take the button face.
QColor FocusColour();   // clAqua, #00FFFF
QColor FieldColour();   // clWhite
// Gives a control the focus colours and makes Enter move to the next field (not in multi-line texts).
void DecorateField(QWidget *control);

// Binds the fields of an entry form, declared in tables, to its controls (found by object name) and to the
// declaration document. One binder serves a whole form: it loads the controls (with the subject-column rules),
// writes them back, keeps the control sums by the delta rule and recomputes them on load, decides the has-data
// flags and marks the household modified for every change made after loading.
//
// Controls by field type: Amount - TNFCurrencyEdit; Float - QDoubleSpinBox or TNFCurrencyEdit; Integer -
// QSpinBox; Text - QLineEdit, QPlainTextEdit; Bool - QCheckBox, QRadioButton; Date - TDateEdit (empty is no
// date); Choice - QComboBox (index) or a container of QRadioButtons (the checked one's index in child order);
// ChoiceText - QComboBox (the selected text; in a list that takes typing, the text typed, trimmed). All but the
// choices are read and written through the control's user property and followed through its notify signal. A
// field's value map turns the stored value into the shown one on load and back on write.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    FieldBinder(QWidget *form, AnnexHost &host);

    void setFields(std::vector<FieldSpec> fields);
    void addFields(const std::vector<FieldSpec> &fields);
    void setSums(std::vector<SumSpec> sums);
    void setFlags(std::vector<FlagSpec> flags);
    // Derived boxes: computed from their operands on load and whenever a field changes.
    void addDerived(const std::vector<DerivedField> &derived);
    // A quadro's fields, control sums and derived boxes.
    void addQuadro(const QuadroBinding &binding);
    const std::vector<FieldSpec> &fields() const { return fields_; }
    const std::vector<SumSpec> &sums() const { return sums_; }
    const std::vector<FlagSpec> &flags() const { return flags_; }

    // Whether the subject-column rules apply on load (by default: when any field names a subject column).
    void setSubjectColumns(bool on) { subjectColumns_ = on ? 1 : 0; }
    // Whether a change marks the household modified at once (the default); a form that stores its fields only
    // on its own command ("&Guardar") marks it then.
    void setMarksModified(bool on) { marksModified_ = on; }

    // Finds the controls, connects their change signals and installs the focus colours, Enter-to-next and
    // the control-sum tracking. Throws std::logic_error naming a control that does not exist.
    void attach();

    // The load of a form being shown: clears the loaded flag; disables subject B's column unless the civil
    // state allows it; fills every control from the document; disables the columns of absent dependants
    // (their values become 0); recomputes the control sums (a sum that differs is replaced and the household
    // is marked modified); sets the loaded flag.
    void load();
    // Writes every field and control sum to the document (no flush).
    void write();
    // Computes and writes every has-data flag; returns the first flag's value (false without flags).
    bool writeFlags();
    bool flagValue(const FlagSpec &flag) const;

    bool loaded() const { return loaded_; }
    void setLoaded(bool loaded) { loaded_ = loaded; }

    QWidget *control(const QString &name) const;
    QVariant value(const QString &control) const;
    void setValue(const QString &control, const QVariant &value);
    double sum(int group) const;
    // Recomputes the sums from the amounts; true when one changed (the household is then marked modified).
    bool recomputeSums();
    // Recomputes the derived boxes; true when one changed.
    bool recomputeDerived();

    // Commits the field being edited: when it adds to a control sum, the sum takes its value now (the delta rule
    // of leaving it), so that a write while the field still has the focus stores a matching sum.
    void commitField(QWidget *focused);

    // Clears, disables, removes from the tab order, makes read-only and greys every field of the subject.
    void disableSubject(QChar subject);
    // Disables one control the same way.
    static void disableControl(QWidget *control, EntryType type);

    // Installs the aqua/white focus colours and Enter-to-next on a control outside the tables.
    void decorate(QWidget *control);

signals:
    // A field changed after loading (the household has been marked modified).
    void fieldChanged(const QString &control);
    // A field of the tables got or lost the focus (fieldLeft comes after the control sum is updated).
    void fieldEntered(const QString &control);
    void fieldLeft(const QString &control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void controlChanged();

private:
    IniFile &doc() const;
    void connectChange(QWidget *w, const QString &name);
    void onChanged(const QString &name);
    QVariant readControl(QWidget *w, EntryType type) const;
    void writeControl(QWidget *w, EntryType type, const QVariant &value);
    const FieldSpec *fieldOf(QObject *w) const;
    const FieldSpec *fieldNamed(const QString &control) const;
    void indexFields();
    bool usesSubjectColumns() const;
    // Narrows what an amount of a sum group may take, so that the group's control sum is never beyond the
    // largest amount (which its box shows whole).
    void limitToSum(QWidget *w, int group);

    QWidget *form_;
    AnnexHost &host_;
    std::vector<FieldSpec> fields_;
    std::vector<SumSpec> sums_;
    std::vector<FlagSpec> flags_;
    std::vector<DerivedField> derived_;
    QHash<QString, int> fieldByName_;
    bool deriving_ = false;
    QHash<QString, QPointer<QWidget>> controls_;
    QHash<QObject *, int> fieldIndex_;
    ControlSums sumTracker_;
    bool loaded_ = false;
    int subjectColumns_ = -1;
    bool marksModified_ = true;
    bool attached_ = false;
};

} // namespace tav
