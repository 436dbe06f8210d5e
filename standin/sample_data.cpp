/*
 * Builds a fixed set of farms, fields and users from one seed and finds entries in it by name.
 * generate() walks the farm plans in order, sets a farm's names and area, fills it with fields
 * through one Builder, and then makes the users, whose lists refer to farms by name. All random
 * choices come from the Builder's one generator, so an added, removed or moved draw changes the
 * values drawn after it for the same seed. The lookups return pointers into the lists held by
 * SampleData, valid only while those lists stay unchanged.
 */
#include "standin/sample_data.h"

#include "standin/random.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

struct Crop {
    QString cropType;
    QStringList cultivars;
    QString shortName;   // start of camp names like "Appel Langkamp"
    QStringList systems; // irrigation systems found in this crop
};

// The order matters: FarmPlan::crops holds positions in this list, and fillLargeFarm() takes
// position 0 for citrus. A crop put in the middle would give the plans that point past it another
// crop, so add new ones at the end.
const QList<Crop>& crops()
{
    static const QList<Crop> list = {
        {u"Citrus"_s,
         {u"Navel"_s, u"Valencia"_s, u"Nadorcott"_s, u"Eureka"_s, u"Star Ruby"_s},
         u"Sitrus"_s,
         {u"Micro"_s, u"Drip"_s, u"Double-line drip"_s}},
        {u"Apples"_s,
         {u"Golden Delicious"_s, u"Cripps Pink"_s, u"Royal Gala"_s},
         u"Appel"_s,
         {u"Micro"_s, u"Drip"_s, u"Sprinkler"_s}},
        {u"Pears"_s, {u"Forelle"_s, u"Packham's Triumph"_s}, u"Peer"_s, {u"Micro"_s, u"Sprinkler"_s}},
        {u"Wine grapes"_s, {u"Chenin Blanc"_s, u"Shiraz"_s, u"Pinotage"_s}, u"Wyn"_s, {u"Drip"_s}},
        {u"Table grapes"_s,
         {u"Crimson Seedless"_s, u"Prime"_s, u"Autumn Royal"_s},
         u"Druif"_s,
         {u"Drip"_s, u"Double-line drip"_s, u"Micro"_s}},
        {u"Macadamia"_s, {u"Beaumont"_s, u"A4"_s}, u"Mac"_s, {u"Micro"_s, u"Drip"_s}},
        {u"Avocado"_s, {u"Hass"_s, u"Fuerte"_s}, u"Avo"_s, {u"Micro"_s}},
        {u"Pecan"_s, {u"Wichita"_s, u"Choctaw"_s}, u"Pekan"_s, {u"Micro"_s, u"Sprinkler"_s, u"Pivot"_s}},
    };
    return list;
}

const QStringList campNames = {
    u"Hoek Kamp"_s,  u"Rivierkamp"_s,   u"Bergkamp"_s,      u"Langkamp"_s,   u"Dam Blok"_s, u"Skuurblok"_s,
    u"Die Vlakte"_s, u"Koppie"_s,       u"Ou Boord"_s,      u"Nuwe Boord"_s, u"Pivot 3"_s,  u"Stasie"_s,
    u"Windpomp"_s,   u"Boonste Kamp"_s, u"Onderste Kamp"_s, u"Kraal"_s,      u"Sloot"_s,    u"Bo-Dam"_s,
};

struct FarmPlan {
    QString name;
    // Position in both groepNames and serviceAreas, so those two lists must keep the same order: 1
    // gives the second client database and "Karoo".
    int groep;
    QList<int> crops; // indexes into crops()
};

// generate() picks farms by their position here, for the users' lists and for the special cases at
// 0 and 4, so reordering the plans changes which user sees which farm.
const QList<FarmPlan>& farmPlans()
{
    // The first farm is the large one; "land" is named like the form field on purpose.
    static const QList<FarmPlan> plans = {
        {u"Rietvlei"_s, 0, {0}},      {u"Grünhof"_s, 0, {1, 2}},         {u"De Hoek"_s, 0, {0, 6}},
        {u"land"_s, 1, {3, 4}},       {u"Doornkraal"_s, 1, {4}},         {u"Bo-Dal"_s, 1, {7, 3}},
        {u"Waterval"_s, 2, {0}},      {u"Sonskyn Estates"_s, 2, {5, 6}}, {u"Oukloof"_s, 2, {1}},
        {u"Kleinplaas"_s, 2, {0, 5}},
    };
    return plans;
}

