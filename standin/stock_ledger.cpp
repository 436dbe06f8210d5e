/*
 * Keeps units, waybill entries, bookings and prices in plain vectors behind one mutex, which each
 * public method holds for its whole body. The mutex is not recursive, so code inside the class
 * must not call a public method while holding it. A waybill entry starts by taking quantity from a
 * unit, is then sent, and ends when it is answered; removing it before it is sent gives the
 * quantity back. Queries hand out copies, so callers never hold references into the vectors.
 */
#include "standin/stock_ledger.h"

#include "standin/json_writer.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// Statuses, warehouses and agent names are matched through this, in any case; most item code
// comparisons use == and are exact.
bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// These two statuses are final: such an entry can no longer be removed or answered again, and an
// order is complete once all its entries have one.
bool answered(const StockLedger::Entry& e)
{
    return same(e.status, u"received"_s) || same(e.status, u"not received"_s);
}

// Opens the record of a unit in stock or of a waybill entry with the fields both carry; the caller closes it.
template <typename Line>
void beginStockLine(JsonWriter& json, const Line& line)
{
    // The id serves as the key because code and serial can repeat between rows, and a repeated key
    // would hide a record from most JSON readers.
    json.key(QString::number(line.id));
    json.beginObject();
    json.member("itemserialnumber", line.serial);
    json.member("itemdescription", line.description);
    json.member("itemqty", QString::number(line.qty));
    json.member("itemcode", line.code);
    json.member("id", QString::number(line.id));
}

} // namespace

int StockLedger::addUnit(Unit unit)
{
    QMutexLocker lock(&m_mutex);
    // An id set by the caller is overwritten. The counter starts at 1 and only grows, and
    // transfer() draws on it too, so no two units share an id.
    unit.id = m_nextUnit++;
    m_units.push_back(unit);
    return unit.id;
}

int StockLedger::addEntry(Entry entry)
{
    QMutexLocker lock(&m_mutex);
    // The first entry gets 1001. addToWaybill() uses the same counter and offset, so the two ways
    // of adding cannot collide.
    entry.id = 1000 + m_nextEntry++;
    m_entries.push_back(entry);
    return entry.id;
}

QByteArray StockLedger::stockReply(const QString& order, const QString& code, const QString& warehouse) const
{
    QMutexLocker lock(&m_mutex);
    JsonWriter json;
    json.beginObject();
    json.key("stock");
    json.beginObject();
    for (const Unit& u : m_units) {
        // A row used up to 0 stays in the ledger, so that removeFromWaybill() can refill it, but
        // it is not listed as stock.
        if (u.code != code || !same(u.warehouse, warehouse) || u.qty < 1)
            continue;
        beginStockLine(json, u);
        json.endObject();
    }
    json.endObject();
    json.key("waybill");
    json.beginObject();
    for (const Entry& e : m_entries) {
        // The warehouse narrows only the stock part; entries are listed wherever their unit came
        // from.
        if (e.order != order || e.code != code)
            continue;
        beginStockLine(json, e);
        json.member("status", e.status);
        json.member("reason", e.reason);
        json.endObject();
    }
    json.endObject();
    // This looks at the whole order, not just at the code asked for. The lock is already held, so
    // orderComplete() would deadlock here.
    if (orderCompleteLocked(order))
        json.member("ordercomplete", "1");
    json.endObject();
    return json.take();
}

QByteArray StockLedger::changeReply(const QString& order) const
{
    QMutexLocker lock(&m_mutex);
    JsonWriter json;
    json.beginObject();
    json.member("result", "ok");
    if (orderCompleteLocked(order))
        json.member("ordercomplete", "1");
    json.endObject();
    return json.take();
}

bool StockLedger::addToWaybill(const QString& order, const QString& code, const QString& serial,
                               const QString& warehouse, const QString& qty)
{
    QMutexLocker lock(&m_mutex);
    for (Unit& u : m_units) {
        if (u.code != code || u.serial != serial || !same(u.warehouse, warehouse))
            continue;
        int take = 1;
        // A serial-numbered unit ignores qty and gives one. Counted stock needs one to six digits,
        // which keeps toInt() within range; "0" passes the pattern and is refused by the check
        // below. With 5 in the row, "3" leaves 2 and makes an entry of 3.
        if (u.counted) {
            static const QRegularExpression whole(u"^[0-9]{1,6}$"_s);
            if (!whole.match(qty).hasMatch())
                return false;
            take = qty.toInt();
        }
        if (take < 1 || take > u.qty)
            return false;
        u.qty -= take;
        // The values follow the member order of Entry. The unit's id comes last, and
        // removeFromWaybill() needs it to find the row again.
        m_entries.push_back({1000 + m_nextEntry++, order, code, serial, u.description, take,
                             u"added in waybill"_s, QString(), u.id});
        return true;
    }
    return false;
}

