#pragma once

#include "core/graphs/chart_menu_table.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace ovira {

class MoistureCharts;
class TimeChart;

// The three menus of the moisture charts, built from their tables: `popChartLinks` (depth charts),
// `popChartRegs` (top-soil chart) and `popChartRegs3` (both lower charts). The page decides when they open;
// this keeps which entries show, which lower chart the views go to and which view entry carries the tick.
class ChartMenus : public QObject {
    Q_OBJECT
public:
    ChartMenus(MoistureCharts& charts, QWidget* owner);

    QMenu* popChartLinks = nullptr;
    QMenu* popChartRegs = nullptr;
    QMenu* popChartRegs3 = nullptr;
    // "Automatically simulate last few weeks": ticked at start; read when the graphs load.
    QAction* mnuAutoSimulate = nullptr;
    // Where the "new" badge of an entry lies within the entry's rectangle in its menu.
    static QRect badgeRect(const QRect& entry);

    // The rights and reply flags, read afresh each time a menu opens.
    std::function<ChartMenuRights()> rights;
    // A view entry was chosen: the view and the chart it draws on.
    std::function<void(ChartView view, TimeChart* chart)> viewChosen;
    // A "Start here and show ..." entry was chosen, with its text.
    std::function<void(const QString& entryText)> periodChosen;
    // Entries answered by other screens: shown only once their action is set.
    void setAction(const QString& name, std::function<void()> action);

    // Prepares a menu for opening: visibility, and for the lower charts' menu its chart and the tick.
    void popChartRegs3Popup(TimeChart* chart);
    void popChartRegsPopup();
    void popChartLinksPopup();

    // The lower chart the lower charts' menu last opened on; views of its top-level entries draw there.
    TimeChart* chartMenuTarget() const { return m_target; }
    // The view entry chosen last (the ticked one); cleared when a field is opened.
    QAction* rememberedEntry() const { return m_remembered; }
    void clearRememberedEntry() { m_remembered = nullptr; }

    // The entry of that object name in any of the three menus.
    QAction* entry(const QString& name) const;

private:
    struct Built {
        QAction* action;
        const ChartMenuEntry* entry;
        QMenu* submenu; // the entry opens this sub-menu
        QAction* parent; // the depth-0 entry whose sub-menu holds it
    };
    QMenu* build(const QString& name, std::span<const ChartMenuEntry> entries, QWidget* owner);
    void applyVisibility(QMenu* menu);
    void chosen(const Built& built);

    MoistureCharts& m_charts;
    QPointer<TimeChart> m_target;
    QPointer<QAction> m_remembered;
    std::vector<Built> m_built;
    QHash<QString, std::function<void()>> m_actions;
};

} // namespace ovira
