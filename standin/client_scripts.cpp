/*
 * Answers the scripts that list regions, create or delete client databases and add fields. Every
 * handler first passes the request through editor, which gives the user or null, and a null ends
 * in the denied reply. Names are then checked against the fixed sample data and against
 * CreatedClients, the shared record of what earlier requests made or deleted. Handlers may run at
 * the same time, so each CreatedClients method takes the mutex itself and must not call another
 * one while holding it.
 */
#include "standin/client_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"

#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// Lower-casing the whole key makes names that differ only in case one field: "Noord", "Berg",
// "Blok 1" gives "noord - berg - blok 1". addField and hasField must both build their key here, or
// lookups would miss.
QString fieldKey(const QString& groepnaam, const QString& plaasnaam, const QString& land)
{
    return (groepnaam + u" - "_s + plaasnaam + u" - "_s + land).toLower();
}

// The user the credentials name when that user may create databases and fields.
const User* editor(const SampleData& data, const JournalEntry& request)
{
    // The name is trimmed but the password is compared exactly, so a stray blank in the password
    // is a refusal. Null does not tell the caller which of the conditions failed.
    const User* user = data.user(request.value(u"username"_s).trimmed());
    if (!user || user->password != request.value(u"password"_s) || !user->refusal.isEmpty() ||
        !user->rights.editData)
        return nullptr;
    return user;
}

bool userSeesFarm(const User& user, const QString& groepnaam, const QString& plaasnaam)
{
    // The comparison is exact, case included, unlike the lookups in CreatedClients. The braced
    // list copies both lists, which is cheap because Qt shares their data until one is changed.
    for (const QList<FarmRef>& refs : {user.ownFarms, user.otherFarms})
        for (const FarmRef& ref : refs)
            if (ref.groepnaam == groepnaam && ref.plaasnaam == plaasnaam)
                return true;
    return false;
}

} // namespace

bool CreatedClients::addDatabase(const QString& user, const Farm& farm)
{
    QMutexLocker lock(&m_mutex);
    // The search and the append share one lock, so two requests for the same name cannot both
    // succeed. The user is not compared: a name taken by one user is taken for everyone.
    for (const auto& made : std::as_const(m_databases))
        if (made.second.groepnaam.compare(farm.groepnaam, Qt::CaseInsensitive) == 0)
            return false;
    // The user name is stored in lower case because databasesOf lower-cases its argument before
    // comparing.
    m_databases.append({user.toLower(), farm});
    return true;
}

