/*
 * Answers three accounts addresses from sample data held in memory. registerAccountsScripts builds
 * one AccountsState out of the service's seed and farms, and its three handlers share it, so a
 * change made by one request shows in the lists of the next. A handler checks the credentials
 * first, then locks the state and keeps the lock until its reply is built; the reply functions
 * rely on that. Lists and customer details go out as JSON, changes are answered with a bare word.
 */
#include "standin/accounts_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// Holds its values as the text writeChange sends, dates and colours included, so a malformed
// sample value needs no special case.
struct Change {
    QString ts, user, groep, plaas, landOud, landNuut, probeOud, probeNuut, plantOud, plantNuut, oesOud, oesNuut,
        reason, comment;
    QString bgcolor; // written as is; null: left out
    QString id;
};

// The id is both the key of the row in "ToInvoice" and what updateReply looks for; invoicedate is
// a month as "yyyy/MM", which listReply compares as text.
struct Probe {
    QString consultant, groep, plaas, land, probeno, perm, plant, oes, installed, invoicedate, comment, id;
};

// The active flag stays raw text, because the samples include an empty value and a phrase beside
// "0" and "1".
struct Customer {
    QString name;
    QString active;
    QStringList statusRows; // "Status n" members, in order
};

// The mutex guards the members below it. customerIndex maps a name to a position in customers, so
// that vector must not be reordered or shortened once the index is filled.
struct AccountsState {
    std::mutex mutex;
    std::vector<Change> pending;
    std::vector<Change> completed;
    std::vector<Probe> probes;
    QStringList months;
    QStringList consultants;
    std::vector<Customer> customers;
    QHash<QString, int> customerIndex;
};

// Quotes, a line break, a semicolon, leading "=", "-" and "@" and an empty text try out whatever
// displays or exports a comment. Rows take them in turn: row 2 gets the formula, row 8 starts
// again with "Paid, thanks".
const char* const kCommentsAwkward[] = {
    "Paid, thanks",       "Said \"next month\"", "=SUM(A1:A2)", "-5% discount", "two\nlines",
    "Ligging: Worcester", "@agent; check",       "",
};

