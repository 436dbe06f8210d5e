/*
 * Holds the setup data of each sample farm and client group in memory, seeded once from the sample
 * data. Fields, probes, depths and crop stages are rows of name and value pairs; a row is found by
 * its land, probe, diepte and dnp, which are held beside the values, so a rename has to change
 * both. The setters alter rows, and pageReply, calculatorReply and listReply turn the same rows
 * into JSON or text, which is how a write shows on the next load. Entry points take m_mutex
 * themselves or leave it to setRow; findRow and seedFarm rely on their caller.
 */
#include "standin/setup_store.h"

#include "standin/json_writer.h"
#include "standin/random.h"

#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// The members each field page lists per field, in the order the service sends them.
const QHash<QString, QStringList>& fieldPageKeys()
{
    // Built once, on the first call. A page that is missing here gets the land alone in pageReply.
    // A name listed here shows only if the row holds it, so a new member also has to be seeded in
    // seedFarm or written by a setter.
    static const QHash<QString, QStringList> keys = {
        {u"general"_s, {u"land"_s, u"probelys"_s, u"gebied"_s, u"gewas"_s, u"plantdatum"_s, u"oesdatum"_s,
                        u"perm"_s, u"landgroep"_s, u"ha"_s, u"eenheid"_s, u"maxmm"_s, u"orde"_s, u"kleur"_s}},
        {u"roots"_s, {u"land"_s, u"kleur"_s, u"beginworteldiepte"_s, u"ontkiemperiode"_s, u"wortelgroeitempo"_s,
                      u"skeduleringsdiepte"_s, u"maksworteldiepte"_s, u"ontrekuitondergrond"_s,
                      u"auto_onttrekking"_s}},
        {u"cf"_s, {u"land"_s, u"gewas"_s, u"cfset"_s}},
        {u"cropdetails"_s, {u"land"_s, u"kleur"_s, u"gewas"_s, u"croptype"_s, u"cultivar"_s, u"subcultivar"_s,
                            u"yearplanted"_s, u"gewas_permanent"_s, u"likely_yield"_s}},
        {u"soildetails"_s, {u"land"_s, u"kleur"_s, u"gewas"_s, u"soiltype"_s, u"whc_auto"_s, u"whc_top"_s,
                            u"whc_bottom"_s, u"soil_sand"_s, u"soil_clay"_s, u"soil_silt"_s, u"soil_rock"_s,
                            u"soil_sand_b"_s, u"soil_clay_b"_s, u"soil_silt_b"_s, u"soil_rock_b"_s}},
        {u"ws"_s, {u"land"_s, u"kleur"_s, u"weerstasie"_s, u"weerstasie_reen_faktor"_s, u"etoformula"_s,
                   u"etofaktor"_s}},
        {u"irrisys"_s, {u"land"_s, u"kleur"_s, u"besproeiingstelsel"_s, u"besprtoedientempo"_s,
                        u"besprprofielbenutting"_s, u"besproppervlakbenatting"_s, u"surfacewetting"_s,
                        u"besprgewasbenatting"_s, u"besprdoeltreffendheid"_s, u"besprmmby100"_s, u"besprkere"_s,
                        u"besprondermeer"_s, u"bespromlooptyd"_s, u"showvolume"_s, u"volgendegewas"_s,
                        u"cf_factor"_s}},
        {u"irriday"_s, {u"land"_s, u"kleur"_s, u"heatwave"_s, u"heatwavetemp"_s, u"heatwavets"_s, u"ma"_s, u"di"_s,
                        u"wo"_s, u"do"_s, u"vr"_s, u"sa"_s, u"so"_s}},
        {u"newfield"_s, {u"land"_s}},
    };
    return keys;
}

// The order of the names is the order of the members in the reply, and their spelling here is the
// spelling sent, whatever capitals the row uses.
const QStringList probePageKeys = {u"land"_s,        u"probe"_s,     u"lat"_s,       u"lon"_s,
                                   u"distance"_s,    u"selnommer"_s, u"selnetwerke"_s, u"status"_s,
                                   u"warnvolts"_s,   u"warnvolts_early"_s, u"kleur"_s};
const QStringList sensorPageKeys = {u"land"_s,          u"probe"_s,         u"reentipe"_s,     u"tips"_s,
                                    u"raindisplay1"_s,  u"rainstart"_s,     u"flow_level1"_s,  u"reentipe2"_s,
                                    u"tips2"_s,         u"raindisplay2"_s,  u"rainstart2"_s,   u"flow_level2"_s,
                                    u"drippersnavloeimeter"_s, u"drippersperha"_s, u"literperpulse"_s,
                                    u"treesperha"_s};
// dendro_start is not seeded on a farm's first probe, so this page leaves the member out there
// until a setter writes it.
const QStringList otherSensorPageKeys = {u"land"_s,      u"probe"_s,         u"nvm"_s,          u"nvm_telvane"_s,
                                         u"vpd_level_low"_s, u"vpd_level"_s, u"dendro_serial"_s, u"dendro_start"_s};
const QStringList depthPageKeys = {u"land"_s,    u"probe"_s,   u"diepteno"_s, u"dieptemm"_s, u"dikte"_s,
                                   u"vwk"_s,     u"mmkoef"_s,  u"mmkonst"_s,  u"tkoef"_s,    u"tkonst"_s,
                                   u"dt"_s,      u"active"_s,  u"kleur"_s};

// One sensor depth as the Probes - Detail page lists it: the layer from (number - 1) * layer to number * layer mm.
SetupValues depthValues(const QString& land, const QString& probe, const QString& number, int layerMm)
{
    // The depth may be a half step: "2.5" with layers of 100 mm gives dieptemm 250 and vwk 28 + 5
    // = 33, while "3" gives 300 and 34. The land passed in is the name the page shows, which can
    // differ in capitals from the land the row is found by.
    const double depth = number.toDouble();
    return {{u"land"_s, land},
            {u"probe"_s, probe},
            {u"diepteno"_s, number},
            {u"dieptemm"_s, QString::number(qRound(depth * layerMm))},
            {u"dikte"_s, QString::number(layerMm)},
            {u"vwk"_s, QString::number(28 + qRound(depth * 2))},
            {u"mmkoef"_s, u"1"_s},
            {u"mmkonst"_s, u"0"_s},
            {u"tkoef"_s, u"1"_s},
            {u"tkonst"_s, u"0"_s},
            {u"dt"_s, u"0"_s},
            {u"active"_s, u"1"_s},
            {u"kleur"_s, u"groen"_s}};
}

// A probe's length from "800" or "1000mm"; 0 when it is none of the lengths a probe comes in.
int probeLengthMm(const QString& text)
{
    // Capitals and the unit are dropped before the number is read, so "1000MM" and "1000" give the
    // same length.
    QString digits = text.trimmed().toLower();
    if (digits.endsWith(u"mm"_s))
        digits.chop(2);
    bool ok = false;
    const int mm = digits.toInt(&ok);
    // Lengths run from 200 to 1200 in steps of 200: 800 passes, while 900 leaves a remainder of
    // 100 and 1400 is too long, so both give 0. resetProbe takes 0 as a refusal.
    return ok && mm >= 200 && mm <= 1200 && mm % 200 == 0 ? mm : 0;
}

// Written in small letters because setField looks the lowered key up here to recognise a soil
// change. The order within the list has no effect.
const QStringList soilPartKeys = {u"sand_top"_s,    u"clay_top"_s,    u"silt_top"_s,    u"rock_top"_s,
                                  u"sand_bottom"_s, u"clay_bottom"_s, u"silt_bottom"_s, u"rock_bottom"_s};
// The soil details page names the same parts "soil_<part>" (top) and "soil_<part>_b" (bottom).
const QStringList soilPageKeys = {u"soil_sand"_s,   u"soil_clay"_s,   u"soil_silt"_s,   u"soil_rock"_s,
                                  u"soil_sand_b"_s, u"soil_clay_b"_s, u"soil_silt_b"_s, u"soil_rock_b"_s};

// Setter keys whose value the sensor pages list under another member name.
QString sensorMember(const QString& key)
{
    // Returns an empty string for a key without an entry, which callers test before they write.
    // The two dendro names map to themselves on purpose: having an entry is what makes setField
    // copy a field's value to its probes.
    static const QHash<QString, QString> members = {
        {u"reenmetertipe"_s, u"reentipe"_s}, {u"reenmetertipe2"_s, u"reentipe2"_s},
        {u"reenmetertipsmm"_s, u"tips"_s},   {u"reenmetertipsmm2"_s, u"tips2"_s},
        {u"raindisplay"_s, u"raindisplay1"_s}, {u"rainstartdate"_s, u"rainstart"_s},
        {u"rainstartdate2"_s, u"rainstart2"_s}, {u"dendro_start"_s, u"dendro_start"_s},
        {u"dendro_serial"_s, u"dendro_serial"_s}};
    return members.value(key.toLower());
}

