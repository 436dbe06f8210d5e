#pragma once

#include <QObject>
#include <QString>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace ovira {

class ProgramServices;

// The options around the moisture charts and their settings: on the header's bar "Comments", "Hide Rain", "Auto
// show when not empty" and "Analyze"; under the charts "Chart Options", which opens what the secondary views load
// and show (`tcChartOptions`). Its widgets are children of the page, made as the page places them so that Tab
// keeps the page's order.
class ChartOptions : public QObject {
    Q_OBJECT
public:
    explicit ChartOptions(QWidget* page);

    void setServices(ProgramServices* services) { m_services = services; }

    void placeOptionBoxes(QBoxLayout* bar);
    void placeReadingsChoices(QBoxLayout* bottom);

    // A new field starts with its comments and analysis off and the chart options closed.
    void resetForLoad();
    // "Hide Rain" and "Auto show when not empty" as the settings last left them.
    void restoreOptionSettings();
    // Whether the comments of the top soil chart are asked to show.
    bool commentsShown() const;
    // Whether the rain shows on the top soil chart, as the setting says.
    bool rainShown() const;

    // What the chart options say the secondary views load and show: the stored choice ("loadreadings",
    // "showreadings"), or the box's own while none was stored.
    QString loadReadings() const;
    QString showReadings() const;
    // Restores a stored choice when the box has it; otherwise the designed choice stays.
    void restoreReadingsChoices(const QString& loadReadings, const QString& showReadings);

    QCheckBox* cbGraphsShowComments = nullptr;
    QCheckBox* cbHideRain = nullptr;
    QCheckBox* cbAutoShowComments = nullptr;
    QCheckBox* cbAnalyzeIrrigation = nullptr;
    QLabel* callOutAnalyze = nullptr;       // what the analysis bars' colours mean, while the pointer is on "Analyze"
    QPushButton* btnChartOptions = nullptr; // "Chart Options": opens them
    QWidget* tcChartOptions = nullptr;      // "Data to load:", "Only show:" and "Close Chart Options"
    QComboBox* cbLoadREadings = nullptr;
    QComboBox* cbShowReadings = nullptr;

Q_SIGNALS:
    // "Comments", "Hide Rain" and "Analyze" ticked or unticked by the user.
    void commentsToggled(bool shown);
    void hideRainToggled(bool hidden);
    void analyzeToggled(bool checked);

private:
    QString setting(const QString& name) const;
    void writeSetting(const QString& name, const QString& value);

    QWidget* m_page;
    ProgramServices* m_services = nullptr;
};

} // namespace ovira
