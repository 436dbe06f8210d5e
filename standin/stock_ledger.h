#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <vector>

namespace ovira::standin {

// The stock the service's head office holds and ships: units in warehouses (serial-numbered ones one at a time,
// counted ones as a quantity under one row) and the waybill entries of orders, each with its status:
// "added in waybill" -> (waybill captured) "in waybill" -> "received" or "not received" with a reason. The order
// and stock scripts share one ledger; every call is safe from the server's threads.
class StockLedger {
public:
    struct Unit {
        int id = 0;
        QString code, serial, description, warehouse;
        int qty = 1;
        bool counted = false; // counted stock: one row holding a quantity, no serial per unit
    };
    struct Entry {
        int id = 0;
        QString order, code, serial, description;
        int qty = 1;
        QString status, reason;
        int unitId = 0;
    };

    int addUnit(Unit unit);
    int addEntry(Entry entry);

    // "checkstock2": the units of `code` in `warehouse` and the order's waybill entries of that code.
    QByteArray stockReply(const QString& order, const QString& code, const QString& warehouse) const;
    // The reply of a waybill change: "ordercomplete" = "1" once every entry of the order is answered.
    QByteArray changeReply(const QString& order) const;

    // Each false when the service would refuse ("failed"). A unit goes on the waybill by its code and serial in
    // the warehouse named; the client sends no unit id.
    bool addToWaybill(const QString& order, const QString& code, const QString& serial, const QString& warehouse,
                      const QString& qty);
    bool removeFromWaybill(const QString& order, int entryId);
    bool answer(const QString& order, int entryId, bool received, const QString& reason);
    // Sends the entries added to the order's waybill: they are "in waybill" now; false when there are none.
    bool processWaybill(const QString& order);

    bool orderComplete(const QString& order) const;
    // The quantity of `code` on the order's waybill, every status counted.
    int onWaybill(const QString& order, const QString& code) const;
    std::vector<Entry> entries(const QString& order) const;
    std::vector<Unit> units(const QString& code, const QString& warehouse) const;

    // --- Agents' stock on hand and transfers. An agent's own stock is held in a warehouse named after the agent;
    // what stands on quotes, in transit and on order is kept as bookings that reference a document.
    struct Booking {
        QString agent, code, serial, kind, reference, status, added; // kind: "onquote", "intransit", "onorder"
        int qty = 1;
    };
    // True once per key: the script files seed the ledger lazily on their first request.
    bool seedOnce(const QString& key);
    void addBooking(Booking booking);
    // Units of one agent's warehouse ("all": every agent's), in the order added.
    std::vector<Unit> agentUnits(const QString& agent) const;
    std::vector<Booking> bookings(const QString& agent) const;
    QStringList agents() const;
    // Moves qty of the unit `code`|`serial` from one agent's warehouse to another's (and, with newCode, to another
    // item code); false when the source holds less than qty or qty is not at least 1.
    bool transfer(const QString& from, const QString& to, const QString& code, const QString& serial, int qty,
                  const QString& newCode = {});

private:
    QStringList m_seeded;
    std::vector<Booking> m_bookings;
    QStringList m_agents;

    bool orderCompleteLocked(const QString& order) const;

    mutable QMutex m_mutex;
    std::vector<Unit> m_units;
    std::vector<Entry> m_entries;
    int m_nextUnit = 1;
    int m_nextEntry = 1;

public:
    // Head office's price list, the same items for every script. Seeded once; later seeds are ignored.
    struct PriceItem {
        QString code, tipe, description, unitPrice, unitPriceAus, occurance;
    };
    void seedPrices(std::vector<PriceItem> items);
    std::vector<PriceItem> prices() const;
    // False when the code is unknown, the field is not one of the four, or a price is no number.
    bool updatePrice(const QString& code, const QString& field, const QString& value);
    // False when the code is empty or already listed (in any case).
    bool addStockItem(const QString& code, const QString& tipe);
    // A unit with this serial number (in any case) is held somewhere.
    bool holdsSerial(const QString& serial) const;

private:
    std::vector<PriceItem> m_prices;
    bool m_pricesSeeded = false;
};

} // namespace ovira::standin
