#include "core/business/business_request.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

QStringList namesOf(const FormFields& form)
{
    QStringList names;
    for (const FormField& field : form.items())
        names << field.first;
    return names;
}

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
    request.sPostAdd = {u"username=demo"_s, u"password=pw"_s, u"findfields=1"_s, u"crop=;Apples"_s};
    const FormFields form = businessForm(request, u"Groep"_s, u"Plaas"_s, 4711);

    QStringList expected{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s};
    expected += kRequestFields;
    expected += {u"username"_s, u"password"_s, u"findfields"_s, u"crop"_s, u"order"_s, u"id"_s};
    EXPECT_EQ(namesOf(form), expected);
    EXPECT_EQ(form.value(u"groepnaam"_s), u"Groep"_s);
    EXPECT_EQ(form.value(u"action"_s), u"interactivecount"_s);
    EXPECT_EQ(form.items().at(form.size() - 3).second, u";Apples"_s);
    EXPECT_EQ(form.items().last().second, u"4711"_s);
}

TEST(BusinessForm, ViewAllAndForUserFollowTheUserName)
{
    struct Case {
        QString user, forWho;
        QStringList head;
    };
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
        EXPECT_EQ(form.items().at(form.size() - 2), FormField(u"quote"_s, u"1"_s));
    }
}

TEST(BusinessForm, ExtraLinesOnlyForTheActionsThatCarryThem)
{
    struct Case {
        QString action;
        bool carries;
    };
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
    request.sPostAdd = {u"crop=;A&B=C;D"_s, u"bare"_s};
    const FormFields form = businessForm(request, {}, {}, 1);
    EXPECT_EQ(form.value(u"crop"_s), u";A&B=C;D"_s);
    EXPECT_TRUE(form.value(u"bare"_s).isEmpty());
    EXPECT_TRUE(form.encoded().contains("crop=%3BA%26B%3DC%3BD"));
}

TEST(BusinessActions, InteractiveActionsPostToTheirScriptAndOnlyTheCountKeepsNoWindow)
{
    for (const QString& action : {u"interactivelistfilters"_s, u"interactiveload"_s, u"interactivecount"_s}) {
        const BusinessAction* row = businessActionFor(action);
        ASSERT_NE(row, nullptr) << qPrintable(action);
        EXPECT_EQ(row->script, u"/actcode/apps/interactiveRecommendations.php"_s);
        EXPECT_EQ(row->freesWaitWindow, action != u"interactivecount"_s);
    }
    EXPECT_EQ(businessActionFor(u"load"_s), nullptr);
}

} // namespace
} // namespace ovira
