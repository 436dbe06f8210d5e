#pragma once

#include "core/graphs/graph_series.h"
#include "core/net/form.h"
#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace ovira {

// One series of a cold-units reply: its title (a season, say) and its readable points in reply order.
struct NamedRun {
    QString title;
    PointRun points;
};

// "coldunits.php": daily cold units and growing degree days, and their monthly summaries.
struct ColdUnitsReply {
    bool readable = false; // the reply was a JSON object
    std::vector<NamedRun> koue, hitte, kouesummary, hittesummary;
};

// Members matched ignoring case, series and points in reply order; a point whose time stamp or number cannot be
// read is skipped on its own.
ColdUnitsReply readColdUnitsReply(const QByteArray& body);

// "field_names" of the field-list reply as "<database - farm> - <field>" items; nullopt when the reply has none.
std::optional<QStringList> readFieldNames(const QByteArray& body);

// The season starts on 1 April: this year's from April on, last year's in January to March.
QDate coldUnitsSeasonStart(const QDate& today);

// A value range shared by compared charts: from min(0, lowest) to max(1, highest) of every point given.
struct ColdUnitsRange {
    double minimum = 0;
    double maximum = 1;
};
ColdUnitsRange commonValueRange(const std::vector<const PointRun*>& runs);

// The cold-units request: up to five posts, the first success wins. The starter fills every field on the main
// thread; the worker reads nothing of the sign-in state.
class TMyThreadColdUnits : public MyThread {
public:
    QString sUser, sPW, sGroep, sPlaas, sLand;
    QString sStart; // "yyyy/mm/dd"
    QString sEnd;   // left empty by both starters
    QString sHitte = QStringLiteral("1");
    QString sBaseTemp;
    QString sModel;
    QString sFieldFullName; // the compared field as the field list names it
    bool bLoadToHeatGraphs = false;
    bool bLoadHeat = false;
    bool bCompare = false;

    const HttpClient* client = nullptr;
    RequestOptions options;
    static constexpr int kTries = 5;

    // ok is false after five failed posts; the reply is then "error".
    std::function<void(const QByteArray& reply, bool ok)> ColdUnitsDone;
    std::function<void()> ColdUnitsDropped;

    FormFields form(int id) const;
    static QString scriptPath() { return QStringLiteral("/actcode/apps/coldunits.php"); }

protected:
    void Execute() override;
    void Synchronized() override;
    void Dropped() override;

private:
    QByteArray m_reply = "error";
    bool m_ok = false;
};

} // namespace ovira