const QStringList groepNames = {u"Breede Sitrus"_s, u"Karoo Vrugte en Groente Boerdery (Edms) Bpk"_s, u"Sundays River"_s};
const QStringList serviceAreas = {u"Boland"_s, u"Karoo"_s, u"Eastern Cape"_s};

// Draws the random parts of the fields and remembers the probe numbers handed out. One Builder
// must serve all farms of a data set: newProbe() draws again on a number it has seen, which keeps
// probe numbers unique across farms and within a field.
class Builder {
public:
    explicit Builder(quint64 seed) : rng(seed) {}

    Field makeField(const Farm& farm, const QString& land, const QString& landgroep, const Crop& crop,
                    const QString& cultivar, const QString& area)
    {
        Field f;
        f.groepnaam = farm.groepnaam;
        f.plaasnaam = farm.plaasnaam;
        f.land = land;
        f.landgroep = landgroep;
        f.area = area;
        f.probes.append(newProbe());
        if (rng.chance(0.25))
            f.probes.append(newProbe());
        static const QList<int> skedDepths = {300, 400, 450, 500, 600};
        static const QList<int> extraDepths = {200, 300, 400, 600};
        f.skedDiepte = rng.pick(skedDepths);
        // The maximum depth lies 200 to 600 mm below the scheduling depth: 300 + 200 gives 500 at
        // the least, and 600 + 600 gives 1200, which just meets the cap. Larger values in the two
        // lists would be cut there.
        f.maksDiepte = std::min(1200.0, f.skedDiepte + rng.pick(extraDepths));
        f.hectares = std::round(rng.uniform(0.8, 12.0) * 100) / 100;
        f.cropType = crop.cropType;
        f.cultivar = cultivar;
        f.yearPlanted = rng.between(1995, 2023);
        static const QStringList soils = {u"Sandy loam"_s, u"Loam"_s,  u"Clay loam"_s,
                                          u"Sand"_s,       u"Shale"_s, u"Decomposed granite"_s};
        f.soilType = rng.pick(soils);
        f.irrigationSystem = rng.pick(crop.systems);
        // The area decides for Boland and Karoo; for the third area, or an empty one, the season
        // is drawn. That draw happens in the last branch alone, so changing a farm's area also
        // shifts the values drawn after it.
        if (farm.serviceArea == serviceAreas[0])
            f.winterRain = true;
        else if (farm.serviceArea == serviceAreas[1])
            f.winterRain = false;
        else
            f.winterRain = rng.chance(0.5);
        return f;
    }

    // Field names in the habits farmers have: cultivar and number, block letters, or a camp's name.
    QString fieldName(const Crop& crop, const QString& cultivar, QSet<QString>& used)
    {
        // Draws again until the name is new to `used`. The caller keeps that set per farm, so two
        // farms may share a field name. A farm asks for at most 15 names and the block-letter form
        // alone has many more to give, so the loop finds a free one.
        for (;;) {
            QString name;
            switch (rng.between(0, 2)) {
            case 0:
                // Takes the first word of the cultivar: "Golden Delicious" gives names like
                // "Golden 7".
                name = cultivar.section(u' ', 0, 0) + u' ' + QString::number(rng.between(1, 20));
                break;
            case 1:
                name = QChar(u'A' + rng.between(0, 5)) + QString::number(rng.between(1, 15));
                break;
            default:
                name = rng.chance(0.5) ? rng.pick(campNames) : crop.shortName + u' ' + rng.pick(campNames);
            }
            if (!used.contains(name)) {
                used.insert(name);
                return name;
            }
        }
    }

    SplitMix64 rng;

private:
    QString newProbe()
    {
        for (;;) {
            const int number = rng.between(10000, 99999);
            if (!usedProbes.contains(number)) {
                usedProbes.insert(number);
                return u"P"_s + QString::number(number);
            }
        }
    }

    QSet<int> usedProbes;
};

