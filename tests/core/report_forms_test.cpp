/*
 * Checks how report orders and schedules become ordered form pairs, and how schedule, list and PDF
 * replies are read back, with no network involved. An options struct starts from its defaults, a
 * case changes some members, and the builders combine it with the place, the fields and the dates.
 * In the other direction a schedule body is parsed into a saved part and an options part, either
 * of which may be absent, and the options part is then written over an existing struct. The
 * defaults thus matter twice: as what an untouched order sends and as what a loaded schedule falls
 * back to.
 */
#include "core/reports/report_forms.h"
#include "tests/support/test_values.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// Its members become the first four pairs of an order and of a schedule, which is why later checks
// skip ahead with mid().
const ReportPlace kPlace{u"demo"_s, u"pw"_s, u"Groep A"_s, u"Plaas B"_s};

using ovira::test::names;

} // namespace

TEST(ReportForms, AnOrderSendsTheTickedFieldsNumberedWithoutGapsThenThePeriodAndOptionsInOrder)
{
    ReportOptions options;
    options.simulationBottom = true;
    options.rainTotal = true;
    options.rain = false; // a box inside an item goes by its own tick
    // A cleared auger box is still sent, as "0", whereas a cleared simulation box sends no pair:
    // the list below holds simulationbottom but no simulationtop.
    options.augerTop = false;
    const FormFields form = reportOrderFields(kPlace, {u"Navel 1"_s, u"Navel 4"_s}, QDate(2025, 5, 1),
                                              QDate(2025, 5, 31), options);
    // Field names are numbered from 1 and their count follows them. Dates are written with slashes
    // and leading zeros, and thresholds come right after the switch they belong to, so soiltemps
    // is followed by 16 and 32.
    const QList<FormField> expected = {
        {u"username"_s, u"demo"_s},         {u"password"_s, u"pw"_s},
        {u"groepnaam"_s, u"Groep A"_s},     {u"plaasnaam"_s, u"Plaas B"_s},
        {u"fieldname1"_s, u"Navel 1"_s},    {u"fieldname2"_s, u"Navel 4"_s},
        {u"fieldcount"_s, u"2"_s},          {u"startdate"_s, u"2025/05/01"_s},
        {u"stopdate"_s, u"2025/05/31"_s},   {u"topsoil"_s, u"1"_s},
        {u"simulationbottom"_s, u"1"_s},    {u"augerdotstop"_s, u"0"_s},
        {u"augerdotsbottom"_s, u"1"_s},     {u"bottomsoil"_s, u"1"_s},
        {u"etc"_s, u"1"_s},                 {u"eto"_s, u"1"_s},
        {u"depths"_s, u"1"_s},              {u"soiltemps"_s, u"1"_s},
        {u"soiltempsbelow"_s, u"16"_s},     {u"soiltempsabove"_s, u"32"_s},
        {u"canopytemp"_s, u"1"_s},          {u"canopytempbelow"_s, u"2"_s},
        {u"canopytempabove"_s, u"28"_s},    {u"canopyhum"_s, u"1"_s},
        {u"ec"_s, u"1"_s},                  {u"flowmeter"_s, u"1"_s},
        {u"raintotal"_s, u"1"_s},           {u"vpd"_s, u"1"_s},
        {u"comments"_s, u"1"_s},            {u"photos"_s, u"1"_s},
        {u"coldunits"_s, u"1"_s},           {u"coldunitsstart"_s, u"2022/04/01"_s},
        {u"heatunits"_s, u"1"_s},           {u"heatunitsbase"_s, u"10"_s},
    };
    // Comparing the whole list makes an extra, a missing or a moved pair fail, which looking up
    // single values would not show.
    EXPECT_EQ(form.items(), expected);
}

