#pragma once

#include "ReportDocument.h"
#include "maps/MapDefs.h"

#include <QVariantMap>
#include <QVector>
#include <vector>

namespace tav {

class IniFile;

// What a map's report prints: the rows shown in its list (one subject, regime and type, in list order) and the
// header's identification.
struct MapReportInput {
    MapKind kind = MapKind::Depreciation;
    QString type;                 // "C", "I", "A" or "F"
    QVector<QVariantMap> rows;
    QString name;                 // "Firma"
    QString nif;
    int year = 2001;              // the declaration year
    QString activity, cae;        // depreciation map header; empty when not known
    bool rules = false;           // a horizontal rule under every row
    double leftMargin = 6;        // millimetres
};

// One line of a map's report.
struct MapLine {
    enum class Kind { Row, UsedHeading, Blank } kind = Kind::Row;
    QVariantMap row;
};

// The report's lines: the rows, in the depreciation map with the heading of the used assets once before the
// first of them, then blank lines up to the end of the last page (25 or 29 lines a page).
std::vector<MapLine> MapReportLines(MapKind kind, const QVector<QVariantMap> &rows);
QString UsedAssetsHeading();

// The report on A4 landscape pages of the map's line count, with running totals at the foot of every page.
report::Document BuildMapReport(const MapReportInput &input);

// The name and taxpayer number of a subject from the document's "Agregado" section.
QString MapSubjectName(const IniFile &document, QChar subject);
QString MapSubjectNif(const IniFile &document, QChar subject);

} // namespace tav
