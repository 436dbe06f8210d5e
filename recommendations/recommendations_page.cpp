#include "recommendations/recommendations_page.h"

#include <QHBoxLayout>
#include <QTabWidget>

namespace ovira {

using namespace Qt::StringLiterals;

RecommendationsPage::RecommendationsPage(QWidget* parent) : TabPage(u"Recommendations"_s, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->addStretch(1);
    TabControl14 = new QTabWidget(this);
    tbWSList = new QWidget(TabControl14);
    TabControl14->addTab(tbWSList, u"Dashboard"_s);
    TabControl14->setFixedWidth(320);
    layout->addWidget(TabControl14);
}

void RecommendationsPage::showWeatherDashboard()
{
    TabControl14->setCurrentWidget(tbWSList);
}

} // namespace ovira