TEST(ReportForms, WithEverySectionOffAnOrderStillCarriesTheAugerDotsAndAScheduleItsHumidityThresholds)
{
    ReportOptions off;
    off.topsoil = off.bottomsoil = off.etc = off.eto = off.depths = off.soilTemps = off.canopyTemp = false;
    off.canopyHum = off.ec = off.flowmeter = off.rain = off.vpd = off.comments = off.photos = false;
    off.coldUnits = off.heatUnits = false;
    const FormFields order = reportOrderFields(kPlace, {u"F"_s}, QDate(2025, 1, 1), QDate(2025, 1, 2), off);
    // Six pairs are skipped: the four of the place, fieldname1 and fieldcount. Switching a section
    // off drops its thresholds too, so nothing else is left behind the dates.
    EXPECT_EQ(names(order).mid(6), (QStringList{u"startdate"_s, u"stopdate"_s, u"augerdotstop"_s,
                                                u"augerdotsbottom"_s}));

    const ScheduleChoice choice{u"All active fields"_s, u"Past 1 Month"_s, u"Never"_s, u"Email a PDF report"_s,
                                u"a@b.c"_s};
    const FormFields schedule =
        scheduleSaveFields(kPlace, choice, QDate(2025, 1, 1), QDate(2025, 1, 31), ReportOptions{});
    const QStringList sent = names(schedule);
    // A schedule names its fields by one choice instead of a numbered list, and it sends both
    // dates in addition to the period.
    EXPECT_EQ(sent.mid(4, 8), (QStringList{u"action"_s, u"fields"_s, u"period"_s, u"schedule"_s, u"output"_s,
                                           u"email"_s, u"startdate"_s, u"stopdate"_s}));
    // Were both pairs missing, this would compare -1 with 0 and still fail, so it proves presence
    // as well as order.
    EXPECT_EQ(sent.indexOf(u"canopyhumbelow"_s), sent.indexOf(u"canopyhum"_s) + 1);
    EXPECT_EQ(schedule.value(u"canopyhumabove"_s), u"80"_s);
    EXPECT_FALSE(sent.contains(u"id"_s));
    EXPECT_FALSE(sent.contains(u"fieldcount"_s));
    // Only the names are looked at, so the dates can stay null. Canopy humidity is on by default,
    // yet an order sends no thresholds for it.
    EXPECT_FALSE(names(reportOrderFields(kPlace, {u"F"_s}, {}, {}, ReportOptions{})).contains(u"canopyhumbelow"_s));
}

TEST(ReportForms, MonthlyTotalsFollowWholeMonthsOfThePeriodAndTheStartIsThirtyCalendarDaysBack)
{
    // Counted from 31 October, 213 days back is 1 April, six whole months and 30 days, and gives
    // false. One day more is 31 March, exactly seven months, and gives true. A period handed over
    // back to front is judged by its length as well.
    const QDate end(2025, 10, 31);
    const struct {
        int days;
        bool monthly;
    } cases[] = {{0, false}, {182, false}, {213, false}, {214, true}, {-214, true}, {400, true}};
    for (const auto& c : cases)
        EXPECT_EQ(wantsMonthlyTotals(end.addDays(-c.days), end), c.monthly) << c.days;

    // Across the spring and autumn clock changes the start is still thirty days back on the calendar.
    EXPECT_EQ(reportStartFor(QDate(2026, 4, 10)), QDate(2026, 3, 11));
    // Fifteen days lead back to 31 October and fifteen more to 16 October.
    EXPECT_EQ(reportStartFor(QDate(2026, 11, 15)), QDate(2026, 10, 16));
}

