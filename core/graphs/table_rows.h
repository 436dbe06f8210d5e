#pragma once

#include "core/convert/dates.h"
#include "core/store/memory_db.h"

#include <QString>

#include <initializer_list>

namespace ovira::tablerows {

// A numeric column as the charts draw it: an empty or unreadable cell is 0.
inline double valueOf(const sql::Statement& row, int column)
{
    return row.real(column).value_or(0);
}

// Reads the rows of one table, handing each row whose time stamp reads to `reader`; the first column must be
// the time stamp. A row whose time stamp does not read is skipped on its own.
template <typename Reader>
bool readRows(MemoryDatabase& db, const QString& statement, std::initializer_list<sql::Value> values, Reader reader)
{
    return db.select(statement, values, [&reader](const sql::Statement& row) {
        if (const auto time = parseDateTime(row.utf8(0)))
            reader(*time, row);
    });
}

} // namespace ovira::tablerows
