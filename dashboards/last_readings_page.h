#pragma once

#include "core/dashboards/last_readings_reply.h"
#include "dashboards/dashboard_pages.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRubberBand;
class QSplitter;
class QToolButton;

namespace ovira {

class LastReadingsList;
class ProgramServices;
class TimeChart;

// "Find Last Readings": one number's latest readings as painted sections, with its volts and signal charts. Only
// the newest search's reply is drawn: a search asked later makes every earlier one's reply go unseen.
class LastReadingsPage : public QWidget {
    Q_OBJECT
public:
    explicit LastReadingsPage(ProgramServices& services, QWidget* parent = nullptr);

    QWidget* Panel20 = nullptr;
    QLabel* Label58 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QComboBox* cbEditLimit = nullptr;
    QPushButton* btnSoekLastReadings = nullptr;
    QPushButton* Button7 = nullptr;  // "Send raw readings by email"
    QPushButton* Button18 = nullptr; // "View charts"
    QToolButton* imgCheckVoltChanges = nullptr;
    QPushButton* btnReturnToFieldSetup = nullptr;
    QPushButton* btnReturnToRecommendations = nullptr;
    QPushButton* btnBackToGraphs = nullptr;
    LastReadingsList* lbLastSent = nullptr;
    QProgressBar* AniIndicator5 = nullptr;
    QLabel* Label35 = nullptr;
    QSplitter* Splitter4 = nullptr;
    QWidget* Panel28 = nullptr;
    TimeChart* Chart7 = nullptr; // volts
    TimeChart* Chart8 = nullptr; // signal

    // The search of the number in Edit2.
    void btnSoekLastReadingsClick();
    // Shows the button that leads back to where a search came from.
    void showReturnButton(LastReadingsReturn target);
    // Searches a number as typed into the search box, offering the way back to where the search came from.
    void findNumber(const QString& number, LastReadingsReturn returnTo);
    void hideFieldSetupReturn();
    // A clickable cell: an IMEI opens the unit's page, any other text is searched.
    void lbItemSearchMyTextClick(const QString& text, LastSentLink link);
    // "When was batteries replaced?": the service's answer in a message, as it wrote it.
    void imgCheckVoltChangesClick();
    // Lists a reply read for `number`.
    void LoadLastREadings(const LastSentReply& reply, const QString& number);
    // The unit page takes the chart panel's place until the next search.
    void hideChartPanel();
    // Both time axes show the same span after either chart was zoomed.
    void Chart7Scroll();
    void Chart8Scroll();

Q_SIGNALS:
    // The Probe Monitor should show this page (a search or a cell click from elsewhere).
    void pageWanted();
    void farmPaneCloseRequested();
    // A search or a cell click starts: the unit page below the tabs goes.
    void unitPageHideRequested();
    void unitPageRequested(const QString& imei);
    void returnRequested(ovira::LastReadingsReturn target);
    void emailReadingsRequested(const QString& number);
    void rawChartsRequested();
    // A reply was listed (also "No records found" and "Problem with data received.").
    void listDrawn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearCharts();
    void fillChart(TimeChart& chart, const ColouredRun& points);
    void zoomed(TimeChart& source, TimeChart& other);

    ProgramServices& m_services;
    quint64 m_search = 0; // the newest search; an older one's reply is dropped
    QRubberBand* m_zoomBand = nullptr;
    QPoint m_zoomFrom;
    TimeChart* m_zooming = nullptr;
};

} // namespace ovira
