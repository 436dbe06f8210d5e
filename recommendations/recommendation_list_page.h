#pragma once

#include "ui/tab_page.h"

#include <QRect>
#include <QString>
#include <QStringList>

namespace ovira {

class AanbevelingsListView;
class MemoryDatabase;
class ProgramServices;
struct ListCell;
enum class ListMouse;

// A page that lists recommendation rows: the farm's Recommendations list and the Interactive results. Both lists
// answer the mouse the same way; what a row or cell asks for goes out as one of the signals below, with the client
// database and farm of that row (a search lists many farms).
class AanbevelingsListPage : public TabPage {
    Q_OBJECT
public:
    using TabPage::TabPage;

    // Where the list lies in the page: the quick-view cards open over it, as wide as probeCardWidth.
    QRect listRect() const;
    virtual int probeCardWidth() const;
    // The list's rows, for the tools that open over them (the rain detail charts).
    AanbevelingsListView* listView() const { return m_list; }
    // The fields of the list, in its order.
    QStringList listedFields() const;
    // A field's colour marker changed: its row of that farm shows it.
    void showRowMarker(const QString& groep, const QString& plaas, const QString& land, int marker);
    // The service answered a dismissal of a field's assistant issue (see answerIssueDismissal).
    void showIssueDismissal(MemoryDatabase& db, bool mayEditData, const QString& groep, const QString& plaas,
                            const QString& land, qint64 id, bool dismissed);

Q_SIGNALS:
    // The list scrolled: whatever lies over its rows no longer matches them.
    void listScrolled();
    // A field row was double-clicked: open its moisture graphs.
    void fieldGraphsRequested(const QString& groep, const QString& plaas, const QString& land);
    // The photo mark of a field: its newest photo.
    void photoRequested(const QString& groep, const QString& plaas, const QString& land, const QString& photo,
                        const QString& photoTime);
    // The capture picture: open the capture panel over the row; cell is in page coordinates.
    void captureRequested(const QString& groep, const QString& plaas, const QString& land, const QRect& cell);
    // The quick-view picture: click shows the field summary card, double-click asks for the next colour marker.
    void quickViewRequested(const QString& groep, const QString& plaas, const QString& land);
    void quickViewMarkerRequested(const QString& groep, const QString& plaas, const QString& land, int marker);
    // The probe cell (with the field-edit right): click toggles the probe's last-readings card, leaving
    // closes it, double-click searches its last readings.
    void probeQuickViewRequested(const QString& groep, const QString& plaas, const QString& land, const QString& probe,
                                 const QRect& cell);
    void probeQuickViewLeft(const QString& land);
    void findLastReadingsRequested(const QString& probe);
    // A help label's keyword ("vpd").
    void helpRequested(const QString& keyword);
    // The "Unit" heading: per hectare or for the whole field, then reload.
    void unitSwitchRequested();
    // A rain or flow value under the mouse: its detail chart; land is the block name on block rows.
    void rainDetailRequested(const QString& groep, const QString& plaas, const QString& land, const QString& column,
                             int gauge, const QRect& cell);
    void rainDetailLeft();
    // A 30-days or total rain value: the monthly summary of that gauge.
    void monthlyFlowSummaryRequested(const QString& groep, const QString& plaas, const QString& land, int gauge);
    // A forecast day of an area header: the area's spray conditions; the area name: its forecast map.
    void forecastDayClicked(const QString& area);
    void forecastMapRequested(const QString& area);
    // The "Dismiss" button of an assistant issue; the row shows it as on its way.
    void assistantDismissRequested(const QString& groep, const QString& plaas, const QString& land, qint64 id);

protected:
    // The list these handlers answer, and the services a split field's blocks are read through.
    void attachList(AanbevelingsListView* list);
    void setListServices(ProgramServices* services) { m_listServices = services; }
    // Rows were inserted under a field or removed (its blocks shown or hidden).
    virtual void listRowsChanged() {}

private:
    void onCell(ListMouse kind, int row, const ListCell& cell, const QRect& cellRect);
    void onRow(ListMouse kind, int row);
    void toggleFieldSplit(int row);

    AanbevelingsListView* m_list = nullptr;
    ProgramServices* m_listServices = nullptr;
};

} // namespace ovira
