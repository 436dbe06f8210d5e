#pragma once

#include "core/net/form.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace ovira {

// One stand-alone unit as the list shows it and as the memory table keeps it.
struct SensorUnit {
    QString kind; // as the reply names it
    QString name;
    QString value;     // the reading shown on the right ("mm" for a channel)
    QString topValue;  // a channel's "m3", shown in bold above
    QString age;       // ready-made text from the service
    QString tf;        // a channel's target flow text
    bool hidden = false;      // "bws" units are kept but not shown
    bool showsReading = false; // kinds without a reading show their name only
    bool valueBlue = false;
    bool tall = false; // channels take two lines
    QString calibrate = QStringLiteral("0");
    QString accesscontrol = QStringLiteral("0");
    QString targetflow = QStringLiteral("0");
};

enum class SensorListOutcome { NoAccess, NoSensors, NoData, Units };

struct SensorListReply {
    SensorListOutcome outcome = SensorListOutcome::NoData;
    std::vector<SensorUnit> units; // kind by kind, unit by unit, as received
};

// "no access" and "null)" in any case; otherwise a JSON object whose "data2" holds the units by kind.
SensorListReply readSensorList(const QByteArray& body);

// "username", "password", "i", in this order.
FormFields sensorListForm(const QString& user, const QString& password, int randomKey);

inline constexpr const char* kSensorListScript = "/actcode/apps_vt/list.php";

} // namespace ovira
