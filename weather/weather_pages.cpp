/*
 * Each constructor only hands TabPage a fixed title and the parent; the titles are plain literals
 * here, not passed through translated() as the table texts are.
 */
#include "weather/weather_pages.h"

namespace ovira {

using namespace Qt::StringLiterals;

WeatherStationPage::WeatherStationPage(QWidget* parent) : TabPage(u"Weather Station"_s, parent) {}

SoilTempsPage::SoilTempsPage(QWidget* parent) : TabPage(u"Temperatures"_s, parent) {}

ColdUnitsPage::ColdUnitsPage(QWidget* parent) : TabPage(u"Cold Units"_s, parent) {}

SensorListPage::SensorListPage(QWidget* parent) : TabPage(u"Sensors"_s, parent) {}

FlowDataPage::FlowDataPage(QWidget* parent) : TabPage(u"Rain and flow"_s, parent) {}

} // namespace ovira

#include "moc_weather_pages.cpp"
