#pragma once

#include "annex/Quadro.h"

class QComboBox;
class QLabel;
class QWidget;

namespace tav {

// The widgets of a quadro, made from its table: the heading ("Quadro 4 - Apuramento do Rendimento"), one line
// per row with its box number, caption and one editor per column (a currency edit for amounts, read-only for
// derived boxes), the subject column headings and the control-sum line. Editors are named as the binding of the
// same quadro names them (BindQuadro), so a binder built from that binding finds every one.
QWidget *BuildQuadroGrid(const Quadro &quadro, QChar formSubject, QWidget *parent);

// The pieces of a quadro for the panels a table cannot describe: a box number in its frame, and the heading bar
// with the quadro's number and title.
QLabel *BoxNumber(const QString &box, QWidget *parent);
// Delete (and Backspace when asked) in a list that takes no typing clears its choice. Every list of a quadro
// grid has it.
void ClearChoiceOnDelete(QComboBox *combo, bool alsoBackspace = false);
QLabel *QuadroHeading(const QString &number, const QString &title, QWidget *parent);
// A quadro's frame on its page ("Quadro<number>"), its heading on top; what follows goes into its QVBoxLayout.
QWidget *MakeQuadroBox(const QString &number, const QString &title, QWidget *parent);

} // namespace tav
