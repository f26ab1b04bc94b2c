#pragma once

namespace tav {

class AnnexHost;
class DataModule;
class TFMain;

// Registers the household's general information, abatements and deductions, age and categories A and H forms
// with the main window: the cover page buttons "sbtnA", "sbtnDed", "btnInfoAgreg" and "btnIdade" (A and B), and
// the menu entry "&Informações Gerais" (made available while a household is open). host is what the forms ask of
// the main window; data gives the tax offices and representatives tables.
void InstallReturnForms(TFMain *main, DataModule *data, AnnexHost &host);

} // namespace tav
