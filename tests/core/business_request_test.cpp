/*
 * Checks how a BusinessRequest becomes the form that is posted, which script an action goes to,
 * and which step follows its result. The form is tested largely through the order of its names,
 * because a name can appear twice. businessActionFor() gives a pointer to a row, which the tests
 * check against null before they read the script and flags from it. businessResultStep() depends
 * on the action together with other members of the request, so its cases set those as well.
 */
#include "core/business/business_request.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// Keeps order and repeated names, both of which a lookup by name would hide.
QStringList namesOf(const FormFields& form)
{
    QStringList names;
    for (const FormField& field : form.items())
        names << field.first;
    return names;
}

// These eighteen names follow the user and farm fields in this order. They are sent even when the
// request sets few of them, as in the next test.
const QStringList kRequestFields{u"q"_s,         u"action"_s,    u"item"_s,          u"itemserial"_s, u"qty"_s,
                                 u"sid"_s,       u"newvalue"_s,  u"fieldtoupdate"_s, u"status"_s,     u"consultant"_s,
                                 u"warehouse"_s, u"waybill"_s,   u"reason"_s,        u"invoice"_s,    u"viewwhat"_s,
                                 u"viewcode"_s,  u"stockitem"_s, u"purchaseorder"_s};

TEST(BusinessForm, InteractiveCountSendsTheFixedPairsThenItsLinesThenFlagAndId)
{
    BusinessRequest request;
    request.sUser = u"demo"_s;
    request.sPW = u"pw"_s;
    request.sAction = u"interactivecount"_s;
    // Each line is a name and a value joined by an equals sign. username and password are already
    // in the fixed part, and the form keeps both copies.
    request.sPostAdd = {u"username=demo"_s, u"password=pw"_s, u"findfields=1"_s, u"crop=;Apples"_s};
    const FormFields form = businessForm(request, u"Groep"_s, u"Plaas"_s, 4711);

    QStringList expected{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s};
    expected += kRequestFields;
    // After the extra lines come the flag, named order here and quote when bIsQuote is set, and
    // then the id.
    expected += {u"username"_s, u"password"_s, u"findfields"_s, u"crop"_s, u"order"_s, u"id"_s};
    EXPECT_EQ(namesOf(form), expected);
    EXPECT_EQ(form.value(u"groepnaam"_s), u"Groep"_s);
    EXPECT_EQ(form.value(u"action"_s), u"interactivecount"_s);
    // crop is the last extra line and only the flag and the id follow it, which puts it third from
    // the end.
    EXPECT_EQ(form.items().at(form.size() - 3).second, u";Apples"_s);
    EXPECT_EQ(form.items().last().second, u"4711"_s);
}

TEST(BusinessForm, ViewAllAndForUserFollowTheUserName)
{
    // head holds only the start of the expected names, enough to show where the optional fields
    // go.
    struct Case {
        QString user, forWho;
        QStringList head;
    };
    // ALL and all both add viewall, so letter case is ignored, and viewall comes before foruser
    // when both are present. The last case runs on to groepnaam to show that an empty forWho adds
    // no field.
    const Case cases[] = {
        {u"ALL"_s, {}, {u"username"_s, u"viewall"_s, u"password"_s}},
        {u"demo"_s, u"agent"_s, {u"username"_s, u"foruser"_s, u"password"_s}},
        {u"all"_s, u"agent"_s, {u"username"_s, u"viewall"_s, u"foruser"_s, u"password"_s}},
        {u"demo"_s, {}, {u"username"_s, u"password"_s, u"groepnaam"_s}},
    };
    for (const Case& c : cases) {
        BusinessRequest request;
        request.sUser = c.user;
        request.sForWho = c.forWho;
        request.bIsQuote = true;
        const FormFields form = businessForm(request, {}, {}, 1);
        EXPECT_EQ(namesOf(form).mid(0, c.head.size()), c.head) << qPrintable(c.user);
        // The flag is counted from the end, since the number of fields ahead of it differs from
        // case to case.
        EXPECT_EQ(form.items().at(form.size() - 2), FormField(u"quote"_s, u"1"_s));
    }
}

