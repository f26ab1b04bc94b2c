#pragma once

#include <QString>

namespace tav {

// A typed field of a table: of the store's tables and of the in-memory lists alike (no SQL here, so that the
// lists and what reads them do not depend on the store).
enum class FieldType { Text, Integer, Float, Boolean, AutoInc, Date, Currency };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;            // text fields
    bool required = false;
};

} // namespace tav
