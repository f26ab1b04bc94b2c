#include "AnnexFields.h"

#include "document/IniFile.h"
#include "text/Rounding.h"
#include "document/DocumentNames.h"

#include <cmath>

namespace tav {

QVariant EmptyValue(EntryType type)
{
    switch (type) {
    case EntryType::Amount:
    case EntryType::Float:
    case EntryType::Date:
        return 0.0;
    case EntryType::Integer:
        return 0;
    case EntryType::Choice:
        return -1;
    case EntryType::Text:
    case EntryType::ChoiceText:
        return QString();
    case EntryType::Bool:
        return false;
    }
    return QVariant();
}

QVariant ReadField(const IniFile &doc, const FieldSpec &f)
{
    switch (f.type) {
    case EntryType::Amount:
        return doc.readAmount(f.section, f.key);
    case EntryType::Float:
        return doc.readFloat(f.section, f.key, f.defaultValue.isValid() ? f.defaultValue.toDouble() : 0.0);
    case EntryType::Date:
        return doc.readFloat(f.section, f.key, 0.0);
    case EntryType::Integer:
        return doc.readInteger(f.section, f.key, f.defaultValue.isValid() ? f.defaultValue.toInt() : 0);
    case EntryType::Choice:
        return doc.readInteger(f.section, f.key, f.defaultValue.isValid() ? f.defaultValue.toInt() : -1);
    case EntryType::Text:
    case EntryType::ChoiceText:
        return doc.readString(f.section, f.key, f.defaultValue.isValid() ? f.defaultValue.toString() : QString());
    case EntryType::Bool:
        return doc.readBool(f.section, f.key, f.defaultValue.isValid() && f.defaultValue.toBool());
    }
    return QVariant();
}

void WriteField(IniFile &doc, const FieldSpec &f, const QVariant &value)
{
    switch (f.type) {
    case EntryType::Amount:
        doc.writeAmount(f.section, f.key, value.toDouble());
        break;
    case EntryType::Float:
    case EntryType::Date:
        doc.writeFloat(f.section, f.key, value.toDouble());
        break;
    case EntryType::Integer:
    case EntryType::Choice:
        doc.writeInteger(f.section, f.key, value.toInt());
        break;
    case EntryType::Text:
    case EntryType::ChoiceText:
        doc.writeString(f.section, f.key, value.toString());
        break;
    case EntryType::Bool:
        doc.writeBool(f.section, f.key, value.toBool());
        break;
    }
}

bool HoldsData(EntryType type, const QVariant &value)
{
    switch (type) {
    case EntryType::Amount:
    case EntryType::Float:
    case EntryType::Date:
        return value.toDouble() != 0.0;
    case EntryType::Integer:
        return value.toInt() != 0;
    case EntryType::Choice:
        return value.toInt() >= 0;
    case EntryType::Text:
    case EntryType::ChoiceText:
        return !value.toString().trimmed().isEmpty();
    case EntryType::Bool:
        return value.toBool();
    }
    return false;
}

bool SubjectBApplies(const IniFile &doc)
{
    const int civil = doc.readInteger(section::Household, QStringLiteral("EstCivil"), 1);
    return civil == 0 || civil == 3;
}

int SubjectColumnNumber(QChar subject)
{
    const int n = subject.toUpper().unicode() - 'A' + 1;
    return n >= 1 && n <= 5 ? n : 0;
}

std::vector<FieldSpec> SubjectColumns(const std::vector<FieldSpec> &rows, const QString &subjects, bool withSumGroups)
{
    std::vector<FieldSpec> out;
    out.reserve(rows.size() * subjects.size());
    for (const QChar s : subjects) {
        for (const FieldSpec &row : rows) {
            FieldSpec f = row;
            f.control.replace(QLatin1String("%1"), QString(s));
            f.section.replace(QLatin1String("%1"), QString(s));
            f.key.replace(QLatin1String("%1"), QString(s));
            f.subject = s;
            if (withSumGroups && f.type == EntryType::Amount)
                f.sumGroup = SubjectColumnNumber(s);
            out.push_back(f);
        }
    }
    return out;
}

double ControlSums::value(int group) const
{
    const auto it = sums_.find(group);
    return it == sums_.end() ? 0.0 : it->second;
}

double ControlSums::leave(int group, const QString &field, double newValue)
{
    const auto it = counted_.find(field);
    const double remembered = it == counted_.end() ? 0.0 : it->second;
    const double sum = Round2(value(group) - remembered + newValue);
    sums_[group] = sum;
    counted_[field] = newValue;
    return sum;
}

std::vector<int> ControlSums::recompute(const std::vector<std::pair<int, double>> &amounts, const std::vector<int> &groups)
{
    std::map<int, double> fresh;
    for (int g : groups)
        fresh[g] = 0.0;
    for (const auto &[group, amount] : amounts) {
        if (fresh.count(group))
            fresh[group] += amount;
    }
    std::vector<int> changed;
    for (auto &[group, total] : fresh) {
        total = Round2(total);
        if (std::fabs(total - value(group)) >= 0.005)
            changed.push_back(group);
        sums_[group] = total;
    }
    return changed;
}

} // namespace tav
