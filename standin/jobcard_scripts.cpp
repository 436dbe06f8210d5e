/*
 * Answers the job-card requests from an in-memory store that is filled with sample cards when the
 * script is registered. A signed-in request goes to jobCards, which holds the store's mutex for
 * the whole call and picks a branch by the lower-cased action. Listing, searching and loading
 * write JSON, while the other actions mostly change the store and answer with a plain word.
 * Changes last as long as the handler keeps the store, so a card must be created before items,
 * parcels or status steps can be sent for it.
 */
#include "standin/jobcard_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"

#include <QDate>
#include <QMutex>

#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// One unit on a card. "newjobdetail" fills it by position, so reordering these fields would
// silently put values in the wrong member.
struct Item {
    int id = 0;
    QString groepnaam, plaasnaam, description, serialnumber, problem, quotecomment, solution, returncomment,
        customerinvoice;
};

// Sizes are in cm and the weight in kg, as detail() prints them. The order matters here too, since
// both places that create a parcel use positional braces.
struct Parcel {
    int id = 0;
    double w = 0, h = 0, l = 0, weight = 0;
};

// The number is also the card's key in JobCardStore::cards. tsCompleted stays empty until the card
// is closed.
struct Card {
    QString number, agent, tsCreated, tsCompleted, collectfrom, collectto, deliverfrom, status, comment;
    std::vector<Item> items;
    std::vector<Parcel> parcels;
};

// The seeding picks from this with i % 9 and uses the same index as the repair stage, so adding or
// moving an entry means changing the 9s and the stage limits there.
const char* const kStatuses[] = {"new",    "OPENED", "Agent Submitted", "Feedback received", "Feedback from agent",
                                 "closed", "CLOSED", "",                "On hold"};

// A stage moves a card only from the status directly before it, compared without case; otherwise
// the status comes back unchanged. Stage 2 turns "Agent Submitted" into "Feedback received", but
// leaves "new" as "new". "On hold", the empty status and both spellings of closed have no way on.
QString nextStatus(const QString& status, int stage)
{
    const QString s = status.toLower();
    if (stage == 1 && (s == u"new"_s || s == u"opened"_s))
        return u"Agent Submitted"_s;
    if (stage == 2 && s == u"agent submitted"_s)
        return u"Feedback received"_s;
    if (stage == 3 && s == u"feedback received"_s)
        return u"Feedback from agent"_s;
    if (stage == 4 && s == u"feedback from agent"_s)
        return u"closed"_s;
    return status;
}

// Sample cards alternate between these two, and each agent's address list ends with both.
const QString kDeliveries[] = {u"Head office, 1 Canal Street, Kloofhaven"_s, u"Repairs desk, 3 Mill Lane, Kloofhaven"_s};

// The fields of an item a card's reply and a search hit share, in the order both send them.
void writeItemDetails(JsonWriter& json, const Item& i)
{
    // JsonWriter keeps the order of the calls, so moving or adding a line here changes the loaded
    // card and the search hits alike.
    json.member("groepnaam", i.groepnaam);
    json.member("plaasnaam", i.plaasnaam);
    json.member("description", i.description);
    json.member("serialnumber", i.serialnumber);
    json.member("problem", i.problem);
    json.member("quotecomment", i.quotecomment);
    json.member("solution", i.solution);
}

// Every number in order must also be a key of cards, because the readers use at(), which throws on
// a missing key. The functions that take a store don't lock; jobCards does it for them.
struct JobCardStore {
    QMutex mutex;
    std::map<QString, Card> cards; // by number
    // The order in which cards are listed, kept apart from the map because the map sorts by number
    // while new cards go to the front.
    std::vector<QString> order;
    std::map<QString, QStringList> pickups; // by agent, lower case
    int nextCard = kFirstJobCard;
    // Items and parcels draw from one counter, so an id is never used for both.
    int nextId = 1;

