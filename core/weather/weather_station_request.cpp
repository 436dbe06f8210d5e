/*
 * Builds the form post behind a weather request, sends it from the worker and hands the outcome to
 * callbacks. setKind turns a kind into flags and an action, which kind, form and scriptPath read
 * back, so these and the caller's fields must be in place before Execute runs. Execute leaves its
 * result in m_reply and m_ok, and Synchronized passes them on.
 */
#include "core/weather/weather_station_request.h"

#include "core/net/requests.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWeatherRequest, "ovira.weather.request")

namespace ovira {

using namespace Qt::StringLiterals;

void TMyThreadWeatherStation::setKind(WeatherKind kind)
{
    // Every flag and the action are assigned, so nothing of an earlier kind remains; sBeginBy and
    // the other fields are left alone.
    bMustExport = kind == WeatherKind::Export;
    bGetlist = kind == WeatherKind::StationList;
    bHourlyData = kind == WeatherKind::HourlyData;
    bDownloadSpray = kind == WeatherKind::SprayFile;
    sAction = (kind == WeatherKind::Forecast || kind == WeatherKind::SprayFile) ? u"voorspelling"_s : QString();
}

WeatherKind TMyThreadWeatherStation::kind() const
{
    if (bMustExport)
        return WeatherKind::Export;
    // Forecast and SprayFile share one action, so bDownloadSpray has to tell them apart.
    // StationData has no flag of its own and is what remains when no test matches.
    if (sAction == u"voorspelling"_s)
        return bDownloadSpray ? WeatherKind::SprayFile : WeatherKind::Forecast;
    if (bHourlyData)
        return WeatherKind::HourlyData;
    return bGetlist ? WeatherKind::StationList : WeatherKind::StationData;
}

FormFields TMyThreadWeatherStation::form(int id, const QDate& today) const
{
    FormFields fields{{u"username"_s, sUser},     {u"password"_s, sPW}, {u"groepnaam"_s, sGroep},
                      {u"plaasnaam"_s, sPlaas}, {u"ws"_s, sKryVirLand}};
    if (sAction == u"voorspelling"_s)
        fields.add(u"action"_s, sAction).add(u"gebied"_s, sWeerGebied);
    if (bDownloadSpray)
        fields.add(u"downloadspray"_s, u"1"_s);
    // The export reaches back 24 months from today whatever sBeginBy holds: on 2025/03/15 it sends
    // 2023/03/15.
    if (bMustExport)
        fields.add(u"beginby"_s, today.addMonths(-24).toString(u"yyyy/MM/dd"_s));
    else if (!sBeginBy.isEmpty())
        fields.add(u"beginby"_s, sBeginBy);
    if (bHourlyData)
        fields.add(u"hourly"_s, u"1"_s);
    fields.add(u"id"_s, QString::number(id));
    return fields;
}

QString TMyThreadWeatherStation::scriptPath() const
{
    if (bMustExport)
        return u"/actcode/apps/downloadWeerstasie.php"_s;
    return bGetlist ? u"/actcode/apps/getweatherdash.php"_s : u"/actcode/apps/getweerstasie.php"_s;
}

QString TMyThreadWeatherStation::address() const
{
    const QString url = client->url(scriptPath());
    return bMustExport ? WhichURL(url) : url;
}

void TMyThreadWeatherStation::Execute()
{
    // Leaves m_ok false and m_reply empty, the same state as after a failed post.
    if (!client)
        return;
    if (status)
        status->set(u"Busy getting weatherstation data for "_s + sKryVirLand);
    const HttpResult result = client->postForm(address(), form(randomId(), QDate::currentDate()), options);
    m_ok = result.isHttpOk();
    if (m_ok) {
        m_reply = result.body;
        if (status)
            status->set(u"Weatherstation data received. Please wait..."_s);
    } else {
        qCInfo(lcWeatherRequest) << "no weather reply from" << addressForLog(address()) << result.status << result.error;
        if (status)
            status->set(u"Problem with connection"_s);
    }
}

void TMyThreadWeatherStation::Synchronized()
{
    if (WeatherStationDone)
        WeatherStationDone(m_reply, m_ok);
}

void TMyThreadWeatherStation::Dropped()
{
    if (WeatherStationDropped)
        WeatherStationDropped();
}

// The sign-in and area travel in the query, not in a form body, and WhichURL works on the bare
// script address before the query is appended.
QString forecastMapAddress(const HttpClient& client, const QString& user, const QString& password,
                           const QString& area, int id)
{
    // Encoded, unlike the service's own examples: an area "Smit & Seuns" would otherwise split the query.
    return QueryBuilder()
        .add(u"username"_s, user)
        .add(u"password"_s, password)
        .add(u"area"_s, area)
        .add(u"id"_s, id)
        .appendTo(WhichURL(client.url(u"/actcode/apps/getmapforecast.php"_s)));
}

} // namespace ovira