// Finds the first pair whose name matches without regard to capitals. A missing name and an empty
// value both come back empty; hasValue tells them apart.
QString valueOf(const SetupValues& values, const QString& key)
{
    for (const auto& [name, value] : values)
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// An existing pair is changed in place and keeps its position and the spelling of its name, so
// "consultant" updates "Consultant". A new name is appended in small letters, which makes any
// unknown key a valid setting.
void setValueOf(SetupValues& values, const QString& key, const QString& value)
{
    for (auto& [name, stored] : values)
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
            stored = value;
            return;
        }
    values.append({key.toLower(), value});
}

// Missing, empty or unreadable values count as 0. calculatorReply relies on this: a spacing not
// filled in becomes a division by zero, which it then shows as a blank figure.
double numberOf(const SetupValues& values, const QString& key)
{
    return valueOf(values, key).toDouble();
}

// Rounds to one decimal and drops a closing ".0": 12.34 becomes "12.3" and 5 becomes "5". The
// pattern is tied to the end of the text, so "10.5" is left alone.
QString decimalText(double number)
{
    return QString::number(std::round(number * 10) / 10, 'f', 1).remove(QRegularExpression(u"\\.0$"_s));
}

// Needed beside valueOf because a page sends a member with an empty value but omits one the row
// does not hold.
bool hasValue(const SetupValues& values, const QString& key)
{
    for (const auto& pair : values)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A member the row never had is left out, as the service does.
void writeMembers(JsonWriter& json, const SetupValues& values, const QStringList& keys)
{
    json.beginObject();
    for (const QString& key : keys)
        if (hasValue(values, key))
            json.member(key.toStdString(), valueOf(values, key));
    json.endObject();
}

} // namespace

// Seeds one FarmSetup per farm and one client record per group. The client records come from the
// separate list of group names, so a group that is missing there has farms but no client record,
// and setClient refuses it.
SetupStore::SetupStore(const SampleData& data)
{
    for (const Farm& farm : data.farms)
        seedFarm(m_farms[farmKey(farm.groepnaam, farm.plaasnaam)], farm, data.seed);
    // The second farm's new-field lists come without irrigation systems.
    if (data.farms.size() > 1)
        m_farms[farmKey(data.farms[1].groepnaam, data.farms[1].plaasnaam)].irrigationChoices = false;
    for (const QString& groep : data.groepname)
        m_clients[groep] = {{u"clientname"_s, groep}, {u"email"_s, u"office@"_s + groep.toLower().remove(u' ') + u".test"_s},
                            {u"timezone"_s, u"Africa/Johannesburg"_s}, {u"imperial"_s, u"0"_s},
                            {u"cropfactor_adjust"_s, u"100"_s}, {u"smstyd"_s, u"06:00"_s},
                            // The record the Client Details and Client Options pages show.
                            {u"created_by"_s, u"demo"_s}, {u"created_ts"_s, u"2024-03-01 10:00:00"_s},
                            {u"Consultant"_s, u"demo"_s}, {u"client_name"_s, groep}, {u"candelete"_s, u"1"_s},
                            {u"contact_email"_s, u"office@farm.test"_s}, {u"sendAnalysisReportWhen"_s, u"Monday"_s},
                            {u"warnvolts"_s, u"0"_s}, {u"windDisplay"_s, u"kmh"_s}, {u"ic_interval"_s, u"-1"_s}};
}

// The separator keeps two name pairs from running into one key. setEveryField also depends on it
// to find a group's farms: the prefix "North" plus separator does not match a farm of the group
// "North East".
QString SetupStore::farmKey(const QString& groep, const QString& plaas)
{
    return groep + u'\x1f' + plaas;
}

