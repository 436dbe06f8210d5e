#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace ovira {

struct ColumnDef {
    QString name;
    QString type; // SQLite affinity as declared: TEXT, REAL, INTEGER, DATETIME
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    QString indexName; // empty when the table has no index
    QStringList indexColumns;
    // One of the graph readings, which live in the schema `kReadingsSchema` (see MemoryDatabase::replaceReadings).
    bool readings = false;

    bool hasColumn(const QString& column) const;
    // In `schema` ("readings" and the like) when given, else where the connection puts it.
    QString createStatement(const QString& schema = {}) const;
    QString indexStatement(const QString& schema = {}) const;
};

// The attached schema of the graph readings; statements name their tables without it.
inline constexpr char kReadingsSchema[] = "readings";

// Every memory table, in the order it is created; tblClients comes last.
const std::vector<TableDef>& memorySchema();
const TableDef* findMemoryTable(const QString& name);

// The tables dropped before the schema is built, in this order.
const QStringList& memoryTablesToDrop();

} // namespace ovira
