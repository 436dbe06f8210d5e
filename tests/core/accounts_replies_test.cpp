/*
 * Checks how replies about accounts are read, how the forms sent to the service are laid out, and
 * how invoicing rows are written out as text. Replies go in as raw bytes and come back as
 * structures whose flags and optional members tell a list that was not read from one that is
 * empty. Forms are compared by field order as well as by value. Both exports are compared as whole
 * byte strings built from the three rows of awkwardRows().
 */
#include "core/accounts/accounts_replies.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// LOAD is in capitals here while the replies further down use load, so that key has to be found
// whatever its letter case. The pending rows carry a good colour, no colour and a word, and the
// test indexes them in that order.
const QByteArray kListReply = R"({"LOAD":"success",
 "pending":{"a":{"tsAddedToList":"2026/11/02 09:10","user":"anna","groepnaam":"G1","plaasnaam":"Farm A",
   "land_oud":"B1","land_nuut":"B1A","bgcolor":"4294944000","id":"P1"},
  "b":{"user":"jan","plaasnaam":"Farm B","id":"P2"},
  "c":{"plaasnaam":"Farm C","bgcolor":"oranje","id":"P3"}},
 "completed":{"x":{"plaasnaam":"Farm D","probe_oud":"","probe_nuut":"P9","bgcolor":"-16744448","id":"C1"}},
 "maande":{"0":"2026/12","1":"2026/11"},
 "consultants":{"0":"Anna","1":"Jan"},
 "toinvoice":{"r1":{"consultant":"Anna","groepnaam":"G1","plaasnaam":"Farm A","land":"B1","probeno":"P5",
   "perm":"P","plantdatum":"2025/01/01","oesdatum":"2026/03/01","installasietyd":"2024/06/01",
   "invoicedate":"2026/10","invoiceComment":"Paid, thanks","id":"INV-1"}}})";

TEST(AccountsRepliesTest, ListReplyReadsEveryListAndKeepsRowsWhoseColourIsBad)
{
    const AccountsListReply reply = readAccountsList(kListReply);
    ASSERT_EQ(reply.outcome, AccountsListOutcome::Loaded);
    ASSERT_TRUE(reply.pendingRead);
    // A wrong size ends the test here, before the indexing below could read past the end of the
    // list.
    ASSERT_EQ(reply.pending.size(), 3u);
    // 4294944000 is the decimal form of 0xFFFFA500: alpha FF, red FF, green A5, blue 00.
    EXPECT_EQ(reply.pending[0].bgcolor, std::optional<quint32>(0xFFFFA500u));
    EXPECT_EQ(reply.pending[1].bgcolor, std::nullopt); // missing
    EXPECT_EQ(reply.pending[2].bgcolor, std::nullopt); // not a number: this row plain, the list kept
    EXPECT_EQ(reply.pending[2].id, u"P3"_s);
    EXPECT_EQ(reply.pending[1].landOud, QString()); // a missing member reads as empty
    ASSERT_EQ(reply.completed.size(), 1u);
    // A negative number stands for the same 32 bits read as signed: 4294967296 - 16744448 =
    // 4278222848, which is 0xFF008000.
    EXPECT_EQ(reply.completed[0].bgcolor, std::optional<quint32>(0xFF008000u));
    EXPECT_EQ(reply.months, (QStringList{u"2026/12"_s, u"2026/11"_s}));
    EXPECT_EQ(reply.consultants, (QStringList{u"Anna"_s, u"Jan"_s}));
    ASSERT_EQ(reply.toInvoice.size(), 1u);
    // The join adds no quotes, so the comma inside the comment looks like one more separator. The
    // id INV-1 is left out.
    EXPECT_EQ(reply.toInvoice[0].joinedText(),
              u"Anna,G1,Farm A,B1,P5,P,2025/01/01,2026/03/01,2024/06/01,2026/10,Paid, thanks"_s);
}

TEST(AccountsRepliesTest, RefusedUnreadableAndPartialReplies)
{
    // JSON that can be read but lacks the word success is a refusal; a body that is not JSON, or
    // is empty, is no reply at all.
    EXPECT_EQ(readAccountsList(R"({"load":"failed"})").outcome, AccountsListOutcome::Refused);
    EXPECT_EQ(readAccountsList(R"({"load":"Success"})").outcome, AccountsListOutcome::Refused); // exact word
    EXPECT_EQ(readAccountsList("<html>500</html>").outcome, AccountsListOutcome::NoReply);
    EXPECT_EQ(readAccountsList("").outcome, AccountsListOutcome::NoReply);

    // The empty pending object is a list that was read and has no rows, while the absent lists
    // leave their flags false. A maande that is a text instead of an object gives no months.
    const AccountsListReply partial = readAccountsList(R"({"load":"success","pending":{},"maande":"x"})");
    EXPECT_TRUE(partial.pendingRead);
    EXPECT_TRUE(partial.pending.empty());
    EXPECT_FALSE(partial.completedRead);
    EXPECT_FALSE(partial.invoicingRead);
    EXPECT_FALSE(partial.months.has_value()); // the combo keeps its rows
    EXPECT_FALSE(partial.consultants.has_value());
}

