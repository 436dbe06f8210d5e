/*
 * Declares five tab pages that add nothing to TabPage but their own type and the title their
 * constructors give it; Q_OBJECT lets qobject_cast tell them apart.
 */
#pragma once

#include "ui/tab_page.h"

namespace ovira {

class WeatherStationPage : public TabPage {
    Q_OBJECT
public:
    explicit WeatherStationPage(QWidget* parent = nullptr);
};

class SoilTempsPage : public TabPage {
    Q_OBJECT
public:
    explicit SoilTempsPage(QWidget* parent = nullptr);
};

class ColdUnitsPage : public TabPage {
    Q_OBJECT
public:
    explicit ColdUnitsPage(QWidget* parent = nullptr);
};

class SensorListPage : public TabPage {
    Q_OBJECT
public:
    explicit SensorListPage(QWidget* parent = nullptr);
};

class FlowDataPage : public TabPage {
    Q_OBJECT
public:
    explicit FlowDataPage(QWidget* parent = nullptr);
};

} // namespace ovira
