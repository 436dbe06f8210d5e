/*
 * Checks the replies of getstatus.php through the same parsers the application uses. The fixture's
 * post sends a full set of default fields, which a test overrides or extends, and gives the body
 * as text. One test reads the parsed rows by position, so it depends on the order in which the
 * service writes its special cases; the other mostly compares line counts between differently
 * filtered replies.
 */
#include "core/convert/dates.h"
#include "core/dashboards/probe_status.h"
#include "core/util/reply_text.h"
#include "core/util/text.h"
#include "standin/probe_monitor_scripts.h"
#include "standin_fixture.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class ProbeMonitorScriptsTest : public StandInTest {
protected:
    QString post(const QString& filter, const Fields& extra = {}, const QString& password = u"demo"_s)
    {
        Fields fields{{u"username"_s, u"demo"_s}, {u"password"_s, password},   {u"filter"_s, filter},
                      {u"sorteer"_s, u"Normal"_s}, {u"onlybehind"_s, u"0"_s}, {u"dfm"_s, u"no"_s},
                      {u"format"_s, u"csvPC"_s}};
        // A field already in the defaults gets the new value in place, and others are added at the
        // end, so no default name is sent twice. Thus onlybehind=1 replaces onlybehind=0, while
        // lastviewed, which has no default, is appended.
        for (const auto& [name, value] : extra) {
            bool replaced = false;
            for (auto& field : fields) {
                if (field.first == name) {
                    field.second = value;
                    replaced = true;
                }
            }
            if (!replaced)
                fields.append({name, value});
        }
        const auto result = postForm("/actcode/apps/getstatus.php", fields);
        EXPECT_TRUE(result);
        // A failed post gives an empty text, but the EXPECT above has then already failed the
        // test.
        return result ? QString::fromStdString(result->body) : QString();
    }

    static double now() { return toDays(QDateTime::currentDateTime()); }
};

TEST_F(ProbeMonitorScriptsTest, TheUsersListStartsWithOneCaseOfEachThingTheListShows)
{
    const ProbeStatusReply reply = parseProbeStatus(post(u"demo"_s), now());
    // List equality also compares the order, so the user's own name has to come first.
    EXPECT_EQ(reply.consultants, (QStringList{u"demo"_s, kAllConsultants, kTeamConsultant, kOddConsultant,
                                              kLargeConsultant, kIdleConsultant}));
    // Fatal, because the lines below index the rows up to 7.
    ASSERT_GT(reply.rows.size(), 7u);
    const ProbeStatusRow& due = reply.rows[0];
    // The two late flags are independent: this row has a recent reading and yet an overdue
    // sending.
    EXPECT_FALSE(due.lastReadingLate);
    EXPECT_TRUE(due.lastSentLate);
    EXPECT_TRUE(due.voltsLow);
    EXPECT_EQ(reply.rows[1].activity, ProbeActivity::WeatherStation);
    EXPECT_EQ(reply.rows[1].network, u"vodacom"_s);
    EXPECT_TRUE(reply.rows[1].telvane.isEmpty());
    EXPECT_EQ(reply.rows[2].networkKind, ProbeNetwork::Other);
    // Field names that begin with = or - must come through the parser unchanged.
    EXPECT_EQ(reply.rows[3].land, u"=Block A"_s);
    EXPECT_EQ(reply.rows[6].land, u"-Block D"_s);
    EXPECT_NE(reply.rows[7].probe, u"P90009"_s); // the short line is no row
    EXPECT_EQ(post(u"demo"_s, {}, u"wrong"_s), u"Denied"_s);
}

TEST_F(ProbeMonitorScriptsTest, FilterChoicesAndFormsAreHonoured)
{
    // The unfiltered line count is the baseline for the next two checks.
    const qsizetype all = SplitLines(post(u"demo"_s)).size();
    EXPECT_LT(SplitLines(post(u"demo"_s, {{u"onlybehind"_s, u"1"_s}})).size(), all);
    EXPECT_EQ(SplitLines(post(u"demo"_s, {{u"dfm"_s, u"yes"_s}})).size(), all + 2);
    // One line more than the probes; the idle consultant's reply below is a single line.
    EXPECT_EQ(SplitLines(post(kLargeConsultant)).size(), kLargeConsultantProbes + 1);
    EXPECT_EQ(SplitLines(post(kIdleConsultant)).size(), 1);
    EXPECT_TRUE(isWholeKml(post(u"demo"_s, {{u"format"_s, u"kml"_s}}).toUtf8()));

    const QString neglected = post(u"demo"_s, {{u"lastviewed"_s, u"yes"_s}});
    qsizetype four = 0, five = 0, three = 0;
    // Lines of the lastviewed reply differ in length, so they are tallied by number of fields;
    // each comparison adds 0 or 1. The checks below want at least one line of each length.
    for (const QString& line : SplitLines(neglected)) {
        const qsizetype fields = SplitComma(line).size();
        four += fields == 4;
        five += fields == 5;
        three += fields == 3;
    }
    EXPECT_GT(four, 0);
    EXPECT_GT(five, 0);
    EXPECT_GT(three, 0);
    EXPECT_LT(parseNeglectedFields(post(u"demo"_s, {{u"lastviewed"_s, u"yes"_s}, {u"onlybehind"_s, u"1"_s}})).size(),
              parseNeglectedFields(neglected).size());
    // With lastviewed the idle consultant gets an empty body, not the single line of the csv form.
    EXPECT_TRUE(post(kIdleConsultant, {{u"lastviewed"_s, u"yes"_s}}).isEmpty());
}

} // namespace
} // namespace ovira::standin::test
