#pragma once

#include "app/ui/tab_page.h"

class QTabWidget;

namespace ovira {

// The Recommendations page: the list of the farm's fields, and beside it the weather panel.
class RecommendationsPage : public TabPage {
    Q_OBJECT
public:
    explicit RecommendationsPage(QWidget* parent = nullptr);

    // Shows the weather panel's "Dashboard" page.
    void showWeatherDashboard();

    QTabWidget* TabControl14 = nullptr;
    QWidget* tbWSList = nullptr;

Q_SIGNALS:
    // Reloads the selected farm's recommendations (the one way in for the rest of the program).
    void KryAanbevelings();
};

} // namespace ovira
