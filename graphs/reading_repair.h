#pragma once

#include "core/net/http_client.h"
#include "core/session/sign_in_state.h"
#include "graphs/fix_readings_grid.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace ovira {


class GraphsPage;
class ProgramServices;
struct WriteAction;

// Repairs the readings the service holds for the field shown on the moisture graphs: deleting up to a time or over
// a marked range, fetching readings again from a day, the learned spike removal, and the Fix Readings grid of a
// probe. Every post that deletes or multiplies readings goes once, with its menu entries off while it is in flight.
class ReadingRepair : public QObject {
    Q_OBJECT
public:
    // Sets the depth and top-soil chart menu entries and the probe menu's grid entry of the page.
    ReadingRepair(GraphsPage& page, ProgramServices& services, QWidget* window);
    ~ReadingRepair() override;

    // "Delete all readings up to this point" (after Yes), at the time the menu was opened.
    void mnuDeleteUpToThisPointClick();
    // "Set start point to delete readings": marks the time under the cursor; the depth charts show it in red.
    void mnuDeleteFromHereClick();
    // "Delete all readings from start point to here": the marked range (after Yes); nothing without a mark.
    void mnuDeleteEndPointClick();
    // "Check for new readings from here...": the service fetches the field's readings again from that day.
    void mnuCheckForNewReadingsClick();
    // "Fix Spikes (ML)": the service removes the spikes of the field's probe and says what it did.
    void mnuMLFixSpikesClick();
    // The Fix Readings grid of a probe of the field shown, in a window of its own.
    void openFixReadings(const QString& probe);
    // The same for a probe of any field (Field Setup's probe rows), offering those probes.
    void openFixReadings(const QString& probe, const SessionStamp& field, const QStringList& probes);

    bool faultMarked() const;
    double faultStart() const;
    // A post that changes readings is waiting for its answer.
    bool inFlight() const { return m_inFlight; }
    FixReadingsGrid* fixReadingsGrid() const { return m_grid; }

    // Time-outs of the posts (tests shorten them).
    RequestOptions requestOptions;

private:
    void askDeleteRange(double start, double end);
    void post(WriteAction action);
    void setMark(bool marked, double start = 0);
    void setInFlight(bool busy);
    void reloadKeepingView(const SessionStamp& stamp);
    void fieldLoading(const QString& groep, const QString& plaas, const QString& land);

    QPointer<GraphsPage> m_page;
    ProgramServices& m_services;
    QWidget* m_window;
    bool m_inFlight = false;
    // The field the start point was marked on; another field's load clears the mark.
    std::optional<SessionStamp> m_markedOn;
    QPointer<FixReadingsGrid> m_grid;
};

} // namespace ovira
