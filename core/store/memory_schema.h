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

    bool hasColumn(const QString& column) const;
    QString createStatement() const;
    QString indexStatement() const;
};

// Every memory table, in the order it is created; tblClients comes last.
const std::vector<TableDef>& memorySchema();
const TableDef* findMemoryTable(const QString& name);

// The tables dropped before the schema is built, in this order.
const QStringList& memoryTablesToDrop();

} // namespace ovira
