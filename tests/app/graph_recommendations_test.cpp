#include "core/recommendations/one_field_reply.h"
#include "graphs/field_list_panel.h"
#include "graphs/graph_recommendations_strip.h"
#include "graphs/graphs_page.h"
#include "recommendations/recommendations_page.h"
#include "signin/farm_list.h"
#include "signin/login_page.h"
#include "standin/recommendation_scripts.h"
#include "tests/app/signed_in_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::StripQuirk;

namespace {

const QString kRecommendationsScript = u"/actcode/apps/getaanbevelings.php"_s;

// Ready to open a field's graphs.
class GraphRecommendationsTest : public test::SignedInWindowTest {
protected:
    const standin::Farm& farm() const { return service.sampleData().farms.first(); }
    // The sample data must hold a field with this quirk. It may belong to another farm than
    // farm(), so opening it can change the farm too.
    const standin::Field& quirkField(StripQuirk quirk) const
    {
        return *standin::fieldWithStripQuirk(service.sampleData(), quirk);
    }
    // Counts within the first farm; the tests use 0 to 3, so that farm needs at least four fields.
    const standin::Field& usualField(int index = 0) const { return farm().fields[index]; }

    // Opens a field's graphs as the recommendations list does; the strip's request starts with them.
    void openGraphs(const standin::Field& field)
    {
        Q_EMIT window->recommendationsPage()->fieldGraphsRequested(field.groepnaam, field.plaasnaam, field.land);
    }

    // The strip's days as the service would send them for a field.
    QStringList expectedDays(const standin::Field& field, bool perHectare = false) const
    {
        // The seed and the field's quirk must be those the service uses, or the generated values
        // would differ from the ones shown.
        standin::RecommendationOptions options;
        options.seed = service.sampleData().seed;
        options.perHectare = perHectare;
        options.stripQuirk = standin::stripQuirkOf(service.sampleData(), field);
        const auto reply = parseOneFieldReply(standin::oneFieldRecommendationsReply(farm(), field, options));
        QStringList days;
        // A reply that cannot be parsed gives no days. A value of 12 reads "12", or "12*" per
        // hectare, while "0" becomes empty and gets no star, matching a hidden label in
        // stripDays().
        for (const auto& day : reply ? reply->days : QList<OneFieldReply::Day>())
            days << day.heading + u" | "_s +
                        (day.value == u"0"_s ? QString() : day.value + (perHectare ? u"*"_s : u""_s));
        return days;
    }

    // What the strip shows: "heading | value", the value empty when it is hidden.
    QStringList stripDays() const
    {
        QStringList days;
        for (const QWidget* block : window->graphRecommendations()->dayBlocks()) {
            // isHidden() tells whether the label itself was hidden, so the result does not depend
            // on whether the strip around it is on screen.
            const auto* value = block->findChild<QLabel*>(u"lblValue"_s);
            days << block->findChild<QLabel*>(u"lblHeading"_s)->text() + u" | "_s +
                        (value->isHidden() ? QString() : value->text());
        }
        return days;
    }

    // The two colours of a field's item in the graphs' field list, as ARGB text.
    QStringList listColours(const standin::Field& field) const
    {
        // Only items tagged 1 are compared by name. The result is the top colour and then the
        // bottom one, or an empty list when the field is not listed.
        QListWidget* list = window->graphsPage()->fieldList().list();
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            if (item->data(FieldListRoles::TagRole).toInt() == 1 && item->text() == field.land)
                return {item->data(FieldListRoles::TopColourRole).value<QColor>().name(QColor::HexArgb),
                        item->data(FieldListRoles::BottomColourRole).value<QColor>().name(QColor::HexArgb)};
        }
        return {};
    }

    QList<standin::JournalEntry> stripRequests() const
    {
        // The same script answers other requests as well; the query "kryeenland=true" marks the
        // strip's own.
        QList<standin::JournalEntry> out;
        for (const auto& request : service.journalFor(kRecommendationsScript))
            if (request.query == u"kryeenland=true"_s)
                out << request;
        return out;
    }
};

TEST_F(GraphRecommendationsTest, OpeningAFieldAsksForItsStripAndShowsItsSevenDays)
{
    const standin::Field& field = usualField();
    openGraphs(field);
    EXPECT_FALSE(window->pnlGraphRecommendations->isHidden());
    ASSERT_TRUE(test::finishRequests(pool));

    ASSERT_EQ(stripRequests().size(), 1);
    const standin::JournalEntry sent = stripRequests().first();
    EXPECT_EQ(sent.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                              u"id"_s, u"imperial"_s}));
    EXPECT_EQ(sent.value(u"username"_s), u"demo"_s);
    EXPECT_EQ(sent.value(u"password"_s), u"demo"_s);
    EXPECT_EQ(sent.value(u"groepnaam"_s), field.groepnaam);
    EXPECT_EQ(sent.value(u"plaasnaam"_s), field.plaasnaam);
    EXPECT_EQ(sent.value(u"land"_s), field.land);

    ASSERT_EQ(stripDays().size(), 7);
    EXPECT_EQ(stripDays(), expectedDays(field));
    EXPECT_EQ(window->graphRecommendations()->toolTip(), u"Recommendations"_s);
    // QRect::right() is left + width - 1, so a last day flush with a strip 700 wide ends at 699.
    const QWidget* strip = window->graphRecommendations();
    // The last day ends where the strip does, never past it.
    EXPECT_EQ(window->graphRecommendations()->dayBlocks().last()->geometry().right(), strip->width() - 1);

    // Per hectare from the strip's menu: asked again with "showperha", every value marked.
    window->graphRecommendations()->mnuGraphsShowPerHectare->trigger();
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(stripRequests().size(), 2);
    EXPECT_EQ(stripRequests().last().value(u"showperha"_s), u"1"_s);
    EXPECT_EQ(stripRequests().last().fieldNames().last(), u"showperha"_s);
    EXPECT_EQ(stripDays(), expectedDays(field, true));
    EXPECT_EQ(window->graphRecommendations()->toolTip(), u"Recommendations Per Hectare"_s);

    // The next field of the graphs keeps the unit chosen.
    openGraphs(usualField(1));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(stripRequests().last().value(u"land"_s), usualField(1).land);
    EXPECT_EQ(stripDays(), expectedDays(usualField(1), true));
}