// Fills an empty FarmSetup from the sample farm. It also numbers the probes by how many rows the
// list already holds, so it must run once per farm and on an empty setup.
void SetupStore::seedFarm(FarmSetup& setup, const Farm& farm, quint64 seed)
{
    // Each farm has its own generator, started from its two names and the sample seed, so adding a
    // farm does not disturb the others. The values depend on the order of the draws: a new
    // rng.next() in the middle changes the draws after it for that farm.
    SplitMix64 rng(hashName((farm.groepnaam + u'|' + farm.plaasnaam).toUtf8(), seed));
    const QStringList stations = {u"Bonnievale"_s, u"Robertson"_s, u"Ceres"_s};
    // The General page's colour words: one in capitals and one the program does not know, besides the usual.
    const QStringList colours = {u"groen"_s, u"ROOI"_s, u"paars"_s, u"blou"_s, u"oranje"_s, u"pink"_s};
    int order = 0;
    for (qsizetype f = 0; f < farm.fields.size(); ++f) {
        const Field& field = farm.fields[f];
        // Counts from 1, so the first field has orde 1 and the colour at index 0, "groen"; the
        // seventh field starts the six colours again.
        ++order;
        // Top sand lies from 40 to 69 and bottom sand from 30 to 59. Clay and silt share the rest
        // equally, so sand 40 goes with 30 and 30, and the parts add up to 100 with rock at 0.
        const double sandTop = 40 + rng.next() % 30;
        const double sandBottom = 30 + rng.next() % 30;
        Row row;
        row.land = field.land;
        // probelys holds the field's probe numbers joined by spaces; addProbe, replaceProbe and
        // deleteProbe split it at the spaces again, so the separator must stay the same in all of
        // them.
        row.values = {
            {u"land"_s, field.land},
            {u"landgroep"_s, field.landgroep},
            {u"hektaar"_s, decimalText(field.hectares)},
            {u"gewas"_s, field.cropType},
            {u"kultivar"_s, field.cultivar},
            {u"jaarplant"_s, QString::number(field.yearPlanted)},
            {u"plantdatum"_s, QString::number(field.yearPlanted) + u"/08/01"_s},
            {u"probe1"_s, field.probes.value(0)},
            {u"kleur"_s, colours[(order - 1) % colours.size()]},
            {u"probelys"_s, field.probes.join(u' ')},
            {u"gebied"_s, field.area},
            {u"ha"_s, decimalText(field.hectares)},
            {u"orde"_s, QString::number(order)},
            {u"eenheid"_s, order == 2 ? u"acre"_s : u"ha"_s},
            {u"maxmm"_s, order == 1 ? u"16"_s : u"0"_s},
            // Perennial crops every third field; the fourth field's harvest date cannot be read.
            {u"perm"_s, order % 3 == 0 ? u"1"_s : u"0"_s},
            {u"oesdatum"_s, order == 4 ? u"someday"_s : QString::number(field.yearPlanted + 20) + u"/03/31"_s},
            {u"skeddiepte"_s, decimalText(field.skedDiepte)},
            {u"maksdiepte"_s, decimalText(field.maksDiepte)},
            {u"wortelverspreiding"_s, u"Even"_s},
            {u"cfset"_s, field.cropType + u" standard"_s},
            {u"gewas_permanent"_s, u"1"_s},
            {u"rywydte"_s, u"3.5"_s},
            {u"plantwydte"_s, u"1.2"_s},
            {u"grondtipe"_s, field.soilType},
            {u"whc_auto"_s, u"1"_s},
            {u"whc_top"_s, QString::number(90 + rng.next() % 20)},
            {u"whc_bottom"_s, QString::number(90 + rng.next() % 20)},
            {u"sand_top"_s, decimalText(sandTop)},
            {u"clay_top"_s, decimalText((100 - sandTop) / 2)},
            {u"silt_top"_s, decimalText((100 - sandTop) / 2)},
            {u"rock_top"_s, u"0"_s},
            {u"sand_bottom"_s, decimalText(sandBottom)},
            {u"clay_bottom"_s, decimalText((100 - sandBottom) / 2)},
            {u"silt_bottom"_s, decimalText((100 - sandBottom) / 2)},
            {u"rock_bottom"_s, u"0"_s},
            {u"weerstasie"_s, stations[int(rng.next() % stations.size())]},
            {u"besproeiingstelsel"_s, field.irrigationSystem},
            {u"lewering"_s, decimalText(1.5 + double(rng.next() % 30) / 10)},
            {u"auto_onttrekking"_s, u"0"_s},
            {u"besproeidae"_s, u"Mon,Wed,Fri"_s},
            {u"maksbesproeiing"_s, u"12"_s},
            {u"rekening"_s, u"Monthly"_s},
            {u"betaal"_s, u"Yes"_s},
        };
        // The roots, crop and soil pages' own members; the second field's crop says nothing of permanence and
        // its bottom-soil factor and capacities are set by hand.
        const bool second = f == 1;
        // The soil parts are repeated here under the names the soil details page uses. They start
        // with the same sand, clay and silt as the _top and _bottom names, but are separate pairs
        // from then on.
        row.values += SetupValues{
            {u"beginworteldiepte"_s, u"200"_s},
            {u"ontkiemperiode"_s, u"14"_s},
            {u"wortelgroeitempo"_s, u"5"_s},
            {u"skeduleringsdiepte"_s, decimalText(field.skedDiepte)},
            {u"maksworteldiepte"_s, decimalText(field.maksDiepte)},
            {u"ontrekuitondergrond"_s, u"0.15"_s},
            {u"croptype"_s, field.cropType},
            {u"cultivar"_s, field.cultivar},
            {u"subcultivar"_s, QString()},
            {u"yearplanted"_s, QString::number(field.yearPlanted)},
            {u"likely_yield"_s, u"60"_s},
            {u"soiltype"_s, field.soilType},
            {u"soil_sand"_s, decimalText(sandTop)},
            {u"soil_clay"_s, decimalText((100 - sandTop) / 2)},
            {u"soil_silt"_s, decimalText((100 - sandTop) / 2)},
            {u"soil_rock"_s, u"0"_s},
            {u"soil_sand_b"_s, decimalText(sandBottom)},
            {u"soil_clay_b"_s, decimalText((100 - sandBottom) / 2)},
            {u"soil_silt_b"_s, decimalText((100 - sandBottom) / 2)},
            {u"soil_rock_b"_s, u"10"_s},
        };
        // The weather-station and irrigation pages' members: the second field has no station, no ETo formula,
        // a heat-wave temperature off the list and no heat-wave end date.
        row.values += SetupValues{
            {u"weerstasie_reen_faktor"_s, u"5"_s},
            {u"etoformula"_s, u"Default"_s},
            {u"etofaktor"_s, u"1"_s},
            {u"besprtoedientempo"_s, decimalText(1.5 + double(f % 4) / 2)},
            {u"besprprofielbenutting"_s, u"100"_s},
            {u"besproppervlakbenatting"_s, u"40"_s},
            {u"surfacewetting"_s, u"Part of the surface that gets wet"_s},
            {u"besprgewasbenatting"_s, u"60"_s},
            {u"besprdoeltreffendheid"_s, u"90"_s},
            {u"besprmmby100"_s, QString()},
            {u"besprkere"_s, u"1"_s},
            {u"besprondermeer"_s, QString::number(f % 6)},
            {u"bespromlooptyd"_s, QString()},
            {u"showvolume"_s, u"0"_s},
            {u"volgendegewas"_s, u"Valve "_s + QString::number(f + 1)},
            {u"cf_factor"_s, f % 2 == 0 ? u"1"_s : u"0"_s},
            // The application-rate calculator's layout; the third field's crop rows have no spacing yet.
            {u"tussenryspasiering"_s, u"0.5"_s},
            {u"dripdeliveryrate"_s, u"2.3"_s},
            {u"besprlynepergewas"_s, u"1"_s},
            {u"profielstrokedeursnit"_s, u"0.6"_s},
            {u"tussenryspasieringstroke"_s, f == 2 ? QString() : u"4"_s},
            {u"toedientempospasiering"_s, u"1.5"_s},
            {u"heatwave"_s, u"1.1"_s},
            {u"heatwavetemp"_s, second ? u"24"_s : u"32"_s},
            {u"heatwavets"_s, second ? QString() : u"2026-02-28"_s},
            {u"ma"_s, u"1"_s}, {u"di"_s, u"1"_s}, {u"wo"_s, u"1"_s}, {u"do"_s, u"1"_s},
            {u"vr"_s, u"1"_s}, {u"sa"_s, u"0"_s}, {u"so"_s, u"0"_s},
        };
        // Two kinds of absence are set up here. An emptied weerstasie is still sent, as an empty
        // text, while the removed etoformula and gewas_permanent are left out of the page
        // altogether.
        if (second) {
            setValueOf(row.values, u"weerstasie"_s, QString());
            row.values.removeIf([](const auto& pair) { return pair.first == u"etoformula"_s; });
            row.values.removeIf([](const auto& pair) { return pair.first == u"gewas_permanent"_s; });
            setValueOf(row.values, u"auto_onttrekking"_s, u"1"_s);
            setValueOf(row.values, u"whc_auto"_s, u"0"_s);
        }
        setup.fields.append(row);
        for (const QString& probe : field.probes) {
            Row probeRow{field.land, probe, {}, {}, {}};
            // Drawn for each probe, also the first one, whose reentipe is a flow meter whatever
            // the draw gives; leaving the draw out there would shift the values of the rows after
            // it.
            const bool flow = rng.next() % 5 == 0;
            probeRow.values = {{u"land"_s, field.land},       {u"probe"_s, probe},
                               {u"tipe"_s, u"Capacitance"_s}, {u"installdate"_s, u"2024/09/01"_s},
                               {u"aktief"_s, u"Yes"_s},       {u"sensortipe"_s, flow ? u"flow meter"_s : u"rain gauge"_s},
                               {u"faktor"_s, u"1"_s}};
            // Billing: one probe has no installation date, and every fifth is invoiced to a month not listed.
            const int probeNumber = int(setup.probes.size());
            // The probe's number within the farm, counted from 0, is appended as text: probe 3
            // gets lat "-33.93" and probe 12 "-33.912".
            probeRow.values.append({u"lat"_s, u"-33.9"_s + QString::number(probeNumber)});
            probeRow.values.append({u"lon"_s, u"20.1"_s + QString::number(probeNumber)});
            probeRow.values.append({u"distance"_s, u"2 km from Robertson"_s});
            probeRow.values.append({u"selnommer"_s, u"0821234567"_s + QString::number(probeNumber % 10)});
            probeRow.values.append({u"selnetwerke"_s, probeNumber % 2 ? u"MTN"_s : u"Vodacom"_s});
            probeRow.values.append({u"status"_s, probeNumber == 0 ? u"ACTIVE"_s
                                                 : probeNumber == 3 ? u"Stolen"_s
                                                                    : u"Active"_s});
            probeRow.values.append({u"warnvolts"_s, probeNumber % 3 ? u"3.4"_s : u"0"_s});
            probeRow.values.append({u"warnvolts_early"_s, u"0"_s});
            probeRow.values.append({u"kleur"_s, colours[(order - 1) % colours.size()]});
            probeRow.values.append({u"installasie"_s, probeNumber == 1 ? QString() : u"2024-09-01"_s});
            // The remainder 2 picks the probes numbered 2, 7, 12 and so on for the month that is
            // not listed.
            probeRow.values.append({u"invoicedate"_s, probeNumber % 5 == 2 ? u"Never"_s : u"2026/05"_s});
            // The sensor pages' members. The farm's first probe counts a flow meter on port 1, has no second start
            // date and no dendrometer date; its unit has no canopy port, so switching the canopy sensor is refused.
            const bool first = setup.probes.isEmpty();
            probeRow.values += SetupValues{
                {u"reentipe"_s, first || flow ? u"Flow Meter"_s : u"Rain Gauge"_s},
                {u"tips"_s, first ? u"1.5"_s : u"0.2"_s},
                {u"raindisplay1"_s, first ? u"m3/ha"_s : u"mm"_s},
                {u"rainstart"_s, u"2025-07-01"_s},
                {u"flow_level1"_s, first ? u"12"_s : QString()},
                {u"reentipe2"_s, u"None"_s},
                {u"tips2"_s, QString()},
                {u"raindisplay2"_s, u"mm"_s},
                {u"rainstart2"_s, first ? QString() : u"2025/07/01"_s},
                {u"flow_level2"_s, QString()},
                {u"drippersnavloeimeter"_s, u"2000"_s},
                {u"drippersperha"_s, u"10000"_s},
                {u"literperpulse"_s, u"100"_s},
                {u"treesperha"_s, u"2500"_s},
                {u"nvm"_s, first ? u"0"_s : u"1"_s},
                {u"nvm_telvane"_s, QString()},
                {u"vpd_level_low"_s, u"0.8"_s},
                {u"vpd_level"_s, u"2.5"_s},
                {u"dendro_serial"_s, first ? QString() : u"AC500"_s},
                {u"canopy_port"_s, first ? u"0"_s : u"1"_s},
            };
            // The pair is left out rather than set empty, so the page for the first probe has no
            // dendro_start member.
            if (!first)
                probeRow.values.append({u"dendro_start"_s, u"2025/09/15"_s});
            // Appended only now because the probe's number and the test for the first probe both
            // read the size of this list as it was before the row joined it.
            setup.probes.append(probeRow);
            // The farm's first probe has a sensor between its second and third (depth 2.5); the second probe of
            // the first field with two is listed under its field's name in capitals.
            QStringList depthNumbers = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s};
            // Index 2 is the place after "1" and "2", so the depths run 1, 2, 2.5, 3 and on to 6,
            // seven in all for this probe.
            if (first)
                depthNumbers.insert(2, u"2.5"_s);
            // True for the last probe of a field with more than one, provided no earlier field has
            // more than one, so it marks a single probe in the farm at most.
            const bool shouted = field.probes.size() > 1 && probe == field.probes.last() &&
                                 !std::any_of(farm.fields.begin(), farm.fields.begin() + f,
                                              [](const Field& earlier) { return earlier.probes.size() > 1; });
            for (const QString& diepte : depthNumbers) {
                // The row keeps the field's real name as its key and only the listed value may be
                // in capitals. That is why setDepth compares the land without regard to capitals.
                Row depthRow{field.land, probe, diepte, {}, {}};
                depthRow.values = depthValues(shouted ? field.land.toUpper() : field.land, probe, diepte, 100);
                // Depths down to 4 are active, which includes 2.5; depths 5 and 6 start switched
                // off.
                setValueOf(depthRow.values, u"active"_s, diepte.toDouble() <= 4 ? u"1"_s : u"0"_s);
                setup.depths.append(depthRow);
            }
        }
        // The farm's last field has no crop stages yet.
        for (const int dnp : {0, 30, 60, 90, 120}) {
            // The test on f keeps the stages of a farm that has a single field, although that
            // field is also its last.
            if (f + 1 == farm.fields.size() && f > 0)
                break;
            // The key dnp and the value "dnp" hold the same text and have to be changed together,
            // as shiftStages does. The factors grow with the days: at 120 gewasfaktor is 0.3 + 0.6
            // = 0.9 and blareaktief 0.5 + 0.3 = 0.8.
            Row stage{field.land, {}, {}, QString::number(dnp), {}};
            stage.values = {{u"dnp"_s, QString::number(dnp)},
                            {u"gewasfaktor"_s, decimalText(0.3 + dnp / 200.0)},
                            {u"blareaktief"_s, decimalText(0.5 + dnp / 400.0)},
                            {u"plekvirreen"_s, u"2"_s},
                            {u"besprhoeveel"_s, dnp == 0 ? u"0"_s : u"8"_s},
                            {u"stresslyn"_s, u"15"_s},
                            {u"verwelplyn"_s, u"30"_s},
                            {u"plekvirreenonder"_s, u"0"_s},
                            {u"besprhoevonder"_s, u"4"_s},
                            {u"stresslynonder"_s, u"20"_s},
                            {u"verwelplynonder"_s, u"40"_s},
                            {u"besproeiingstrategie"_s, u"100"_s},
                            {u"skeduleringsdiepte"_s, u"0"_s},
                            {u"maxmm"_s, u"0"_s},
                            {u"leaching"_s, u"0"_s},
                            {u"besprondermeer"_s, dnp == 0 ? u"-1"_s : u"2"_s},
                            {u"onkruidpers"_s, u"0"_s},
                            {u"deklaagpersent"_s, u"0"_s},
                            {u"skadunetpers"_s, u"0"_s},
                            {u"stadium"_s, dnp < 60 ? u"Growth"_s : u"Harvest"_s}};
            setup.stages.append(stage);
        }
    }
    setup.users = {{u"demo"_s, u"demo@ovira.test"_s, u"0820000001"_s, u"edit"_s},
                   {u"viewer"_s, u"viewer@ovira.test"_s, u"0820000002"_s, u"view"_s}};
    setup.recipients = {{u"Farm manager"_s, u"0820000003"_s, u"manager@farm.test"_s}};
    // The columns are read by position: the push page takes the first as probe and the second as
    // level, while the SMS page sends the whole line.
    setup.warnings = {{farm.fields.isEmpty() ? QString() : farm.fields.first().probes.value(0), u"dry"_s,
                       u"0820000003"_s}};
    // Pairs the first field with the second and the third with the fourth, so there are two rows
    // at most; a farm with three fields gets just the first pair and a farm with one gets none.
    for (int i = 0; i + 1 < farm.fields.size() && i < 4; i += 2) {
        Row valve{farm.fields[i].land, {}, {}, {}, {}};
        valve.values = {{u"land"_s, farm.fields[i].land}, {u"deelvan"_s, farm.fields[i + 1].land}};
        setup.valves.append(valve);
    }
    setup.areas = farm.areas;
}

