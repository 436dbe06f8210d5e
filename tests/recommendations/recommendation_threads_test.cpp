/*
 * Loads recommendations for a picked farm through a real RecommendationsLoader against a test
 * service that can be told to stall, refuse or garble a reply, then checks the requests, the
 * in-memory tables and the signals. A load runs in two requests, recommendations first and rain
 * after them, and the tests break it at either step. Replies are handled by the event loop, so a
 * test picks a farm, pumps events until a condition holds and only then reads the counters and
 * lists filled by the fixture's signal handlers. Those records add up over a whole test, so a test
 * with several loads either clears them or counts on from the earlier ones.
 */
#include "recommendations/recommendations_loader.h"
#include "recommendations/recommendations_rows.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/support/event_loop.h"

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;

namespace {

const QString kRecommendations = u"/actcode/apps/getaanbevelings.php"_s;
const QString kRain = u"/actcode/apps/getrain2.php"_s;
const QString kProblemReceived = u"Problem with recommendations received. Please try again."_s;

// The loader as the main window uses it, with every signal written down.
class RecommendationThreadsTest : public test::ServicesTest {
protected:
    // The services must be up and the user signed in before the loader exists, as it is built on
    // them. A fatal failure in startServices() ends SetUp here, so nothing below touches services
    // that did not start.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startServices());
        signIn(u"demo"_s);
        loader = std::make_unique<RecommendationsLoader>(*services);
        // The loader asks for the farm through this callback, so `selected` has to be set before a
        // load starts; pick() keeps that order.
        loader->selectedFarmTag = [this] { return selected; };
        QObject::connect(loader.get(), &RecommendationsLoader::busyChanged, [this](bool busy) { this->busy << busy; });
        QObject::connect(loader.get(), &RecommendationsLoader::captionChanged,
                         [this](const QString& caption) { captions << caption; });
        QObject::connect(loader.get(), &RecommendationsLoader::reportsEnabledChanged,
                         [this](bool enabled) { reportsEnabled = enabled; });
        QObject::connect(loader.get(), &RecommendationsLoader::listReady, [this] { ++lists; });
        QObject::connect(loader.get(), &RecommendationsLoader::denied, [this] { ++denials; });
        QObject::connect(loader.get(), &RecommendationsLoader::failed,
                         [this](const QString& message) { failures << message; });
    }

    void signIn(const QString& user)
    {
        // No credential store here: the password typed at sign-in is the one sent.
        services->WriteSetting(u"username"_s, user);
        services->signIn().sCurrentPassword = user;
    }

    // Builds the tag the loader takes apart again: groep "Breede Sitrus" and plaas "De Hoek" give
    // "Breede Sitrus - De Hoek".
    void pick(const QString& groep, const QString& plaas)
    {
        selected = groep + u" - "_s + plaas;
        loader->KryAanbevelings();
    }

    // Waits until the load has ended one way or another.
    bool settled()
    {
        // False means the wait ran out. It is true at once when no load is running, so call it
        // only after pick(), which sets the busy state before it returns.
        return test::processEventsUntil([this] { return !loader->isBusy(); });
    }

    int rows(const QString& plaas)
    {
        // Stays -1 if the query yields no row, so a failed select cannot pass for a farm with zero
        // rows.
        int n = -1;
        services->memory().select(u"select count(*) from tblAanbevelings where plaasnaam = ?"_s, {plaas},
                                  [&n](const sql::Statement& row) { n = int(row.integer(0)); });
        return n;
    }

    std::unique_ptr<RecommendationsLoader> loader;
    QString selected;
    QList<bool> busy;
    QStringList captions;
    QStringList failures;
    // Starts true, so finding it false shows that the loader sent the signal.
    bool reportsEnabled = true;
    int lists = 0;
    int denials = 0;
};