    // Everything is derived from the index i, so each start gives the same cards: i = 0 to 299
    // (numbers 5001 to 5300) belong to "demo", i = 300 to 304 (5301 to 5305) to "agent1". The
    // first card created by a request is then 5306.
    JobCardStore()
    {
        pickups[u"demo"_s] = {u"Demo Office, 12 Main Road, Worcester"_s};
        pickups[u"agent1"_s] = {u"Agent One, 4 Vine Street, Paarl"_s, u"Agent One store, 9 Dam Road, Wellington"_s};
        const QDate first(2025, 6, 2);
        for (int i = 0; i < kListedJobCards + 5; ++i) {
            Card c;
            c.number = QString::number(nextCard++);
            c.agent = i < kListedJobCards ? u"demo"_s : u"agent1"_s;
            c.tsCreated = first.addDays(i).toString(u"yyyy/MM/dd"_s) + u" 09:30:00"_s;
            c.status = QString::fromLatin1(kStatuses[i % 9]);
            // Compared without case so that "closed" and "CLOSED" both get a completion time, 20
            // days after creation.
            if (c.status.compare(u"closed"_s, Qt::CaseInsensitive) == 0)
                c.tsCompleted = first.addDays(i + 20).toString(u"yyyy/MM/dd"_s) + u" 15:00:00"_s;
            // Needs the pickups filled before the loop, as constFirst() must not be called on an
            // empty list.
            c.collectfrom = pickups[c.agent].constFirst();
            c.collectto = kDeliveries[i % 2];
            c.deliverfrom = i % 3 == 0 ? u"Courier depot "_s + QString::number(i % 7) : QString();
            c.comment = i % 2 ? u"Please check the cable too"_s : QString();
            const int stage = i % 9;
            // Odd cards get two units, even ones a single unit.
            for (int u = 0; u < 1 + i % 2; ++u) {
                Item item;
                item.id = nextId++;
                item.groepnaam = u"Groep A"_s;
                item.plaasnaam = u"Farm "_s + QString::number(i);
                item.description = u == 0 ? u"Soil probe"_s : u"DFM Repeater"_s;
                // i * 2 + u keeps the digits unique over all cards: i = 3 gives AC100006 and
                // GE100007.
                item.serialnumber = (u == 0 ? u"AC"_s : u"GE"_s) + QString::number(100000 + i * 2 + u);
                item.problem = u"0 readings"_s;
                // The first unit of a card waiting for its quote has none yet; later stages have what they need.
                if (stage >= 3 || (stage == 2 && u > 0))
                    item.quotecomment = u"R 450 new board"_s;
                // The same gap one stage later: at stage 3 the first unit still has no solution,
                // from stage 4 on every unit has one.
                if (stage >= 4 || (stage == 3 && u > 0))
                    item.solution = u"Repair"_s;
                // Covers "closed", "CLOSED", the empty status and "On hold", the last four entries
                // of kStatuses.
                if (stage >= 5) {
                    item.returncomment = u"Returned by courier"_s;
                    item.customerinvoice = u"INV"_s + QString::number(i);
                }
                c.items.push_back(item);
            }
            // The volumetric weight is 30 * 20 * 10 / 5000 = 1.2 kg, so 5.0 kg is billed by actual
            // weight and 0.5 kg by volume; the sample holds both cases.
            c.parcels.push_back({nextId++, 30, 20, 10, i % 2 ? 5.0 : 0.5});
            order.push_back(c.number);
            cards.emplace(c.number, c);
        }
    }

