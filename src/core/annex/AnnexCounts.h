#pragma once

#include <QString>
#include <array>

namespace tav {

class IniFile;
struct FieldPanel;

// The numbers of annexes that accompany the return, kept in section "Anexos" once the user saves them.
struct AnnexCounts {
    static constexpr int Size = 11;
    // Keys in the order of the dialog: AnxB, AnxC, AnxD, AnxE, AnxF, AnxG, AnxG1, AnxH, AnxI, AnxJ, Outros.
    static const std::array<const char *, Size> &keys();
    static int indexOf(const QString &key); // any case; -1 for an unknown key

    std::array<int, Size> values{};
    int &operator[](int i) { return values[i]; }
    int operator[](int i) const { return values[i]; }
    int value(const QString &key) const { return indexOf(key) < 0 ? -1 : values[indexOf(key)]; }
    bool operator==(const AnnexCounts &o) const { return values == o.values; }
};

constexpr int ShareRowsPerG1Sheet = 31;

// The dialog's page: a caption and a count from 0 to 99 per annex, each box named by its key.
const FieldPanel &AnnexCountsPanel();
// The counts computed from the has-data flags (AnxI and Outros are always 0).
AnnexCounts ComputeAnnexCounts(const IniFile &doc);
// The stored counts when section "Anexos" exists, the computed ones otherwise.
AnnexCounts StoredOrComputedAnnexCounts(const IniFile &doc);
bool AnnexCountsStored(const IniFile &doc);
AnnexCounts ReadAnnexCounts(const IniFile &doc);
void WriteAnnexCounts(IniFile &doc, const AnnexCounts &counts);

} // namespace tav
