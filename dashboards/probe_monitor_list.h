#pragma once

#include "core/dashboards/probe_status.h"
#include "core/net/http_client.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ovira {

class ProbeMonitorExports;
class ProgramServices;
class TMyThreadGetPRobeMonitor;

// The 13 columns of the probe list, left to right.
enum class ProbeColumn { Group, Database, Field, Act, Probe, TL, LastReading, LastSent, Cell, FW, Airtime, Volts, Signal };
inline constexpr int kProbeColumns = 13;

// Widths of the columns for a list of that width: the three name columns share what the fixed ones leave, each with
// a least width.
std::array<int, kProbeColumns> probeMonitorColumnWidths(int listWidth);
// The fill of a cell-number box; invalid (the box's plain fill) for an unknown network.
QColor networkColour(ProbeNetwork network);
// What the activity picture shows, in words.
QString activityName(ProbeActivity activity);
// "YES", "BWS" or "NO".
QString activityPicture(ProbeActivity activity);

// The rows of one reply. Texts are shown as the service sent them; colours and hints come from the row.
class ProbeMonitorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { PictureRole = Qt::UserRole + 1, FarmRole };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void reset(std::vector<ProbeStatusRow> rows);
    const ProbeStatusRow& row(int index) const { return m_rows[size_t(index)]; }
    static bool isClickable(int column);

private:
    std::vector<ProbeStatusRow> m_rows;
};

// The list: painted rows, a frame round the row under the mouse and the probe numbers of every row of that farm
// in bold. A mouse move repaints only the rows and probe cells whose look changes.
class ProbeMonitorView : public QTableView {
    Q_OBJECT
public:
    explicit ProbeMonitorView(QWidget* parent = nullptr);

    ProbeMonitorModel* probes() const { return m_model; }
    int hoveredRow() const { return m_hoverRow; }
    bool probeShownBold(int row) const;
    // The row under the mouse (-1: none); what mouse moves and leaving the list set.
    void setHoveredRow(int row);
    QRect rowRect(int row) const;

Q_SIGNALS:
    void farmClicked(const QString& groep, const QString& plaas);
    void numberClicked(const QString& number);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColumnWidths();
    void onClicked(const QModelIndex& index);

    ProbeMonitorModel* m_model;
    int m_hoverRow = -1;
    int m_hoverFarm = -1;
};

// Paints the cells; the cell-number box opens a read-only edit on a click, its text selected for copying.
class ProbeMonitorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ProbeMonitorDelegate(ProbeMonitorView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    ProbeMonitorView* m_view;
};

// "Monitor Probes": the consultant filter and its choices over the list of every probe and weather-station unit the
// service reports for that filter.
class ProbeMonitorList : public QWidget {
    Q_OBJECT
public:
    explicit ProbeMonitorList(ProgramServices& services, QWidget* parent = nullptr);
    ~ProbeMonitorList() override;

    QWidget* Panel29 = nullptr;
    QComboBox* cbFilterProbeMonitor = nullptr;
    QComboBox* cbProbeMonitorSort = nullptr;
    QComboBox* cbShowDFM = nullptr;
    QComboBox* cbOnlyBehind = nullptr;
    QPushButton* btnRefreshProbeMonitor = nullptr;
    QToolButton* Image8 = nullptr;                // CSV export
    QToolButton* imgProbeMonitorGoogle = nullptr; // map export
    ProbeMonitorView* lbProbeMonitor = nullptr;
    QProgressBar* AniIndicator4 = nullptr;
    QLabel* Label36 = nullptr;
    ProbeMonitorExports* exports = nullptr;

    // Time-outs of this page's requests; tests shorten them.
    RequestOptions requestOptions;

    // Opening the monitor, Reload or the tab: puts the remembered consultant into an empty filter box and loads.
    // Calls in the same turn of the event loop make one request.
    void btnProbesMonitorClick();
    // A new sign-in: the consultant chosen belongs to the user before, so the box empties and the next load puts
    // the new user's remembered consultant, or the user, in it.
    void forgetConsultant();
    // A reply of the newest list request: the consultant boxes and the list.
    void LoadProbeMonitorList(const HttpResult& result);

    // The request as the bar asks for it now, in the given mode.
    std::shared_ptr<TMyThreadGetPRobeMonitor> newRequest(bool csv, bool kml) const;
    QString chosenFilter() const;

Q_SIGNALS:
    void lastReadingsRequested(const QString& number);
    void farmRequested(const QString& groep, const QString& plaas);
    // The consultant box was filled; the neglected-fields page mirrors it.
    void consultantsChanged(const QStringList& names, int current);
    // A list reply was drawn, or failed.
    void listDone();

private:
    void startLoad();
    void fillConsultants(const QStringList& names);
    void showProblem(const QString& text);
    void filterChanged();

    ProgramServices& m_services;
    QWidget* m_busy = nullptr;
    quint64 m_newest = 0;
    bool m_loadQueued = false;
};

} // namespace ovira
