#include "Comparison.h"

#include "CalculationJson.h"
#include "document/CasePath.h"
#include "document/DocumentConversion.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Money.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// The runs of a comparison never touch the open return: no cover page is stored into it and no trace is
// printed.
CalculationEnvironment DetachedEnvironment(const CalculationEnvironment &environment)
{
    CalculationEnvironment detached = environment;
    detached.storeCoverPage = nullptr;
    detached.traceSink = nullptr;
    return detached;
}

// Reads every key, so that each amount the return cannot hold is counted.
bool AnyAmount(const IniFile &document, const QString &section, const QStringList &keys)
{
    bool any = false;
    for (const QString &key : keys)
        any = document.readAmount(section, key) != 0 || any;
    return any;
}

QStringList Numbered(const QString &prefix, int first, int last)
{
    QStringList keys;
    for (int n = first; n <= last; ++n)
        keys << prefix + QString::number(n);
    return keys;
}

// The amounts read since the last count that the return cannot hold; empty when there is none.
QString OutOfRangeText(const IniFile &document)
{
    QStringList problems;
    for (const IniFile::ValueProblem &p : document.outOfRangeValues())
        problems << QStringLiteral("[%1] %2 = %3: montante fora dos limites da declaração (máximo %4)")
                        .arg(p.section, p.key, p.text.left(40), GroupedNumber(MaxAmount, 2));
    return problems.join(QStringLiteral("; "));
}

} // namespace

bool LoadDocumentFile(const QString &path, IniFile *document, QString *error)
{
    QByteArray bytes;
    if (ReadDocumentFile(path, &bytes, error) != DocumentRead::Ok)
        return false;
    if (!document->parse(bytes)) {
        *error = QStringLiteral("%1: %2").arg(path, document->errorText());
        return false;
    }
    document->setFileName(QString());
    ConvertDocument(*document);
    return true;
}

DocumentCalculation CalculateDocument(IniFile &document, const CalculationEnvironment &environment)
{
    DocumentCalculation result;
    document.forgetOutOfRangeValues();
    TaxEngine engine(DetachedEnvironment(environment));
    engine.setDocument(&document);
    engine.RunCalculation(false);
    result.error = OutOfRangeText(document);
    if (!result.error.isEmpty())
        return result;
    result.ok = true;
    result.state = engine.state();
    result.json = CalculationJson(engine);
    return result;
}

DocumentCalculation CalculateDocumentFile(const QString &path, const CalculationEnvironment &environment)
{
    IniFile document;
    QString error;
    if (!LoadDocumentFile(path, &document, &error)) {
        DocumentCalculation failed;
        failed.error = error;
        return failed;
    }
    DocumentCalculation result = CalculateDocument(document, environment);
    if (!result.ok)
        result.error = path + QStringLiteral(": ") + result.error;
    return result;
}

std::vector<ComparedReturn> CompareHousehold(const QString &householdDir, const CalculationEnvironment &environment)
{
    std::vector<ComparedReturn> returns;
    const QString definitive = FindEntryNoCase(householdDir, DefinitiveTargetFile(QStringLiteral("2001")));
    if (!definitive.isEmpty())
        returns.push_back({DefinitiveTargetName(QStringLiteral("2001")), QDir(householdDir).filePath(QFileInfo(definitive).fileName()), {}});
    for (const QString &name : ListSimulations(householdDir)) {
        const QString file = FindEntryNoCase(householdDir, name + QStringLiteral(".SMU"));
        returns.push_back({name, QDir(householdDir).filePath(QFileInfo(file).fileName()), {}});
    }
    for (ComparedReturn &r : returns)
        r.calculation = CalculateDocumentFile(r.path, environment);
    return returns;
}

