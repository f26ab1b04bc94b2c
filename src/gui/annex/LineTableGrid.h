#pragma once

#include "annex/LineTable.h"

#include <functional>

class QWidget;

namespace tav {

// A click on a line's list button (line 0-based, column index).
using LinePicker = std::function<void(int line, int column)>;

// The widgets of a line table: the heading bar, the column headings, one line per table line with its box
// number (and caption) and one editor per column (a line edit for texts and codes, with the code's list button,
// an editable list for holders, a list for choices, a currency edit for amounts, a date field), and the totals
// line. Editors are named as BindLineTable names their fields, so a binder built from that binding finds every
// one. The grid of the lines is the layout "linhas", for what a page puts beside them.
QWidget *BuildLineTable(const LineTable &table, QWidget *parent, const LinePicker &pick = LinePicker());

} // namespace tav
