/*
 * Lists every quadro table of the entry forms with the object name of the page that shows it and
 * the subject to bind it for. Entries follow page order, and a page that shows several quadros
 * appears once per quadro. The business annexes B, C and D are built on sections made for their
 * first activity of subject A and carry subject A, so their "%1" expands to A when bound. Every
 * other entry carries a null subject and is bound without one. The list is rebuilt on each call.
 */
#include "QuadroCatalogue.h"

#include "AnnexEFields.h"
#include "AnnexFFields.h"
#include "AnnexGFields.h"
#include "AnnexHFields.h"
#include "BusinessAnnexFields.h"
#include "CategoryAHFields.h"
#include "GeneralInfoFields.h"

namespace tav {

std::vector<CataloguedQuadro> AllQuadros()
{
    // One section per business annex, made once and passed to each of that annex's quadro makers
    // so their rows share it.
    const QString b = BusinessSection(BusinessAnnex::B, 1, QLatin1Char('A'));
    const QString c = BusinessSection(BusinessAnnex::C, 1, QLatin1Char('A'));
    const QString d = BusinessSection(BusinessAnnex::D, 1, QLatin1Char('A'));
    // The holder lists come from the household; two holders stand for any.
    const QStringList holders = {QStringLiteral("A-123456789"), QStringLiteral("B-234567899")};
    // A null subject for quadros whose texts hold no "%1"; a for the business annexes, whose "%1"
    // BindQuadro expands to that letter.
    const QChar none;
    const QChar a = QLatin1Char('A');
    // Only Annex H's exempt, partly exempt and sports quadros take the holder list. Each entry is
    // a page name, its quadro and the subject to bind it for.
    return {
        {QStringLiteral("FCatAH"), CategoryAHQuadro(), none},
        {QStringLiteral("FAbatDed"), AbatementsQuadro(), none},
        {QStringLiteral("FAnexoE"), AnnexEIncomeQuadro(), none},
        {QStringLiteral("FAnexoE"), AnnexEDeductionsQuadro(), none},
        {QStringLiteral("FAnexoF"), AnnexFExpensesQuadro(), none},
        {QStringLiteral("FAnexoF"), AnnexFSubleaseQuadro(), none},
        {QStringLiteral("FAnexoF"), AnnexFDeductionsQuadro(), none},
        {QStringLiteral("FAnexoB1"), AnnexBIncomeQuadro(b), a},
        {QStringLiteral("FAnexoB2"), AnnexBDeductionsQuadro(b), a},
        {QStringLiteral("FAnexoB2"), AnnexBIncreasesQuadro(b), a},
        {QStringLiteral("FAnexoB3"), AnnexBExpensesQuadro(b), a},
        {QStringLiteral("FAnexoB3"), AnnexBAutonomousQuadro(b), a},
        {QStringLiteral("FAnexoB4"), AnnexBLossesQuadro(b), a},
        {QStringLiteral("FAnxBCD1"), AnnexCProfitQuadro(c), a},
        {QStringLiteral("FAnxBCD2"), AnnexCExpensesQuadro(c), a},
        {QStringLiteral("FAnxBCD2"), AnnexCRegimesQuadro(c), a},
        {QStringLiteral("FAnxBCD3"), AnnexCDeductionsQuadro(c), a},
        {QStringLiteral("FAnxBCD3"), AnnexCAutonomousQuadro(c), a},
        {QStringLiteral("FAnxBCD3"), AnnexCReinvestmentQuadro(c), a},
        {QStringLiteral("FAnxBCD3"), AnnexCMadeiraQuadro(c), a},
        {QStringLiteral("FAnxBCD4"), AnnexCLossesQuadro(c), a},
        {QStringLiteral("AnexoD1Form"), AnnexDIncomeQuadro(d), a},
        {QStringLiteral("AnexoD1Form"), AnnexDRegimesQuadro(d), a},
        {QStringLiteral("AnexoD2Form"), AnnexDDeductionsQuadro(d), a},
        {QStringLiteral("AnexoD2Form"), AnnexDLossesQuadro(d), a},
        {QStringLiteral("AnexoD2Form"), AnnexDMadeiraQuadro(d), a},
        {QStringLiteral("FAnxG4"), AnnexGRealEstateQuadro(), none},
        {QStringLiteral("FAnxG4"), AnnexGReinvestmentQuadro(), none},
        {QStringLiteral("FAnxG6"), AnnexGIntellectualQuadro(), none},
        {QStringLiteral("FAnxG6"), AnnexGContractsQuadro(), none},
        {QStringLiteral("FAnxG8"), AnnexGSharesQuadro(), none},
        {QStringLiteral("FAnxG9"), AnnexGDerivativesQuadro(), none},
        {QStringLiteral("FAnxG10e11"), AnnexGOtherIncrementsQuadro(), none},
        {QStringLiteral("FAnxG10e11"), AnnexGInvestorClubsQuadro(), none},
        {QStringLiteral("FAnxH4"), AnnexHExemptQuadro(holders), none},
        {QStringLiteral("FAnxH5"), AnnexHPartlyExemptQuadro(holders), none},
        {QStringLiteral("FAnxH6"), AnnexHSportsQuadro(holders), none},
        {QStringLiteral("FAnxH7"), AnnexHAbatementsQuadro(), none},
        {QStringLiteral("FAnxH8"), AnnexHTransitionQuadro(), none},
        {QStringLiteral("FAnxH9"), AnnexHInvestmentCreditQuadro(), none},
        {QStringLiteral("FAnxH7A"), AnnexHSurchargesQuadro(), none},
        {QStringLiteral("FAnxH7A"), AnnexHWealthQuadro(), none},
    };
}

} // namespace tav