TEST(AccountsRepliesTest, RowColours)
{
    // The accepted texts are whole numbers within 32 bits, signed or unsigned, with blanks around
    // them allowed. 4294967296 is one past the largest unsigned value and gives no colour; neither
    // does zero.
    const struct {
        const char* text;
        std::optional<quint32> colour;
    } cases[] = {
        {"4294944000", 0xFFFFA500u}, {"-16744448", 0xFF008000u}, {" 4278190335 ", 0xFF0000FFu},
        {"0", std::nullopt},         {"", std::nullopt},         {"oranje", std::nullopt},
        {"12x", std::nullopt},       {"4294967296", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readRowColour(QString::fromLatin1(c.text)), c.colour) << c.text;
}

TEST(AccountsRepliesTest, FormsKeepTheScriptsOrder)
{
    // Lists the names in sending order, which a lookup through value() would not show.
    auto names = [](const FormFields& fields) {
        QStringList out;
        for (const FormField& f : fields.items())
            out << f.first;
        return out;
    };
    // An empty last argument leaves invoiceuntil out of the form instead of sending it blank.
    EXPECT_EQ(names(accountsListForm(u"u"_s, u"p"_s, 7, u"demo"_s, QString())),
              (QStringList{u"username"_s, u"password"_s, u"id"_s, u"cons"_s}));
    EXPECT_EQ(accountsListForm(u"u"_s, u"p"_s, 7, u"demo"_s, u"2026/11"_s).value(u"invoiceuntil"_s), u"2026/11"_s);
    EXPECT_EQ(names(accountsCaptureForm(u"u"_s, u"p"_s, u"P1"_s, u"ref"_s, 3)),
              (QStringList{u"username"_s, u"password"_s, u"lineID"_s, u"comment"_s, u"id"_s}));
    // The flag picks what changes: true puts the text in NewValue with its outer blanks kept,
    // false sends updatecomment=0 and the month in NewDate.
    const FormFields comment = invoiceUpdateForm(u"u"_s, u"p"_s, u"INV-1"_s, true, u" two words "_s, 3);
    EXPECT_EQ(names(comment), (QStringList{u"username"_s, u"password"_s, u"sID"_s, u"updatecomment"_s,
                                           u"NewValue"_s, u"UpdateID"_s, u"id"_s}));
    EXPECT_EQ(comment.value(u"NewValue"_s), u" two words "_s);
    const FormFields date = invoiceUpdateForm(u"u"_s, u"p"_s, u"INV-1"_s, false, u"2026/12"_s, 3);
    EXPECT_EQ(date.value(u"updatecomment"_s), u"0"_s);
    EXPECT_EQ(date.value(u"NewDate"_s), u"2026/12"_s);
    EXPECT_EQ(names(changeCustomerForm(u"u"_s, u"p"_s, u"A"_s, true, u"late"_s)),
              (QStringList{u"username"_s, u"password"_s, u"action"_s, u"customer"_s, u"oldvalue"_s, u"newvalue"_s,
                           u"reason"_s}));
    EXPECT_EQ(changeCustomerForm(u"u"_s, u"p"_s, u"A"_s, true, u"late"_s).value(u"newvalue"_s), u"0"_s);
    // Letter case does not matter here, unlike the word success in a list reply.
    EXPECT_TRUE(isInvoiceUpdateAccepted("SUCCESS"));
    EXPECT_FALSE(isInvoiceUpdateAccepted("sukses"));
}

std::vector<InvoiceProbe> awkwardRows()
{
    // InvoiceProbe is filled by position: consultant, group, farm, land, probe, perennial mark,
    // three dates, invoiced month, comment, id. Reordering its members would shift these texts
    // without a compiler error.
    InvoiceProbe a{u"Anna"_s, u"G1"_s, u"Farm, A"_s, u"B1"_s, u"P5"_s, u"P"_s, u"2025/01/01"_s,
                   u"2026/03/01"_s, u"2024/06/01"_s, u"2026/10"_s, u"Said \"next month\"; ok"_s, u"1"_s};
    // This row brings a leading equals sign, blank dates and a line break inside the comment.
    InvoiceProbe b{u"Jan"_s, u"G2"_s, u"Farm B"_s, u"=B2"_s, u"P6"_s, u"S"_s, u""_s, u""_s, u""_s, u"2026/09"_s,
                   u"two\nlines"_s, u"2"_s};
    InvoiceProbe c{u"Jan"_s, u"G2"_s, u"Kloof"_s, u"B3"_s, u"P7"_s, u"S"_s, u"2025/02/02"_s, u""_s, u""_s,
                   u"2026/09"_s, u""_s, u"3"_s};
    return {a, b, c};
}

TEST(AccountsRepliesTest, WholeListExportByteForByte)
{
    // The byte-order mark has its own literal because a hex escape takes in the hex digits that
    // follow it, and the C of Consultant is one. Fields with a comma, quote or line break are
    // quoted with inner quotes doubled, and =B2 gets an apostrophe so that a spreadsheet takes it
    // as text.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Consultant,Groupname,Client name,Field Name,Probe,Perennial,Plant Date,"
                                "Harvest Date,Installation Date,Invoiced Until,Accounting Comment\r\n"
                                "Anna,G1,\"Farm, A\",B1,P5,P,2025/01/01,2026/03/01,2024/06/01,2026/10,"
                                "\"Said \"\"next month\"\"; ok\"\r\n"
                                "Jan,G2,Farm B,'=B2,P6,S,,,,2026/09,\"two\nlines\"\r\n"
                                "Jan,G2,Kloof,B3,P7,S,2025/02/02,,,2026/09,\r\n";
    EXPECT_EQ(invoicingListCsv(awkwardRows()), expected);
}

// With the semicolon as separator, the comma in Farm, A needs no quotes. Group and farm share one
// column, and the rows end with a separator of their own.
TEST(AccountsRepliesTest, ChosenRowsSheetByteForByte)
{
    // The separator line opens the file, with no byte-order mark before it.
    const QByteArray expected = "sep=;\r\n"
                                "Consultant;Client;Field Name;Probe;P/S;Planting Date;Harvest Date;"
                                "Installation Date;Invoiced Until;Comment;\r\n"
                                "Anna;G1 - Farm, A;B1;P5;P;2025/01/01;2026/03/01;2024/06/01;2026/10;"
                                "\"Said \"\"next month\"\"; ok\";\r\n"
                                "Jan;G2 - Farm B;'=B2;P6;S;;;;2026/09;\"two\nlines\";\r\n"
                                "Jan;G2 - Kloof;B3;P7;S;2025/02/02;;;2026/09;;\r\n"; // no comment: ";;"
    EXPECT_EQ(chosenRowsSheet(awkwardRows()), expected);
}

TEST(AccountsRepliesTest, ExportFileNames)
{
    // Each double quote becomes one blank, which joins the blank already beside it and makes two.
    EXPECT_EQ(invoicingListFileName(u"Pieter \"PJ\" Smit"_s), u"Pieter  PJ  Smit Probes to Invoice.csv"_s);
    EXPECT_EQ(invoicingListFileName(QString()), u" Probes to Invoice.csv"_s);
    // Hour and second, as the names have always read.
    EXPECT_EQ(chosenRowsFileName(u"a/b"_s, QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7))),
              u"a b accounts list 20261214 0907.csv"_s);
}

