#pragma once

// The annex dialogs run through the windows' one dialog runner (RunDialog, SetDialogRunner).
#include "../DialogRunner.h"
