#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace ovira {

class FieldSetupPage;
class ProgramServices;

// The panel under the Weatherstation page's grid: the stations the service offers, the latest readings of the one
// picked, and the links of that station to one field or to every field of the client database.
class WeatherStationChooser : public QWidget {
    Q_OBJECT
public:
    WeatherStationChooser(ProgramServices& services, QWidget* parent = nullptr);

    // Opens for a field and loads the station list; the current station is shown when it is in the list.
    void loadweatherstationdata(const QString& field, const QString& currentStation);
    // Loads the latest readings of a station (its name as the service sent it).
    void KiesWeerstasieClick(const QString& station);
    void ApplyWeatherStationToFieldClick();
    // Asks first: it overwrites every field's station.
    void ApplyWeatherStationToDatabaseClick();

    QString field() const { return m_field; }
    QString station() const { return m_station; }

    QLabel* lblSelectWeatherstation = nullptr;
    QLineEdit* edSearch = nullptr;
    QListWidget* lbWeatherstationdetail = nullptr;
    QListWidget* lbWeatherstationLastREadings = nullptr;

Q_SIGNALS:
    // The service holds the station for the field now.
    void linkedToField(const QString& field, const QString& station);
    // Every field of the client database has the station now.
    void linkedToAll(const QString& station);

private:
    void showStations(const QByteArray& reply, const QString& currentStation);
    void showReadings(const QByteArray& reply);
    void link(bool all);
    // The reply is a JSON object whose "load_sukses" is "true"; otherwise says why and returns false.
    bool replyUsable(const QByteArray& reply, bool inList);

    ProgramServices& m_services;
    QString m_field;
    QString m_station;
    // Every list or readings request gets a number; only the newest one's reply is shown.
    int m_request = 0;
    bool m_linking = false;
};

// Opens the chooser from the Weatherstation page's station cells and shows its links on the page.
void installWeatherStationChooser(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