// Builds the same state for the same seed and farms. It needs at least one farm, since farmAt
// takes a remainder by their number.
std::shared_ptr<AccountsState> makeState(const SampleData& data)
{
    auto state = std::make_shared<AccountsState>();
    // The XOR gives these samples a random sequence of their own, apart from others started with
    // the plain seed.
    SplitMix64 random(data.seed ^ 0xACC0u);
    // Newest first: index 0 is "2026/12" and index 11 is "2026/01".
    for (int m = 0; m < 12; ++m)
        state->months << QDate(2026, 12, 1).addMonths(-m).toString(u"yyyy/MM"_s);
    state->consultants = {u"demo"_s, u"Anna Botha"_s, u"Jan de Wet"_s, u"Pieter \"PJ\" Smit"_s};

    const auto farmAt = [&data](int i) -> const Farm& { return data.farms[i % data.farms.size()]; };
    const QString reasons[] = {u"Field renamed"_s, u"Probe moved"_s, u"Season dates changed"_s};
    // Changes 0 to 2 become pending and 3 to 5 completed, with ids "P1" to "P6". The refused id
    // "P3" is therefore a change that really is pending.
    for (int i = 0; i < 6; ++i) {
        const Farm& farm = farmAt(i);
        Change c;
        // The loop number supplies the last digit of the minute, so i = 4 gives "2026/11/06
        // 09:14:00"; ten or more changes would break the format.
        c.ts = QDate(2026, 11, 2 + i).toString(u"yyyy/MM/dd"_s) + u" 09:1"_s + QString::number(i) + u":00"_s;
        c.user = i % 2 ? u"anna"_s : u"jan"_s;
        c.groep = farm.groepnaam;
        c.plaas = farm.plaasnaam;
        c.landOud = u"Block "_s + QString::number(i + 1);
        c.landNuut = u"Block "_s + QString::number(i + 1) + u"A"_s;
        c.probeOud = u"P"_s + QString::number(41000 + i);
        // Change 1 keeps its probe number, a sample in which old and new are equal.
        c.probeNuut = i == 1 ? c.probeOud : u"P"_s + QString::number(42000 + i);
        c.plantOud = u"2025/09/01"_s;
        c.plantNuut = u"2026/09/0"_s + QString::number(1 + i % 9);
        // Change 2 has no old date here, so a reader meets an empty old value beside a filled new
        // one.
        c.oesOud = i == 2 ? QString() : u"2026/03/01"_s;
        c.oesNuut = u"2027/03/01"_s;
        c.reason = reasons[i % 3];
        c.id = u"P"_s + QString::number(i + 1);
        if (i < 3) {
            // A good colour, a missing one and one that is no number.
            c.bgcolor = i == 0 ? u"4294944000"_s : i == 2 ? u"oranje"_s : QString();
            state->pending.push_back(c);
        } else {
            c.comment = u"Ref INV"_s + QString::number(700 + i);
            // A negative number, one above 2147483647 and a zero: a reader has to cope with
            // colours sent as signed or as unsigned 32-bit values.
            c.bgcolor = i == 3 ? u"-16744448"_s : i == 4 ? u"4278190335"_s : u"0"_s;
            state->completed.push_back(c);
        }
    }

    for (int i = 0; i < accounts::kInvoiceRows; ++i) {
        const Farm& farm = farmAt(i);
        Probe p;
        // Consultants take turns, so with 2000 rows and four names each gets 500; row 13 goes to
        // 13 % 4 = 1, "Anna Botha".
        p.consultant = state->consultants[i % state->consultants.size()];
        p.groep = farm.groepnaam;
        p.plaas = farm.plaasnaam;
        // A farm without fields gets a fixed name, which also avoids a remainder by zero.
        p.land = farm.fields.isEmpty() ? u"Field"_s : farm.fields[i % farm.fields.size()].land;
        p.probeno = u"P"_s + QString::number(50000 + i);
        // The random draws depend on their order: adding, dropping or swapping one changes the
        // values that follow it, in later rows too.
        p.perm = random.chance(0.6) ? u"P"_s : u"S"_s;
        p.plant = QDate(2024, 1, 1).addDays(random.between(0, 600)).toString(u"yyyy/MM/dd"_s);
        p.oes = QDate(2026, 1, 1).addDays(random.between(0, 300)).toString(u"yyyy/MM/dd"_s);
        p.installed = QDate(2023, 6, 1).addDays(random.between(0, 700)).toString(u"yyyy/MM/dd"_s);
        // Index 0 is not drawn, so at the start no probe carries the newest month, "2026/12".
        p.invoicedate = state->months[random.between(1, 11)];
        p.comment = QString::fromUtf8(kCommentsAwkward[i % std::size(kCommentsAwkward)]);
        // Padding to four digits turns row 13 into "INV-0013", the id whose updates are refused.
        p.id = u"INV-"_s + QString::number(i).rightJustified(4, u'0');
        state->probes.push_back(p);
    }

    static const char* const kParts[] = {"Boerdery", "Estates", "Farms", "Holdings", "Trust", "Vineyards",
                                         "Orchards", "Landgoed", "Citrus", "Agri"};
    // Fifty names and ten endings give 500 different pairs, enough for the 496 customers added
    // after the special ones. Names must stay unique, because customerIndex keeps one position for
    // a name.
    static const char* const kNames[] = {"Kloof", "Rivier", "Berg", "Vlei", "Oos", "Wes", "Suid", "Noord",
                                         "Klip", "Doring", "Riet", "Boom", "Fontein", "Kraal", "Dal", "Hoek",
                                         "Pad", "Veld", "Waters", "Kop", "Rand", "Bos", "Sand", "Plaat",
                                         "Mond", "Heuwel", "Kom", "Eiland", "Meer", "Poort", "Wyk", "Hof",
                                         "Stroom", "Duin", "Kaap", "Vallei", "Baai", "Strand", "Nek", "Tuin",
                                         "Kamp", "Laagte", "Vlakte", "Rug", "Spruit", "Bron", "Rots", "Gat",
                                         "Drif", "Skuur"};
    const QString special[] = {accounts::kBlockedClient, accounts::kEmptyActiveClient, accounts::kTextActiveClient,
                               accounts::kRefusedClient};
    for (const QString& name : special)
        state->customers.push_back({name, {}, {}});
    // These positions follow the order of the special array, so the values must be set before the
    // sort moves the customers.
    state->customers[0].active = u"0"_s;
    state->customers[1].active = QString();
    state->customers[2].active = u"yes please"_s;
    state->customers[3].active = u"1"_s;
    // The name changes with each step and the ending after every fifty: i = 53 gives name 3 and
    // ending 1, "Vlei Estates".
    for (int i = 0; state->customers.size() < size_t(accounts::kClientCount); ++i)
        state->customers.push_back({QString::fromLatin1(kNames[i % std::size(kNames)]) + u' ' +
                                        QString::fromLatin1(kParts[(i / std::size(kNames)) % std::size(kParts)]),
                                    u"1"_s,
                                    {}});
    // Sorting has to come before the index is filled, or the stored positions would point at other
    // customers.
    std::sort(state->customers.begin(), state->customers.end(),
              [](const Customer& a, const Customer& b) { return a.name < b.name; });
    for (int i = 0; i < int(state->customers.size()); ++i) {
        state->customers[i].statusRows << u"2025/02/01 admin: opened"_s;
        state->customerIndex.insert(state->customers[i].name, i);
    }
    return state;
}