// All four parts must match exactly, capitals included. The parts a list does not use are empty in
// its rows, so callers pass them empty: a stage is found by land and dnp alone. The pointer leads
// into the list and is good only until rows are added or removed, and only under the caller's
// lock.
SetupStore::Row* SetupStore::findRow(QList<Row>& rows, const QString& land, const QString& probe,
                                     const QString& diepte, const QString& dnp)
{
    for (Row& row : rows)
        if (row.land == land && row.probe == probe && row.diepte == diepte && row.dnp == dnp)
            return &row;
    return nullptr;
}

// Builds the JSON for one setup page. The client and new-field pages have their own shape and
// return early; the others share an array "lande" of rows, followed by the choice lists that page
// needs. An unknown farm gives an empty body, not an empty object.
QByteArray SetupStore::pageReply(const QString& groep, const QString& plaas, const QString& page,
                                 const QString& land) const
{
    // Handed over before the lock below, because calculatorReply takes the same mutex itself and a
    // plain QMutex cannot be locked twice by one thread.
    if (page == u"calculator"_s)
        return calculatorReply(groep, plaas, land);
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.constFind(farmKey(groep, plaas));
    if (farm == m_farms.constEnd())
        return {};
    JsonWriter json;
    json.beginObject();
    json.member("err", "0");
    // Both client pages get the whole record of the group, whichever of its farms was asked for. A
    // group without a record gives an empty "client" object.
    if (page == u"clientdetails"_s || page == u"clientoptions"_s) {
        json.key("client");
        json.beginObject();
        for (const auto& [name, value] : m_clients.value(groep))
            json.member(name.toStdString(), value);
        json.endObject();
        json.key("timezones");
        json.beginArray();
        for (const char* zone : {"Africa/Johannesburg", "Europe/London", "Australia/Perth"})
            json.string(zone);
        json.endArray();
        json.endObject();
        return json.take();
    }
    if (page == u"newfield"_s) {
        // Wraps each text in an array of its own, so two areas A and B come out as [["A"],["B"]].
        // The lists on the other pages use the same nesting.
        auto rows = [&json](const char* name, const QStringList& texts) {
            json.key(name);
            json.beginArray();
            for (const QString& text : texts) {
                json.beginArray();
                json.string(text);
                json.endArray();
            }
            json.endArray();
        };
        rows("gebied", farm->areas);
        // Collects the distinct cfset names of the fields in field order, skipping empty ones, so
        // two fields with the same crop give one choice.
        QStringList sets;
        for (const Row& field : farm->fields)
            if (const QString set = valueOf(field.values, u"cfset"_s); !set.isEmpty() && !sets.contains(set))
                sets << set;
        rows("cf", sets);
        // Without irrigation choices the member "irrisys" is missing from the reply, not empty.
        if (farm->irrigationChoices)
            rows("irrisys", {u"Drip"_s, u"Double-line drip"_s, u"Micro"_s, u"Sprinkler"_s, u"Pivot"_s, u"Flood"_s});
        json.endObject();
        return json.take();
    }
    json.key("lande");
    json.beginArray();
    // Only this page looks at land. Its stages come in stored order, so one added later by
    // insertStages stands at the end; stageRows is the reader that sorts.
    if (page == u"cfdet"_s) {
        for (const Row& stage : farm->stages)
            if (stage.land == land)
                writeMembers(json, stage.values, {u"dnp"_s, u"gewasfaktor"_s, u"besprhoeveel"_s,
                                                  u"besprhoevonder"_s, u"stadium"_s});
    } else if (page == u"probes"_s || page == u"sensors"_s || page == u"sensorsother"_s) {
        for (const Row& probe : farm->probes)
            writeMembers(json, probe.values,
                         page == u"probes"_s ? probePageKeys
                                             : (page == u"sensors"_s ? sensorPageKeys : otherSensorPageKeys));
    } else if (page == u"billing"_s) {
        for (const Row& probe : farm->probes)
            writeMembers(json, probe.values, {u"land"_s, u"probe"_s, u"installasie"_s, u"invoicedate"_s});
    } else if (page == u"probesdet"_s) {
        for (const Row& depth : farm->depths)
            writeMembers(json, depth.values, depthPageKeys);
    } else {
        // A page name without an entry is not refused: it lists the land of each field and nothing
        // more.
        const QStringList keys = fieldPageKeys().value(page, {u"land"_s});
        for (const Row& field : farm->fields)
            writeMembers(json, field.values, keys);
    }
    json.endArray();
    auto textLists = [&json](const char* name, std::initializer_list<const char*> entries) {
        json.key(name);
        json.beginArray();
        for (const char* entry : entries) {
            json.beginArray();
            json.string(entry);
            json.endArray();
        }
        json.endArray();
    };
    if (page == u"billing"_s)
        textLists("maande", {"2026/03", "2026/04", "2026/05", "2026/06"});
    if (page == u"ws"_s)
        textLists("etoOpsies", {"0", "Default", "Hydrovale"});
    if (page == u"irrisys"_s) {
        textLists("irrisys", {"Drip", "Double-line drip", "Micro", "Sprinkler", "Pivot", "Flood"});
        // The adjustment belongs to the client record, so a value written through setClient shows
        // here for all farms of the group.
        json.member("cfadjust", valueOf(m_clients.value(groep), u"cropfactor_adjust"_s));
    }
    if (page == u"sensors"_s) {
        json.key("reenmetertipes");
        json.beginArray();
        for (const char* type : {"None", "Rain Gauge", "Flow Meter"}) {
            json.beginArray();
            json.string(type);
            json.endArray();
        }
        json.endArray();
        json.key("displaytipes");
        json.beginObject();
        json.member("1", "mm");
        json.member("2", "m3/ha");
        json.member("3", "l/tree");
        json.endObject();
    }
    if (page == u"cropdetails"_s) {
        // The crop types are the member names, in order.
        json.key("croptypes");
        json.beginObject();
        for (const char* type : {"Apples", "Pears", "Plums", "Citrus", "Grapes", "Maize"})
            json.member(type, type);
        json.endObject();
    }
    if (page == u"general"_s) {
        json.key("units");
        json.beginArray();
        for (const char* unit : {"ha", "acre"}) {
            json.beginArray();
            json.string(unit);
            json.endArray();
        }
        json.endArray();
        json.key("gebied");
        json.beginArray();
        for (const QString& area : farm->areas) {
            json.beginArray();
            json.string(area);
            json.endArray();
        }
        json.endArray();
    }
    json.endObject();
    return json.take();
}

