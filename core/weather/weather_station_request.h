#pragma once

#include "core/net/form.h"
#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

namespace ovira {

class StatusText;

// What a weather request asks for; the flags of the thread follow from it.
enum class WeatherKind { StationList, StationData, HourlyData, Forecast, SprayFile, Export };
inline constexpr int kWeatherKindCount = 6;

// The one thread of every weather request: one form post, no retry. The starter fills the fields of its kind,
// the client database and farm included, when it starts: the worker reads nothing of the sign-in state.
class TMyThreadWeatherStation : public MyThread {
public:
    QString sUser, sPW;
    QString sGroep, sPlaas; // sent as "groepnaam" and "plaasnaam"
    QString sKryVirLand;    // sent as "ws": the current field, or a station's key
    QString sBeginBy;       // "yyyy/mm/dd", sent as "beginby" when not empty
    QString sAction;        // "voorspelling" for a forecast, else empty
    QString sWeerGebied;    // the forecast area, sent as "gebied"
    bool bMustExport = false;
    bool bDownloadSpray = false;
    bool bGetlist = false;
    bool bHourlyData = false;

    const HttpClient* client = nullptr;
    StatusText* status = nullptr; // sStatusText
    RequestOptions options;
    // The reply on the main thread; ok is false after a failed post (the reply is then empty).
    std::function<void(const QByteArray& reply, bool ok)> WeatherStationDone;
    // Runs instead when the result is not wanted any more, to free what the request was handed.
    std::function<void()> WeatherStationDropped;

    // Fills the fields of a kind (flags, action) from nothing; the caller sets credentials and keys.
    void setKind(WeatherKind kind);
    WeatherKind kind() const;

    // The form pairs in the service's order, with the given cache-breaking id and today's date.
    FormFields form(int id, const QDate& today) const;
    // "/actcode/apps/..." of the kind.
    QString scriptPath() const;
    // Whole address; only the export passes through WhichURL.
    QString address() const;

protected:
    void Execute() override;
    void Synchronized() override;
    void Dropped() override;

private:
    QByteArray m_reply;
    bool m_ok = false;
};

// The forecast map of an area on the Map page, every value encoded and a fresh "id".
QString forecastMapAddress(const HttpClient& client, const QString& user, const QString& password,
                           const QString& area, int id);

} // namespace ovira
