#include "standin/setup_weather_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ovira::standin {

void registerSetupWeatherScripts(StandIn& service)
{
    auto data = std::make_shared<SampleData>(service.sampleData());
    service.answer(u"/actcode/apps/getwsdata.php"_s, [data](const JournalEntry& r) {
        const User* user = data->user(r.value(u"us"_s));
        if (!user || user->password != r.value(u"pw"_s) || !user->refusal.isEmpty())
            return deniedReply();
        static const QStringList stations = {u"Bonnievale"_s, u"Robertson"_s, u"Ceres"_s, u"Worcester"_s,
                                             u"De Doorns"_s};
        JsonWriter json;
        json.beginObject();
        if (r.value(u"kw"_s) == u"lys"_s) {
            json.member("load_sukses", "true");
            // Keys count from 1, so the reply runs from "1": "Bonnievale" to "5": "De Doorns".
            for (int i = 0; i < stations.size(); ++i)
                json.member(QString::number(i + 1).toStdString(), stations[i]);
        } else {
            // Any "kw" other than "lys" lands here, a missing one too. The match ignores case and
            // the reply takes the list's spelling, so "ceres" comes back as "Ceres".
            const QString ws = r.value(u"ws"_s);
            const auto known = std::find_if(stations.begin(), stations.end(), [&ws](const QString& name) {
                return name.compare(ws, Qt::CaseInsensitive) == 0;
            });
            if (known == stations.end()) {
                json.member("load_sukses", "Station not found");
            } else {
                json.member("load_sukses", "true");
                json.member("Station", *known);
                json.member("Last reading", "2026/12/14 05:00");
                json.member("Temperature", "18.4 C");
                json.member("Humidity", "62 %");
                json.member("Rain today", "0.2 mm");
                json.member("ETo yesterday", "5.1 mm");
            }
        }
        json.endObject();
        return jsonReply(json.take());
    });
}

} // namespace ovira::standin