// Works out the application-rate figures from the spacings in the field rows. With a land the
// reply holds that field under its own name; without one it holds the lists "drip" and "micro". It
// only reads, so changed spacings show on the next call.
QByteArray SetupStore::calculatorReply(const QString& groep, const QString& plaas, const QString& land) const
{
    // Sent back with the figures in this order. besprlynepergewas is skipped for fields that are
    // not drip, where the number of lines plays no part.
    static const QStringList inputs = {u"tussenryspasiering"_s,       u"dripdeliveryrate"_s,
                                       u"besprlynepergewas"_s,        u"profielstrokedeursnit"_s,
                                       u"tussenryspasieringstroke"_s, u"toedientempospasiering"_s,
                                       u"besprtoedientempo"_s};
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.constFind(farmKey(groep, plaas));
    if (farm == m_farms.constEnd())
        return {};
    // What the service works out from a field's layout; a figure it cannot work out is left empty.
    auto writeField = [](JsonWriter& json, const SetupValues& values, bool drip) {
        auto n = [&values](const char16_t* key) { return numberOf(values, QString::fromUtf16(key)); };
        // Blanks a result that is infinite, not a number, zero or negative. The third field is
        // seeded without tussenryspasieringstroke, so emitters and trees divide by zero, and the
        // figures built on them come out infinite or as no number and are all sent empty.
        auto figure = [](double value) { return std::isfinite(value) && value > 0 ? decimalText(value) : QString(); };
        // At least one line is assumed, so a field with the number of lines missing or 0 does not
        // end up with no emitters.
        const double lines = drip ? std::max(1.0, n(u"besprlynepergewas")) : 1.0;
        // With the seeded 0.5 and 4 and one line this gives 10000 / 2 = 5000 emitters per hectare.
        const double emitters = 10000 / (n(u"tussenryspasiering") * n(u"tussenryspasieringstroke")) * lines;
        // With 4 and 1.5 this gives 10000 / 6, sent as "1666.7". The unrounded number goes into
        // the figures below.
        const double trees = 10000 / (n(u"tussenryspasieringstroke") * n(u"toedientempospasiering"));
        // 5000 emitters at 2.3 give 11500, divided by 1000 to 11.5.
        const double flow = emitters * n(u"dripdeliveryrate") / 1000;
        const double radius = n(u"profielstrokedeursnit");
        json.beginObject();
        json.member("land", valueOf(values, u"land"_s));
        for (const QString& key : inputs)
            if (drip || key != u"besprlynepergewas"_s)
                json.member(key.toStdString(), valueOf(values, key));
        json.member("drippersperha", figure(emitters));
        json.member("treesperha", figure(trees));
        json.member("flowperha", figure(flow));
        // Continuing the example, 11500 over 1666.67 trees gives 6.9 for each tree.
        json.member("deliveryratepertree", figure(flow * 1000 / trees));
        // The strip is 2 * 0.6 wide out of 4, a share of 0.3, so 11.5 / 10 / 0.3 gives "3.8".
        json.member("stripwetting", figure(flow / 10 / (2 * radius / n(u"tussenryspasieringstroke"))));
        // The 6.9 per tree is spread over a circle of radius 0.6, about 1.131, which gives "6.1".
        json.member("potswetting", figure(flow * 1000 / trees / (3.14159 * radius * radius)));
        json.endObject();
    };
    // Looks for the word anywhere in the system's name, so "Double-line drip" counts as drip too.
    auto isDrip = [](const SetupValues& values) {
        return valueOf(values, u"besproeiingstelsel"_s).contains(u"drip"_s, Qt::CaseInsensitive);
    };
    auto isMicro = [](const SetupValues& values) {
        return valueOf(values, u"besproeiingstelsel"_s).contains(u"micro"_s, Qt::CaseInsensitive);
    };
    JsonWriter json;
    json.beginObject();
    if (!land.isEmpty()) {
        // A named field is worked out whatever its system is; anything but drip takes the path
        // with one line. A name that does not exist leaves the object empty.
        for (const Row& field : farm->fields)
            if (field.land == land) {
                json.key(land.toStdString());
                json.beginArray();
                writeField(json, field.values, isDrip(field.values));
                json.endArray();
            }
        json.endObject();
        return json.take();
    }
    // Both lists are always written, empty if need be. A field with another system, such as Pivot,
    // appears in neither.
    for (const bool drip : {true, false}) {
        json.key(drip ? "drip" : "micro");
        json.beginArray();
        for (const Row& field : farm->fields)
            if (drip ? isDrip(field.values) : isMicro(field.values))
                writeField(json, field.values, drip);
        json.endArray();
    }
    json.endObject();
    return json.take();
}

// The users and SMS pages come back as plain lines, the rest as a JSON object. The caller tells
// the two apart by the opening brace, so a new page has to keep to one of these forms.
QByteArray SetupStore::listReply(const QString& groep, const QString& plaas, const QString& page) const
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.constFind(farmKey(groep, plaas));
    if (farm == m_farms.constEnd())
        return {};
    auto lines = [](const QList<QStringList>& rows) {
        QStringList out;
        // Columns are joined as they are, without quotes, so the reader finds them by counting
        // commas.
        for (const QStringList& row : rows)
            out << row.join(u',');
        return out.join(u'\n').toUtf8();
    };
    if (page == u"users"_s)
        return lines(farm->users);
    if (page == u"smssending"_s)
        return lines(farm->recipients);
    if (page == u"smswarning"_s)
        return lines(farm->warnings);
    JsonWriter json;
    json.beginObject();
    if (page == u"pushwarning"_s) {
        json.key("warnings");
        json.beginArray();
        for (const QStringList& warning : farm->warnings) {
            json.beginObject();
            json.member("probe", warning.value(0));
            json.member("level", warning.value(1));
            json.endObject();
        }
        json.endArray();
    } else if (page == u"fieldssplit"_s) {
        json.key("lande");
        json.beginArray();
        for (const Row& valve : farm->valves)
            writeMembers(json, valve.values, {u"land"_s, u"deelvan"_s});
        json.endArray();
    } else {
        // Any page name not handled above ends here and gets the farm's areas as stations.
        json.key("stations");
        json.beginArray();
        for (const QString& area : farm->areas) {
            json.beginObject();
            json.member("area", area);
            json.endObject();
        }
        json.endArray();
    }
    json.endObject();
    return json.take();
}

// Stores one setting of a field and may change more than the key it is given: sensor settings are
// copied to the field's probes, and a soil setting makes both capacities be worked out again. In
// that last case the answer carries the new figures after "sukses".
QByteArray SetupStore::setField(const QString& groep, const QString& plaas, const QString& land, const QString& key,
                                const QString& value)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    Row* row = farm == m_farms.end() ? nullptr : findRow(farm->fields, land, {}, {}, {});
    if (!row || key.isEmpty())
        return "Problem: unknown field";
    // Neither key nor value is checked beyond the key being present, so an unknown key becomes a
    // new pair on the row.
    setValueOf(row->values, key, value);
    // The field's sensor dates show on every probe row of the field.
    if (const QString member = sensorMember(key); !member.isEmpty())
        for (Row& probe : farm->probes)
            if (probe.land == land)
                setValueOf(probe.values, member, value);
    const QString lower = key.toLower();
    // Keys outside the soil names end here. whc_top and whc_bottom are among them: a capacity set
    // by hand is kept as sent until the next soil change or write of whc_auto replaces it.
    if (lower != u"whc_auto"_s && !soilPartKeys.contains(lower) && !soilPageKeys.contains(lower))
        return "sukses";
    // The soil parts are held under two sets of names, and the key that was written decides which
    // set the sums and capacities read. whc_auto, with any value, goes by the page's names.
    const bool pageNames = lower == u"whc_auto"_s || soilPageKeys.contains(lower);
    // A soil change makes the service work out both water-holding capacities again; the check numbers are the
    // soil parts' sums, which colour the capacities on the page.
    auto sum = [row, pageNames](const QString& half) {
        // Builds the names from the half: the top sand is soil_sand or sand_top, the bottom one
        // soil_sand_b or sand_bottom. The seeded soil_rock_b of 10 therefore never enters the
        // page's sum.
        double total = 0;
        for (const QString& part : {u"sand"_s, u"clay"_s, u"silt"_s, u"rock"_s})
            if (!pageNames || part != u"rock"_s) // the page's check leaves rock out
                total += numberOf(row->values, pageNames ? QString(u"soil_"_s + part + (half == u"top"_s ? u""_s : u"_b"_s))
                                                     : QString(part + u'_' + half));
        return total;
    };
    // The new value is already stored, so the sum uses it: writing soil_clay as 20 gives 60 + 24 =
    // 84.
    const double top = 60 + numberOf(row->values, pageNames ? u"soil_clay"_s : u"clay_top"_s) * 1.2;
    const double bottom = 60 + numberOf(row->values, pageNames ? u"soil_clay_b"_s : u"clay_bottom"_s) * 1.2;
    setValueOf(row->values, u"whc_top"_s, decimalText(top));
    setValueOf(row->values, u"whc_bottom"_s, decimalText(bottom));
    // With top sand 40, clay 20 and silt 30, and bottom sand 30 with 35 and 35, the answer is
    // "sukses,whc,84,102,90,100": first the two capacities, then the two sums.
    return (u"sukses,whc,"_s + decimalText(top) + u',' + decimalText(bottom) + u',' + decimalText(sum(u"top"_s)) +
            u',' + decimalText(sum(u"bottom"_s)))
        .toUtf8();
}

