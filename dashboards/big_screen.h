#pragma once

#include "core/dashboards/hourly_overview.h"
#include "core/recommendations/recommendation_forms.h"
#include "core/session/load_token.h"

#include <QAbstractScrollArea>
#include <QObject>

#include <functional>
#include <memory>

namespace ovira {

class BigScreenPage;
class ProgramServices;

// The rows of the full-screen hourly overview, painted: a bold heading row, then a row per field tinted with its
// colour, the hour cells outlined in it. The hour-column width is fixed when the rows are set, from the list's
// width at that moment.
class HourlyOverviewList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit HourlyOverviewList(QWidget* parent = nullptr);

    void clear();
    void setRows(std::shared_ptr<const HourlyOverview> overview);
    bool isEmpty() const { return !m_overview; }
    int rowCount() const; // with the heading row
    int hourWidth() const { return m_hourWidth; }
    const HourlyOverview* overview() const { return m_overview.get(); }
    // The text of a cell as drawn: row 0 is the heading row, column 0 the field name.
    QString cellText(int row, int column) const;
    // Where a cell is drawn, in the list's content coordinates.
    QRect cellRect(int row, int column) const;

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void updateScrollBar();

    std::shared_ptr<const HourlyOverview> m_overview;
    int m_hourWidth = 0;
};

// The full-screen hourly overview's refresh and drawing. Only its own hourly replies for the farm shown are drawn,
// the newest winning; a timer tick does nothing while a refresh runs; a failed refresh keeps the rows it had and,
// with auto refresh on, says so in the title rather than in a message box.
class BigScreenOverview : public QObject {
    Q_OBJECT
public:
    BigScreenOverview(BigScreenPage& page, QObject* parent = nullptr);

    void setServices(ProgramServices* services) { m_services = services; }

    // Starts the hourly request; `done` runs on the main thread while `stillWanted` holds.
    using HourlyDone = std::function<void(std::shared_ptr<const HourlyOverview>)>;
    std::function<void(const RecommendationsRequest& request, std::function<bool()> stillWanted, HourlyDone done)>
        startHourlyRequest;

    // The title's click, F3, and the refresh of a timer tick (which does nothing while a refresh runs).
    void lblBigScreenStatusClick();
    void tmrBigScreenTimer();
    // Draws an hourly reply read on the worker; null counts as a reply that is no JSON.
    void LoadBigScreen(std::shared_ptr<const HourlyOverview> overview);
    // The page was left: replies still on their way are not drawn.
    void stop();

    bool refreshRunning() const { return m_running; }
    const LoadSequence& loads() const { return m_loads; }

private:
    void finished();
    void failed(const QString& message);
    QString title() const;

    BigScreenPage& m_page;
    ProgramServices* m_services = nullptr;
    LoadSequence m_loads;
    QString m_plaas; // the farm of the newest request
    bool m_running = false;
    bool m_quietFailure = false; // the newest request was started with auto refresh on
};

} // namespace ovira
