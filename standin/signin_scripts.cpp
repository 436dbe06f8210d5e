#include "standin/signin_scripts.h"

#include "standin/client_scripts.h"
#include "standin/cold_units_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// What the service remembers between requests.
struct SignInMemory {
    QMutex mutex;
    QSet<QString> accepted;       // lower-cased users who accepted the conditions
    QHash<QString, QString> kleur; // "groep - plaas" -> colour word after a colour step
};

Reply json(JsonWriter& writer)
{
    return Reply{200, writer.take(), "application/json; charset=UTF-8"};
}

// The user the request's credentials name, or null with the refusal text to send.
const User* signedIn(const SampleData& data, const QString& name, const QString& password, QString* refusal)
{
    // The name is trimmed before the lookup, but the password is compared exactly as sent. An
    // unknown name and a wrong password give the same text; a user's own refusal shows only once
    // the password is right. refusal is written only on failure and must then point to a string.
    const User* user = data.user(name.trimmed());
    if (!user || user->password != password) {
        *refusal = u"Invalid username or password."_s;
        return nullptr;
    }
    if (!user->refusal.isEmpty()) {
        *refusal = user->refusal;
        return nullptr;
    }
    return user;
}

void writeRights(JsonWriter& json, const Rights& r)
{
    // The service writes most rights as text; the data-edit right comes as a JSON literal.
    json.key("OVIRA_mag_ek_data_edit");
    json.raw(r.editData ? "true" : "false");
    json.member("OVIRA_mag_ek_acc_sien", r.seeAccounting ? "true" : "false");
    json.member("OVIRA_mag_ek_stockcapture", r.captureStock ? "true" : "false");
    json.member("OVIRA_mag_ek_quote_sien", r.seeQuotes ? "true" : "false");
    json.member("OVIRA_mag_ek_report_sien", r.seeReports ? "true" : "false");
    json.member("OVIRA_mag_ek_sensors_sien", r.seeSensors ? "true" : "false");
}

// The farms the user's own member lists.
QList<FarmRef> userMemberFarms(const User& user)
{
    // A user with own farms o1 and o2 and one other farm x1 gets x1, o1 here. Without farms of the
    // other kind the list stays empty, even if there are own farms.
    QList<FarmRef> refs = user.otherFarms;
    if (!user.ownFarms.isEmpty() && !user.otherFarms.isEmpty())
        refs.append(user.ownFarms.first());
    return refs;
}

// client database -> farms, in the order first met; an empty list is written as an empty array.
void writeFarmTree(JsonWriter& json, const SampleData& data, const QList<FarmRef>& refs, bool withDetails,
                   const std::function<QString(const Farm&)>& kleurOf, const QList<Farm>& created = {})
{
    if (refs.isEmpty() && created.isEmpty()) {
        json.beginArray();
        json.endArray();
        return;
    }
    // Farms of one database need not be adjacent in refs. Collecting the distinct names first lets
    // each database be written as one key: refs A/1, B/3, A/2 give A with 1 and 2, then B with 3.
    QStringList groepe;
    for (const FarmRef& ref : refs)
        if (!groepe.contains(ref.groepnaam))
            groepe.append(ref.groepnaam);
    json.beginObject();
    for (const QString& groep : groepe) {
        json.key(groep);
        if (!withDetails) {
            // The rights reply: one array element per farm, contents unread.
            json.beginArray();
            // A farm repeated in refs becomes a repeated array element. In the detailed form below
            // a repeat would write the same key twice, so refs must be free of repeats there.
            for (const FarmRef& ref : refs)
                if (ref.groepnaam == groep)
                    json.string(ref.plaasnaam);
            json.endArray();
            continue;
        }
        json.beginObject();
        for (const FarmRef& ref : refs) {
            if (ref.groepnaam != groep)
                continue;
            // A ref without a farm in the sample data is left out. Its database key is already
            // written by then and may end up holding an empty object.
            const Farm* farm = data.farm(ref.groepnaam, ref.plaasnaam);
            if (!farm)
                continue;
            json.key(farm->plaasnaam);
            json.beginObject();
            json.member("kleur", kleurOf(*farm));
            json.key("authvar");
            json.raw(std::to_string(farm->authvar));
            json.member("authvarcomment", farm->authvarComment);
            json.member("fieldcount", QString::number(farm->fields.size()));
            json.member("servicearea", farm->serviceArea);
            json.endObject();
        }
        json.endObject();
    }
    // Client databases made on this stand-in, each with its one farm.
    for (const Farm& farm : created) {
        // These keys are not merged with the groups above, so a created database needs a name that
        // refs does not use.
        json.key(farm.groepnaam);
        json.beginObject();
        json.key(farm.plaasnaam);
        json.beginObject();
        json.member("kleur", farm.kleur);
        json.member("fieldcount", QString::number(farm.fields.size()));
        json.member("servicearea", farm.serviceArea);
        json.endObject();
        json.endObject();
    }
    json.endObject();
}

// The object both farm-list scripts answer: the refusal, or "sukses" followed by what body writes.
Reply databaseListReply(const SampleData& data, const JournalEntry& request,
                        const std::function<void(JsonWriter&, const User&)>& body)
{
    // A failed sign-in still has status 200; the client tells it from the text in "sukses". body
    // is not called then, so no rights or farms are written.
    JsonWriter out;
    out.beginObject();
    QString refusal;
    const User* user = signedIn(data, request.value(u"username"_s), request.value(u"password"_s), &refusal);
    if (user) {
        out.member("sukses", "true");
        body(out, *user);
    } else {
        out.member("sukses", refusal);
    }
    out.endObject();
    return json(out);
}