    // Items and parcels are objects keyed by id, not arrays, and come out as {} when the card has
    // none. The caller must hold the mutex while the card is read.
    QByteArray detail(const Card& c) const
    {
        JsonWriter json;
        json.beginObject();
        if (c.number != QString::fromLatin1(kJobCardWithoutHeader)) {
            json.key("header");
            json.beginObject();
            json.member("Status", c.status);
            // The creation time goes out under two names, this one and "tsCreated".
            json.member("created", c.tsCreated);
            json.member("tsCreated", c.tsCreated);
            json.member("user", c.agent);
            json.member("collectfrom", c.collectfrom);
            json.member("collectto", c.collectto);
            json.member("comment", c.comment);
            json.member("comment2", QString());
            // Goes by the card number, not its status: 5004 = 9 * 556 gives "0", 5005 gives "1".
            json.member("allow_jobcard_submit", c.number.toInt() % 9 == 0 ? "0" : "1");
            json.endObject();
        }
        json.key("items");
        json.beginObject();
        for (const Item& i : c.items) {
            json.key(QString::number(i.id));
            json.beginObject();
            json.member("id", QString::number(i.id));
            writeItemDetails(json, i);
            json.member("returncomment", i.returncomment);
            json.member("customerinvoice", i.customerinvoice);
            json.endObject();
        }
        json.endObject();
        json.key("parcels");
        json.beginObject();
        int count = 0;
        for (const Parcel& p : c.parcels) {
            // Cubic centimetres divided by 5000 give kilograms.
            const double volumetric = p.w * p.h * p.l / 5000.0;
            json.key(QString::number(p.id));
            json.beginObject();
            json.member("id", QString::number(p.id));
            // The position on the card counted from 1, so it closes up after a parcel is deleted,
            // while the id stays.
            json.member("parcelcnt", QString::number(++count));
            json.member("sizedisplay", QStringLiteral("%1 x %2 x %3 cm").arg(p.w).arg(p.h).arg(p.l));
            json.member("volumeactual", QString::number(p.weight) + u" kg"_s);
            json.member("volumetric", QString::number(volumetric, 'f', 2) + u" kg"_s);
            // A tie counts as actual weight, which also covers a parcel whose sizes and weight are
            // all 0.
            json.member("billactual", p.weight >= volumetric ? "1" : "0");
            json.member("weight", QString::number(p.weight));
            json.endObject();
        }
        json.endObject();
        json.endObject();
        return json.take();
    }
};

// Writes key and object, so the caller must have an object open. The search leaves out the
// completion time and the sender's address by passing full = false.
void writeCard(JsonWriter& json, const Card& c, bool full)
{
    json.key(c.number);
    json.beginObject();
    json.member("jobcard", c.number);
    json.member("tsCreated", c.tsCreated);
    if (full)
        json.member("tsCompleted", c.tsCompleted);
    json.member("collectfrom", c.collectfrom);
    json.member("collectto", c.collectto);
    if (full)
        json.member("deliverfrom", c.deliverfrom);
    json.member("status", c.status);
    json.endObject();
}

// Reads the store for one agent, and may add to it: pickups[agent] creates an empty list for an
// agent without addresses, which is why the store isn't const.
Reply listReply(JobCardStore& store, const User& user, const JournalEntry& request)
{
    const bool headOffice = user.rights.captureStock;
    const QString asked = request.value(u"foruser"_s);
    // "foruser" counts only for a user with the stock-capture right and is ignored for others;
    // without it the user's own name is taken. Lower case matches the keys of pickups.
    const QString agent = (headOffice && !asked.isEmpty() ? asked : user.name).toLower();
    JsonWriter json;
    // Saves repeated regrowing of the buffer while a few hundred cards are appended.
    json.reserve(128 * 1024);
    json.beginObject();
    json.key("addresses");
    json.beginObject();
    int key = 0;
    for (const QString& disp : store.pickups[agent]) {
        json.key(QString::number(++key));
        json.beginObject();
        json.member("disp", disp);
        json.member("user", agent);
        json.endObject();
    }
    // The key runs on from the pickup addresses: "agent1" has 1 and 2 there at the start, so these
    // become 3 and 4.
    for (const QString& disp : kDeliveries) {
        json.key(QString::number(++key));
        json.beginObject();
        json.member("disp", disp);
        json.member("user", "DEFAULT");
        json.endObject();
    }
    json.endObject();
    json.key("users");
    json.beginObject();
    const QStringList agents = headOffice ? QStringList{u"demo"_s, u"agent1"_s} : QStringList{user.name};
    // These keys start at "0", unlike the addresses, which start at "1".
    for (int i = 0; i < agents.size(); ++i)
        json.member(std::to_string(i), agents.at(i));
    json.endObject();
    json.key("jobcards");
    json.beginObject();
    for (const QString& number : store.order) {
        const Card& c = store.cards.at(number);
        if (c.agent.toLower() == agent)
            writeCard(json, c, true);
    }
    json.endObject();
    json.endObject();
    return jsonReply(json.take());
}

