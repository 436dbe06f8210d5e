/*
 * Reads the replies to a sign-in and to a farm-list reload, and stores the farm list in the memory
 * database. Both readers first settle the status from "sukses" and return early unless it is
 * accepted, so rights and farms are filled only for an accepted reply. The farms come from two
 * trees of the same shape, the "OWN" member and the member named after the user. Storing is a
 * separate step that replaces both tables from the rows and addresses collected here.
 */
#include "core/signin/sign_in_replies.h"

#include "core/session/sign_in_state.h"
#include "core/store/memory_db.h"
#include "core/store/sqlite.h"

#include <QHash>
#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

bool granted(const JsonValue& reply, std::string_view name)
{
    // The type is checked as well as the raw text, and the comparison is exact: "True" or 1 grants
    // nothing.
    const JsonValue value = reply.exactMember(name);
    return (value.isString() || value.type() == JsonType::True) && value.raw() == "true";
}

// "sukses" decides; false when the reply is no object or lacks it.
bool readStatus(const JsonDocument& doc, ReplyStatus* status, QString* message)
{
    const JsonValue root = doc.root();
    const JsonValue sukses = root.exactMember("sukses");
    if (!doc.isValid() || !root.isObject() || !sukses.isValid()) {
        *status = ReplyStatus::Unreadable;
        return false;
    }
    // Anything but "true" counts as a refusal, and its text becomes the message to show.
    if (sukses.raw() != "true") {
        *status = ReplyStatus::Refused;
        *message = sukses.text();
        return false;
    }
    *status = ReplyStatus::Accepted;
    return true;
}

// Counts the farms of one client-database tree (object of arrays or objects); an empty array is an empty tree.
int countFarms(const JsonValue& tree)
{
    int count = 0;
    if (!tree.isObject())
        return 0;
    // Adds up the entries of each group without looking inside them: a group of two farms and an
    // empty one give 2. walkFarms counts only farms that are objects, so the two counts can differ
    // for the same tree.
    for (const JsonValue groep : tree)
        count += groep.size();
    return count;
}

void walkFarms(const JsonValue& tree, const QString& tipe, const QString& defaultKleur, const QString& serviceRoot,
               ClientListReply* out)
{
    if (!tree.isObject())
        return; // also the empty array the service sends for "nothing"
    // The first level holds the groups and the second their farms; the member names themselves are
    // the group and farm names.
    for (const JsonValue groep : tree) {
        if (!groep.isObject())
            continue;
        for (const JsonValue farm : groep) {
            if (!farm.isObject())
                continue; // a farm that cannot be read is skipped and not counted
            ++out->farmCount;
            // The defaults go in first, so that a member the farm lacks leaves them standing when
            // the calls to take follow.
            ClientRow row;
            row.groepnaam = groep.name();
            row.plaasnaam = farm.name();
            row.tipe = tipe;
            row.kleur = defaultKleur;
            row.server = serviceRoot;
            const auto take = [&farm](std::string_view name, QString* into) {
                const JsonValue v = farm.exactMember(name);
                // An object or array in place of a plain value is treated like a missing member.
                if (v.isValid() && !v.isObject() && !v.isArray())
                    *into = v.text();
            };
            take("kleur", &row.kleur);
            take("authvar", &row.authvar);
            take("authvarcomment", &row.authvarcomment);
            take("fieldcount", &row.fieldcount);
            take("servicearea", &row.servicearea);
            take("server", &row.server);
            out->rows.append(row);
        }
    }
}

} // namespace

void grantRights(SignInState& state, const Rights& rights)
{
    // All six are overwritten, so a right that is missing from the newest reply is withdrawn from
    // the state, not kept from an earlier one.
    state.bMayEditData = rights.mayEditData;
    state.bMaySeeAccounting = rights.maySeeAccounting;
    state.bMayCaptureStock = rights.mayCaptureStock;
    state.bMaySeeQuotes = rights.maySeeQuotes;
    state.bMaySeeReports = rights.maySeeReports;
    state.bMaySeeSensors = rights.maySeeSensors;
}

Rights readRights(const JsonValue& reply)
{
    Rights r;
    r.mayEditData = granted(reply, "OVIRA_mag_ek_data_edit");
    r.maySeeAccounting = granted(reply, "OVIRA_mag_ek_acc_sien");
    r.mayCaptureStock = granted(reply, "OVIRA_mag_ek_stockcapture");
    r.maySeeQuotes = granted(reply, "OVIRA_mag_ek_quote_sien");
    r.maySeeReports = granted(reply, "OVIRA_mag_ek_report_sien");
    r.maySeeSensors = granted(reply, "OVIRA_mag_ek_sensors_sien");
    return r;
}

