#pragma once

// The annex dialogs run through the program's one dialog runner.
#include "../DialogRunner.h"