TEST(BusinessForm, ExtraLinesOnlyForTheActionsThatCarryThem)
{
    struct Case {
        QString action;
        bool carries;
    };
    // purchaseorderreceive has to match exactly, while InteractiveLoad is accepted with its
    // capitals.
    const Case cases[] = {{u"InteractiveLoad"_s, true},
                          {u"purchaseorderreceive"_s, true},
                          {u"PurchaseOrderReceive"_s, false},
                          {u"load"_s, false}};
    for (const Case& c : cases) {
        BusinessRequest request;
        request.sAction = c.action;
        request.sPostAdd = {u"extra=1"_s};
        EXPECT_EQ(namesOf(businessForm(request, {}, {}, 1)).contains(u"extra"_s), c.carries) << qPrintable(c.action);
    }
}

TEST(BusinessForm, LinesSplitAtTheFirstEqualsAndValuesArriveEncoded)
{
    BusinessRequest request;
    request.sAction = u"interactivecount"_s;
    // Only the first equals sign splits: crop gets ;A&B=C;D with the second one inside. A line
    // without any reads back as an empty value.
    request.sPostAdd = {u"crop=;A&B=C;D"_s, u"bare"_s};
    const FormFields form = businessForm(request, {}, {}, 1);
    EXPECT_EQ(form.value(u"crop"_s), u";A&B=C;D"_s);
    EXPECT_TRUE(form.value(u"bare"_s).isEmpty());
    // Semicolon, ampersand and equals sign become %3B, %26 and %3D, so the value cannot be
    // mistaken for further fields.
    EXPECT_TRUE(form.encoded().contains("crop=%3BA%26B%3DC%3BD"));
}

TEST(BusinessActions, InteractiveActionsPostToTheirScriptAndOnlyTheCountKeepsNoWindow)
{
    for (const QString& action : {u"interactivelistfilters"_s, u"interactiveload"_s, u"interactivecount"_s}) {
        const BusinessAction* row = businessActionFor(action);
        // A null row ends the test here, before the next lines read through the pointer.
        ASSERT_NE(row, nullptr) << qPrintable(action);
        EXPECT_EQ(row->script, u"/actcode/apps/interactiveRecommendations.php"_s);
        EXPECT_EQ(row->freesWaitWindow, action != u"interactivecount"_s);
    }
}

TEST(BusinessActions, JobCardActionsPostToTheirConstantAddressWithoutAWindow)
{
    for (const QString& action : {u"listjobcards"_s, u"jobsearch"_s, u"LoadJobCard"_s, u"deleteparcel"_s,
                                  u"newjcaddress"_s, u"newjobcard"_s, u"newjobdetail"_s, u"newparcel"_s,
                                  u"savejccomment"_s, u"submitjobcard1"_s, u"submitjobcard4"_s}) {
        const BusinessAction* row = businessActionFor(action);
        ASSERT_NE(row, nullptr) << qPrintable(action);
        EXPECT_EQ(row->script, u"/actcode/apps/jobcards.php"_s);
        // constantAddress sets these rows apart from the quote actions in the next test, which
        // expect it to be false.
        EXPECT_TRUE(row->constantAddress);
        EXPECT_FALSE(row->freesWaitWindow);
    }
}