TEST_F(RecommendationThreadsTest, AFarmLoadsWithItsRainColumnsThenTheListIsDrawn)
{
    loader->bPerHectare = true;
    loader->birdsEyeFilterOn = [] { return true; };
    // The spaces around the group name are deliberate: the request checked below must carry
    // "Breede Sitrus" without them.
    pick(u" Breede Sitrus "_s, u"Rietvlei"_s);
    // Checked before any events are pumped, so the busy signal and the disabling of reports must
    // come from within the call that starts the load.
    EXPECT_EQ(busy, QList<bool>{true});
    EXPECT_FALSE(reportsEnabled);
    ASSERT_TRUE(test::processEventsUntil([this] { return lists == 1; }));

    const auto requests = service.journalFor(kRecommendations);
    ASSERT_EQ(requests.size(), 1);
    // List equality is ordered, so this fixes the order of the form fields as well as their names.
    EXPECT_EQ(requests[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                     u"id"_s, u"imperial"_s, u"showperha"_s, u"birdseye"_s}));
    EXPECT_EQ(requests[0].value(u"groepnaam"_s), u"Breede Sitrus"_s);
    EXPECT_EQ(requests[0].value(u"plaasnaam"_s), u"Rietvlei"_s);
    EXPECT_EQ(requests[0].value(u"password"_s), u"demo"_s);
    const auto rain = service.journalFor(kRain);
    ASSERT_EQ(rain.size(), 1);
    EXPECT_EQ(rain[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"id"_s,
                                                 u"wattersensor"_s, u"showperha"_s}));
    EXPECT_EQ(rain[0].value(u"wattersensor"_s), u""_s);

    EXPECT_EQ(rows(u"Rietvlei"_s), 60);
    EXPECT_EQ(loader->sDayLabels().size(), 7);
    EXPECT_TRUE(services->signIn().bMayEditFields);
    EXPECT_EQ(services->ReadSetting(u"reenday5"_s), u"Total"_s);
    int withRain = 0;
    services->memory().select(u"select count(*) from tblAanbevelings where rain1_6_value <> ''"_s, {},
                              [&withRain](const sql::Statement& row) { withRain = int(row.integer(0)); });
    EXPECT_GT(withRain, 0);
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    EXPECT_TRUE(reportsEnabled);
    // The order shows the sequence of a load: the recommendations are fetched and loaded before
    // the rain is asked for.
    EXPECT_EQ(captions, (QStringList{u"Getting recommendations"_s, u"Loading Recommendations"_s, u"Getting rain data"_s,
                                     u"Please wait"_s}));
    EXPECT_TRUE(failures.isEmpty());
}

// Each case breaks the recommendations request in another way, yet all must end alike: the same
// message, busy switched on and off once, reports left disabled, no list, no rows and no rain
// request.
TEST_F(RecommendationThreadsTest, AFailedRequestShowsItsMessageAndTheIndicatorStops)
{
    struct Case {
        Fault::Kind kind;
        int delayMs;
        // The expected status text. It differs from the failure message: a garbled reply still
        // counts as received, so only the status tells it from a failed connection.
        const char* status;
    };
    const Case cases[] = {
        {Fault::Refuse, 0, "Problem with connection"},
        {Fault::Stall, 15000, "Problem with connection"}, // far longer than the response time-out below
        {Fault::Garbage, 0, "Recommendations received. Please wait..."},
        {Fault::Http500, 0, "Problem with connection"}, // an error page is a failed post
    };
    loader->httpOptions.responseTimeoutMs = 1000;
    for (const Case& c : cases) {
        // The journal, busy and failures are emptied for each case because the checks below expect
        // the records of one load only. `lists` needs no reset, as no case may raise it.
        service.clearJournal();
        service.setFault(kRecommendations, {c.kind, 1, c.delayMs});
        busy.clear();
        failures.clear();
        pick(u"Breede Sitrus"_s, u"De Hoek"_s);
        // The client notices a silent server only some seconds after its time-out.
        ASSERT_TRUE(test::processEventsUntil([this] { return !loader->isBusy(); }, 20000)) << c.kind;
        EXPECT_EQ(failures, QStringList{kProblemReceived}) << c.kind;
        EXPECT_EQ(services->sStatusText().get(), QString::fromLatin1(c.status)) << c.kind;
        EXPECT_EQ(busy, (QList<bool>{true, false})) << c.kind;
        EXPECT_FALSE(reportsEnabled) << c.kind;
        EXPECT_EQ(lists, 0) << c.kind;
        EXPECT_EQ(rows(u"De Hoek"_s), 0) << c.kind;
        EXPECT_TRUE(service.journalFor(kRain).isEmpty()) << c.kind;
    }
}