// The large farm: five field groups in two areas, with names that contain one another ("Navel 1", "Navel 11").
void fillLargeFarm(Builder& b, Farm& farm)
{
    const Crop& citrus = crops()[0];
    struct Group {
        QString landgroep;
        QString cultivar;
        QString prefix;
        int count;
    };
    // The counts add up to 60. The prefixes differ, so the numbered names cannot clash and need no
    // check against a set of used names.
    const QList<Group> groups = {
        {u"Navels"_s, u"Navel"_s, u"Navel "_s, 16},
        {u"Valencias"_s, u"Valencia"_s, u"Val "_s, 14},
        {u"Nadorcotts"_s, u"Nadorcott"_s, u"N"_s, 12},
        {u"Suurlemoene"_s, u"Eureka"_s, u"Eureka "_s, 10},
        {u"Jong Aanplanting"_s, u"Star Ruby"_s, u"Jong "_s, 8},
    };
    // Set before the loop, which reads both entries: fields 0 to 29, the Navels and Valencias (16
    // + 14), lie in the first area and the other 30 in the second.
    farm.areas = {farm.plaasnaam + u" Bo"_s, farm.plaasnaam + u" Onder"_s};
    int index = 0;
    for (const Group& g : groups) {
        for (int n = 1; n <= g.count; ++n, ++index) {
            QString name = g.prefix + QString::number(n);
            if (g.landgroep == u"Jong Aanplanting"_s && n == g.count)
                name = u"Kamp \"Nuut\""_s;
            // Names as people type them: an underscore that a clipped cell would hide.
            if (g.landgroep == u"Jong Aanplanting"_s && n == 1)
                name = u"50%_Block"_s;
            farm.fields.append(
                b.makeField(farm, name, g.landgroep, citrus, g.cultivar, farm.areas[index < 30 ? 0 : 1]));
        }
    }
    // Probes that log finer and a field read for years, among the Valencias (past the fields that stray on purpose):
    // the first two with two probes, or the first two Valencias where there are not two such.
    QList<Field*> valencias, twoProbes;
    // The pointers are taken after the last append, since a growing list may move its fields.
    // Nothing may be added to farm.fields until they have been used.
    for (Field& f : farm.fields)
        if (f.landgroep == u"Valencias"_s) {
            valencias.append(&f);
            if (f.probes.size() == 2)
                twoProbes.append(&f);
        }
    const QList<Field*>& chosen = twoProbes.size() >= 2 ? twoProbes : valencias;
    // Readings every ten minutes over 365 days make 144 * 365 = 52,560, and hourly ones over 2,190
    // days make 24 * 2,190 = 52,560 as well, against 8,760 for a field with the defaults.
    chosen[0]->readingMinutes = 10;
    chosen[1]->readingDays = 6 * 365;
}

void fillFarm(Builder& b, Farm& farm, const FarmPlan& plan)
{
    farm.areas = {farm.plaasnaam};
    const int count = b.rng.between(3, 15);
    QSet<QString> used;
    // Fields of one cultivar stay together, so every field group is one run of fields.
    const int groups = std::min<int>(count, b.rng.between(1, 3));
    QStringList usedCultivars;
    for (int g = 0; g < groups; ++g) {
        const Crop& crop = crops()[plan.crops[g % plan.crops.size()]];
        // The draw is a starting point: a cultivar already taken moves on to the next in the
        // crop's list, wrapping at the end. If "Royal Gala" is drawn for a second apple group,
        // that group gets "Golden Delicious".
        QString cultivar = b.rng.pick(crop.cultivars);
        // Each cultivar heads one group only; when the crop has no unused one left, the last group grows.
        for (int tries = 0; usedCultivars.contains(cultivar) && tries < crop.cultivars.size(); ++tries)
            cultivar = crop.cultivars[(crop.cultivars.indexOf(cultivar) + 1) % crop.cultivars.size()];
        if (usedCultivars.contains(cultivar))
            cultivar = usedCultivars.last();
        usedCultivars.append(cultivar);
        // The remainder goes to the first groups, one field each: 11 fields in 3 groups become 4,
        // 4 and 3.
        const int inGroup = count / groups + (g < count % groups ? 1 : 0);
        for (int n = 0; n < inGroup; ++n)
            farm.fields.append(
                b.makeField(farm, b.fieldName(crop, cultivar, used), cultivar, crop, cultivar, farm.areas[0]));
    }
}

User makeUser(const QString& name, const QString& password, const Rights& rights = {})
{
    User user;
    user.name = name;
    user.password = password;
    user.rights = rights;
    return user;
}

QList<FarmRef> refs(const QList<Farm>& farms, const QList<int>& indexes)
{
    QList<FarmRef> list;
    for (int i : indexes)
        list.append({farms[i].groepnaam, farms[i].plaasnaam});
    return list;
}

QList<int> farmsOfGroep(const QList<Farm>& farms, const QString& groepnaam)
{
    QList<int> indexes;
    for (int i = 0; i < farms.size(); ++i)
        if (farms[i].groepnaam == groepnaam)
            indexes.append(i);
    return indexes;
}

} // namespace

