#pragma once

// The bare programs' reads of the service's replies: RapidJSON's own document and member look-ups into plain rows,
// or its reader walking the reply's bytes in place (bare_sax.h), each in a small file of its own (<bench>_bare.cpp)
// that reads only RapidJSON and Qt Core (the sensor chart's also the plot's point type), compiled at the level
// of the program's reply reader. Inside the benches' one large batch the same parse ran at half its speed, and a
// whole bench file compiled alone costs a build far more than these.

#include "core/store/memory_db.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ovira {
struct BirdsEyeReply;
}

namespace ovira::bench {

using BareRows = std::vector<std::vector<QString>>;

// The accounting desk's probes to invoice: the eleven texts of each and its lower-cased search text.
void bareAccountsRead(const QByteArray& body, BareRows& rows, std::vector<QString>& search);

// A setup page's "lande" rows as texts in the columns' order; the date column (when not -1) made readable by the
// program's own cheap path (readableDate).
BareRows bareSetupRead(const QByteArray& reply, const std::vector<const char*>& columns, int dateColumn);

// The Overview's rows, each client database's heading (a row with no tiles) before its farms: what a tile holds for
// its hint and its texts stays in `text`, read in place: no string per tile. `text` must outlive the farms.
struct BareOverviewTile {
    std::string_view land;
    std::string_view topText;
    std::string_view bottomText;
    int dot = 4;
    unsigned top = 0; // ARGB
    unsigned bottom = 0;
};
struct BareOverviewFarm {
    QString name;
    std::vector<BareOverviewTile> tiles;
};
void bareOverviewRead(QByteArray& text, int question, std::vector<BareOverviewFarm>& farms);

// A sensor chart's reply: bench/bare_sensor.h (it reads into the plot's own points).

// The birds-eye reply into the same series the program's tiles draw; `body` is parsed in place: the reply in bytes of
// its own, as the network hands it over.
std::shared_ptr<const BirdsEyeReply> bareBirdsEyeRead(QByteArray body);

// The Recommendations list's two replies written into the program's schema with one prepared insert per table and
// the rain values with prepared updates by rowid, in one transaction; returned as the list's rows of texts in its
// order (field group, area, order).
class BareRecommendationsStore {
public:
    BareRecommendationsStore();
    BareRows write(const QByteArray& reply, const QByteArray& rain, const QString& groep, const QString& plaas);

private:
    MemoryDatabase m_db;
    std::vector<std::pair<std::string, QString>> m_keys;
    std::unordered_map<std::string, int> m_index;
    std::string m_insertField;
    std::unordered_map<qint64, std::vector<QString>> m_rain;
};

} // namespace ovira::bench