// Key of SignInMemory::kleur. Reader and writer both build it from the Farm's own names, so the
// two scripts agree on one entry per farm.
QString farmKey(const QString& groep, const QString& plaas)
{
    return groep + u" - "_s + plaas;
}

} // namespace

void registerSignInScripts(StandIn& service)
{
    auto memory = std::make_shared<SignInMemory>();
    const SampleData& data = service.sampleData();

    service.answer(u"/actcode/app/getpw.php"_s, [](const JournalEntry&) { return Reply{200, "ok"}; });

    service.answer(u"/actcode/apps/getDatabaseList.php"_s, [&data](const JournalEntry& request) {
        return databaseListReply(data, request, [&data](JsonWriter& out, const User& user) {
            // Own farms and the member's farms go into one tree under the user's name. With farms
            // of both kinds the first own farm is therefore listed twice in its array. The empty
            // kleurOf is harmless because it is not called without details.
            writeRights(out, user.rights);
            out.key(user.name.toLower());
            writeFarmTree(out, data, user.ownFarms + userMemberFarms(user), false, {});
        });
    });

    service.answer(u"/actcode/apps/getDatabaseList_new.php"_s, [&data, memory, &service](const JournalEntry& request) {
        // The same path serves a second kind of request: with "getnvm" set to 1 it goes to
        // fieldNamesReply, ahead of the sign-in done below.
        if (request.value(u"getnvm"_s) == u"1"_s)
            return fieldNamesReply(data, request);
        return databaseListReply(data, request, [&](JsonWriter& out, const User& user) {
            // Held while the whole body is written, because kleurOf reads the colours without
            // locking. A QMutex is not recursive, so kleurOf must not take it again.
            QMutexLocker lock(&memory->mutex);
            const bool mustAccept = user.mustAcceptConditions && !memory->accepted.contains(user.name.toLower());
            out.member("conditions", mustAccept ? "1" : "0");
            writeRights(out, user.rights);
            out.key("urls");
            out.beginObject();
            out.member(service.rootUrl().toStdString(), service.rootUrl());
            out.endObject();
            const auto kleurOf = [memory](const Farm& farm) {
                return memory->kleur.value(farmKey(farm.groepnaam, farm.plaasnaam), farm.kleur);
            };
            QList<FarmRef> own;
            for (const FarmRef& ref : user.ownFarms)
                if (!service.createdClients().isDeleted(ref.groepnaam, ref.plaasnaam))
                    own.append(ref);
            out.key("OWN");
            writeFarmTree(out, data, own, true, kleurOf, service.createdClients().databasesOf(user.name));
            out.key(user.name.toLower());
            writeFarmTree(out, data, userMemberFarms(user), true, kleurOf);
        });
    });

    service.answer(u"/actcode/apps/acceptconditions.php"_s, [&data, memory](const JournalEntry& request) {
        QString refusal;
        const User* user = signedIn(data, request.value(u"username"_s), request.value(u"password"_s), &refusal);
        // Good credentials without "accepted" = "true" also answer "sukses", but nothing is
        // remembered and the list script goes on sending "conditions" as 1.
        if (user && request.value(u"accepted"_s) == u"true"_s) {
            QMutexLocker lock(&memory->mutex);
            memory->accepted.insert(user->name.toLower());
        }
        return Reply{200, user ? "sukses" : refusal.toUtf8()};
    });

    service.answer(u"/actcode/apps/setNextColor.php"_s, [&data, memory](const JournalEntry& request) {
        static const QStringList order = {u"groen"_s, u"oranje"_s, u"rooi"_s, u"blou"_s, u"pink"_s, u"swart"_s};
        QString refusal;
        const User* user = signedIn(data, request.value(u"us"_s), request.value(u"pw"_s), &refusal);
        const Farm* farm = data.farm(request.value(u"groepnaam"_s), request.value(u"plaasnaam"_s));
        if (!user || !farm)
            return Reply{200, QByteArray()};
        // Reading the current colour and storing the next happen under one lock, so two requests
        // at once move the farm two steps.
        QMutexLocker lock(&memory->mutex);
        const QString key = farmKey(farm->groepnaam, farm->plaasnaam);
        const QString now = memory->kleur.value(key, farm->kleur).toLower();
        // indexOf gives -1 for a word outside the list, so such a farm goes to index 0, "groen".
        // "swart" is index 5, and (5 + 1) % 6 = 0 wraps round to "groen" as well.
        const QString next = order[(order.indexOf(now) + 1) % order.size()];
        memory->kleur.insert(key, next);
        return Reply{200, next.toUtf8()};
    });

    // The name is taken from the request without a sign-in; escaping makes characters such as <
    // show as text instead of markup.
    service.answer(u"/hydrovale/conditionsofsale.php"_s, [](const JournalEntry& request) {
        const QString user = request.value(u"username"_s).toHtmlEscaped();
        const QString page =
            u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Conditions of Sale</title></head><body>"
            u"<h1>Conditions of Sale</h1><p>For "_s +
            user +
            u".</p><ol><li>Recommendations are advice; the irrigator decides.</li>"
            u"<li>Probe data stays the property of the client.</li>"
            u"<li>Services are billed per season.</li></ol></body></html>"_s;
        return Reply{200, page.toUtf8()};
    });
}

} // namespace ovira::standin