JsonValue userMember(const JsonValue& reply, const QString& userName)
{
    // The bytes need a name of their own: the string_view below only points into them.
    const QByteArray exact = userName.toUtf8();
    const JsonValue found = reply.exactMember(std::string_view(exact.constData(), size_t(exact.size())));
    if (found.isValid() || !reply.isObject())
        return found;
    const QString wanted = userName.trimmed();
    // Without this check a blank user name would match a member whose name is blank.
    if (wanted.isEmpty())
        return {};
    // Typing " Jan " finds "jan" here. If several members differ only in case or blanks, the first
    // in the reply wins.
    for (const JsonValue child : reply) {
        if (child.name().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return child;
    }
    return {};
}

LoginReply readLoginReply(const QByteArray& body, const QString& userName)
{
    LoginReply reply;
    const JsonDocument doc = JsonDocument::parse(body);
    if (!readStatus(doc, &reply.status, &reply.message))
        return reply;
    const JsonValue root = doc.root();
    reply.rights = readRights(root);
    const JsonValue mine = userMember(root, userName);
    // The count stays unset when the user has no member, which callers can tell from a member with
    // 0 farms.
    if (mine.isValid())
        reply.clientCount = countFarms(mine);
    return reply;
}

ClientListReply readClientListReply(const QByteArray& body, const QString& userName, const QString& serviceRoot)
{
    ClientListReply reply;
    const JsonDocument doc = JsonDocument::parse(body);
    if (!readStatus(doc, &reply.status, &reply.message))
        return reply;
    const JsonValue root = doc.root();
    reply.mustAcceptConditions = root.exactMember("conditions").raw() == "1";
    reply.rights = readRights(root);
    for (const JsonValue url : root.exactMember("urls"))
        reply.urls.append({url.name(), url.text()});
    // OWN must be walked first: storeClientList keeps the first row of a farm, so one that appears
    // in both trees is stored as the user's own.
    walkFarms(root.exactMember("OWN"), u"OWN"_s, u"none"_s, serviceRoot, &reply);
    const JsonValue mine = userMember(root, userName);
    // A missing member is only flagged; the walk below then adds no rows and the reply stays
    // accepted.
    reply.userMemberMissing = !mine.isValid();
    walkFarms(mine, u"OTHER"_s, u"black"_s, serviceRoot, &reply);
    return reply;
}

// Works through tblURL and then tblClients, keeping in step the text of the statement at hand, so
// that the catch can name the one that failed. A new statement needs its step set before it runs,
// or the report names the one before it.
bool storeClientList(MemoryDatabase& db, const ClientListReply& reply)
{
    // Both tables in one transaction: a failure part-way rolls both back.
    QString step = u"begin"_s;
    // Outside the try, so that the failure is reported before the rollback.
    std::optional<sql::Transaction> transaction;
    try {
        if (!db.isConnected() && !db.connect())
            throw sql::Error("not connected");
        sql::Database& connection = db.database();
        transaction.emplace(connection);
        step = u"DELETE FROM tblURL"_s;
        connection.execute("DELETE FROM tblURL");
        step = u"insert into tblURL (OriginalURL, ActualURL) values (?, ?)"_s;
        sql::Statement url = connection.prepare(step.toStdString());
        for (const auto& [original, actual] : reply.urls) {
            url.bindAll({original, actual}).exec();
            // A statement has to be reset before it can be bound and run for the next row.
            url.reset();
        }

        step = u"DELETE FROM tblClients"_s;
        connection.execute("DELETE FROM tblClients");
        step = u"insert into tblClients (groepnaam, plaasnaam, tipe, kleur, authvar, server, fieldcount, "
               u"authvarcomment, servicearea) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        sql::Statement client = connection.prepare(step.toStdString());
        QSet<QString> seen;
        for (const ClientRow& r : reply.rows) {
            // The null character keeps the two names apart: without it "ab" with "c" and "a" with
            // "bc" would give the same key and one farm would be dropped.
            const QString key = r.groepnaam + QChar(0) + r.plaasnaam;
            if (seen.contains(key))
                continue;
            seen.insert(key);
            client
                .bindAll({r.groepnaam, r.plaasnaam, r.tipe, r.kleur, r.authvar, r.server, r.fieldcount,
                          r.authvarcomment, r.servicearea})
                .exec();
            client.reset();
        }
        step = u"commit"_s;
        transaction->commit();
        return true;
    } catch (const sql::Error&) {
        // reportFailure reads the connection's last error, so it has to run while the transaction
        // is still open; the rollback follows when the function returns.
        db.reportFailure(step);
        return false;
    }
}

quint32 farmListColour(const QString& kleur, bool own)
{
    static const QHash<QString, quint32> colours = {
        {u"groen"_s, 0xFF008000}, {u"oranje"_s, 0xFFFFA500}, {u"rooi"_s, 0xFFFF0000},
        {u"blou"_s, 0xFF0000FF},  {u"pink"_s, 0xFFFF00FF},   {u"swart"_s, 0xFF000000},
    };
    // Values are 0xAARRGGBB, here fully opaque. The keys are lower case, so the word is lowered
    // before the lookup.
    return colours.value(kleur.toLower(), own ? 0xFF800000 : 0xFF000000);
}

quint32 steppedFarmColour(const QString& kleur)
{
    return farmListColour(kleur, false);
}

} // namespace ovira
