#pragma once

#include "annex/FieldPanel.h"

#include <functional>

class QBoxLayout;
class QVBoxLayout;
class QWidget;

namespace tav {

// The widgets of a field panel, made from its table in the table's order (the keyboard's): each band of groups
// is a line of the page's body, the button-row group goes before the buttons. Fields are named as the panel's
// FieldSpecs name them, so a binder given PanelFields(panel) finds every one. The fields' own parent is `parent`
// (the groups are children of it). The checks on leaving a field run while `checking` answers true.
void BuildFieldPanel(const FieldPanel &panel, QWidget *parent, QVBoxLayout *body, QBoxLayout *buttons,
                     std::function<bool()> checking = {});

} // namespace tav