TEST(ReportForms, ALoadedScheduleSetsEveryListedOptionAndKeepsWhatItDoesNotHold)
{
    // Section names and keys come in mixed case, and the soil key has a doubled s; all of them
    // have to be found.
    const ScheduleReply reply = parseScheduleReply(
        R"({"Saved":{"FIELDS":"All active fields","period":"Past 2 Weeks","schedule":"Daily"},
            "Options":{"topssoil":"1","ColdUnitsStart":"","heatunits":"1"}})");
    ASSERT_TRUE(reply.readable);
    ASSERT_TRUE(reply.saved.has_value());
    EXPECT_EQ(reply.saved->fields, u"All active fields"_s);
    EXPECT_EQ(reply.saved->schedule, u"Daily"_s);
    // A member the saved part lacks reads as an empty string.
    EXPECT_EQ(reply.saved->email, QString());
    ASSERT_TRUE(reply.options.has_value());

    // The struct is preset to differ from the reply, so that each change made by applying it can
    // be seen.
    ReportOptions options;
    options.topsoil = false;
    options.simulationTop = true;
    options.etc = true;
    options.soilBelow = u"5"_s;
    options.coldStart = QDate(2024, 9, 1);
    applyScheduleOptions(*reply.options, options);
    // A listed switch that the reply lacks is turned off, not left alone: the three below were on
    // by default.
    EXPECT_TRUE(options.topsoil);
    EXPECT_FALSE(options.bottomsoil);
    EXPECT_FALSE(options.soilTemps);
    EXPECT_FALSE(options.coldUnits);
    EXPECT_TRUE(options.heatUnits);
    // Thresholds absent from the reply go back to their defaults, so the 5 set above becomes 16
    // again. The heat base has no such fallback and becomes empty.
    EXPECT_EQ(QStringList({options.soilBelow, options.soilAbove, options.canopyBelow, options.canopyAbove,
                           options.humBelow, options.humAbove, options.heatBase}),
              (QStringList{u"16"_s, u"32"_s, u"2"_s, u"28"_s, u"40"_s, u"80"_s, QString()}));
    // Not held by a schedule: the ETc item, the boxes inside the rows, and a start that is no date.
    EXPECT_TRUE(options.etc);
    EXPECT_TRUE(options.simulationTop);
    EXPECT_EQ(options.coldStart, QDate(2024, 9, 1));

    // A service that spells the key as a save sends it is read as well.
    ReportOptions corrected;
    corrected.topsoil = false;
    // The reply is a temporary that lives until the end of this statement, so its options can be
    // dereferenced for the call. No saved part is needed for that.
    applyScheduleOptions(*parseScheduleReply(R"({"options":{"topsoil":"1","coldunitsstart":"2025/05/01"}})").options,
                         corrected);
    EXPECT_TRUE(corrected.topsoil);
    EXPECT_EQ(corrected.coldStart, QDate(2025, 5, 1));

    EXPECT_FALSE(parseScheduleReply("Denied").readable);
    // A readable reply may hold only one of the parts, so the options must be tested before they
    // are dereferenced.
    const ScheduleReply bare = parseScheduleReply(R"({"saved":{"period":"Past 1 Week"}})");
    EXPECT_TRUE(bare.readable);
    EXPECT_FALSE(bare.options.has_value());
}

TEST(ReportForms, TheReportListKeepsTheServicesOrderAndReadsKeysInAnyCase)
{
    // The body lists b.pdf first on purpose of order: a QJsonObject iterates by sorted key and
    // would put a.pdf in front.
    const ReportListReply list = parseReportList(
        R"({"b.pdf":{"DisplayName":"Second","DISPLAY":"../x/y","tsstart":"2025/01/01","fieldcount":"2",
                     "LandName":"A, B","Saved":"1"},
            "a.pdf":{"displayname":"First","saved":"0"}})");
    ASSERT_TRUE(list.readable);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].fileName, u"b.pdf"_s);
    EXPECT_EQ(list.rows[0].displayName, u"Second"_s);
    // The value is kept exactly as it was sent, relative path included.
    EXPECT_EQ(list.rows[0].display, u"../x/y"_s);
    EXPECT_EQ(list.rows[0].tsStart, u"2025/01/01"_s);
    EXPECT_EQ(list.rows[0].landNames, u"A, B"_s);
    EXPECT_TRUE(list.rows[0].saved);
    EXPECT_EQ(list.rows[1].fileName, u"a.pdf"_s);
    EXPECT_FALSE(list.rows[1].saved);
    EXPECT_EQ(list.rows[1].tsEnd, QString());

    EXPECT_TRUE(parseReportList("{}").rows.empty());
    EXPECT_FALSE(parseReportList("<html>").readable);
}

TEST(ReportForms, OnlyASuccessfulReplyHoldingAWholePdfIsAReport)
{
    // A report needs a finished transfer, status 200, the PDF heading and the closing marker; each
    // refused row lacks at least one of them.
    const struct {
        bool transportOk;
        long status;
        QByteArray body;
        bool pdf;
    } cases[] = {
        {true, 200, "%PDF-1.4 ...\n%%EOF\n", true}, {true, 200, "%PDF-1.4 ...", false}, {true, 500, "%PDF-1.4", false},
        {true, 302, "%PDF", false},
        {true, 200, "<html>error", false}, {true, 200, "", false},          {false, 0, "", false},
    };
    for (const auto& c : cases) {
        HttpResult result;
        result.transportOk = c.transportOk;
        result.status = c.status;
        result.body = c.body;
        EXPECT_EQ(isPdfReply(result), c.pdf) << c.status << c.body.constData();
    }
    // Slash and colon cannot stand in a Windows file name, so each becomes a space. No extension
    // is added here.
    EXPECT_EQ(reportFileName(u"Groep/A"_s, u"Plaas:B"_s), u"Report Groep A - Plaas B"_s);
}
