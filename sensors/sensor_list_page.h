#pragma once

#include "core/sensors/sensor_list_reply.h"
#include "ui/painted_items_accessible.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace ovira {

class ProgramServices;
class SensorChartView;
class WrappingButton;

// The units of the last list reply; hundreds of them stay one model, painted by a delegate.
class SensorListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, UnitRole };
    using QAbstractListModel::QAbstractListModel;

    void setUnits(std::vector<SensorUnit> units);
    // A single unselectable line in place of the units.
    void setNotice(const QString& text);
    const SensorUnit* unit(int row) const;
    QString notice() const { return m_notice; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<SensorUnit> m_units;
    QString m_notice;
};

// Sorted by name, filtered by the search text, without the hidden units.
class SensorFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
};

// The units as painted tiles. A screen reader finds each unit shown by its name and reading and presses it as a
// click chooses it; Return, Enter or Space choose the keyboard's current unit.
class SensorList : public QListView, public PaintedItems {
    Q_OBJECT
public:
    SensorList(SensorListModel* units, SensorFilterModel* shown, QWidget* parent = nullptr);

    int countItems() const override;
    QRect itemRectAt(int index) const override;
    QString itemNameAt(int index) const override;
    QString itemIdentityAt(int index) const override;
    bool itemPressableAt(int index) const override;
    void pressItemAt(int index) override;

Q_SIGNALS:
    // A row of the shown list was chosen by a click, the keys or a screen reader's press.
    void rowChosen(int row);

private:
    const SensorUnit* unitAt(int row) const;

    SensorListModel* m_units;
    SensorFilterModel* m_shown;
};

// The Sensors page: the user's stand-alone units with their latest readings; choosing one narrows the
// list to a column and opens its chart at the right.
class SensorListView : public QWidget {
    Q_OBJECT
public:
    explicit SensorListView(ProgramServices& services, QWidget* parent = nullptr);

    // Opening the page: the list spreads over it and reloads when it is older than three minutes.
    void btnSensorDataClick();
    // Asks for the list, at most once per three seconds.
    void GetListOfSensors();
    void LoadListOfSensors(const QByteArray& reply);
    // Chooses the unit shown in this row of the (filtered) list.
    void chooseUnit(int row);

    QString sSensorKind;
    QString sSensorUnit;
    QDateTime dSensorListTime;
    // The clock, so the three-second and three-minute rules can be tried without waiting.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    QLabel* heading = nullptr;
    QLineEdit* edtSearchSensors = nullptr;
    SensorList* lbListOfSensors = nullptr;
    QProgressBar* AniIndicator14 = nullptr;
    WrappingButton* lblLastUpdateOfList = nullptr;
    QWidget* Panel42 = nullptr;
    QStackedWidget* TabControl10 = nullptr;
    QWidget* tabSensorOptions = nullptr;
    QWidget* tabPSCharts = nullptr;
    SensorChartView* chart = nullptr;

    SensorListModel* model() const { return m_model; }
    SensorFilterModel* filter() const { return m_filter; }
    bool spread() const { return m_spread; }

Q_SIGNALS:
    // A unit was chosen: its chart should follow.
    void unitChosen(const QString& kind, const QString& unit);
    void listLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setSpread(bool spread);
    void storeUnits(const std::vector<SensorUnit>& units);

    ProgramServices& m_services;
    SensorListModel* m_model = nullptr;
    SensorFilterModel* m_filter = nullptr;
    bool m_spread = true;
    quint64 m_request = 0;
};

} // namespace ovira
