#include "MapRules.h"

#include "text/Rounding.h"

#include <algorithm>

namespace tav {

namespace {
double num(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toDouble(); }
void set(QVariantMap &row, const char *field, double value) { row.insert(QString::fromLatin1(field), value); }
} // namespace

void RunDepreciationChain(QVariantMap &row, DepreciationStep from)
{
    if (from <= DepreciationStep::YearAmount)
        set(row, "ValoresEx", Round2(num(row, "ValAq") * num(row, "TxRAEx") / 100));
    if (from <= DepreciationStep::Accumulated) {
        set(row, "Acumulado", num(row, "RAAnt") + num(row, "ValoresEx"));
        if (num(row, "Acumulado") > num(row, "ValAq")) {
            set(row, "ValoresEx", num(row, "ValAq") - num(row, "RAAnt"));
            set(row, "Acumulado", num(row, "RAAnt") + num(row, "ValoresEx"));
        }
    }
    set(row, "RANaoActs", num(row, "TxRAEx") * num(row, "ValorMVNT") / 100);
}

bool EarlierDepreciationTooHigh(const QVariantMap &row) { return num(row, "RAAnt") > num(row, "ValAq"); }

QString EarlierDepreciationWarning()
{
    return QStringLiteral("\rO Valor das Reintegrações e Amortizações de exercícios anteriores\n\rnão pode ser superior ao Valor de Aquisição.");
}

void RunCapitalGainChain(QVariantMap &row, CapitalGainStep from)
{
    if (from <= CapitalGainStep::AccountingGain)
        set(row, "ValorMVCnt",
            Round2(num(row, "ValorRe")) - (Round2(std::max(num(row, "ValorAq"), num(row, "ValAqReav"))) - Round2(num(row, "RAPratic"))));
    if (from <= CapitalGainStep::UpdatedValue)
        set(row, "ValLiqActu",
            Round2((Round2(num(row, "ValorAq")) - Round2(num(row, "MVNaoTrib")) - Round2(num(row, "RAFiscais"))) * Round2(num(row, "CoefDesv"))));
    set(row, "ValorMVFisc", Round2(num(row, "ValorRe")) - Round2(num(row, "ValLiqActu")));
    row.insert(QStringLiteral("SinalMVCnt"), StoredGainSign(num(row, "ValorMVCnt")));
    row.insert(QStringLiteral("SinalMVFisc"), StoredGainSign(num(row, "ValorMVFisc")));
}

QString StoredGainSign(double value) { return value >= 0 ? QStringLiteral("+") : QStringLiteral("-"); }

QString PrintedGainSign(double value)
{
    return value > 0 ? QStringLiteral("+") : value < 0 ? QStringLiteral("-") : QString();
}

} // namespace tav