TEST_F(RecommendationThreadsTest, DeniedFarmsAndFailedRainEndAsTheyShould)
{
    signIn(u"viewer"_s);
    pick(u"Breede Sitrus"_s, u"Rietvlei"_s);
    // Waits for the end of the load and not for a list, since a denied farm never brings one.
    ASSERT_TRUE(settled());
    // A denial has its own signal; it must not be reported as a failure too, and it ends the load
    // before rain is requested.
    EXPECT_EQ(denials, 1);
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(service.journalFor(kRain).isEmpty());

    // Without rain the list is still drawn from the fresh rows.
    signIn(u"demo"_s);
    service.setFault(kRain, {Fault::Refuse, 1});
    pick(u"Breede Sitrus"_s, u"De Hoek"_s);
    ASSERT_TRUE(test::processEventsUntil([this] { return lists == 1; }));
    EXPECT_FALSE(loader->isBusy());
    EXPECT_TRUE(reportsEnabled);
    EXPECT_GT(rows(u"De Hoek"_s), 0);
}

// The list drawn at the end of a load shows the farm's rows as the tables hold them then, rain included, also when
// something wrote into them while the rain was on its way.
TEST_F(RecommendationThreadsTest, TheListOfALoadShowsTheRowsAsTheTablesHoldThem)
{
    // Filled by a handler that runs after the fixture's own listReady handler in the same
    // emission, so once the event loop sees `lists` go up, the rows are there. The handler holds a
    // reference to this local, so no load may still be running when the test body ends.
    std::vector<ListRow> drawn;
    QObject::connect(loader.get(), &RecommendationsLoader::listReady, [this, &drawn] {
        AanbevelingsInputs in;
        in.groep = services->signIn().sCurrentGroep;
        in.plaas = services->signIn().sCurrentPlaas;
        in.panelWidth = 1300;
        drawn = buildAanbevelingsRows(services->memory(), in, loader->listSource()).rows;
    });
    // The pointer leads into `drawn`, which the next listReady replaces. Call it again after each
    // load and don't keep the result.
    const auto shown = [&drawn](const QString& land) -> const FieldData* {
        for (const ListRow& row : drawn)
            if (row.field() && row.field()->land == land)
                return row.field();
        return nullptr;
    };
    // The column name is joined into the text because SQL parameters can stand for values only,
    // not for names.
    const auto stored = [this](const QString& land, const QString& column) {
        QString value;
        services->memory().select(u"select "_s + column + u" from tblAanbevelings where land = ?"_s, {land},
                                  [&value](const sql::Statement& row) { value = row.text(0); });
        return value;
    };

    pick(u"Breede Sitrus"_s, u"Rietvlei"_s);
    ASSERT_TRUE(test::processEventsUntil([this] { return lists == 1; }));
    // Takes the last drawn row's text as a land name; the assertion below stops the test if no
    // field row carries it.
    const FieldData* first = drawn.empty() ? nullptr : shown(drawn.back().text);
    ASSERT_TRUE(first);
    // Copied, because `first` points into rows that the second load throws away.
    const QString land = first->land;
    EXPECT_EQ(first->rain1[0], stored(land, u"rain1_1_value"_s));
    EXPECT_EQ(first->authvar, stored(land, u"authvar"_s));

    // A field's marker changes while the rain is on its way: the list shows it.
    service.setFault(kRain, {Fault::Stall, 1, 800});
    pick(u"Breede Sitrus"_s, u"Rietvlei"_s);
    // The first load made one rain request, so the second entry belongs to this load. By then its
    // fresh rows are stored, and the update below is not overwritten by them; the 800 ms stall
    // leaves time for it before the rain arrives.
    ASSERT_TRUE(test::processEventsUntil([this] { return service.journalFor(kRain).size() == 2; }));
    ASSERT_TRUE(services->memory().exec(u"update tblAanbevelings set authvar = 4 where land = ?"_s, {land}));
    ASSERT_TRUE(test::processEventsUntil([this] { return lists == 2; }));
    ASSERT_TRUE(shown(land));
    EXPECT_EQ(shown(land)->authvar, u"4"_s);
    EXPECT_EQ(shown(land)->rain1[0], stored(land, u"rain1_1_value"_s));
}