// Looks through the cards of all agents, without regard to case. An empty search text is contained
// in every string, so it returns every card and every unit.
Reply searchReply(const JobCardStore& store, const QString& search)
{
    // Comes with status 200, so the client meets a body that isn't JSON behind a successful reply.
    if (search == u"garbage"_s)
        return Reply{200, "<html><body>Fatal error</body></html>"};
    JsonWriter json;
    json.beginObject();
    json.key("header");
    json.beginObject();
    for (const QString& number : store.order)
        if (number.contains(search, Qt::CaseInsensitive))
            writeCard(json, store.cards.at(number), false);
    json.endObject();
    json.key("detail");
    json.beginObject();
    for (const QString& number : store.order) {
        const Card& c = store.cards.at(number);
        for (const Item& i : c.items) {
            if (!i.serialnumber.contains(search, Qt::CaseInsensitive) && !i.description.contains(search, Qt::CaseInsensitive))
                continue;
            // Keyed by the unit's id, since two units of one card can both match and the card
            // number would then appear twice as a key.
            json.key(QString::number(i.id));
            json.beginObject();
            json.member("jobcard", c.number);
            // Keeps the date only: "2025/06/02 09:30:00" becomes "2025/06/02".
            json.member("tsCreated", c.tsCreated.left(10));
            writeItemDetails(json, i);
            json.member("status", c.status);
            json.member("returncomment", i.returncomment);
            json.member("customerinvoice", i.customerinvoice);
            json.endObject();
        }
    }
    json.endObject();
    json.endObject();
    return jsonReply(json.take());
}