// Writes one value to the fields of all farms in a group. It sets the plain pair only: unlike
// setField it copies nothing to the probes and works out no capacities.
QByteArray SetupStore::setEveryField(const QString& groep, const QString& key, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    if (key.isEmpty())
        return "Problem: no setting";
    int changed = 0;
    // The farms are found by the front of their key, which ends in the separator so that a longer
    // group name does not match. If no field was changed, also when the group's farms have no
    // fields, the call is refused.
    for (auto farm = m_farms.begin(); farm != m_farms.end(); ++farm)
        if (farm.key().startsWith(groep + u'\x1f'))
            for (Row& row : farm->fields) {
                setValueOf(row.values, key, value);
                ++changed;
            }
    return changed > 0 ? QByteArray("sukses") : QByteArray("Problem: unknown client database");
}

// Shared by setProbe and setStage. The member pointer picks the list of the farm and name carries
// the parts to find the row by; its own values are not used. The lock is taken here, so callers
// must not hold it.
QByteArray SetupStore::setRow(QList<Row> FarmSetup::*rows, const QString& groep, const QString& plaas,
                              const Row& name, const QString& key, const QString& value, const char* refusal)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    Row* row = farm == m_farms.end() ? nullptr : findRow((*farm).*rows, name.land, name.probe, name.diepte, name.dnp);
    if (!row || key.isEmpty())
        return refusal;
    // Refuses the canopy switch on a probe whose unit has canopy_port 0, as seeded for a farm's
    // first probe. Rows without that pair, such as stages or a newly added probe, are not held
    // back.
    if (key == u"nvm"_s && valueOf(row->values, u"canopy_port"_s) == u"0"_s)
        return "Problem: this unit has no canopy port";
    setValueOf(row->values, key, value);
    // The value is stored under the sent key and again under the name the sensor page lists:
    // "reenmetertipsmm" also sets "tips". Without the second write the page would go on showing
    // the old value.
    if (const QString member = sensorMember(key); !member.isEmpty())
        setValueOf(row->values, member, value);
    return "sukses";
}

QByteArray SetupStore::setProbe(const QString& groep, const QString& plaas, const QString& land,
                                const QString& probe, const QString& key, const QString& value)
{
    // Some settings are set under another name than the pages list them.
    static const QHash<QString, QString> listedAs = {
        {u"installasietyd"_s, u"installasie"_s}, {u"latitude"_s, u"lat"_s}, {u"longitude"_s, u"lon"_s},
        {u"probe_status"_s, u"status"_s}};
    // The lookup ignores capitals; a key without an entry is passed on as it was sent.
    const QString stored = listedAs.value(key.toLower(), key);
    return setRow(&FarmSetup::probes, groep, plaas, {land, probe, {}, {}, {}}, stored, value,
                  "Problem: unknown probe");
}

// Searches the depths itself instead of using setRow, because findRow wants the land in its exact
// capitals. Probe and diepte still have to match as text, so "2.5" is found and "2.50" is not.
QByteArray SetupStore::setDepth(const QString& groep, const QString& plaas, const QString& land,
                                const QString& probe, const QString& diepte, const QString& key, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    if (farm == m_farms.end() || key.isEmpty())
        return "Problem: unknown depth";
    // The field's name may come as the page listed it, in other capitals.
    for (Row& row : farm->depths)
        if (row.land.compare(land, Qt::CaseInsensitive) == 0 && row.probe == probe && row.diepte == diepte) {
            // The setter's gebruiksensor is the active member of the page; other keys are stored
            // under their own name.
            setValueOf(row.values, key.compare(u"gebruiksensor"_s, Qt::CaseInsensitive) == 0 ? u"active"_s : key,
                       value);
            return "sukses";
        }
    return "Problem: unknown depth";
}

// Rebuilds all depth rows of a probe for a given length. The probe is looked up by its number
// alone, and both the length and the probe are checked before anything is removed. With keepValues
// the old values of depths that still exist are carried over.
QByteArray SetupStore::resetProbe(const QString& groep, const QString& plaas, const QString& probe,
                                  const QString& length, bool keepValues)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    const int mm = probeLengthMm(length);
    if (farm == m_farms.end() || mm == 0)
        return "Problem: no such probe length";
    const auto owner = std::find_if(farm->probes.begin(), farm->probes.end(),
                                    [&probe](const Row& row) { return row.probe == probe; });
    if (owner == farm->probes.end())
        return "Problem: unknown probe";
    // A probe is a sensor every 100 mm; a new length keeps what was set at the depths it still has.
    QList<Row> kept;
    // Remembers where the probe's first depth stood, so the new rows go back to the same place and
    // the page keeps its order. The rows before it belong to other probes, so removing this
    // probe's rows does not shift the position.
    qsizetype at = -1;
    for (qsizetype i = 0; i < farm->depths.size(); ++i)
        if (farm->depths[i].probe == probe) {
            if (at < 0)
                at = i;
            kept << farm->depths[i];
        }
    farm->depths.removeIf([&probe](const Row& row) { return row.probe == probe; });
    // A probe that had no depths gets its rows at the end of the list.
    if (at < 0)
        at = farm->depths.size();
    // Takes the land as the page listed it before, so a name shown in capitals stays that way
    // after a reset.
    const QString listedLand = kept.isEmpty() ? owner->land : valueOf(kept.first().values, u"land"_s);
    QList<Row> fresh;
    // One row per 100 mm: "800" gives depths 1 to 8. With keepValues a probe going from 600 to
    // 1000 keeps 1 to 6 and gets defaults for 7 to 10. An in-between depth such as 2.5 is not made
    // again.
    for (int depth = 1; depth <= mm / 100; ++depth) {
        const QString diepte = QString::number(depth);
        // The defaults have active at 1, so a reset without keepValues also switches on depths
        // that were off.
        Row row{owner->land, probe, diepte, {}, depthValues(listedLand, probe, diepte, 100)};
        if (keepValues)
            for (const Row& old : std::as_const(kept))
                if (old.diepte == diepte)
                    row.values = old.values;
        fresh << row;
    }
    for (qsizetype i = 0; i < fresh.size(); ++i)
        farm->depths.insert(at + i, fresh[i]);
    return "sukses";
}

// Adds a probe to a field together with its depths and the entry in the field's probe list. All
// refusals come before the first change, so a refused call leaves the store as it was.
QByteArray SetupStore::addProbe(const QString& groep, const QString& plaas, const QString& land,
                                const QString& probe)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    Row* field = farm == m_farms.end() ? nullptr : findRow(farm->fields, land, {}, {}, {});
    if (!field || probe.trimmed().isEmpty())
        return "Problem: unknown field";
    // A probe number is looked for in every farm of the store, not just this one, and without
    // regard to capitals.
    for (const FarmSetup& any : std::as_const(m_farms))
        for (const Row& row : any.probes)
            if (row.probe.compare(probe, Qt::CaseInsensitive) == 0)
                return "Problem: probe already in use";
    // Finds the field's last probe so that the new one is listed right after it. For a field
    // without probes last stays -1 and the insertion below goes to the front of the farm's list.
    qsizetype last = -1;
    int onField = 0;
    for (qsizetype i = 0; i < farm->probes.size(); ++i)
        if (farm->probes[i].land == land) {
            last = i;
            ++onField;
        }
    if (onField >= 2)
        return "Problem: a field has at most 2 probes";
    Row row{land, probe, {}, {}, {}};
    // The row starts without the sensor members, so the sensor pages show just land and probe for
    // it until a setter adds them. The colour is taken over from the field.
    row.values = {{u"land"_s, land},           {u"probe"_s, probe},        {u"lat"_s, QString()},
                  {u"lon"_s, QString()},         {u"selnommer"_s, QString()}, {u"selnetwerke"_s, u"None"_s},
                  {u"status"_s, u"Active"_s},     {u"warnvolts"_s, u"0"_s},   {u"warnvolts_early"_s, u"0"_s},
                  {u"kleur"_s, valueOf(field->values, u"kleur"_s)}};
    farm->probes.insert(last + 1, row);
    // New probes are 800 mm probes with the default values.
    for (int depth = 1; depth <= 8; ++depth) {
        // The depths go to the end of the list, numbered 1 to 8 for 100 to 800 mm.
        const QString diepte = QString::number(depth);
        farm->depths.append(Row{land, probe, diepte, {}, depthValues(land, probe, diepte, 100)});
    }
    // field still points at its row here, because the insertions above went into the probe and
    // depth lists and not into the list of fields.
    QStringList listed = valueOf(field->values, u"probelys"_s).split(u' ', Qt::SkipEmptyParts);
    listed << probe;
    setValueOf(field->values, u"probelys"_s, listed.join(u' '));
    return "sukses";
}