bool StockLedger::removeFromWaybill(const QString& order, int entryId)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->id != entryId || it->order != order)
            continue;
        if (same(it->status, u"in waybill"_s) || answered(*it))
            return false; // on its way or answered: it stays
        // The quantity goes back before the erase, which invalidates the iterator. An entry with
        // unitId 0 matches no unit, since ids start at 1, and then nothing is given back.
        for (Unit& u : m_units)
            if (u.id == it->unitId)
                u.qty += it->qty;
        m_entries.erase(it);
        return true;
    }
    return false;
}

bool StockLedger::answer(const QString& order, int entryId, bool received, const QString& reason)
{
    QMutexLocker lock(&m_mutex);
    for (Entry& e : m_entries) {
        if (e.id != entryId || e.order != order)
            continue;
        // Only an entry that was sent can be answered, so a second answer to the same entry fails.
        if (!same(e.status, u"in waybill"_s))
            return false;
        e.status = received ? u"received"_s : u"not received"_s;
        e.reason = received ? QString() : reason;
        return true;
    }
    return false;
}

bool StockLedger::processWaybill(const QString& order)
{
    QMutexLocker lock(&m_mutex);
    // Stays false when nothing was waiting, so calling this twice in a row gives true and then
    // false.
    bool any = false;
    for (Entry& e : m_entries) {
        if (e.order == order && same(e.status, u"added in waybill"_s)) {
            e.status = u"in waybill"_s;
            any = true;
        }
    }
    return any;
}

bool StockLedger::orderComplete(const QString& order) const
{
    QMutexLocker lock(&m_mutex);
    return orderCompleteLocked(order);
}

// The caller must hold m_mutex. An order without entries is not complete, and a single unanswered
// entry is enough to make it incomplete.
bool StockLedger::orderCompleteLocked(const QString& order) const
{
    bool any = false;
    for (const Entry& e : m_entries) {
        if (e.order != order)
            continue;
        if (!answered(e))
            return false;
        any = true;
    }
    return any;
}

int StockLedger::onWaybill(const QString& order, const QString& code) const
{
    QMutexLocker lock(&m_mutex);
    int qty = 0;
    for (const Entry& e : m_entries)
        if (e.order == order && e.code == code)
            qty += e.qty;
    return qty;
}

std::vector<StockLedger::Entry> StockLedger::entries(const QString& order) const
{
    QMutexLocker lock(&m_mutex);
    std::vector<Entry> out;
    for (const Entry& e : m_entries)
        if (e.order == order)
            out.push_back(e);
    return out;
}

std::vector<StockLedger::Unit> StockLedger::units(const QString& code, const QString& warehouse) const
{
    QMutexLocker lock(&m_mutex);
    std::vector<Unit> out;
    // Rows with quantity 0 are included here, unlike in stockReply() and agentUnits().
    for (const Unit& u : m_units)
        if (u.code == code && same(u.warehouse, warehouse))
            out.push_back(u);
    return out;
}

// --- Agents' stock on hand and transfers.

bool StockLedger::seedOnce(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    // Testing and recording under one lock gives true to just one of several threads asking at
    // once.
    if (m_seeded.contains(key))
        return false;
    m_seeded << key;
    return true;
}

void StockLedger::addBooking(Booking booking)
{
    QMutexLocker lock(&m_mutex);
    // Agents become known through a booking or by receiving a transfer; addUnit() does not
    // register its warehouse.
    if (!m_agents.contains(booking.agent))
        m_agents << booking.agent;
    m_bookings.push_back(std::move(booking));
}

