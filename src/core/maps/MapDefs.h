#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace tav {

// The two maps of a business subject's fixed assets, described as tables: their asset types, the list's
// columns (titled with the official column number, the description as the title's hint), texts and page sizes.
enum class MapKind { Depreciation, CapitalGains };

// How a field shows in the list, the entry form and the report.
enum class MapFormat {
    Text,
    Year,        // as stored
    Month,       // two digits in the report, blank when 0
    Count,
    Amount,      // "€ ,0.00" on screen, ",0.00" printed
    Percent,     // "0.00%" on screen, "0.00" printed
    Coefficient, // "0.##"
    Gain         // amount with a sign column in the report
};

struct MapColumn {
    QString field;
    QString title; // the official column number; empty: not in the list
    QString hint;  // shown over the title, and the field's caption in the entry form
    MapFormat format = MapFormat::Text;
};

struct MapType {
    QString code;
    QString name;
};

struct MapFooter {
    QString label;
    QString field;
};

struct MapDef {
    MapKind kind;
    QString tableSuffix;      // "RA", "MV"
    QString listCaption;      // the list window's title
    QString typeCaption;      // over the type choice
    std::vector<MapType> types;
    std::vector<MapColumn> columns; // the row's fields in list order (entry-only fields after)
    std::vector<MapFooter> footers;
    QString footerFormat;     // "€ ,0.00" or the signed "+ € ,0.00;- € ,0.00;+ € 0"
    QString note;             // under the grid
    QString insertCaption, editCaption;
    QString printCaption;     // the options dialog
    QString previewCaption;
    QString marginSetting;    // per-user setting of the left margin in mm
    int pageRows = 25;

    const MapColumn *column(const QString &field) const;
    QString typeName(const QString &code) const;
};

const MapDef &DepreciationMapDef();
const MapDef &CapitalGainsMapDef();
const MapDef &MapDefOf(MapKind kind);

// A new row of a list: subject, regime ("S" organised accounts, "N" not), type, the year 1901 and, in the
// depreciation map, a new asset.
QVariantMap NewMapRow(MapKind kind, QChar subject, bool organised, const QString &type);

// A value as the list shows it.
QString MapDisplayText(MapFormat format, const QVariant &value);
// The list footer's text of a sum in the map's footer format.
QString MapFooterText(const MapDef &def, double sum);

// The left margin of the map's report in millimetres from its setting text (missing or not a number: 6).
double MapMarginFromSetting(const QString &text);

// The colour value of a used asset's row in the depreciation list (silver).
constexpr unsigned UsedAssetColour = 12632256; // 0xC0C0C0

} // namespace tav
