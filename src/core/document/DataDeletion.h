#pragma once

#include <QString>
#include <QVector>

namespace tav {

class IniFile;

// What one box of the data deletion dialog erases.
enum class DeletionRule {
    Section,          // the test section itself
    CategoriesAH,     // A x and H x, then Ded_Esp_ x, of every subject; the cover page flag of categories A and H
    Abatements,       // "Abatimentos" and the cover page flag of the abatements and deductions
    PropertyIncome,   // "Prediais"; the in-memory list of properties is emptied by the caller
    SharesList,       // "Accoes", then the flags "Anexo-G"/Accoes and AnexoG1 written false
    AnnexG,           // "Anexo-G" keeping its keys Accoes and AnexoG1
    AnnexH,           // "Anexo-H" and its consolidated benefits "Anexo-H-Benef"
};

// One check box of the dialog, in the order the boxes are erased (the G1 list before Annex G, so that checking
// both leaves the G1 flags false).
struct DeletionBox {
    QString group;       // caption of the group box
    QString row;         // caption of the row inside the group (empty in the group of every subject)
    QString caption;     // caption of the check box
    QString name;        // object name of the check box
    QString testSection; // the box is offered only while this holds data
    DeletionRule rule = DeletionRule::Section;
};

const QVector<DeletionBox> &DeletionBoxes();

// Whether a value of the document is data: a text, or a number (amount, date, flag) other than 0.
bool ValueHoldsData(const QString &key, const QString &value);
// Whether the box has anything to erase in document: its section holds a value that is data.
bool DeletionAvailable(const IniFile &document, const DeletionBox &box);

// Erases what the checked boxes stand for, in table order (checked: one flag a box of DeletionBoxes(), missing
// ones unchecked). The document is not flushed. Returns true when the in-memory list of Annex F properties
// must be emptied.
bool EraseCheckedData(IniFile &document, const QVector<bool> &checked);

} // namespace tav
