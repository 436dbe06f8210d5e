/*
 * Checks the readers that turn quote replies into lists, header records and unit lists, together
 * with the small rules those records answer for themselves. The list reader fills optional parts,
 * so a part absent from the reply stays unset rather than empty. The details reader reports a
 * refusal through a flag, and the units reader gives empty lists for text it cannot read. Statuses
 * are compared without regard to case, and the bucket, the lock and the add and remove rights are
 * derived from them.
 */
#include "core/business/quote_replies.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

TEST(QuoteListReply, SortsQuotesIntoTheFourListsAndSkipsWhatIsNoQuote)
{
    // Consultants are the member values in reply order, so "demo" stays ahead of "agent1". A paid
    // quote is recent only when "recent" is "1"; the "yes" of Q3 puts it among the older ones.
    const QuoteListReply reply = readQuoteList(R"({"Consultants":{"a":"demo","b":"agent1"},"q":{
        "1":{"klient1":"Groep","qnr":"Q1","status":"new","quotevalue":"10.00","clientname":"Jan"},
        "2":{"klient1":"Groep","qnr":"Q2","status":"PAID","recent":"1","invoice":"INV7"},
        "3":{"klient1":"Groep","qnr":"Q3","status":"paid","recent":"yes"},
        "4":{"klient1":"Groep","qnr":"Q4","status":"Deleted","quotevalue":"5.00"},
        "bad":"not a quote",
        "5":{"klient1":"Groep","qnr":"Q5","status":"installed","invoice":"INV9"}}})");
    ASSERT_TRUE(reply.consultants);
    EXPECT_EQ(*reply.consultants, (QStringList{u"demo"_s, u"agent1"_s}));
    ASSERT_TRUE(reply.quotes);
    // Six members give five quotes: "bad" is dropped without leaving a gap, so index 4 is Q5.
    ASSERT_EQ(reply.quotes->size(), 5u);
    const std::vector<QuoteSummary>& q = *reply.quotes;
    const QuoteBucket expected[] = {QuoteBucket::Current, QuoteBucket::Recent, QuoteBucket::Older,
                                    QuoteBucket::Deleted, QuoteBucket::Current};
    for (size_t i = 0; i < q.size(); ++i)
        EXPECT_EQ(q[i].bucket(), expected[i]) << qPrintable(q[i].qnr);
    EXPECT_EQ(q[0].clientText(), u"Groep (Jan)"_s);
    EXPECT_EQ(q[1].clientText(), u"Groep"_s);
    EXPECT_EQ(q[1].statusText(), u"PAID INV7"_s);
    EXPECT_EQ(q[4].statusText(), u"installed"_s); // an open quote shows no invoice number
    EXPECT_FALSE(reply.stockItems); // a missing part leaves its controls alone
    EXPECT_FALSE(reply.warehouses);
}

TEST(QuoteListReply, AnythingButAnObjectReadsNothing)
{
    for (const QByteArray& body : {QByteArray(), QByteArray("<html>500</html>"), QByteArray(R"(["q"])")}) {
        const QuoteListReply reply = readQuoteList(body);
        // The optionals are tested for presence, so even an empty list set by mistake would fail
        // here.
        EXPECT_FALSE(reply.consultants || reply.quotes || reply.stockItems || reply.warehouses);
    }
}

TEST(QuoteDetailsReply, ReadsHeaderItemsAndLinesAndKnowsFailedAndLocked)
{
    // The failure word is recognised with white space around it.
    EXPECT_TRUE(readQuoteDetails(" FAILED\n").failed);
    const QuoteDetails d = readQuoteDetails(R"({"header":{"0":{"quoteNumber":"Q9","status":"Installed"}},
        "stockitems":{"a":{"displayname":"Probe","code":"P","requirenumber":"1"},
                      "b":{"displayname":"Cable","code":"C","requirenumber":""},
                      "c":{"displayname":"Gauge","code":"G","requirenumber":"0"}},
        "quoteitems":{"7":{"id":"7","itemType":"Probes","itemqty":"2","itemprice":"10.50"}}})");
    EXPECT_FALSE(d.failed);
    ASSERT_EQ(d.headers.size(), 1u);
    EXPECT_TRUE(d.headers[0].locked());
    // The cable, whose requirenumber is empty, is left out. "0" is a value like any other, so the
    // gauge stays and moves up to index 1.
    ASSERT_EQ(d.stockItems.size(), 2u);
    EXPECT_EQ(d.stockItems[1].code, u"G"_s);
    ASSERT_EQ(d.lines.size(), 1u);
    // The price remains text, which keeps its trailing zero.
    EXPECT_EQ(d.lines[0].itemprice, u"10.50"_s);
    // Builds a header with nothing but a status, as the lock depends on that alone in these cases.
    const auto withStatus = [](const QString& status) {
        QuoteHeader header;
        header.status = status;
        return header;
    };
    for (const char* status : {"invoiced", "PAID", "installed"})
        EXPECT_TRUE(withStatus(QString::fromLatin1(status)).locked()) << status;
    EXPECT_FALSE(withStatus(u"new"_s).locked());
}

TEST(QuoteUnitsReply, LeavesOutUnitsWithoutSerialAndReadsStatusInAnyCase)
{
    const QuoteUnits units = readQuoteUnits(R"({"quoteoptions":{
        "1":{"serialnommer":"SN1","status":"IN STOCK","id":"1"},
        "2":{"serialnommer":"","status":"in stock","id":"2"},
        "3":{"serialnommer":"SN3","status":"in quote","id":"3"}},
        "quoteinstalled":{"4":{"serialnommer":"SN4","status":"installed","id":"4"}}})");
    // SN1 and SN3 remain, so index 1 is the unit with status "in quote": it can be removed, while
    // one in stock can be added.
    ASSERT_EQ(units.options.size(), 2u);
    EXPECT_TRUE(units.options[0].canAdd());
    EXPECT_TRUE(units.options[1].canRemove());
    ASSERT_EQ(units.installed.size(), 1u);
    // An installed unit can be neither added nor removed.
    EXPECT_FALSE(units.installed[0].canAdd() || units.installed[0].canRemove());
    EXPECT_TRUE(readQuoteUnits("garbage").options.empty());
}

} // namespace
} // namespace ovira
