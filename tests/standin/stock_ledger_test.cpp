#include "standin/stock_ledger.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

QJsonObject parsed(const QByteArray& reply)
{
    return QJsonDocument::fromJson(reply).object();
}

QStringList statuses(const StockLedger& ledger, const QString& order)
{
    QStringList out;
    for (const StockLedger::Entry& e : ledger.entries(order))
        out << e.status;
    return out;
}

TEST(StockLedger, AnEntryGoesFromAddedToAnsweredAndTheOrderIsCompleteOnceAllAreAnswered)
{
    StockLedger ledger;
    ledger.addUnit({0, u"PRB-60"_s, u"SN1"_s, u"Probe"_s, u"kloofhaven"_s, 1, false});
    ledger.addUnit({0, u"RG-01"_s, u"RG bulk"_s, u"Gauge"_s, u"kloofhaven"_s, 12, true});
    const QString order = u"ORD-1"_s;

    // Counted stock takes a whole quantity up to what is there; a serial unit is one.
    for (const QString& bad : {u""_s, u"0"_s, u"13"_s, u"2.5"_s, u"-1"_s})
        EXPECT_FALSE(ledger.addToWaybill(order, u"RG-01"_s, u"RG bulk"_s, u"kloofhaven"_s, bad)) << bad.toStdString();
    EXPECT_TRUE(ledger.addToWaybill(order, u"RG-01"_s, u"RG bulk"_s, u"kloofhaven"_s, u"5"_s));
    EXPECT_EQ(ledger.units(u"RG-01"_s, u"kloofhaven"_s).front().qty, 7);
    // A unit is found by its code and serial in the warehouse named, as the client sends no unit id.
    EXPECT_FALSE(ledger.addToWaybill(order, u"PRB-60"_s, u"SN1"_s, u"Own stock"_s, QString()));
    EXPECT_TRUE(ledger.addToWaybill(order, u"PRB-60"_s, u"SN1"_s, u"kloofhaven"_s, QString()));
    EXPECT_FALSE(ledger.addToWaybill(order, u"PRB-60"_s, u"SN1"_s, u"kloofhaven"_s, QString())); // none left
    EXPECT_FALSE(ledger.addToWaybill(order, u"PRB-60"_s, u"SN-other"_s, u"kloofhaven"_s, QString()));

    // Before the waybill is captured an entry can go back; after it, not.
    const std::vector<StockLedger::Entry> added = ledger.entries(order);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_FALSE(ledger.answer(order, added[0].id, true, {})); // not sent yet
    EXPECT_TRUE(ledger.removeFromWaybill(order, added[0].id));
    EXPECT_EQ(ledger.units(u"RG-01"_s, u"kloofhaven"_s).front().qty, 12);
    EXPECT_TRUE(ledger.processWaybill(order));
    EXPECT_FALSE(ledger.processWaybill(order)); // nothing new to send
    EXPECT_EQ(statuses(ledger, order), QStringList{u"in waybill"_s});
    EXPECT_FALSE(ledger.removeFromWaybill(order, added[1].id));

    EXPECT_FALSE(parsed(ledger.changeReply(order)).contains(u"ordercomplete"_s));
    EXPECT_FALSE(ledger.answer(u"ORD-2"_s, added[1].id, false, u"x"_s)); // another order's entry
    EXPECT_TRUE(ledger.answer(order, added[1].id, false, u"Box was empty"_s));
    EXPECT_FALSE(ledger.answer(order, added[1].id, true, {})); // answered once
    EXPECT_EQ(ledger.entries(order).front().reason, u"Box was empty"_s);
    EXPECT_EQ(parsed(ledger.changeReply(order)).value(u"ordercomplete"_s).toString(), u"1"_s);

    const QJsonObject stock = parsed(ledger.stockReply(order, u"PRB-60"_s, u"KLOOFHAVEN"_s));
    EXPECT_TRUE(stock.value(u"stock"_s).toObject().isEmpty()); // the one unit is on the waybill
    EXPECT_EQ(stock.value(u"waybill"_s).toObject().size(), 1);
    EXPECT_EQ(stock.value(u"ordercomplete"_s).toString(), u"1"_s);
}

} // namespace
} // namespace ovira::standin::test