// Gives a probe a new number and keeps its settings and depths. The old number must be on the
// named field, and the new one must be free in every farm; replacing a number by itself is
// therefore refused as in use.
QByteArray SetupStore::replaceProbe(const QString& groep, const QString& plaas, const QString& land,
                                    const QString& oldProbe, const QString& newProbe)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    Row* field = farm == m_farms.end() ? nullptr : findRow(farm->fields, land, {}, {}, {});
    if (!field || !findRow(farm->probes, land, oldProbe, {}, {}) || newProbe.trimmed().isEmpty())
        return "Problem: unknown probe";
    for (const FarmSetup& any : std::as_const(m_farms))
        for (const Row& row : any.probes)
            if (row.probe.compare(newProbe, Qt::CaseInsensitive) == 0)
                return "Problem: probe already in use";
    for (QList<Row>* rows : {&farm->probes, &farm->depths})
        for (Row& row : *rows)
            if (row.probe == oldProbe) {
                // The key and the listed value change together. With the key alone, the pages
                // would go on showing the old number while lookups expect the new one.
                row.probe = newProbe;
                setValueOf(row.values, u"probe"_s, newProbe);
            }
    QStringList listed = valueOf(field->values, u"probelys"_s).split(u' ', Qt::SkipEmptyParts);
    // The pattern is escaped and tied to both ends, so replacing "12" changes that entry and
    // leaves "123" alone. The number keeps its place in the list.
    listed.replaceInStrings(QRegularExpression(u"^"_s + QRegularExpression::escape(oldProbe) + u"$"_s), newProbe);
    setValueOf(field->values, u"probelys"_s, listed.join(u' '));
    return "sukses";
}

// Removes the probe's row, its depths and its entry in the field's list. The probe must stand on
// the named field, or nothing is removed.
QByteArray SetupStore::deleteProbe(const QString& groep, const QString& plaas, const QString& land,
                                   const QString& probe)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    Row* field = farm == m_farms.end() ? nullptr : findRow(farm->fields, land, {}, {}, {});
    if (!field || !findRow(farm->probes, land, probe, {}, {}))
        return "Problem: unknown probe";
    for (QList<Row>* rows : {&farm->probes, &farm->depths})
        rows->removeIf([&probe](const Row& row) { return row.probe == probe; });
    QStringList listed = valueOf(field->values, u"probelys"_s).split(u' ', Qt::SkipEmptyParts);
    listed.removeAll(probe);
    setValueOf(field->values, u"probelys"_s, listed.join(u' '));
    return "sukses";
}

// Gives the numbers in the order of the probe rows, which is the order the probe pages list them
// in; an unknown farm gives an empty list.
QStringList SetupStore::probeNumbers(const QString& groep, const QString& plaas) const
{
    QMutexLocker lock(&m_mutex);
    QStringList numbers;
    const auto farm = m_farms.constFind(farmKey(groep, plaas));
    if (farm != m_farms.constEnd())
        for (const Row& row : farm->probes)
            numbers << row.probe;
    return numbers;
}

// An empty result can mean an unknown farm, probe, depth or key, or a value that is empty; the
// caller cannot tell which. The depth is compared as text, so it has to be written as in the row.
QString SetupStore::depthValue(const QString& groep, const QString& plaas, const QString& probe,
                               const QString& diepte, const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.constFind(farmKey(groep, plaas));
    if (farm != m_farms.constEnd())
        for (const Row& row : farm->depths)
            if (row.probe == probe && row.diepte == diepte)
                return valueOf(row.values, key);
    return {};
}

// Reads the first row with this number, whichever field it stands on. As in depthValue, not found
// and empty look the same.
QString SetupStore::probeValue(const QString& groep, const QString& plaas, const QString& probe,
                               const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.constFind(farmKey(groep, plaas));
    if (farm != m_farms.constEnd())
        for (const Row& row : farm->probes)
            if (row.probe == probe)
                return valueOf(row.values, key);
    return {};
}

// The stage is found by the text of dnp: "30" matches, "030" does not. setRow does the locking and
// the write.
QByteArray SetupStore::setStage(const QString& groep, const QString& plaas, const QString& land, const QString& dnp,
                                const QString& key, const QString& value)
{
    return setRow(&FarmSetup::stages, groep, plaas, {land, {}, {}, dnp, {}}, key, value, "Problem: unknown line");
}

// Client settings are kept once per group, so a change holds for all of its farms. An unknown key
// is added to the record and then appears on the client pages.
QByteArray SetupStore::setClient(const QString& groep, const QString& key, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    const auto client = m_clients.find(groep);
    if (client == m_clients.end() || key.isEmpty())
        return "Problem: unknown client";
    setValueOf(*client, key, value);
    return "sukses";
}

// The two sizes tell whether a stage was removed, so deleting the same stage a second time is
// refused.
QByteArray SetupStore::deleteStage(const QString& groep, const QString& plaas, const QString& land,
                                   const QString& dnp)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    if (farm == m_farms.end())
        return "Problem deleting";
    const qsizetype before = farm->stages.size();
    farm->stages.removeIf([&](const Row& row) { return row.land == land && row.dnp == dnp; });
    return farm->stages.size() < before ? "sukses" : "Problem deleting";
}

// The new name must not be blank or taken, compared with capitals: "block a" can become "Block A",
// while renaming a field to its present name is refused as existing.
QByteArray SetupStore::renameField(const QString& groep, const QString& plaas, const QString& from,
                                    const QString& to)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    if (farm == m_farms.end() || to.trimmed().isEmpty() || !findRow(farm->fields, from, {}, {}, {}))
        return "Problem: unknown field";
    if (findRow(farm->fields, to, {}, {}, {}))
        return "Problem: a field of that name exists";
    // Probes, depths and stages are tied to the field by its name alone, so all four lists have to
    // change in one go under the lock. Key and listed value move together; a depth row listed in
    // capitals takes the new name as given.
    for (QList<Row>* rows : {&farm->fields, &farm->probes, &farm->depths, &farm->stages})
        for (Row& row : *rows)
            if (row.land == from) {
                row.land = to;
                setValueOf(row.values, u"land"_s, to);
            }
    return "sukses";
}

// Copies a field's settings under a new name and gives it one probe. Stages and depths are not
// copied, so the new field has none until other calls add them.
QByteArray SetupStore::copyField(const QString& groep, const QString& plaas, const QString& from, const QString& to,
                                 const QString& probe, const QString& ha)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    const Row* source = farm == m_farms.end() ? nullptr : findRow(farm->fields, from, {}, {}, {});
    if (!source || to.trimmed().isEmpty() || probe.trimmed().isEmpty())
        return "Problem: unknown field";
    if (findRow(farm->fields, to, {}, {}, {}))
        return "Problem: a field of that name exists";
    // Copied before the append below, which can move the list's rows and leave source pointing at
    // nothing. Pairs not set again here, such as orde and kleur, stay equal to the source's.
    Row copy = *source;
    copy.land = to;
    setValueOf(copy.values, u"land"_s, to);
    setValueOf(copy.values, u"probelys"_s, probe);
    // The size is stored as sent, also when it is empty.
    setValueOf(copy.values, u"ha"_s, ha);
    farm->fields.append(copy);
    Row probeRow{to, probe, {}, {}, {{u"land"_s, to}, {u"probe"_s, probe}, {u"status"_s, u"Active"_s}}};
    farm->probes.append(probeRow);
    return "sukses";
}

// Removes the field with its probes, depths and stages, so that no row is left behind under a name
// without a field.
QByteArray SetupStore::deleteField(const QString& groep, const QString& plaas, const QString& land)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    if (farm == m_farms.end() || !findRow(farm->fields, land, {}, {}, {}))
        return "Problem: unknown field";
    for (QList<Row>* rows : {&farm->fields, &farm->probes, &farm->depths, &farm->stages})
        rows->removeIf([&land](const Row& row) { return row.land == land; });
    return "sukses";
}

