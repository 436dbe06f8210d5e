#pragma once

#include "core/graphs/graph_reply.h"
#include "core/session/load_token.h"
#include "core/session/sign_in_state.h"

#include <QObject>

#include <optional>
#include <utility>

namespace ovira {

class GraphsPage;
class ProgramServices;
class ViewWindow;
struct GraphReadings;
struct PreparedGraphs;

// The load of one field's graphs: the request, what is forgotten of the field drawn before it, the reply shown on
// the page's charts and header, and the checks that only the newest load, for the same sign-in, is drawn. What the
// reply said of the field it leaves on the page (`sCurrentProbe`, `bGraphDataLoaded`, ...).
class FieldLoad : public QObject {
    Q_OBJECT
public:
    explicit FieldLoad(GraphsPage& page);
    ~FieldLoad() override;

    void setServices(ProgramServices* services, ViewWindow* view);

    // Reloads the current field's graphs with the period of the setting "quickviewdays".
    void LandSelect();
    // The same for the field drawn, which another screen may have made no longer current since; after a load that
    // drew nothing, the current field is loaded again.
    void reloadShownField();
    // Reloads the field drawn and shows the period now in view again once it has drawn.
    void reloadKeepingView();
    // A load's reply, on the main thread; dropped when it is not the newest load of the field shown. What the
    // worker prepared of it for the charts and wrote of its readings is taken over; without them they are prepared
    // and written here. The page's actions and graphsLoaded follow once the readings are in the tables.
    void LoadGraphs(const GrafiekeReply& reply, const LoadToken& token, PreparedGraphs* prepared = nullptr,
                    GraphReadings* readings = nullptr);
    // The first part of LoadGraphs, which the graph worker asks for as soon as it has read the reply: what the reply
    // says of the field, and the charts drawn from what was prepared. It reads no graph readings table, so it can run
    // while the worker still writes them; nothing acts on the field until LoadGraphs has put them in place.
    void showGraphs(const GrafiekeReply& reply, const LoadToken& token, PreparedGraphs* prepared = nullptr);

    // The field whose graphs are drawn, for the sign-in that drew them; none from the start of a load until it drew.
    const SessionStamp* shownField() const;
    // Whether the field drawn is still `field`, for the same sign-in.
    bool stillShows(const SessionStamp& field) const;
    // The client database and farm of the field drawn, or of the one loading.
    QString chartFarm() const;
    // The load that is still wanted.
    const LoadSequence& loads() const { return m_loads; }

private:
    void loadField(const SessionStamp& field);
    void forgetField();

    GraphsPage& m_page;
    ProgramServices* m_services = nullptr;
    ViewWindow* m_view = nullptr;
    LoadSequence m_loads;
    std::optional<SessionStamp> m_shown;
    SessionStamp m_loading;  // the field of the newest load
    quint64 m_drawnLoad = 0; // the load whose reply showGraphs took last
    // The view to put back once a reload that keeps the period has drawn.
    std::optional<std::pair<double, int>> m_keptView;
};

} // namespace ovira
