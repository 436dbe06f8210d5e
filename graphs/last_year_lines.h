#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace ovira {

class GraphsPage;
class ProgramServices;
class ViewWindow;
struct LastYearReadings;

// "Show last year also": the same season one year earlier as an extra line on the two soil charts and the six
// depth charts, with the view widened to 120 days.
class LastYearLines : public QObject {
    Q_OBJECT
public:
    // Gives the top-soil menu's entry its action.
    LastYearLines(GraphsPage& page, ProgramServices& services, ViewWindow& view, QWidget* window);

    // Asks for last year's readings; says so when none came.
    void mnuShowLastYearAlsoClick();
    // Posts (up to five tries) on a worker for the two months after the top-soil line's last date a year ago;
    // `done` hears on the main thread whether the reply came and was read. Dropped once the user left the field
    // or the graphs were loaded again.
    void LoadLastYearAlso(std::function<void(bool drawn)> done);

private:
    // Adds the "tekorte" lines, and their zeros to the zero and field-capacity lines.
    void addLines(const LastYearReadings& read);

    GraphsPage& m_page;
    ProgramServices& m_services;
    QPointer<ViewWindow> m_view;
    QPointer<QWidget> m_window;
};

} // namespace ovira
