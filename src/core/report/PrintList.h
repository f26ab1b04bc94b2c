#pragma once

// The print dialog's list of pages to print, in print order, and the pages the user set aside in the list
// chooser ("Anexos Disponíveis").

#include <QStringList>

namespace tav::report {

class PrintList {
public:
    const QStringList &entries() const { return entries_; }
    const QStringList &setAside() const { return setAside_; }

    // A ticked page joins the end of the list, unless it is there already or the user set it aside.
    void tick(const QString &label);
    // An unticked page leaves both lists.
    void untick(const QString &label);
    // Unmark all: the list empties (the pages set aside stay so).
    void clear() { entries_.clear(); }
    // Swaps the entry with its neighbour; false at the end of the list or for an index outside it.
    bool moveUp(int index);
    bool moveDown(int index);
    // The list chooser's result: the print list becomes chosen, in its order; the rest is set aside.
    void choose(const QStringList &chosen, const QStringList &setAside);

private:
    QStringList entries_;
    QStringList setAside_;
};

} // namespace tav::report
