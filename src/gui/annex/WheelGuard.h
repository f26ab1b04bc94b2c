#pragma once

namespace tav {

// The mouse wheel never changes a drop-down list, a spin box or a number box that does not have the focus: over
// such a field it scrolls the form instead, and it no longer gives the field the focus. A field the user has
// chosen (it has the focus) still takes the wheel. One filter over the whole application, installed once;
// later calls do nothing.
void GuardWheelOfUnfocusedFields();

} // namespace tav
