#include "PrintList.h"

namespace tav::report {

void PrintList::tick(const QString &label)
{
    if (!entries_.contains(label) && !setAside_.contains(label))
        entries_ << label;
}

void PrintList::untick(const QString &label)
{
    entries_.removeAll(label);
    setAside_.removeAll(label);
}

bool PrintList::moveUp(int index)
{
    if (index <= 0 || index >= entries_.size())
        return false;
    entries_.swapItemsAt(index, index - 1);
    return true;
}

bool PrintList::moveDown(int index)
{
    if (index < 0 || index + 1 >= entries_.size())
        return false;
    entries_.swapItemsAt(index, index + 1);
    return true;
}

void PrintList::choose(const QStringList &chosen, const QStringList &setAside)
{
    entries_ = chosen;
    setAside_ = setAside;
}

} // namespace tav::report