std::vector<StockLedger::Unit> StockLedger::agentUnits(const QString& agent) const
{
    QMutexLocker lock(&m_mutex);
    std::vector<Unit> found;
    // For "all", a unit counts only if its warehouse is a known agent's name in exact case, which
    // keeps other warehouses out. A single agent is matched in any case.
    for (const Unit& u : m_units)
        if (u.qty > 0 && (same(agent, u"all"_s) ? m_agents.contains(u.warehouse) : same(u.warehouse, agent)))
            found.push_back(u);
    return found;
}

std::vector<StockLedger::Booking> StockLedger::bookings(const QString& agent) const
{
    QMutexLocker lock(&m_mutex);
    std::vector<Booking> found;
    for (const Booking& b : m_bookings)
        if (same(agent, u"all"_s) || same(b.agent, agent))
            found.push_back(b);
    return found;
}

QStringList StockLedger::agents() const
{
    QMutexLocker lock(&m_mutex);
    return m_agents;
}

bool StockLedger::transfer(const QString& from, const QString& to, const QString& code, const QString& serial, int qty,
                           const QString& newCode)
{
    QMutexLocker lock(&m_mutex);
    if (qty < 1)
        return false;
    for (Unit& u : m_units) {
        if (!same(u.warehouse, from) || u.code != code || u.serial != serial)
            continue;
        if (u.qty < qty)
            return false;
        // The copy is made and the source reduced before push_back(), which may move the vector's
        // storage and leave u dangling. Moving 2 of 5 leaves 3 in the old row and adds a new row
        // of 2 with its own id.
        Unit moved = u;
        moved.id = m_nextUnit++;
        moved.warehouse = to;
        moved.qty = qty;
        if (!newCode.isEmpty())
            moved.code = newCode;
        u.qty -= qty;
        if (!m_agents.contains(to))
            m_agents << to;
        m_units.push_back(moved);
        return true;
    }
    return false;
}

// Head office's price list ----------------------------------------------------------------------------------------

void StockLedger::seedPrices(std::vector<PriceItem> items)
{
    QMutexLocker lock(&m_mutex);
    // A separate flag, not an empty list, marks the seeding, so even an empty first seed counts.
    if (m_pricesSeeded)
        return;
    m_prices = std::move(items);
    m_pricesSeeded = true;
}

std::vector<StockLedger::PriceItem> StockLedger::prices() const
{
    QMutexLocker lock(&m_mutex);
    return m_prices;
}

bool StockLedger::updatePrice(const QString& code, const QString& field, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    auto found = std::find_if(m_prices.begin(), m_prices.end(), [&code](const PriceItem& p) { return p.code == code; });
    if (found == m_prices.end())
        return false;
    if (field == QLatin1String("unitPrice") || field == QLatin1String("unitPriceAus")) {
        // Agents type a decimal comma ("4850,5"); the price is kept as they typed it.
        QString typed = value.trimmed();
        if (typed.count(u',') == 1 && !typed.contains(u'.'))
            typed.replace(u',', u'.');
        bool number = false;
        typed.toDouble(&number);
        if (!number)
            return false;
        (field == QLatin1String("unitPrice") ? found->unitPrice : found->unitPriceAus) = value;
        return true;
    }
    if (field == QLatin1String("description"))
        found->description = value;
    else if (field == QLatin1String("occurance"))
        found->occurance = value;
    else
        return false;
    return true;
}

bool StockLedger::addStockItem(const QString& code, const QString& tipe)
{
    QMutexLocker lock(&m_mutex);
    // Compared in any case, so "prb-60" is refused beside "PRB-60", although updatePrice() needs
    // the exact code.
    const bool listed = std::any_of(m_prices.begin(), m_prices.end(), [&code](const PriceItem& p) {
        return p.code.compare(code, Qt::CaseInsensitive) == 0;
    });
    if (code.isEmpty() || listed)
        return false;
    // The description starts empty and both prices at "0.00"; updatePrice() can fill them in
    // afterwards.
    m_prices.push_back({code, tipe, {}, QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("each")});
    return true;
}

bool StockLedger::holdsSerial(const QString& serial) const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_units.begin(), m_units.end(), [&serial](const Unit& u) {
        // Rows without a serial are passed over, so an empty serial is never reported as held. A
        // row whose quantity fell to 0 still counts.
        return !u.serial.isEmpty() && u.serial.compare(serial, Qt::CaseInsensitive) == 0;
    });
}

} // namespace ovira::standin
