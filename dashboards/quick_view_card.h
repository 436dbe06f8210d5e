#pragma once

#include "core/dashboards/quick_view_reply.h"
#include "ui/painted_items_accessible.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QTableView;

namespace ovira {

class ProgramServices;
class SoilChartColumn;
struct QuickViewFieldReply;

// What one quick view asks for: the opener row's own client database and farm (an Interactive row may belong to
// another farm than the current one), the field or the probe number, and the view type.
struct QuickViewRequest {
    QString groep, plaas, land, tipeQuickView;
};

// The markers offered right of a card's marker picture, each a square as high as the strip: the other five and
// none. A click chooses one; so do Space and Enter on the one the arrows are on, and a screen reader's press, each
// marker named by its colour. Escape leaves the strip unchosen; either way the keyboard goes back to the picture.
class QuickViewMarkerStrip : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    QuickViewMarkerStrip(QWidget* parent, int shown, QWidget* opener, std::function<void(int)> chosen);

    const std::vector<int>& markers() const { return m_markers; }
    // The square of the n-th picture, docked left.
    QRect square(int n) const { return QRect(n * height(), 0, height(), height()); }

protected:
    int countItems() const override { return m_done ? 0 : int(m_markers.size()); }
    QRect itemRectAt(int index) const override;
    QString itemNameAt(int index) const override;
    bool itemPressableAt(int) const override { return true; }
    void pressItemAt(int index) override { choose(index); }
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void choose(int n);
    void closeStrip();

    std::vector<int> m_markers;
    QPointer<QWidget> m_opener;
    std::function<void(int)> m_chosen;
    bool m_done = false;
};

// A quick-view card: fills the rectangle its opener made, shows "Loading" until its reply, then the field card
// or a probe's latest readings. It is the request's receiver, so a reply for a card already freed touches nothing.
class QuickViewCard : public QWidget {
    Q_OBJECT
public:
    // `now` is the clock of the charts' night bands (day counts); empty: the local clock.
    QuickViewCard(QWidget* rectangle, const QuickViewRequest& request, std::function<double()> now = {});

    const QuickViewRequest& request() const { return m_request; }
    bool waiting() const { return m_waiting; }

    // The result step: drops the waiting display and draws the reply of the view type. A field card's reply may
    // come read already (on the worker); otherwise it is read here.
    void QuickViewDone(const QByteArray& reply, const std::optional<QuickViewFieldReply>* read = nullptr);
    void LoadQuickViewResultRevamp(const QByteArray& reply, const std::optional<QuickViewFieldReply>* read = nullptr);
    void LoadQuickViewResultLastReadings(const QByteArray& reply);

    // The two chart columns of a field card; null before it is drawn or when the reply could not be read.
    SoilChartColumn* depthCharts() const { return m_depths; }
    SoilChartColumn* soilCharts() const { return m_soil; }
    QTableView* lastReadings() const { return m_table; }

    // The marker picture shows this marker (a choice here or elsewhere); one chosen while the card waits stands
    // over the reply's, which was asked for before the choice.
    void setMarker(int marker);
    // imgQuickViewLandMouseEnter2: the strip of markers right of the marker picture; one per picture.
    QWidget* openMarkerStrip();

Q_SIGNALS:
    // The reply is drawn (or the problem shown): the card's controls stand.
    void drawn();
    // The latest readings colour the rectangle's frame: green, or red once a cell is.
    void frameColourWanted(const QColor& colour);
    // A marker was chosen in the strip (current: the one the picture showed before).
    void quickViewMarkerRequested(const QString& groep, const QString& plaas, const QString& land, int marker,
                                  int current);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showProblem();
    void buildHeader(const QuickViewFieldReply& reply);
    void buildCharts(const QuickViewFieldReply& reply);

    QuickViewRequest m_request;
    std::function<double()> m_now;
    QPointer<QLabel> m_loading;
    QPointer<QProgressBar> m_busy;
    SoilChartColumn* m_depths = nullptr;
    SoilChartColumn* m_soil = nullptr;
    QTableView* m_table = nullptr;
    QPointer<QWidget> m_marker;
    QPointer<QWidget> m_strip;
    std::optional<int> m_chosenMarker;
    bool m_waiting = true;
};

// CreateQuickView: a card in the rectangle and its request started; returns at once.
QuickViewCard* CreateQuickView(ProgramServices& services, QWidget* rectangle, const QuickViewRequest& request);

// The message a card shows for a reply it cannot read.
QString quickViewProblemText();

} // namespace ovira
