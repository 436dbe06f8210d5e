#include "ui/net/value_setter.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

const QString kScript = u"/actcode/apps/setValueProbe.php"_s;

class ValueSetterTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        // The lambda reads the member when a request arrives, so a test changes the reply just by
        // assigning to it, without registering the script again.
        service.answer(kScript, [this](const auto&) { return Reply{200, answer}; });
        services->signIn().sCurrentUser = u"demo"_s;
        services->signIn().sCurrentPassword = u"secret"_s;
    }
    void TearDown() override { test::closeMessages(); }

    // The callback keeps a reference to the outcomes, so the caller's vector must live until the
    // post is answered.
    void set(const QString& value, std::vector<SetOutcome>& outcomes, const QString& land = u"C9"_s)
    {
        services->valueSetter().setValue(SetterLevel::Probe, {u"Grp"_s, u"Farm"_s, land, u"AC1"_s, {}, {}}, u"tipe"_s, value,
                                         mainWindow.get(),
                                         [&outcomes](SetOutcome outcome, const HttpResult&) {
                                             outcomes.push_back(outcome);
                                         });
    }

    // Gathers values of all cells in journal order; a test that uses several cells must filter the
    // result itself.
    QStringList sentValues() const
    {
        QStringList values;
        for (const auto& received : service.journalFor(kScript))
            for (const FormField& field : received.fields)
                if (field.first == u"waarde"_s)
                    values << field.second;
        return values;
    }

    QByteArray answer = "sukses";
};

TEST_F(ValueSetterTest, QuickChangesOfOneCellGoOneAtATimeEndingWithTheNewest)
{
    // Holds the first post open, so that 2 and 3 are set while 1 is still unanswered.
    service.setFault(kScript, {Fault::Stall, 1, 600});
    std::vector<SetOutcome> outcomes;
    set(u"1"_s, outcomes);
    set(u"2"_s, outcomes);
    set(u"3"_s, outcomes);
    // Another cell is not held up by the first one's post.
    std::vector<SetOutcome> other;
    set(u"9"_s, other, u"C10"_s);
    EXPECT_TRUE(services->valueSetter().hasPendingWrites(u"Grp"_s, u"Farm"_s));
    bool loaded = false;
    services->valueSetter().afterPendingWrites(u"Grp"_s, u"Farm"_s, mainWindow.get(), [&] { loaded = true; });
    EXPECT_FALSE(loaded);

    ASSERT_TRUE(test::processEventsUntil([&] { return outcomes.size() == 3 && other.size() == 1; }, 20000));
    // Outcomes stand in the order they were reported, not set: 2 is given up as soon as 3 replaces
    // it, before 1 is answered, so Superseded comes first.
    EXPECT_EQ(outcomes, (std::vector{SetOutcome::Superseded, SetOutcome::Saved, SetOutcome::Saved}));
    // The value chosen last reaches the service last; the one it replaced was never sent.
    QStringList values = sentValues();
    // The other cell's post runs independently, so its place among these values is not fixed.
    values.removeAll(u"9"_s);
    EXPECT_EQ(values, (QStringList{u"1"_s, u"3"_s}));
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(services->valueSetter().hasPendingWrites(u"Grp"_s, u"Farm"_s));
    EXPECT_TRUE(test::shownMessages().isEmpty());
}

TEST_F(ValueSetterTest, EveryFailureSaysSo)
{
    struct Case {
        QByteArray answer;
        Fault::Kind fault;
        SetOutcome outcome;
    };
    // The answer must match exactly: a trailing newline is enough for Refused. The last row keeps
    // the good answer, so its outcome comes from the fault alone.
    const Case cases[] = {
        {"sukses", Fault::None, SetOutcome::Saved},
        {"sukses\n", Fault::None, SetOutcome::Refused},
        {"error: unknown field", Fault::None, SetOutcome::Refused},
        {"sukses", Fault::Refuse, SetOutcome::NoConnection},
    };
    for (const Case& c : cases) {
        answer = c.answer;
        service.setFault(kScript, {c.fault, c.fault == Fault::None ? 0 : -1});
        std::vector<SetOutcome> outcomes;
        set(u"x"_s, outcomes);
        ASSERT_TRUE(test::processEventsUntil([&] { return !outcomes.empty(); }, 20000));
        EXPECT_EQ(outcomes.front(), c.outcome) << c.answer.constData();
        const bool failed = c.outcome != SetOutcome::Saved;
        // Compares two truths, so a missing message after a failure and a needless one after a
        // success both fail.
        EXPECT_EQ(test::messageText() == u"Problem setting value"_s, failed) << c.answer.constData();
        test::closeMessages();
    }
    const auto received = service.journalFor(kScript);
    ASSERT_FALSE(received.isEmpty());
    // Positions are pinned as well as names and values: the signed-in user goes first, the probe
    // seventh.
    EXPECT_EQ(received.front().fields.at(0), (FormField{u"us"_s, u"demo"_s}));
    EXPECT_EQ(received.front().fields.at(6), (FormField{u"probe"_s, u"AC1"_s}));
}

// A control whose value the service did not take shows again what the service holds: the last value of the cell it
// took, else what the control showed before; a newer value still on its way decides instead.
TEST_F(ValueSetterTest, AValueNotTakenPutsTheControlBackToWhatTheServiceHolds)
{
    struct Case {
        const char* name;
        QStringList refused; // values the service answers with an error status
        QString shown;       // what the control shows once both are answered
        int putBacks;
    };
    const Case cases[] = {
        {"first lost, newer taken", {u"1"_s}, u"2"_s, 0},
        {"first taken, newer lost", {u"2"_s}, u"1"_s, 1},
        {"both lost", {u"1"_s, u"2"_s}, u"0"_s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only this case's two values for the check of what was sent.
        service.clearJournal();
        service.answer(kScript, [refused = c.refused](const standin::JournalEntry& request) {
            return refused.contains(request.value(u"waarde"_s)) ? Reply{500, "<html>error</html>"}
                                                                : Reply{200, "sukses"};
        });
        service.setFault(kScript, {Fault::Stall, 1, 400}); // the second value waits behind the first
        QString shown = u"0"_s;
        int putBacks = 0;
        int answered = 0;
        for (const QString& value : {u"1"_s, u"2"_s}) {
            SetterPost post = services->valueSetter().settingPost(
                SetterLevel::Probe, {u"Grp"_s, u"Farm"_s, u"C9"_s, u"AC1"_s, {}, {}}, u"tipe"_s, value);
            // Taken before the control changes: 0 for the first post, 1 for the second. When both
            // are lost the control must still end at 0, so the second post's own 1 is not enough
            // to go back to.
            post.before = shown;
            post.putBack = [&](const QString& held) {
                shown = held;
                ++putBacks;
            };
            shown = value;
            services->valueSetter().post(std::move(post), mainWindow.get(),
                                         [&](SetOutcome, const HttpResult&) { ++answered; });
        }
        ASSERT_TRUE(test::processEventsUntil([&] { return answered == 2; }, 20000));
        EXPECT_EQ(shown, c.shown);
        // With the first lost and the newer taken this stays 0, as putting back 0 would overwrite
        // the 2 already shown.
        EXPECT_EQ(putBacks, c.putBacks);
        EXPECT_EQ(sentValues(), (QStringList{u"1"_s, u"2"_s}));
        EXPECT_EQ(test::messageText(), u"Problem setting value"_s);
        test::closeMessages();
    }
}

} // namespace