bool CreatedClients::hasDatabase(const QString& groepnaam) const
{
    QMutexLocker lock(&m_mutex);
    for (const auto& made : m_databases)
        if (made.second.groepnaam.compare(groepnaam, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void CreatedClients::deleteFarm(const QString& groepnaam, const QString& plaasnaam)
{
    QMutexLocker lock(&m_mutex);
    // isDeleted builds the same key, so the two must change together. Deleting a farm twice leaves
    // one entry.
    m_deleted.insert((groepnaam + u" - "_s + plaasnaam).toLower());
}

bool CreatedClients::isDeleted(const QString& groepnaam, const QString& plaasnaam) const
{
    QMutexLocker lock(&m_mutex);
    return m_deleted.contains((groepnaam + u" - "_s + plaasnaam).toLower());
}

// The farms are copied out under the lock, so the caller can use the result after the lock is
// gone.
QList<Farm> CreatedClients::databasesOf(const QString& user) const
{
    QMutexLocker lock(&m_mutex);
    QList<Farm> farms;
    for (const auto& made : m_databases)
        if (made.first == user.toLower())
            farms.append(made.second);
    return farms;
}

bool CreatedClients::addField(const QString& groepnaam, const QString& plaasnaam, const QString& land)
{
    QMutexLocker lock(&m_mutex);
    const QString key = fieldKey(groepnaam, plaasnaam, land);
    // Only fields made through this class are known here; the caller has to look in the sample
    // data itself.
    if (m_fields.contains(key))
        return false;
    m_fields.insert(key);
    return true;
}

bool CreatedClients::hasField(const QString& groepnaam, const QString& plaasnaam, const QString& land) const
{
    QMutexLocker lock(&m_mutex);
    return m_fields.contains(fieldKey(groepnaam, plaasnaam, land));
}

QStringList clientRegions(const SampleData& data)
{
    QStringList regions;
    // The linear search keeps the order, which a QSet would lose: areas A, B, empty, A give A, B.
    for (const Farm& farm : data.farms)
        if (!farm.serviceArea.isEmpty() && !regions.contains(farm.serviceArea))
            regions.append(farm.serviceArea);
    return regions;
}

void registerClientScripts(StandIn& service)
{
    // The handlers keep these two by reference, so the service must keep both objects alive for as
    // long as a handler can run.
    const SampleData& data = service.sampleData();
    CreatedClients& created = service.createdClients();

    service.answer(u"/actcode/apps/getClients.php"_s, [&data](const JournalEntry& request) {
        if (!editor(data, request))
            return deniedReply();
        JsonWriter out;
        out.beginObject();
        out.key("region");
        out.beginArray();
        for (const QString& region : clientRegions(data))
            out.string(region);
        out.endArray();
        out.endObject();
        return jsonReply(out.take());
    });

    service.answer(u"/actcode/apps/addClient.php"_s, [&data, &created](const JournalEntry& request) {
        const User* user = editor(data, request);
        if (!user)
            return deniedReply();
        // Deleting a client database: only one of the user's own.
        if (request.value(u"deleteThisclient"_s) == u"1"_s) {
            // Only ownFarms is searched, so a farm the user merely sees through otherFarms ends in
            // the refusal text. Both outcomes have status 200; the client has to read the body.
            for (const FarmRef& own : user->ownFarms)
                if (own.groepnaam == request.value(u"groepnaam"_s) && own.plaasnaam == request.value(u"plaasnaam"_s)) {
                    created.deleteFarm(own.groepnaam, own.plaasnaam);
                    return Reply{200, "sukses"};
                }
            return Reply{200, "You can only delete your own clients"};
        }
        const QString dbname = request.value(u"dbname"_s).trimmed();
        for (const char* required : {"postal", "area", "contactperson", "contactelephone", "contactemail", "region"})
            if (request.value(QString::fromLatin1(required)).trimmed().isEmpty())
                return Reply{200, "Missing details"};
        if (dbname.isEmpty())
            return Reply{200, "Missing details"};
        Farm farm;
        farm.groepnaam = dbname;
        const QString client = request.value(u"client_name"_s).trimmed();
        farm.plaasnaam = client.isEmpty() ? dbname : client;
        farm.kleur = u"none"_s;
        farm.serviceArea = request.value(u"region"_s);
        // The sample is looked at first, and the short circuit matters: addDatabase also stores
        // the farm, so it must run only when the sample lacks the name.
        const bool known = data.groepname.contains(dbname, Qt::CaseInsensitive);
        if (known || !created.addDatabase(user->name, farm))
            return Reply{200, "Database already exists"};
        return Reply{200, "sukses"};
    });

    service.answer(u"/actcode/apps/addfield.php"_s, [&data, &created](const JournalEntry& request) {
        const User* user = editor(data, request);
        const QString groep = request.value(u"groepnaam"_s);
        const QString plaas = request.value(u"plaasnaam"_s);
        if (!user || !userSeesFarm(*user, groep, plaas))
            return deniedReply();
        const QString land = request.value(u"land"_s);
        // Trimming serves only the test for blank input; the field name goes on to the lookups as
        // it was sent.
        if (land.trimmed().isEmpty() || request.value(u"probe"_s).trimmed().isEmpty())
            return Reply{200, "Missing details"};
        // As with databases, addField is reached only when the sample has no such field, because a
        // successful call records it.
        if (data.field(groep, plaas, land) || !created.addField(groep, plaas, land))
            return Reply{200, "Field already exists"};
        // This comes after addField, so such a field is recorded too, and asking for it again
        // gives "Field already exists".
        if (land.startsWith(u"Legacy"_s))
            return Reply{200, "sukses "};
        return Reply{200, "sukses"};
    });
}

} // namespace ovira::standin