TEST(BusinessActions, QuoteActionsGoToTheirScriptsAndLinesPostTwice)
{
    struct Case {
        QString action, script, first;
        bool freesWindow;
    };
    // del and delete are separate actions. Like edit, del has quoteSaveLyn.php as its firstScript
    // ahead of addQuote.php, while delete goes to addQuote.php alone.
    const Case cases[] = {
        {u"list"_s, u"/actcode/apps/quotegetlist.php"_s, {}, true},
        {u"NewQuote"_s, u"/actcode/apps/addQuote.php"_s, {}, true},
        {u"delete"_s, u"/actcode/apps/addQuote.php"_s, {}, false},
        {u"quoteinstall"_s, u"/actcode/apps/addQuote.php"_s, {}, false},
        {u"edit"_s, u"/actcode/apps/addQuote.php"_s, u"/actcode/apps/quoteSaveLyn.php"_s, true},
        {u"del"_s, u"/actcode/apps/addQuote.php"_s, u"/actcode/apps/quoteSaveLyn.php"_s, true},
        {u"editcomment2"_s, u"/actcode/apps/quoteSaveLyn.php"_s, {}, false},
        {u"dl"_s, u"/actcode/apps/createquote.php"_s, {}, true},
        {u"liststock2"_s, u"/actcode/apps/orderCheckStock.php"_s, {}, true},
        {u"whatisonquote"_s, u"/actcode/apps/orderCheckStock.php"_s, {}, false},
    };
    for (const Case& c : cases) {
        const BusinessAction* row = businessActionFor(c.action);
        ASSERT_NE(row, nullptr) << qPrintable(c.action);
        EXPECT_EQ(row->script, c.script) << qPrintable(c.action);
        // An empty c.first also checks that the row names no first script.
        EXPECT_EQ(row->firstScript, c.first) << qPrintable(c.action);
        EXPECT_EQ(row->freesWaitWindow, c.freesWindow) << qPrintable(c.action);
        EXPECT_FALSE(row->constantAddress);
    }
}

// The rows are tried in order: the flag and the edited field pick between rows of the same action.
TEST(BusinessActions, TheResultStepFollowsActionFlagAndFieldInTableOrder)
{
    struct Case {
        QString action;
        bool quote;
        QString field, viewwhat, step;
    };
    // edit on itemqty gives loadquotedetails with the quote flag and loadOrderdetails without it.
    // editcomment gives showQuoteDate for the field created but an empty step for comment, and
    // viewstock2 changes its step once viewwhat is item. A made-up action such as somethingnew
    // still gets loadquotedetails when the flag is set.
    const Case cases[] = {
        {u"list"_s, true, {}, {}, u"loadquotelist"_s},
        {u"LOAD"_s, true, {}, {}, u"loadquotedetails"_s},
        {u"newquote"_s, true, {}, {}, u"loadquotedetails"_s},
        {u"edit"_s, true, u"itemqty"_s, {}, u"loadquotedetails"_s},
        {u"edit"_s, false, u"itemqty"_s, {}, u"loadOrderdetails"_s},
        {u"add"_s, false, {}, {}, u"loadOrderdetails"_s},
        {u"dl"_s, true, {}, {}, u"saveandopenpdf"_s},
        {u"dl"_s, false, {}, {}, u"btnLoadOrdersClick"_s},
        {u"delete"_s, true, {}, {}, u"documentDeleted"_s},
        {u"loadorder"_s, true, {}, {}, u"loadquotedetails"_s},
        {u"loadorder"_s, false, {}, {}, u"loadOrderdetails"_s},
        {u"captureinvoice"_s, true, {}, {}, u"reloadQuote"_s},
        {u"quoteinstall"_s, true, {}, {}, u"reloadQuote"_s},
        {u"quoteused"_s, false, {}, {}, u"listQuoteStockAgain"_s},
        {u"liststock2"_s, true, {}, {}, u"loadQuoteStock"_s},
        {u"editcomment"_s, true, u"created"_s, {}, u"showQuoteDate"_s},
        {u"editcomment"_s, true, u"comment"_s, {}, QString()},
        {u"whatisonquote"_s, true, {}, {}, u"loadwhatisonquote"_s},
        {u"viewstock2"_s, false, {}, {}, u"loadviewstock"_s},
        {u"viewstock2"_s, false, {}, u"item"_s, u"loadviewstockitem"_s},
        {u"interactivecount"_s, false, {}, {}, u"loadInteractiveCountShow"_s},
        {u"somethingnew"_s, true, {}, {}, u"loadquotedetails"_s},
    };
    for (const Case& c : cases) {
        // A new request per case keeps a member set for one case from reaching the next.
        BusinessRequest r;
        r.sAction = c.action;
        r.bIsQuote = c.quote;
        r.sfield = c.field;
        r.sLoadWhat = c.viewwhat;
        EXPECT_EQ(businessResultStep(r), c.step) << qPrintable(c.action) << c.quote << qPrintable(c.field);
    }
}

} // namespace
} // namespace ovira