// Moves the field one colour on, stores it and answers with the new word. An unknown field gives
// an empty answer. The probe rows have a kleur of their own, which stays.
QByteArray SetupStore::nextColour(const QString& groep, const QString& plaas, const QString& land)
{
    static const QStringList order = {u"groen"_s, u"oranje"_s, u"rooi"_s, u"blou"_s, u"pink"_s};
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    Row* row = farm == m_farms.end() ? nullptr : findRow(farm->fields, land, {}, {}, {});
    if (!row)
        return {};
    // "ROOI" is lowered, found at index 2 and followed by "blou"; "pink" at index 4 wraps round to
    // "groen". A word not in the list, such as "paars", gives index -1, which plus 1 is 0 and so
    // also leads to "groen".
    const QString next = order[(order.indexOf(valueOf(row->values, u"kleur"_s).toLower()) + 1) % order.size()];
    setValueOf(row->values, u"kleur"_s, next);
    return next.toUtf8();
}

// Names come in stored order, so a copied field stands last. An unknown farm gives an empty list.
QStringList SetupStore::fieldNames(const QString& groep, const QString& plaas) const
{
    QMutexLocker lock(&m_mutex);
    QStringList names;
    const auto farm = m_farms.constFind(farmKey(groep, plaas));
    if (farm != m_farms.constEnd())
        for (const Row& row : farm->fields)
            names << row.land;
    return names;
}

// The field's name has to match exactly while the key may be in any capitals. Not found and empty
// both give an empty text.
QString SetupStore::fieldValue(const QString& groep, const QString& plaas, const QString& land,
                               const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.constFind(farmKey(groep, plaas));
    if (farm == m_farms.constEnd())
        return {};
    for (const Row& row : farm->fields)
        if (row.land == land)
            return valueOf(row.values, key);
    return {};
}

} // namespace ovira::standin

namespace ovira::standin {

namespace {

// The crop columns and the irrigation columns a merge takes over.
const QStringList kCropKeys = {u"gewasfaktor"_s, u"blareaktief"_s};
// Neither list holds dnp or stadium, so a merge cannot move or relabel a stage in the target.
const QStringList kIrrigationKeys = {u"plekvirreen"_s,      u"besprhoeveel"_s,   u"stresslyn"_s,
                                     u"verwelplyn"_s,       u"plekvirreenonder"_s, u"besprhoevonder"_s,
                                     u"stresslynonder"_s,   u"verwelplynonder"_s};

} // namespace

// Returns copies of all pairs, also those no page lists, so the caller can go on reading them
// after the lock is released.
QList<SetupValues> SetupStore::fieldRows(const QString& groep, const QString& plaas) const
{
    QMutexLocker lock(&m_mutex);
    QList<SetupValues> rows;
    const auto farm = m_farms.constFind(farmKey(groep, plaas));
    if (farm != m_farms.constEnd())
        for (const Row& row : farm->fields)
            rows << row.values;
    return rows;
}

// Gives a field's stages by rising day number, whatever order they were stored in. Copies are
// returned, because the row pointers used for sorting are good only while the lock is held.
QList<SetupValues> SetupStore::stageRows(const QString& groep, const QString& plaas, const QString& land) const
{
    QMutexLocker lock(&m_mutex);
    QList<const Row*> stages;
    const auto farm = m_farms.constFind(farmKey(groep, plaas));
    if (farm != m_farms.constEnd())
        for (const Row& row : farm->stages)
            if (row.land == land)
                stages << &row;
    // Compared as numbers, since as text "120" would come before "30". Stages with the same day
    // keep their stored order.
    std::stable_sort(stages.begin(), stages.end(),
                     [](const Row* a, const Row* b) { return a->dnp.toInt() < b->dnp.toInt(); });
    QList<SetupValues> rows;
    for (const Row* row : stages)
        rows << row->values;
    return rows;
}

// Adds an empty stage for each new day number in a comma-separated list. Entries that are no whole
// number or already exist are passed over without a refusal; the call is refused only if nothing
// was added.
QByteArray SetupStore::insertStages(const QString& groep, const QString& plaas, const QString& land,
                                    const QString& dnpList)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    if (farm == m_farms.end() || !findRow(farm->fields, land, {}, {}, {}))
        return "Problem: unknown field";
    int added = 0;
    for (const QString& part : dnpList.split(u',')) {
        bool number = false;
        const int dnp = part.trimmed().toInt(&number);
        // The number is turned back into text before the search, so "045" is the same stage as
        // "45". A seeded field given "0, 45, x" gets one new stage, 45. A day repeated in the list
        // is found here too, because the first one is already appended.
        if (!number || findRow(farm->stages, land, {}, {}, QString::number(dnp)))
            continue;
        Row stage{land, {}, {}, QString::number(dnp), {}};
        // The row holds few members; the others, stadium among them, are left off the page until
        // they are set.
        stage.values = {{u"dnp"_s, QString::number(dnp)}, {u"gewasfaktor"_s, u"0"_s}, {u"blareaktief"_s, u"0"_s},
                        {u"besprhoeveel"_s, u"0"_s},       {u"besprondermeer"_s, u"-1"_s}};
        farm->stages.append(stage);
        ++added;
    }
    return added > 0 ? "sukses" : "Problem: no new lines";
}

// Writes one value to a stage and all later ones of the field: from "60" on a seeded field it
// reaches 60, 90 and 120. The starting stage itself must exist.
QByteArray SetupStore::copyDownStage(const QString& groep, const QString& plaas, const QString& land,
                                     const QString& dnp, const QString& key, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    if (farm == m_farms.end() || !findRow(farm->stages, land, {}, {}, dnp) || key.isEmpty())
        return "Problem: unknown line";
    // Later is judged by the day number and not by position, because stages added afterwards stand
    // at the end of the list.
    for (Row& row : farm->stages)
        if (row.land == land && row.dnp.toInt() >= dnp.toInt())
            setValueOf(row.values, key, value);
    return "sukses";
}

// Success is answered with "OK" here, not "sukses" as in the other writes, so a caller must not
// test for one word throughout.
QByteArray SetupStore::shiftStages(const QString& groep, const QString& plaas, const QString& land,
                                   const QString& dnp, int days)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    if (farm == m_farms.end() || !findRow(farm->stages, land, {}, {}, dnp))
        return "Problem: unknown line";
    // The stage and every later one move by the days given.
    for (Row& row : farm->stages)
        if (row.land == land && row.dnp.toInt() >= dnp.toInt()) {
            // Moving "60" by 10 on a seeded field gives 70, 100 and 130, while 0 and 30 stay. Days
            // may be negative. Each row is visited once, so a moved stage is not moved again.
            row.dnp = QString::number(row.dnp.toInt() + days);
            setValueOf(row.values, u"dnp"_s, row.dnp);
        }
    return "OK";
}

// Brings the stages of one field to another. "clone" replaces the target's stages completely,
// "gewas" takes over the crop columns, and any other word takes over the irrigation columns.
QByteArray SetupStore::copyStages(const QString& groep, const QString& plaas, const QString& from, const QString& to,
                                  const QString& what)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    if (farm == m_farms.end() || !findRow(farm->fields, from, {}, {}, {}) || !findRow(farm->fields, to, {}, {}, {}))
        return "Problem: unknown field";
    // Holds copies of the rows, so cloning a field onto itself gives back the stages that are
    // removed below, and appending to the list does not disturb the loop.
    QList<Row> source;
    for (const Row& row : farm->stages)
        if (row.land == from)
            source << row;
    if (what == u"clone"_s) {
        farm->stages.removeIf([&to](const Row& row) { return row.land == to; });
        for (Row row : source) {
            row.land = to;
            farm->stages.append(row);
        }
        return "sukses";
    }
    // A stage without a partner of the same dnp is left alone on either side; a merge adds and
    // removes none. A column the source stage does not hold is written as empty text on the
    // target.
    const QStringList& keys = what == u"gewas"_s ? kCropKeys : kIrrigationKeys;
    // A merge takes the columns over stage by stage, where the target has a stage of the same days.
    for (const Row& row : source)
        if (Row* target = findRow(farm->stages, to, {}, {}, row.dnp))
            for (const QString& key : keys)
                setValueOf(target->values, key, valueOf(row.values, key));
    return "sukses";
}

// Puts the given rows in place of all the field's stages; an empty list leaves it without any.
// Each row's key is read from its "dnp" value, so a row without one can be found only by an empty
// dnp.
QByteArray SetupStore::replaceStages(const QString& groep, const QString& plaas, const QString& land,
                                     const QList<SetupValues>& stages)
{
    QMutexLocker lock(&m_mutex);
    const auto farm = m_farms.find(farmKey(groep, plaas));
    if (farm == m_farms.end() || !findRow(farm->fields, land, {}, {}, {}))
        return "Problem: unknown field";
    farm->stages.removeIf([&land](const Row& row) { return row.land == land; });
    for (const SetupValues& values : stages)
        farm->stages.append(Row{land, {}, {}, valueOf(values, u"dnp"_s), values});
    return "sukses";
}

} // namespace ovira::standin
