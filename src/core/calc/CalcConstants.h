#pragma once

#include "text/Money.h"

// Every figure of the 2001 tax law the engine uses, in euros unless said otherwise. Most are conversions of
// round escudo amounts; where the law states a product (a cap raised by 15%, a deduction raised by half) the
// product is kept as a formula so the rounding is the engine's own.
namespace tav::calc {

// Disability benefits on gross income.
constexpr double DisabilityCapCategoryA = 13143.32;        // cap of the 50% benefit on employment income
constexpr double DisabilityCapCategoryH = 7422.11;         // cap of the 30% benefit on pensions
constexpr double DisabilityCapCategoryHArmedForces = 9866.22;
constexpr double DisabilityOver80CapFactor = 1.15;         // caps raised by 15% above 79% disability
constexpr double DisabilityShareCategoryA = 0.5;           // the benefit is half of the gross (A and B)
constexpr double DisabilityShareCategoryH = 0.3;
// Employment income before the 50% benefit: twice what the benefit left.
constexpr double DisabilityBenefitUndoFactor = 2;
// Pensions before the 30% benefit: what the benefit left is 70% of them.
constexpr double PensionShareLeftByDisabilityBenefit = 0.7;
// The agricultural part of annex B income keeps half when the 50% benefit is not capped.
constexpr double AgriculturalShareLeftByFullBenefit = 0.5;

// Annex B income taxed under the rules of category A, and agricultural income.
constexpr double AgriculturalShare = 0.6;                  // part of agricultural income that is taxed

// Category A specific deduction.
constexpr double SpecificDeductionBaseShare = 0.7;         // deduction base = 70% of the gross
constexpr double SpecificDeductionMinimum = 2887.4;
constexpr double SpecificDeductionMaximum = 3007.71;
constexpr double SpecificDeductionMinimumDisabled = 4331.16;
constexpr double SpecificDeductionMaximumDisabled = 4511.565; // rounded to cents when used: 4511.56
constexpr double PensionPlanShare = 0.25;                  // pension-plan contributions counted at 25%
constexpr double PensionPlanLimitShare = 0.05;             // at most 5% of the social contributions
constexpr double UnionDuesLimitShare = 0.01;               // dues count up to 1% of the gross
constexpr double UnionDuesIncrease = 1.5;                  // and are then increased by half
constexpr double ProfessionalOrdersCap = 261.37;
constexpr double JudgesTrainingCap = 249.4;

// Category B.
constexpr double SimplifiedRegimeMinimum = 2339.33;        // minimum taxable income of the simplified regime
constexpr double IsolatedActExpenseShare = 0.25;
constexpr double IsolatedActExpenseItemShare = 0.1;
constexpr double IsolatedActSalesLimit = 4678.66;
constexpr double IsolatedActLimit = 2339.33;
constexpr double IsolatedActShareOfOtherIncome = 0.5;

// Category H specific deduction.
constexpr double PensionDeduction = 7596.69;
constexpr double PensionDeductionDisabledFactor = 1.3;
constexpr double PensionDeductionReductionThreshold = 70495.11;

// Agricultural exemption: the agricultural parts are dropped when the household's income is at most this.
constexpr double AgriculturalExemptionLimit = 23393.3;

// Autonomous taxation.
constexpr double AutonomousRateConfidentialExpenses = 0.5;     // annex B 68, annex C 248
constexpr double AutonomousRateNonResidentPayments = 0.35;     // annex B 69, annex C 251
constexpr double AutonomousRateRepresentation = 0.064;         // annex C 249
constexpr double AutonomousRateVehicles = 0.032;               // annex C 250
constexpr double AutonomousRateFutures = 0.1;                  // annex G 58

// Abatements.
constexpr double RentsReceivedCap = 2493.99;
constexpr double PropertyWithoutCreditShare = 0.1;
constexpr double PropertyWithoutCreditCap = 1521.33;

// Tax, quotient and result.
constexpr double NoTaxBelowPerQuotient = 1591.17;
constexpr double MinimumIncome = 5614.39;                  // income that the tax may not bring below
constexpr double SmallRefundLimit = 9.98;                  // refunds below this are not paid
constexpr double SmallChargeLimit = 24.94;                 // charges below this are not collected

// Deductions from the tax.
constexpr double PersonalDeductionUnit = 167.095;          // rounded to cents when used: 167.09
constexpr double PersonalDeductionSingle = 200.514;        // rounded to cents when used: 200.51
constexpr double DisabledIncrease = 1.5;
constexpr double DependantDeduction = 133.676;             // rounded to cents when used: 133.68
constexpr double TaxCreditGrossUp = 0.30909;
constexpr double HealthShare = 0.3;
constexpr double HealthHighVatShareOfLow = 0.025;
constexpr double HealthHighVatFloor = 52.37;
constexpr double EducationShare = 0.3;
constexpr double EducationCap = 534.7;
constexpr double EducationExtraPerDependant = 100.26;      // from the third dependant with education expenses
constexpr int EducationExtraFromDependants = 3;
constexpr double CareHomeShare = 0.25;
constexpr double CareHomeCap = 295.39;
constexpr double EducationAndCareHomeCap = 678.37;
constexpr double HousingInterestShare = 0.3;
constexpr double HousingInterestCap = 503.79;
constexpr double UrbanLeaseRentShare = 0.3;
constexpr double UrbanLeaseRentCap = 508.77;
constexpr double LifeInsuranceShare = 0.25;
constexpr double LifeInsuranceCapSingle = 52.37;
constexpr double LifeInsuranceCapCouple = 104.75;
constexpr double HealthInsuranceShare = 0.25;
constexpr double HealthInsuranceCapSingle = 69.83;
constexpr double HealthInsuranceCapCouple = 139.66;
constexpr double HealthInsurancePerDependant = 34.92;
constexpr double StateDonationShare = 0.25;
constexpr double OtherDonationShare = 0.25;
constexpr double OtherDonationTaxShare = 0.15;
constexpr double RenewableEnergyShare = 0.3;
constexpr double RenewableEnergyCap = 498.8;
constexpr double RenewableEnergyCapWithSecond = 598.56;
constexpr double LegalAdviceShare = 0.2;
constexpr double LegalAdviceCap = 130.69;
constexpr double RetirementSavingsShare = 0.25;            // 701 and 711
constexpr double RetirementSavingsCap = 648.44;
constexpr double RetirementSavingsShareOfGross = 0.05;
constexpr double RetirementFactorUpTo34 = 1.1;
constexpr double RetirementFactor35To50 = 1.05;
constexpr int RetirementYoungAgeLast = 34;                 // ages 1 to 34 get the larger factor
constexpr int RetirementMiddleAgeFirst = 35;               // ages 35 to 50 the smaller one
constexpr int RetirementMiddleAgeLast = 50;
constexpr double HousingSavingsShare = 0.25;               // 702
constexpr double HousingSavingsCap = 549.18;
constexpr double PrivatisationShare = 0.05;                // 703
constexpr double PrivatisationCap = 170.09;
constexpr double PrivatisationCapCouple = 340.18;
constexpr double EmployeeSharesShare = 0.075;              // 704
constexpr double EmployeeSharesCap = 256.38;
constexpr double EmployeeSharesCapCouple = 512.76;
constexpr double ShareSavingsShare = 0.075;                // 705
constexpr double ShareSavingsCap = 498.8;
constexpr double DisabledEducationShare = 0.3;             // 706
constexpr double DisabledInsuranceShare = 0.25;            // 707
constexpr double ComputerShare = 0.25;                     // 708
constexpr double ComputerCap = 174.58;
constexpr double HousingCooperativeShare = 0.25;           // 709
constexpr double HousingCooperativeCap = 534.21;
constexpr double CooperativeCapitalShare = 0.05;           // 710
constexpr double CooperativeCapitalCap = 124.7;

// Capital gains.
constexpr int CoefficientTaxYear = 2001;                   // the devaluation coefficients of this tax year
constexpr double RealEstateGainShare = 0.5;                // quadros 4 to 7 count half
constexpr double SharesGainShare = 0.75;                   // quadros 8 and 11 count 75% when aggregated
constexpr double DerivativesShare = 0.1;                   // quadro 9, box 59
constexpr int NoSaleYear = 9999;                           // year of a quadro 4 row without a sale date

// Currency: the one rate of the whole program.
constexpr double EscudosPerEuro = tav::EscudosPerEuro;

// Dates: day numbers count from 30 December 1899; the age of row 17 is taken on 1 January 2001.
constexpr int DayNumberOf1January2001 = 36892;

} // namespace tav::calc
