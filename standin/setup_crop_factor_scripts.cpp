/*
 * Answers the crop-factor requests under "/actcode/apps/" from two shared objects: SetupStore,
 * which holds the fields and their stages, and CropFactorSets, which holds named sets of stages. A
 * handler checks the credentials first, then reads the request, calls the store or the sets and
 * wraps the result as JSON or plain text. Stages travel both ways: "saveGewas.php" copies a
 * field's stages into a named set, and "changeGewas.php" writes a set back over a field. Handlers
 * lock the sets' mutex while they use them. The setup scripts have to be registered first, because
 * two paths pick up the script already there and hand requests on to it.
 */
#include "standin/setup_crop_factor_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/setup_store.h"
#include "standin/standin.h"

#include <QDate>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// A stage's members in the reply and the settings they show, in the order the service sends them.
const QList<QPair<const char*, QString>>& stageMembers()
{
    // Each pair is the member name in the reply and the key the stage is stored under. stageTable
    // writes them in list order, so moving a line here changes the reply.
    static const QList<QPair<const char*, QString>> members = {
        {"gf", u"gewasfaktor"_s},          {"bla", u"blareaktief"_s},
        {"pvr", u"plekvirreen"_s},         {"bbo", u"besprhoeveel"_s},
        {"stres", u"stresslyn"_s},         {"verwelp", u"verwelplyn"_s},
        {"pvronder", u"plekvirreenonder"_s}, {"bon", u"besprhoevonder"_s},
        {"stressonder", u"stresslynonder"_s}, {"verwelponder", u"verwelplynonder"_s},
        {"eff", u"besproeiingstrategie"_s}, {"skeddiepte", u"skeduleringsdiepte"_s},
        {"maxmm", u"maxmm"_s},              {"leaching", u"leaching"_s},
        {"besprondermeer", u"besprondermeer"_s}, {"onk", u"onkruidpers"_s},
        {"dek", u"deklaagpersent"_s},       {"ska", u"skadunetpers"_s}};
    return members;
}