TEST(AccountsRepliesTest, CustomerDetailsStatusRowsAndAccountState)
{
    // Members named status, a blank and a number move to changes in either letter case. Statusx
    // has no blank after the word and stays a detail.
    const QByteArray reply = R"({"Client Name":"Kloof","Client Active":"1","Statusx":"stays","status 1":"opened",
        "STATUS 2":"blocked: late","Contact":"x"})";
    const CustomerReply customer = readCustomer(reply);
    ASSERT_TRUE(customer.read);
    EXPECT_TRUE(customer.hasClientActive);
    EXPECT_TRUE(customer.active);
    EXPECT_EQ(customer.changes, (QStringList{u"status 1 opened"_s, u"STATUS 2 blocked: late"_s}));
    QStringList names;
    for (const CustomerDetail& d : customer.details)
        names << d.name;
    EXPECT_EQ(names, (QStringList{u"Client Name"_s, u"Client Active"_s, u"Statusx"_s, u"Contact"_s}));

    // The account is active for the text 1 and for none of these, not even 1.0.
    for (const char* value : {"0", "", "yes please", "1.0", "2"})
        EXPECT_FALSE(readCustomer(QByteArray(R"({"client active":")") + value + "\"}").active) << value;
    // hasClientActive tells a missing member from one that says inactive.
    EXPECT_FALSE(readCustomer(R"({"Client Name":"x"})").hasClientActive);
    EXPECT_FALSE(readCustomer("garbage").read);
    EXPECT_EQ(readClientList(R"({"a":"Kloof","b":"Berg"})"), (QStringList{u"Kloof"_s, u"Berg"_s}));
    EXPECT_FALSE(readClientList("nope").has_value());
}

} // namespace