// The number n serves only as the key "r0", "r1" and so on. Keys shift when a pending change is
// completed: once "P1" is gone, "P2" moves from "r1" to "r0", so a change must be tracked by its
// id.
void writeChange(JsonWriter& json, const Change& c, int n)
{
    json.key(u"r"_s + QString::number(n));
    json.beginObject();
    json.member("tsAddedToList", c.ts);
    json.member("user", c.user);
    json.member("groepnaam", c.groep);
    json.member("plaasnaam", c.plaas);
    json.member("land_oud", c.landOud);
    json.member("land_nuut", c.landNuut);
    json.member("probe_oud", c.probeOud);
    json.member("probe_nuut", c.probeNuut);
    json.member("plantdatum_oud", c.plantOud);
    json.member("plantdatum_nuut", c.plantNuut);
    json.member("oesdatum_oud", c.oesOud);
    json.member("oesdatum_nuut", c.oesNuut);
    json.member("reasonInList", c.reason);
    json.member("commentAccounts", c.comment);
    // Tests for null, not for empty: an empty colour that is not null would still be written.
    if (!c.bgcolor.isNull())
        json.member("bgcolor", c.bgcolor);
    json.member("id", c.id);
    json.endObject();
}

// Called with the state's lock held; user is the name from the sample data, not the name as typed
// in the request.
Reply listReply(AccountsState& state, const JournalEntry& request, const QString& user)
{
    JsonWriter json;
    const QString cons = request.value(u"cons"_s);
    json.beginObject();
    if (cons == u"refuse"_s) {
        json.member("load", "failed");
        json.endObject();
        return jsonReply(json.take());
    }
    json.member("load", "success");
    const QString until = request.value(u"invoiceuntil"_s);
    json.key("pending");
    json.beginObject();
    for (size_t i = 0; i < state.pending.size(); ++i)
        writeChange(json, state.pending[i], int(i));
    json.endObject();
    json.key("completed");
    json.beginObject();
    for (size_t i = 0; i < state.completed.size(); ++i)
        writeChange(json, state.completed[i], int(i));
    json.endObject();
    json.key("maande");
    json.beginObject();
    for (int i = 0; i < state.months.size(); ++i)
        json.member(("m" + std::to_string(i)).c_str(), state.months[i]);
    json.endObject();
    json.key("consultants");
    json.beginObject();
    for (int i = 0; i < state.consultants.size(); ++i)
        json.member(("c" + std::to_string(i)).c_str(), state.consultants[i]);
    json.endObject();
    json.key("ToInvoice");
    json.beginObject();
    // Head office (the signed-in user's own name) sees every consultant's probes.
    const bool everyone = cons.compare(user, Qt::CaseInsensitive) == 0;
    // A consultant's name must match exactly, while the head office test above ignores case. An
    // empty "cons" matches no sample probe and gives an empty list.
    for (const Probe& p : state.probes) {
        if (!everyone && p.consultant != cons)
            continue;
        // Text order equals time order because year and month have fixed widths: "2026/10" is
        // greater than "2026/09". The month asked for is kept, and an empty limit lets every month
        // through.
        if (!until.isEmpty() && p.invoicedate > until)
            continue;
        json.key(p.id);
        json.beginObject();
        json.member("consultant", p.consultant);
        json.member("groepnaam", p.groep);
        json.member("plaasnaam", p.plaas);
        json.member("land", p.land);
        json.member("probeno", p.probeno);
        json.member("perm", p.perm);
        json.member("plantdatum", p.plant);
        json.member("oesdatum", p.oes);
        json.member("installasietyd", p.installed);
        json.member("invoicedate", p.invoicedate);
        json.member("invoiceComment", p.comment);
        json.member("id", p.id);
        json.endObject();
    }
    json.endObject();
    json.endObject();
    return jsonReply(json.take());
}

// Called with the state's lock held, and changes the probe in place, so the next list shows the
// new value.
Reply updateReply(AccountsState& state, const JournalEntry& request)
{
    const QString id = request.value(u"sID"_s);
    // Checked before the search, so the refused probe stays as it was although it exists.
    if (id == accounts::kRefusedUpdateId)
        return Reply{200, "failed"};
    for (Probe& p : state.probes) {
        if (p.id != id)
            continue;
        // Any value other than "1" sets the month. The new text is stored unchecked; a probe set
        // to "2026/12" then drops out of a list asked for until "2026/11".
        if (request.value(u"updatecomment"_s) == u"1"_s)
            p.comment = request.value(u"NewValue"_s);
        else
            p.invoicedate = request.value(u"NewDate"_s);
        return Reply{200, "success"};
    }
    return Reply{200, "failed"};
}