// Ignores case in the key and takes the first match. A missing key gives an empty string, the same
// as a key stored empty; lucerneOf relies on that to apply its default.
QString valueIn(const QList<QPair<QString, QString>>& values, const QString& key)
{
    for (const auto& [name, value] : values)
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// The status is 200 for the "Problem: ..." texts too, so a client has to read the body to learn
// whether an action worked.
Reply cropFactorText(const QByteArray& text)
{
    return Reply{200, text, "text/html; charset=UTF-8"};
}

// The second field of a farm works in lucerne mode unless it was set otherwise.
QString lucerneOf(const QList<QPair<QString, QString>>& field, qsizetype index)
{
    // The index counts from 0, so 1 is the second field. A stored "0" is not empty and therefore
    // wins over that default.
    const QString stored = valueIn(field, u"lusern"_s);
    return stored.isEmpty() ? (index == 1 ? u"1"_s : u"0"_s) : stored;
}

QByteArray fieldList(const QList<QList<QPair<QString, QString>>>& fields)
{
    JsonWriter json;
    json.beginObject();
    // Becomes "1" from three fields on, which is when the row at index 2 below carries its own
    // "1".
    json.member("err", fields.size() > 2 ? "1" : "0");
    json.key("lande");
    json.beginArray();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const auto& field = fields[i];
        // The last field is put in the first field's group, so that a group comes back after another.
        const bool last = i + 1 == fields.size() && i > 1;
        json.beginObject();
        json.member("land", valueIn(field, u"land"_s));
        // With groups A, B, C the reply shows A, B, A. A farm of two fields keeps both its groups,
        // since the switch needs an index above 1.
        json.member("groep", valueIn(last ? fields.first() : field, u"landgroep"_s));
        json.member("lusern", lucerneOf(field, i));
        json.member("perm", valueIn(field, u"perm"_s));
        json.member("pdte", valueIn(field, u"plantdatum"_s));
        json.member("odte", valueIn(field, u"oesdatum"_s));
        json.member("kleur", valueIn(field, u"kleur"_s));
        json.member("err", i == 2 ? "1" : "0");
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.take();
}

// Finds the field first for its lucerne mode, planting date and position, then writes one entry
// per stage. An unknown field keeps index -1, lucerne "0" and an invalid date.
QByteArray stageTable(const SetupStore& store, const QString& groep, const QString& plaas, const QString& land)
{
    const auto fields = store.fieldRows(groep, plaas);
    QString lucerne = u"0"_s;
    QDate planted;
    qsizetype index = -1;
    // The loop runs on after a match, so if two fields had the same name the later one would
    // count.
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (valueIn(fields[i], u"land"_s) == land) {
            index = i;
            lucerne = lucerneOf(fields[i], i);
            // Dashes become slashes, so "2026-09-01" and "2026/09/01" both parse. Text that is no
            // date leaves the date invalid, and the stages then get an empty "dte".
            planted = QDate::fromString(valueIn(fields[i], u"plantdatum"_s).replace(u'-', u'/'), u"yyyy/MM/dd"_s);
        }
    const auto stages = store.stageRows(groep, plaas, land);
    JsonWriter json;
    json.beginObject();
    // The third field needs attention, as in the field list; a table without stages says nothing either way.
    if (!stages.isEmpty())
        json.member("err", index == 2 ? "1" : "0");
    json.member("lusern", lucerne);
    json.key("lande");
    json.beginArray();
    for (const auto& stage : stages) {
        // Text that is no number counts as 0.
        const int dnp = valueIn(stage, u"dnp"_s).toInt();
        json.beginObject();
        json.member("land", land);
        // Whole weeks, counted from 1: days 0 to 6 are week 1, day 7 is week 2, and day 30 gives
        // 30 / 7 = 4, so week 5.
        json.member("week", QString::number(dnp / 7 + 1));
        json.member("dnp", QString::number(dnp));
        // Planted on 2026/09/01, a stage with "dnp" 30 is dated 2026/10/01.
        json.member("dte", planted.isValid() ? planted.addDays(dnp).toString(u"yyyy/MM/dd"_s) : QString());
        for (const auto& [member, key] : stageMembers())
            json.member(member, valueIn(stage, key));
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.take();
}

// Makes five stages 30 days apart, from 0 to 120. With start 0.3 and step 0.15 "gewasfaktor" runs
// 0.30, 0.45, 0.60, 0.75, 0.90 and "blareaktief" runs 0.15 to 0.75. "gewasfaktor" has to stay the
// second pair, because the registration below reaches it by position.
QList<CropFactorSets::Stage> setStages(double start, double step)
{
    QList<CropFactorSets::Stage> stages;
    for (int i = 0; i < 5; ++i)
        stages << CropFactorSets::Stage{{u"dnp"_s, QString::number(i * 30)},
                                        {u"gewasfaktor"_s, QString::number(start + i * step, 'f', 2)},
                                        {u"blareaktief"_s, QString::number(start / 2 + i * step, 'f', 2)},
                                        {u"besprhoeveel"_s, u"8"_s}};
    return stages;
}

// The name must match exactly, including case. The result points into the list passed in, so that
// list must outlive it and stay unchanged; callers keep it in a local variable. Null means there
// is no such set.
const QList<CropFactorSets::Stage>* findSet(const QList<QPair<QString, QList<CropFactorSets::Stage>>>& sets,
                                            const QString& name)
{
    for (const auto& [setName, stages] : sets)
        if (setName == name)
            return &stages;
    return nullptr;
}

// Locks nothing itself, so the caller must hold the mutex of the sets. A user who saved nothing
// gets an empty "Saved" object.
QByteArray setList(const CropFactorSets& sets, const QString& user)
{
    JsonWriter json;
    json.beginObject();
    json.member("load_sukses", "true");
    // Writes the names under running numbers as keys, "0", "1" and so on, starting again at "0"
    // for each group.
    const auto list = [&json](const char* name, const QList<QPair<QString, QList<CropFactorSets::Stage>>>& named) {
        json.key(name);
        json.beginObject();
        int i = 0;
        for (const auto& entry : named)
            json.member(std::to_string(i++), entry.first);
        json.endObject();
    };
    list("ThisDatabase", sets.thisDatabase);
    list("Saved", sets.saved.value(user));
    json.endObject();
    return json.take();
}

// The numbered stages stand beside "load_sukses" in the same object. Keys and values go out as
// stored, not through stageMembers, so they carry the setting keys.
QByteArray setDetails(const QList<CropFactorSets::Stage>& stages)
{
    JsonWriter json;
    json.beginObject();
    json.member("load_sukses", "true");
    int i = 0;
    for (const auto& stage : stages) {
        json.key(std::to_string(i++));
        json.beginObject();
        for (const auto& [key, value] : stage)
            json.member(key.toStdString(), value);
        json.endObject();
    }
    json.endObject();
    return json.take();
}

} // namespace

std::shared_ptr<CropFactorSets> registerSetupCropFactorScripts(StandIn& service, std::shared_ptr<SetupStore> store)
{
    // A plain pointer that the handlers keep, so the sample data must live as long as they do. The
    // store and the sets are held by shared pointers instead.
    const SampleData* data = &service.sampleData();
    auto sets = std::make_shared<CropFactorSets>();
    sets->thisDatabase = {{u"Apples standard"_s, setStages(0.3, 0.15)},
                          {u"Pears late"_s, setStages(0.2, 0.2)},
                          // A stage whose factor is no number: the reading of that stage stops there.
                          {u"Citrus trial"_s, setStages(0.5, 0.1)}};
    // Third set, fourth stage ("dnp" 90), second pair: this replaces the "gewasfaktor" 0.80. The
    // indexes depend on the order of the sets above and of the pairs in setStages.
    sets->thisDatabase[2].second[3][1].second = u"n/a"_s;
    sets->agents = {u"agent.north"_s, u"demo"_s, u"agent.south"_s};

    // Has to be fetched before answer() puts the new handler on the same path; afterwards the
    // earlier script could no longer be picked up here.
    const Script pages = service.script(u"/actcode/apps/getlandopstelling.php"_s);
    service.answer(u"/actcode/apps/getlandopstelling.php"_s, [data, store, pages](const JournalEntry& r) {
        // Other values of "g" go to the earlier script before any credentials are checked here, so
        // that script does its own checking.
        const QString g = r.value(u"g"_s);
        if (g != u"cf"_s && g != u"cfdet"_s)
            return pages ? pages(r) : deniedReply();
        if (!mayUseFarm(*data, r, u"username"_s, u"password"_s))
            return deniedReply();
        const QString groep = r.value(u"groepnaam"_s);
        const QString plaas = r.value(u"plaasnaam"_s);
        return jsonReply(g == u"cf"_s ? fieldList(store->fieldRows(groep, plaas))
                                      : stageTable(*store, groep, plaas, r.value(u"f"_s)));
    });

    // Builds a handler around one store action: it checks "us" and "pw", passes on the group and
    // farm, and sends the text the action returns. The pages that use "username" and "password"
    // need their own check and can't go through it.
    auto write = [data, store](auto action) {
        return [data, store, action](const JournalEntry& r) {
            if (!mayUseFarm(*data, r, u"us"_s, u"pw"_s))
                return deniedReply();
            return cropFactorText(action(*store, r, r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s)));
        };
    };
    service.answer(u"/actcode/apps/insertGewasstadia.php"_s,
                   write([](SetupStore& s, const JournalEntry& r, const QString& g, const QString& p) {
                       return s.insertStages(g, p, r.value(u"land"_s), r.value(u"dnp"_s));
                   }));
    // Fetched before the path is answered anew, for the same reason as the field pages above.
    const Script setStage = service.script(u"/actcode/apps/setValueGewas.php"_s);
    const Script copyDown = write([](SetupStore& s, const JournalEntry& r, const QString& g, const QString& p) {
        return s.copyDownStage(g, p, r.value(u"land"_s), r.value(u"dnp"_s), r.value(u"veld"_s), r.value(u"waarde"_s));
    });
    service.answer(u"/actcode/apps/setValueGewas.php"_s, [setStage, copyDown](const JournalEntry& r) {
        // A plain change of one value goes to the earlier script; copying down is done here, and
        // so is everything else if no earlier script was registered.
        if (r.value(u"copydown"_s) == u"yes"_s || !setStage)
            return copyDown(r);
        return setStage(r);
    });
    service.answer(u"/actcode/apps/setAdjustDNP.php"_s,
                   write([](SetupStore& s, const JournalEntry& r, const QString& g, const QString& p) {
                       bool number = false;
                       // Signs are accepted, so "-7" arrives as minus seven days. Empty or other
                       // text clears the flag, and the store is then not called.
                       const int days = r.value(u"adjust"_s).toInt(&number);
                       return number ? s.shiftStages(g, p, r.value(u"land"_s), r.value(u"dnp"_s), days)
                                     : QByteArray("Problem: no number");
                   }));
    service.answer(u"/actcode/apps/copyGewasFaktore.php"_s, [data, store](const JournalEntry& r) {
        if (!mayUseFarm(*data, r, u"username"_s, u"password"_s))
            return deniedReply();
        // "clone" wins when both flags are "1". With neither, the string is empty and the check
        // below refuses the request before the store is touched.
        const QString what = r.value(u"clone"_s) == u"1"_s ? u"clone"_s
                             : r.value(u"merge"_s) == u"1"_s ? r.value(u"mergewat"_s)
                                                              : QString();
        if (what != u"clone"_s && what != u"gewas"_s && what != u"besproei"_s)
            return cropFactorText("Problem: nothing to copy");
        return cropFactorText(store->copyStages(r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s), r.value(u"landoud"_s),
                                                r.value(u"landnuut"_s), what));
    });
    service.answer(u"/actcode/apps/saveGewas.php"_s, [data, store, sets](const JournalEntry& r) {
        if (!mayUseFarm(*data, r, u"us"_s, u"pw"_s))
            return deniedReply();
        // Trimmed first, so a name of spaces alone counts as empty and is refused.
        const QString name = r.value(u"NewName"_s).trimmed();
        // A "kons" that is present but empty is still taken as the owner, and is then refused
        // below instead of falling back to the user.
        const QString owner = r.hasField(u"kons"_s) ? r.value(u"kons"_s) : r.value(u"us"_s);
        // Read before the mutex is taken, so no store call happens while the sets are locked.
        const auto stages = store->stageRows(r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s), r.value(u"land"_s));
        QMutexLocker lock(&sets->mutex);
        if (name.isEmpty() || owner.isEmpty() || (!data->user(owner) && !sets->agents.contains(owner)))
            return cropFactorText("Problem: no such agent or name");
        auto& saved = sets->saved[owner];
        // Saving under an existing name replaces that set and moves it to the end, which also
        // changes its number in the list reply.
        saved.removeIf([&name](const auto& entry) { return entry.first == name; });
        saved.append({name, stages});
        return cropFactorText("sukses");
    });
    service.answer(u"/actcode/apps/listagents.php"_s, [data, sets](const JournalEntry& r) {
        if (!mayUseFarm(*data, r, u"us"_s, u"pw"_s))
            return deniedReply();
        QMutexLocker lock(&sets->mutex);
        return cropFactorText(sets->agents.join(u',').toUtf8());
    });
    service.answer(u"/actcode/apps/getgfdata.php"_s, [data, sets](const JournalEntry& r) {
        if (!mayUseFarm(*data, r, u"us"_s, u"pw"_s))
            return deniedReply();
        QMutexLocker lock(&sets->mutex);
        if (r.value(u"kw"_s) == u"lys"_s)
            return jsonReply(setList(*sets, r.value(u"us"_s)));
        // A copy of the list, kept in a local so that the pointer from findSet stays valid. Values
        // other than "Saved" mean the shared sets.
        const auto source = r.value(u"type"_s) == u"Saved"_s ? sets->saved.value(r.value(u"us"_s))
                                                              : sets->thisDatabase;
        const auto* stages = findSet(source, r.value(u"gf"_s));
        // A missing set is still answered as JSON: the message takes the place of "true" in
        // "load_sukses".
        return jsonReply(stages ? setDetails(*stages) : QByteArray(R"({"load_sukses":"This cropfactor set is gone"})"));
    });
    service.answer(u"/actcode/apps/changeGewas.php"_s, [data, store, sets](const JournalEntry& r) {
        if (!mayUseFarm(*data, r, u"username"_s, u"password"_s))
            return deniedReply();
        const QString name = r.value(u"nuwegewas"_s);
        QList<CropFactorSets::Stage> stages;
        {
            // The lock covers just the lookup and the copy; the store is called after it is
            // released.
            QMutexLocker lock(&sets->mutex);
            const auto source = r.value(u"src"_s) == u"Saved"_s ? sets->saved.value(r.value(u"username"_s))
                                                                 : sets->thisDatabase;
            const auto* found = findSet(source, name);
            if (!found)
                return cropFactorText("Problem: unknown cropfactor set");
            // Must be a copy, because the pointer leads into a list that ends with this block.
            stages = *found;
        }
        const QString groep = r.value(u"groepnaam"_s);
        const QString plaas = r.value(u"plaasnaam"_s);
        const QString land = r.value(u"land"_s);
        // The stages go first, and the field takes the set's name after they were replaced with
        // "sukses". In the other order a refusal would leave a field named after a set whose
        // stages it doesn't have.
        const QByteArray replaced = store->replaceStages(groep, plaas, land, stages);
        if (replaced != "sukses")
            return cropFactorText(replaced);
        return cropFactorText(store->setField(groep, plaas, land, u"gewas"_s, name));
    });
    // No farm is involved, so being signed in is enough. Deletion reaches the user's own saved
    // sets and leaves the shared ones alone.
    service.answer(u"/actcode/apps/deleteCropFactors.php"_s, [data, sets](const JournalEntry& r) {
        if (!signedInUser(*data, r))
            return deniedReply();
        QMutexLocker lock(&sets->mutex);
        // The number of entries removed decides the answer, so deleting the same name twice gives
        // "sukses" and then the problem text.
        const qsizetype removed = sets->saved[r.value(u"username"_s)].removeIf(
            [name = r.value(u"crop"_s)](const auto& entry) { return entry.first == name; });
        return cropFactorText(removed > 0 ? "sukses" : "Problem: unknown cropfactor set");
    });
    return sets;
}

} // namespace ovira::standin
