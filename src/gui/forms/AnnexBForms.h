#pragma once

#include "BusinessAnnexForm.h"

namespace tav {

// "Anexo B - Sujeitos Passivos de IRS sem Contabilidade Organizada": category B income of one subject without
// organised accounts, per activity, with its four quadro pages.
class TFAnexoB : public BusinessAnnexForm {
    Q_OBJECT
public:
    TFAnexoB(AnnexHost &host, CodeTables codes);

protected:
    std::vector<GeneralInfoRow> generalRows(const QString &section) const override { return AnnexBGeneralRows(section); }
    FlagSpec generalFlag(const QString &section) const override { return AnnexBGeneralFlag(section); }
    void generalLoaded() override;

private:
    void isolatedActChanged(bool checked);
    void singleEntityChanged(bool checked);
    void lookUpProfession();
};

// Quadro 4, "Apuramento do Rendimento".
class TAnexoB1Form : public BusinessQuadroPage {
    Q_OBJECT
public:
    TAnexoB1Form(AnnexHost &host, BusinessAnnexForm *menu);

protected:
    bool mayFinish() override;
};

// Quadros 9 and 10: general expenses (their total goes into quadro 4) and autonomous taxation.
class TAnexoB3Form : public BusinessQuadroPage {
    Q_OBJECT
public:
    TAnexoB3Form(AnnexHost &host, BusinessAnnexForm *menu);

protected:
    void afterLoad() override;
    void afterWrite() override;
};

} // namespace tav