std::vector<TaxOption> AvailableOptions(const IniFile &document, const CalculationEnvironment &environment)
{
    std::vector<TaxOption> options;
    // Only the shares' income (quadro 5) follows the option; quadro 4 is always aggregated.
    if (AnyAmount(document, section::CapitalIncome, Numbered(QString(), keys::capital::FirstShareBox, keys::capital::LastShareBox)))
        options.push_back({section::CapitalIncome, keys::capital::AggregateShares});
    static const QStringList quadro8 = Numbered(QStringLiteral("RealValor"), 39, 56) + Numbered(QStringLiteral("AqValor"), 39, 56) +
                                       Numbered(QStringLiteral("DepEnc"), 39, 56) +
                                       QStringList{QStringLiteral("RealValorTotal"), QStringLiteral("AqValorTotal"), QStringLiteral("DepEncTotal")};
    if (AnyAmount(document, QStringLiteral("Anexo-G"), quadro8))
        options.push_back({QStringLiteral("Anexo-G"), QStringLiteral("Englob")});
    // The amounts that category A rules tax.
    static const QStringList categoryAIncome = {QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"),
                                                QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("58")};
    for (const QChar subject : QStringLiteral("ABCDE")) {
        const bool present = environment.SubjectPresent ? environment.SubjectPresent(subject) : SubjectPresentInDocument(document, subject);
        if (!present)
            continue;
        for (const QChar activity : QStringLiteral("12")) {
            const QString section = QStringLiteral("B") + activity + subject;
            if (document.readBool(section, QStringLiteral("Rend")) && !document.readBool(section, QStringLiteral("ActoIsol")) &&
                AnyAmount(document, section, categoryAIncome))
                options.push_back({section, QStringLiteral("CatA")});
        }
    }
    return options;
}

std::vector<OptionOutcome> OptionCombinations(const IniFile &document, const CalculationEnvironment &environment)
{
    document.forgetOutOfRangeValues();
    const std::vector<TaxOption> options = AvailableOptions(document, environment);
    std::vector<OptionOutcome> outcomes;
    // An amount that decides whether a choice is varied but cannot be held was read as 0: the list of
    // choices would be wrong.
    const QString unreadable = OutOfRangeText(document);
    if (!unreadable.isEmpty()) {
        outcomes.emplace_back();
        outcomes.back().calculation.error = unreadable;
        return outcomes;
    }
    if (options.size() > size_t(MaxVariedOptions)) {
        outcomes.emplace_back();
        outcomes.back().calculation.error =
            QStringLiteral("A declaração tem %1 opções a comparar (%2 combinações); só são comparadas declarações com até %3 opções (%4 combinações).")
                .arg(options.size())
                .arg(GroupedNumber(std::ldexp(1.0, int(options.size())), 0))
                .arg(MaxVariedOptions)
                .arg(1u << MaxVariedOptions);
        return outcomes;
    }
    const unsigned combinations = 1u << options.size();
    outcomes.reserve(combinations);
    for (unsigned mask = 0; mask < combinations; ++mask) {
        IniFile copy = document;
        copy.setFileName(QString());
        OptionOutcome outcome;
        for (size_t i = 0; i < options.size(); ++i) {
            const bool set = (mask >> i) & 1u;
            copy.writeBool(options[i].section, options[i].key, set);
            outcome.settings.emplace_back(options[i], set);
        }
        outcome.calculation = CalculateDocument(copy, environment);
        outcomes.push_back(std::move(outcome));
    }
    std::stable_sort(outcomes.begin(), outcomes.end(), [](const OptionOutcome &a, const OptionOutcome &b) {
        if (a.calculation.ok != b.calculation.ok)
            return a.calculation.ok;
        return a.calculation.state.FinalResult < b.calculation.state.FinalResult;
    });
    return outcomes;
}

QString OptionCaption(const TaxOption &option)
{
    if (option.section == QLatin1String("Capitais"))
        return QStringLiteral("Englobar Anexo E");
    if (option.section == QLatin1String("Anexo-G"))
        return QStringLiteral("Englobar Anexo G");
    // "B1A": Annex B, activity page 1, subject A.
    return QStringLiteral("Categoria A: %1 sujeito %2").arg(option.section.left(2), option.section.mid(2));
}