// Actions that need no existing card come first; then the card is looked up once for all the rest.
// An unknown action therefore gets "failed" if its card isn't found and "unknown action" if it is.
Reply jobCards(JobCardStore& store, const User& user, const JournalEntry& request)
{
    const QString action = request.value(u"action"_s).toLower();
    // Held until the reply is built, since the branches below work on references into the store.
    QMutexLocker lock(&store.mutex);
    if (action == u"listjobcards"_s)
        return listReply(store, user, request);
    if (action == u"jobsearch"_s)
        return searchReply(store, request.value(u"search"_s));
    if (action == u"newjcaddress"_s) {
        // Name and contact go in even when empty, address lines only when filled: "Shed",
        // "Office", "4 Vine Street" and "Paarl" give "Shed, Office, 4 Vine Street, Paarl".
        QStringList lines{request.value(u"addressname"_s), request.value(u"addresscontact"_s)};
        for (int i = 1; i <= 5; ++i)
            if (const QString line = request.value(u"address"_s + QString::number(i)); !line.isEmpty())
                lines << line;
        // Lower case, because listReply looks the agent up that way.
        store.pickups[user.name.toLower()].append(lines.join(u", "_s));
        return plainTextReply(u"sukses"_s);
    }
    if (action == u"newjobcard"_s) {
        Card c;
        c.number = QString::number(store.nextCard++);
        c.agent = user.name;
        c.tsCreated = QDate::currentDate().toString(u"yyyy/MM/dd"_s) + u" 08:00:00"_s;
        c.collectfrom = request.value(u"collectfrom"_s);
        c.collectto = request.value(u"collectto"_s);
        c.status = u"new"_s;
        // At the front, so the newest card is listed first.
        store.order.insert(store.order.begin(), c.number);
        store.cards.emplace(c.number, c);
        // The reply is the bare number, which later actions must send as "jobcard" to reach this
        // card.
        return plainTextReply(c.number);
    }
    const auto found = store.cards.find(request.value(u"jobcard"_s));
    if (found == store.cards.end())
        return plainTextReply(u"failed"_s);
    // A reference, so that the edits below reach the stored card and not a copy.
    Card& c = found->second;
    if (action == u"loadjobcard"_s)
        return jsonReply(store.detail(c));
    if (action == u"newjobdetail"_s) {
        // "clientname" lands in plaasnaam. Quote, solution, return comment and invoice start empty
        // and are filled by "updateitemdetails".
        c.items.push_back({store.nextId++, request.value(u"groepnaam"_s), request.value(u"clientname"_s),
                           request.value(u"description"_s), request.value(u"serialnumber"_s),
                           request.value(u"problem"_s), {}, {}, {}, {}});
        return plainTextReply(u"sukses"_s);
    }
    if (action == u"newparcel"_s) {
        c.parcels.push_back({store.nextId++, request.value(u"sizew"_s).toDouble(), request.value(u"sizeh"_s).toDouble(),
                             request.value(u"sizel"_s).toDouble(), request.value(u"weight"_s).toDouble()});
        return plainTextReply(u"sukses"_s);
    }
    if (action == u"deleteparcel"_s) {
        const int id = request.value(u"parcelid"_s).toInt();
        // Any other "itemtype" means a parcel. An id that isn't on this card removes nothing and
        // still gets "sukses".
        if (request.value(u"itemtype"_s) == u"item"_s)
            std::erase_if(c.items, [id](const Item& i) { return i.id == id; });
        else
            std::erase_if(c.parcels, [id](const Parcel& p) { return p.id == id; });
        return plainTextReply(u"sukses"_s);
    }
    if (action == u"savejccomment"_s) {
        c.comment = request.value(u"comment"_s);
        return plainTextReply(u"sukses"_s);
    }
    if (action == u"updateitemdetails"_s) {
        const QString value = request.value(u"waarde"_s);
        // Tested before the field and the unit, so this value is refused whatever else the request
        // holds.
        if (value == QString::fromLatin1(kRefusedJobCardValue))
            return plainTextReply(u"failed"_s);
        const QString field = request.value(u"veld"_s);
        for (Item& i : c.items) {
            if (QString::number(i.id) != request.value(u"jobcardid"_s))
                continue;
            // Only these four fields can be changed; any other name leaves the pointer null and
            // the request fails.
            QString* target = field == u"quotecomment"_s      ? &i.quotecomment
                              : field == u"solution"_s        ? &i.solution
                              : field == u"returncomment"_s   ? &i.returncomment
                              : field == u"customerinvoice"_s ? &i.customerinvoice
                                                              : nullptr;
            if (!target)
                return plainTextReply(u"failed"_s);
            *target = value;
            return plainTextReply(u"sukses"_s);
        }
        return plainTextReply(u"failed"_s);
    }
    if (action.startsWith(u"submitjobcard"_s)) {
        // "submitjobcard" has 13 characters, so "submitjobcard2" leaves "2". Without a digit the
        // stage is 0, which no step of nextStatus accepts.
        const int stage = action.mid(13).toInt();
        // The comment is replaced even if the status then doesn't move.
        if (stage == 1)
            c.comment = request.value(u"comment"_s);
        c.status = nextStatus(c.status, stage);
        // The test for empty keeps the first completion time when a closed card is submitted
        // again.
        if (c.status == u"closed"_s && c.tsCompleted.isEmpty())
            c.tsCompleted = QDate::currentDate().toString(u"yyyy/MM/dd"_s) + u" 16:00:00"_s;
        return plainTextReply(u"sukses"_s);
    }
    return plainTextReply(u"unknown action"_s);
}

} // namespace

// The handler shares ownership of the store, so the cards live as long as the handler does. The
// sample data is only pointed to and must outlive it.
void registerJobCardScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    auto store = std::make_shared<JobCardStore>();
    service.answer(u"/actcode/apps/jobcards.php"_s, [data, store](const JournalEntry& request) {
        const User* user = signedInUser(*data, request);
        return user ? jobCards(*store, *user, request) : deniedReply();
    });
}

} // namespace ovira::standin