quint32 farmColour(const QString& kleur)
{
    static const QHash<QString, quint32> colours = {
        {u"groen"_s, 0xFF008000}, {u"oranje"_s, 0xFFFFA500}, {u"rooi"_s, 0xFFFF0000},
        {u"blou"_s, 0xFF0000FF},  {u"pink"_s, 0xFFFF00FF},   {u"swart"_s, 0xFF000000},
    };
    // Lowering the word first gives "Oranje" the same colour as "oranje". "none" and "pers", which
    // generate() also hands out, are not in the table and get the fallback.
    return colours.value(kleur.toLower(), 0xFF800000);
}

SampleData SampleData::generate(quint64 seed)
{
    SampleData data;
    data.seed = seed;
    data.groepname = groepNames;
    Builder b(seed);

    static const QStringList kleure = {u"groen"_s, u"oranje"_s, u"rooi"_s,   u"blou"_s, u"pink"_s,
                                       u"swart"_s, u"none"_s,   u"Oranje"_s, u"pers"_s};
    const QList<FarmPlan>& plans = farmPlans();
    for (int i = 0; i < plans.size(); ++i) {
        const FarmPlan& plan = plans[i];
        Farm farm;
        farm.groepnaam = groepNames[plan.groep];
        farm.plaasnaam = plan.name;
        farm.kleur = b.rng.pick(kleure);
        farm.colour = farmColour(farm.kleur);
        farm.authvar = i == 0 ? 1 : (b.rng.chance(0.3) ? b.rng.between(1, 5) : 0);
        farm.authvarComment = i == 4 ? u"1"_s : QString();
        // The area and both names must be set before the farm is filled, because makeField()
        // copies the names into each field and reads the area for the rain season.
        farm.serviceArea = plan.name == u"Kleinplaas"_s ? QString() : serviceAreas[plan.groep];
        if (i == 0)
            fillLargeFarm(b, farm);
        else
            fillFarm(b, farm, plan);
        data.farms.append(farm);
    }

    const QList<Farm>& farms = data.farms;
    const Rights all{true, true, true, true, true, true};

    User demo = makeUser(u"demo"_s, u"demo"_s, all);
    // The first two client databases hold farms 0 to 5 and the third holds 6 to 9, so demo sees
    // all ten.
    demo.ownFarms = refs(farms, farmsOfGroep(farms, groepNames[0]) + farmsOfGroep(farms, groepNames[1]));
    demo.otherFarms = refs(farms, farmsOfGroep(farms, groepNames[2]));

    User viewer = makeUser(u"viewer"_s, u"viewer"_s);
    viewer.otherFarms = refs(farms, {1, 4, 7});

    User oneFarm = makeUser(u"onefarm"_s, u"onefarm"_s);
    oneFarm.rights.seeReports = true;
    oneFarm.otherFarms = refs(farms, {3});

    User newUser = makeUser(u"newuser"_s, u"newuser"_s);
    newUser.mustAcceptConditions = true;
    newUser.otherFarms = refs(farms, {5, 6});

    User mixedCase = makeUser(u"MixedCase"_s, u"Pa&ss=w+rd %1"_s);
    mixedCase.rights.editData = true;
    mixedCase.rights.seeReports = true;
    mixedCase.ownFarms = refs(farms, {8, 9});
    mixedCase.otherFarms = refs(farms, {1, 2});

    User refused = makeUser(u"refused"_s, u"refused"_s);
    refused.refusal = u"Your account has been suspended. Please contact Hydrovale."_s;

    data.users = {demo, viewer, oneFarm, newUser, mixedCase, refused};
    return data;
}

const User* SampleData::user(const QString& name) const
{
    // The first match wins, so two users must not have names that differ in case alone.
    for (const User& u : users)
        if (u.name.compare(name, Qt::CaseInsensitive) == 0)
            return &u;
    return nullptr;
}

const Farm* SampleData::farm(const QString& groepnaam, const QString& plaasnaam) const
{
    for (const Farm& f : farms)
        if (f.groepnaam == groepnaam && f.plaasnaam == plaasnaam)
            return &f;
    return nullptr;
}

const Field* SampleData::field(const QString& groepnaam, const QString& plaasnaam, const QString& land) const
{
    if (const Farm* f = farm(groepnaam, plaasnaam))
        for (const Field& field : f->fields)
            if (field.land == land)
                return &field;
    return nullptr;
}

QList<const Farm*> SampleData::farmsOf(const QList<FarmRef>& list) const
{
    QList<const Farm*> result;
    // A reference that matches no farm is skipped, so the result can be shorter than the list; the
    // order is kept.
    for (const FarmRef& r : list)
        if (const Farm* f = farm(r.groepnaam, r.plaasnaam))
            result.append(f);
    return result;
}

} // namespace ovira::standin
