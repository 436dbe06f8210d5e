/*
 * Turns the body of a sensor list reply into an outcome and one flat list of units, and builds the
 * form that asks for it. Plain-text answers are settled first; after that the body is parsed as
 * JSON and each unit under "data2" goes through readUnit, where the lower-cased kind decides which
 * members are read.
 */
#include "core/sensors/sensor_list_reply.h"

#include "core/json/json.h"

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

QString unitText(const JsonValue& unit, std::string_view name)
{
    const JsonValue v = unit.member(name);
    return v.isValid() ? v.text() : QString();
}

// The stored members default to "0" when the unit has none.
QString storedOf(const JsonValue& unit, std::string_view name)
{
    const JsonValue v = unit.member(name);
    return v.isValid() ? v.text() : u"0"_s;
}

SensorUnit readUnit(const QString& kind, const JsonValue& unit)
{
    SensorUnit u;
    u.kind = kind;
    u.name = unit.name();
    const QString k = kind.toLower();
    // Other kinds keep the "0" defaults of SensorUnit, even if the unit carries these members.
    const bool stores = k == u"temperature sensor"_s || k == u"water level"_s || k == u"flow"_s || k == u"channel"_s;
    if (stores) {
        u.calibrate = storedOf(unit, "calibrate");
        u.accesscontrol = storedOf(unit, "accesscontrol");
        u.targetflow = storedOf(unit, "targetflow");
    }
    // Leaves before value and age are read, so a hidden unit holds little more than its kind and
    // name.
    if (k == u"bws"_s) {
        u.hidden = true;
        return u;
    }
    // A "Flow" unit takes its value from "vloei"; a kind not listed gives null and keeps
    // showsReading false.
    const char* valueMember = k == u"temperature sensor"_s ? "c"
                              : k == u"water level"_s      ? "m"
                              : k == u"flow"_s             ? "vloei"
                              : k == u"wind"_s             ? "km"
                              : k == u"channel"_s          ? "mm"
                                                           : nullptr;
    if (!valueMember)
        return u;
    u.showsReading = true;
    u.value = unitText(unit, valueMember);
    u.age = unitText(unit, "age");
    u.valueBlue = k == u"water level"_s || k == u"flow"_s || k == u"channel"_s;
    if (k == u"channel"_s) {
        u.tall = true;
        u.topValue = unitText(unit, "m3");
        u.tf = unitText(unit, "tf");
    }
    return u;
}

} // namespace

SensorListReply readSensorList(const QByteArray& body)
{
    SensorListReply reply;
    // The lower-cased copy serves the two comparisons only; the parser gets the body with its case
    // intact.
    const QByteArray plain = body.trimmed().toLower();
    if (plain == "no access") {
        reply.outcome = SensorListOutcome::NoAccess;
        return reply;
    }
    // Tested before parsing, since this text holds no "data2" and would end as NoData.
    if (plain == "null)") {
        reply.outcome = SensorListOutcome::NoSensors;
        return reply;
    }
    const JsonDocument doc = JsonDocument::parse(body);
    const JsonValue data2 = doc.isValid() && doc.root().isObject() ? doc.root().exactMember("data2") : JsonValue();
    if (!data2.isValid() || !data2.isObject()) {
        reply.outcome = SensorListOutcome::NoData;
        return reply;
    }
    // An empty "data2" object therefore gives Units with an empty list, not NoSensors.
    reply.outcome = SensorListOutcome::Units;
    for (const JsonValue kind : data2) {
        if (!kind.isObject())
            continue;
        for (const JsonValue unit : kind)
            reply.units.push_back(readUnit(kind.name(), unit));
    }
    return reply;
}

FormFields sensorListForm(const QString& user, const QString& password, int randomKey)
{
    return FormFields{}
        .add(u"username"_s, user)
        .add(u"password"_s, password)
        .add(u"i"_s, QString::number(randomKey));
}

} // namespace ovira