TEST_F(RecommendationThreadsTest, AReplyForAFarmTheUserHasLeftIsDropped)
{
    // Farm A answers late; the user picks farm B in the meantime.
    service.setFault(kRecommendations, {Fault::Stall, 1, 1500});
    pick(u"Breede Sitrus"_s, u"Rietvlei"_s);
    // Farm A's request must have reached the service before B is picked, so that the stall falls
    // on A and B is answered normally.
    ASSERT_TRUE(service.waitForRequests(kRecommendations, 1, 5000));
    pick(u"Breede Sitrus"_s, u"De Hoek"_s);
    ASSERT_TRUE(test::processEventsUntil([this] { return lists == 1; }));
    EXPECT_FALSE(loader->isBusy());
    // Let A's reply arrive; it changes nothing.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(rows(u"Rietvlei"_s), 0);
    EXPECT_GT(rows(u"De Hoek"_s), 0);
    EXPECT_EQ(lists, 1);
    // One rain request for two picks: B's. A's dropped reply must not start the second step.
    EXPECT_EQ(service.journalFor(kRain).size(), 1);
    // The second pick came while the loader was already busy, so two loads give a single on and
    // off.
    EXPECT_EQ(busy, (QList<bool>{true, false}));

    // A rain reply for a farm the user has left is dropped too, and the indicator stops.
    lists = 0;
    service.setFault(kRain, {Fault::Stall, 1, 1000});
    pick(u"Breede Sitrus"_s, u"Grünhof"_s);
    // Farm B's load made the first rain request, so two entries mean that the one for Grünhof is
    // under way.
    ASSERT_TRUE(test::processEventsUntil([this] { return service.journalFor(kRain).size() == 2; }));
    // Changes the current farm without pick(), so no new load starts and the waiting rain reply no
    // longer matches the farm in the sign-in state.
    services->signIn().sCurrentPlaas = u"Waterval"_s;
    ASSERT_TRUE(settled());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(lists, 0);
    int withRain = -1;
    services->memory().select(u"select count(*) from tblAanbevelings where plaasnaam = ? and rain1_5_value <> ''"_s,
                              {u"Grünhof"_s},
                              [&withRain](const sql::Statement& row) { withRain = int(row.integer(0)); });
    EXPECT_EQ(withRain, 0);
}

TEST_F(RecommendationThreadsTest, AReplyThatComesAfterTheLoaderIsGoneIsLeftAlone)
{
    struct Case {
        QString script;
        // With the loader gone before the recommendations arrive nothing is stored, hence 0; gone
        // during the rain request, the 60 rows are already in the table but have no rain.
        int fieldRows; // the recommendations come before the rain
    };
    for (const Case& c : {Case{kRecommendations, 0}, Case{kRain, 60}}) {
        SCOPED_TRACE(c.script.toStdString());
        // The first pass uses the loader from SetUp and destroys it. The new one has no signal
        // handlers, so the checks here read the tables and not the counters.
        if (!loader) {
            loader = std::make_unique<RecommendationsLoader>(*services);
            loader->selectedFarmTag = [this] { return selected; };
        }
        services->memory().connect();
        service.setFault(c.script, {Fault::Stall, 1, 300});
        pick(u"Breede Sitrus"_s, u"Rietvlei"_s);
        // The request must be at the service before the loader is destroyed, and the 300 ms stall
        // keeps the reply back until after that.
        ASSERT_TRUE(test::processEventsUntil([&] { return service.journalFor(c.script).size() == 1; }));
        loader.reset();
        // The reply's steps now find no loader; none of them may reach it or the tables.
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(rows(u"Rietvlei"_s), c.fieldRows);
        int withRain = -1;
        services->memory().select(u"select count(*) from tblAanbevelings where rain1_5_value <> ''"_s, {},
                                  [&withRain](const sql::Statement& row) { withRain = int(row.integer(0)); });
        EXPECT_EQ(withRain, 0);
        // The next pass again waits for exactly one journal entry, so this pass's requests must
        // not be counted.
        service.clearJournal();
        service.clearFaults();
    }
}

TEST_F(RecommendationThreadsTest, ClosingTheProgramEndsARequestTheServiceLeavesHanging)
{
    // The stall of 30 s is far longer than the 5 s wait at the end, so the pool can finish in time
    // only if shutdown() cuts the request short.
    service.setFault(kRecommendations, Fault{Fault::Stall, -1, 30000});
    const auto farms = service.sampleData().farmsOf(service.sampleData().user(u"demo"_s)->ownFarms);
    pick(farms[1]->groepnaam, farms[1]->plaasnaam);
    // Without this wait, shutdown could come before the request is sent, and the test would pass
    // without a hanging request.
    ASSERT_TRUE(service.waitForRequests(kRecommendations, 1, 5000));
    services->shutdown();
    EXPECT_TRUE(pool.waitForDone(5000)) << "the worker still waits for the service";
}

} // namespace
