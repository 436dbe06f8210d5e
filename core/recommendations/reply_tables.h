#pragma once

#include "core/json/json.h"
#include "core/recommendations/recommendations_reply.h"
#include "core/store/load_transaction.h"
#include "core/store/sqlite.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace ovira {

// One reply's writes into the memory tables as a single transaction (see LoadTransaction), with the
// farm-keyed rows of cells the reply readers produce.
class ReplyTables : public LoadTransaction {
public:
    using LoadTransaction::LoadTransaction;
    // A statement prepared once for the life of the transaction; null (and the load failed) when it cannot be.
    using LoadTransaction::prepared;

    // Inserts rows of cells into `table`, each after the farm's groepnaam and plaasnaam.
    void insert(const QString& table, const QStringList& columns, const QString& groepnaam, const QString& plaasnaam,
                const std::vector<std::vector<ReplyCell>>& rows);
};

} // namespace ovira