TEST_F(GraphRecommendationsTest, TheReplyRecoloursTheFieldsListItemAndAnUnusableReplyChangesNothing)
{
    // "kleurbo,4278190080" and a bottom line without a comma.
    const standin::Field& black = quirkField(StripQuirk::BlackTopNoComma);
    openGraphs(black);
    ASSERT_TRUE(test::finishRequests(pool));
    // 4278190080 is 0xFF000000, opaque black. The bottom line without a comma yields no colour,
    // which reads as fully transparent.
    EXPECT_EQ(listColours(black), (QStringList{u"#ff000000"_s, u"#00000000"_s}));
    EXPECT_EQ(stripDays(), expectedDays(black));

    // A day line of three pieces leaves that day out.
    const standin::Field& threePieces = quirkField(StripQuirk::ThreePieceDay);
    openGraphs(threePieces);
    ASSERT_TRUE(test::finishRequests(pool));
    const QStringList days = stripDays();
    ASSERT_EQ(days.size(), 6);
    const QStringList labels = standin::recommendationDayLabels(QDate::currentDate());
    // The day at index 1 is the one left out: block 0 keeps label 0, and blocks 1 to 5 carry
    // labels 2 to 6.
    for (int d = 0; d < 6; ++d)
        EXPECT_TRUE(days[d].startsWith(labels[d < 1 ? d : d + 1])) << days[d].toStdString();

    // Eight or ten lines, or no reply at all: the strip stays empty and the list keeps its colours.
    struct Case {
        const char* what;
        const standin::Field* field;
        Fault::Kind fault;
    };
    // Fault::None marks the cases where the field's own quirk spoils the reply; the others need a
    // fault set on the service.
    const Case cases[] = {
        {"eight lines", &quirkField(StripQuirk::EightLines), Fault::None},
        {"ten lines", &quirkField(StripQuirk::TenLines), Fault::None},
        {"no reply", &usualField(2), Fault::Refuse},
        {"server error", &usualField(3), Fault::Http500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fault != Fault::None) {
            Fault fault{c.fault};
            // The fault is tied to this field's name, so requests for other fields are answered as
            // usual.
            fault.whenField = u"land"_s;
            fault.whenValue = c.field->land;
            service.setFault(kRecommendationsScript, fault);
        }
        const int asked = stripRequests().size();
        openGraphs(*c.field);
        // Read after opening, so that the list holds this field's farm, and before the requests
        // are let finish, so that the reply cannot have changed the colours yet.
        const QStringList before = listColours(*c.field);
        ASSERT_EQ(before.size(), 2);
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(stripRequests().size(), asked + 1);
        // The strip had days from an earlier field, so being empty also shows that the old days
        // were cleared.
        EXPECT_TRUE(stripDays().isEmpty());
        EXPECT_EQ(listColours(*c.field), before);
    }
}

TEST_F(GraphRecommendationsTest, ALateStripForAFieldTheUserLeftChangesNothing)
{
    // The first field's strip is slow: the user has opened the second before it comes.
    const standin::Field& left = quirkField(StripQuirk::BlackTopNoComma);
    const standin::Field& open = usualField();
    // Only the request for the field being left is held back, so the reply for the second field
    // overtakes it.
    Fault stall{Fault::Stall, 1, 1500};
    stall.whenField = u"land"_s;
    stall.whenValue = left.land;
    service.setFault(kRecommendationsScript, stall);

    openGraphs(left);
    // Taken before any reply is handled; this field's reply would turn its top colour black, so a
    // late one wrongly applied would show.
    const QStringList leftColours = listColours(left);
    openGraphs(open);
    // Both requests must have gone out first, or the test could pass without any late reply.
    // Waiting for all to finish then lets the held one arrive before the checks.
    ASSERT_TRUE(test::processEventsUntil([this] { return stripRequests().size() == 2; }));
    ASSERT_TRUE(test::finishRequests(pool));

    EXPECT_EQ(stripDays(), expectedDays(open));
    EXPECT_EQ(listColours(left), leftColours) << "the late reply would have made it black";
    EXPECT_EQ(services->signIn().sCurrentLand, open.land);
}

} // namespace
