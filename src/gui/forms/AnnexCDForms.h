#pragma once

#include "BusinessAnnexForm.h"

class QPushButton;

namespace tav {

// Annex C: category B income of one subject with organised accounts, per activity, with four quadro pages.
class TFAnxBCD : public BusinessAnnexForm {
    Q_OBJECT
public:
    TFAnxBCD(AnnexHost &host, CodeTables codes);
    QPushButton *accountantButton() const { return btnGetTOC_; }

protected:
    std::vector<GeneralInfoRow> generalRows(const QString &section) const override { return AnnexCGeneralRows(section); }
    FlagSpec generalFlag(const QString &section) const override { return AnnexCGeneralFlag(section); }
    void generalLoaded() override;
    void generalWritten() override;

private:
    void cessationChanged(bool checked);
    QPushButton *btnGetTOC_ = nullptr;
};

// Quadros 5 and 6: the expenses with their fiscal cost and the results by tax regime.
class TFAnxBCD2 : public BusinessQuadroPage {
    Q_OBJECT
public:
    TFAnxBCD2(AnnexHost &host, BusinessAnnexForm *menu);
    // "Calcular correcções e custo fiscal".
    void computeCosts();
};

// Quadros 8 to 11: deductions from the tax, autonomous taxation, reinvestment, Madeira.
class TFAnxBCD3 : public BusinessQuadroPage {
    Q_OBJECT
public:
    TFAnxBCD3(AnnexHost &host, BusinessAnnexForm *menu);

protected:
    void afterLoad() override;
};

// Quadro 7: the losses of a deceased.
class TFAnxBCD4 : public BusinessQuadroPage {
    Q_OBJECT
public:
    TFAnxBCD4(AnnexHost &host, BusinessAnnexForm *menu);
};

// Annex D: income imputed under fiscal transparency or from an undivided inheritance, per activity.
class TAnexoDForm : public BusinessAnnexForm {
    Q_OBJECT
public:
    TAnexoDForm(AnnexHost &host, CodeTables codes);

protected:
    std::vector<GeneralInfoRow> generalRows(const QString &section) const override { return AnnexDGeneralRows(section); }
    FlagSpec generalFlag(const QString &section) const override { return AnnexDGeneralFlag(section); }
};

// Quadros 6 to 8: deductions from the tax, the losses of a deceased, Madeira.
class TAnexoD2Form : public BusinessQuadroPage {
    Q_OBJECT
public:
    TAnexoD2Form(AnnexHost &host, BusinessAnnexForm *menu);

protected:
    void afterLoad() override;
};

} // namespace tav