QString OptionSimulationName(const OptionSettings &settings)
{
    QStringList taken;
    QString annexBSubjects; // in the order the subjects first appear
    QHash<QChar, QString> annexBPages;
    for (const auto &[option, set] : settings) {
        if (!set)
            continue;
        if (option.section == QLatin1String("Capitais"))
            taken << QStringLiteral("E");
        else if (option.section == QLatin1String("Anexo-G"))
            taken << QStringLiteral("G");
        else if (option.section.size() == 3) {
            const QChar subject = option.section[2];
            if (!annexBSubjects.contains(subject))
                annexBSubjects += subject;
            annexBPages[subject] += option.section[1];
        }
    }
    for (const QChar subject : annexBSubjects)
        taken << QStringLiteral("B") + subject + annexBPages.value(subject);
    if (taken.isEmpty())
        return QStringLiteral("Nenhuma opção");
    // Shorter spellings while the name is too long for a simulation.
    for (const QString &name : {QStringLiteral("Opção ") + taken.join(QLatin1Char('+')), taken.join(QLatin1Char('+')), taken.join(QString())})
        if (name.size() <= 20)
            return name;
    return taken.join(QString()).left(20);
}

QString ResultAmountText(double finalResult)
{
    return finalResult > 0 ? GroupedNumber(finalResult, 2) : QStringLiteral("(") + GroupedNumber(-finalResult, 2) + QLatin1Char(')');
}

namespace {

double WithheldOrPaid(const CalculationState &st, bool paid)
{
    double total = 0;
    for (int s = 0; s < SubjectCount; ++s)
        for (int c = 0; c < CategoryCount; ++c)
            total += paid ? st.PaymentsOnAccount[s][c] : st.Withholdings[s][c];
    return total;
}

QString Euros(double amount) { return GroupedNumber(amount, 2); }

} // namespace

const std::vector<ComparisonFigure> &ComparisonFigures()
{
    static const std::vector<ComparisonFigure> rows{
        {QStringLiteral("Rendimento Colectável"), [](const CalculationState &st) { return Euros(st.TaxableIncome); }},
        {QStringLiteral("Coeficiente conjugal"), [](const CalculationState &st) { return QString::number(st.Quotient); }},
        {QStringLiteral("Taxa aplicada"), [](const CalculationState &st) { return PercentText(st.RateApplied); }},
        {QStringLiteral("Colecta total"), [](const CalculationState &st) { return Euros(st.GrossTax); }},
        {QStringLiteral("Deduções à colecta"), [](const CalculationState &st) { return Euros(st.DeductionsFromTax); }},
        {QStringLiteral("Retenções na fonte"), [](const CalculationState &st) { return Euros(WithheldOrPaid(st, false)); }},
        {QStringLiteral("Pagamentos por conta"), [](const CalculationState &st) { return Euros(WithheldOrPaid(st, true)); }},
        {QStringLiteral("Tributação autónoma"), [](const CalculationState &st) { return Euros(st.AutonomousTax); }},
        {QStringLiteral("Imposto a pagar / (a receber)"), [](const CalculationState &st) { return ResultAmountText(st.FinalResult); }},
        {QStringLiteral("Em escudos"), [](const CalculationState &st) { return EscudoText(std::abs(st.FinalResult)); }},
    };
    return rows;
}

int BestReturn(const std::vector<ComparedReturn> &returns)
{
    int best = -1;
    for (int i = 0; i < int(returns.size()); ++i) {
        const DocumentCalculation &c = returns[size_t(i)].calculation;
        if (c.ok && (best < 0 || c.state.FinalResult < returns[size_t(best)].calculation.state.FinalResult))
            best = i;
    }
    return best;
}

} // namespace tav
