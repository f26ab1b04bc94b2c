#pragma once

#include "annex/FieldPanel.h"

#include <functional>
#include <map>

class QBoxLayout;
class QVBoxLayout;
class QWidget;

namespace tav {

class Table;

// The widgets of a field panel, made from its table in the table's order (the keyboard's): each band of groups
// is a line of the page's body, the button-row group goes before the buttons. Fields are named as the panel's
// FieldSpecs name them, so a binder given PanelFields(panel) finds every one. The fields' own parent is `parent`
// (the groups are children of it). The checks on leaving a field run while `checking` answers true.
void BuildFieldPanel(const FieldPanel &panel, QWidget *parent, QVBoxLayout *body, QBoxLayout *buttons,
                     std::function<bool()> checking = {});

// The lookups of the panel's fields (PanelField::lookup) in the named store tables (a missing or null one finds
// nothing), run when a field is left while `checking` answers true. The function returned runs a field's lookup
// at once (after a list has chosen its text).
std::function<void(const QString &field)> WatchLookups(const FieldPanel &panel, QWidget *parent, std::map<QString, const Table *> stores,
                                                       std::function<bool()> checking);

// The values of the panel's fields built under `parent`, as shown (see PanelTexts).
PanelTexts ReadPanelTexts(const FieldPanel &panel, const QWidget *parent);

} // namespace tav