Reply customerReply(AccountsState& state, const JournalEntry& request)
{
    const QString action = request.value(u"action"_s);
    // Handled before the lookup because listing needs no customer name.
    if (action == u"listclients"_s) {
        JsonWriter json;
        json.beginObject();
        for (size_t i = 0; i < state.customers.size(); ++i)
            json.member(("k" + std::to_string(i)).c_str(), state.customers[i].name);
        json.endObject();
        return jsonReply(json.take());
    }
    // The name must match exactly, case included; an unknown one answers "failed" for both actions
    // below.
    const auto found = state.customerIndex.constFind(request.value(u"customer"_s));
    if (found == state.customerIndex.cend())
        return Reply{200, "failed"};
    Customer& customer = state.customers[*found];
    if (action == u"loadcustomer"_s) {
        JsonWriter json;
        json.beginObject();
        json.member("Client Name", customer.name);
        json.member("Client Active", customer.active);
        // Derived from the position in the sorted list, so the first customer has "ACC1000" and
        // the last of the 500 "ACC1499".
        json.member("Account Number", u"ACC"_s + QString::number(1000 + *found));
        // Starts like a status row but has no number, to catch a reader that looks at the first
        // letters alone.
        json.member("Statusx", "not a status row");
        // Row keys count from 1 and alternate in case, "Status 1", "STATUS 2", so a reader must
        // ignore case to find them all.
        for (int i = 0; i < customer.statusRows.size(); ++i)
            json.member((i % 2 ? "STATUS " : "Status ") + std::to_string(i + 1), customer.statusRows[i]);
        json.member("Contact", u"info@"_s + QString::number(*found) + u".example"_s);
        json.endObject();
        return jsonReply(json.take());
    }
    if (action == u"changecustomer"_s) {
        if (customer.name == accounts::kRefusedClient)
            return Reply{200, "failed"};
        // Stored before the row is written, because the row's wording follows the new value: "1"
        // is recorded as activated, anything else as blocked. Sending "0" with the reason "unpaid"
        // adds "blocked: unpaid".
        customer.active = request.value(u"newvalue"_s);
        customer.statusRows << (customer.active == u"1"_s ? u"activated: "_s : u"blocked: "_s) +
                                   request.value(u"reason"_s);
        return Reply{200, "sukses"};
    }
    return Reply{200, "failed"};
}

} // namespace

// The handlers share ownership of the state but hold a plain pointer to the sample data, so the
// service's data must outlive them.
void registerAccountsScripts(StandIn& service)
{
    const std::shared_ptr<AccountsState> state = makeState(service.sampleData());
    const SampleData* data = &service.sampleData();
    service.answer(u"/actcode/apps/accountsList.php"_s, [state, data](const JournalEntry& request) {
        const User* user = signedInUser(*data, request);
        if (!user)
            return deniedReply();
        // The lock covers search and change together; otherwise one request could erase a pending
        // change while another is walking the list.
        std::lock_guard lock(state->mutex);
        if (request.value(u"UpdateID"_s) == u"1"_s)
            return updateReply(*state, request);
        return listReply(*state, request, user->name);
    });
    service.answer(u"/actcode/apps/accountsCapture.php"_s, [state, data](const JournalEntry& request) {
        if (!signedInUser(*data, request))
            return deniedReply();
        std::lock_guard lock(state->mutex);
        const QString id = request.value(u"lineID"_s);
        if (id == accounts::kRefusedCaptureId)
            return Reply{200, "failed"};
        // The change is copied before erase makes the iterator invalid, and the return right after
        // keeps the loop from using it again. A second capture of the same id no longer finds it
        // here and answers "failed".
        for (auto it = state->pending.begin(); it != state->pending.end(); ++it) {
            if (it->id != id)
                continue;
            Change done = *it;
            done.comment = request.value(u"comment"_s);
            state->pending.erase(it);
            state->completed.push_back(done);
            return Reply{200, "sukses"};
        }
        return Reply{200, "failed"};
    });
    service.answer(u"/actcode/apps/customermaint.php"_s, [state, data](const JournalEntry& request) {
        if (!signedInUser(*data, request))
            return deniedReply();
        std::lock_guard lock(state->mutex);
        return customerReply(*state, request);
    });
}

} // namespace ovira::standin
