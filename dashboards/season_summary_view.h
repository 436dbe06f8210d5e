#pragma once

#include "core/dashboards/season_summary.h"
#include "core/graphs/graph_request.h"
#include "core/session/load_token.h"
#include "core/session/sign_in_state.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSplitter;
class QVariantAnimation;

namespace ovira {

class ProgramServices;
class TfrmWait;
class TimeChart;
struct GrafiekeReply;

// The season summary ("Seasonal Reflection"): a field's top-soil and bottom-soil deficits of every
// twelve-month season since the start date, each season shifted onto the oldest so they overlay. The graph
// request itself belongs to the moisture graphs: the shell hands it in as startGraphRequest.
class SeasonSummaryView : public QWidget {
    Q_OBJECT
public:
    explicit SeasonSummaryView(QWidget* parent = nullptr);

    void setServices(ProgramServices* services) { m_services = services; }

    using GraphReplyReader = std::function<void(const GrafiekeReply&)>;
    using GraphReplyHandler = std::function<void(std::shared_ptr<const GrafiekeReply>)>;
    // Starts a graph request in summary mode; `read` runs on the worker once the reply is read, `done` on the main
    // thread while `stillWanted` holds, and the waiting window is freed after it in every case.
    std::function<void(const GraphRequest& request, TfrmWait* wait, std::function<bool()> stillWanted,
                       GraphReplyReader read, GraphReplyHandler done)>
        startGraphRequest;

    // Opens the page for that field: start date 48 months back, then "Apply Options".
    void mnuSummariseSeasonsClick(const SessionStamp& field);
    // Requests the seasons from the start date on.
    void btnApplySeasonOptionsClick();
    // Draws the seasons, which the worker sorted out of the reply (seasonSummary from the start date asked for); an
    // unreadable reply or one without "Grafieke" shows "Problem with data received".
    void LoadSeasonSummary(const GrafiekeReply* reply, std::vector<SeasonLines> seasons);
    // Sets the shown span ("Day", "Week", "Month", "Year") around the middle of the present range.
    void lbZoomSeasonDayClick(QRadioButton* button);

    QString shownField() const { return m_field; }
    const LoadSequence& loads() const { return m_loads; }

    QDateEdit* dteSeasonStartDate = nullptr;
    QPushButton* btnApplySeasonOptions = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "Day"
    QRadioButton* RadioButton2 = nullptr;  // "Week"
    QRadioButton* RadioButton10 = nullptr; // "Month"
    QRadioButton* RadioButton9 = nullptr;  // "Year"
    QLabel* lblSeasonSummaryField = nullptr;
    TimeChart* chrtSeasonTop = nullptr;
    QSplitter* Splitter6 = nullptr;
    TimeChart* chrtSeasonBottom = nullptr;

Q_SIGNALS:
    // The page should become the active one.
    void pageRequested();

private:
    int AddSeasonSeries(const QString& title);
    void keepInStep(TimeChart* from, TimeChart* to);

    ProgramServices* m_services = nullptr;
    LoadSequence m_loads;
    QString m_groep, m_plaas, m_field;
    QPointer<QVariantAnimation> m_span;
    bool m_following = false;
};

} // namespace ovira
