#include "signin/farm_map_page.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/support/event_loop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kMapScript = u"/actcode/apps/getmapfarm.php"_s;

using Pairs = QList<QPair<QString, QString>>;

Pairs decodedQuery(const QUrl& address)
{
    Pairs pairs;
    for (const auto& [name, value] : QUrlQuery(address).queryItems(QUrl::FullyDecoded))
        pairs.append({name, value});
    return pairs;
}

class FarmMapTest : public test::ServicesTest {
protected:
    static void SetUpTestSuite()
    {
        // The browser engine refuses to start as root with its sandbox on, as test machines often run.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    void SetUp() override
    {
        startServices();
        ASSERT_FALSE(HasFatalFailure());
        mainWindow->resize(1000, 700);
        map = new MapPage(mainWindow.get());
        map->resize(mainWindow->size());
        map->setServices(services.get());
    }

    void signInAs(const QString& user, const QString& password, const QString& groep, const QString& plaas)
    {
        SignInState& state = services->signIn();
        state.sCurrentUser = user;
        state.sCurrentPassword = password;
        state.sCurrentGroep = groep;
        state.sCurrentPlaas = plaas;
    }

    MapPage* map = nullptr;
};

TEST_F(FarmMapTest, TheAddressCarriesEveryValueEncodedInOrderWithAFreshId)
{
    signInAs(u"MixedCase"_s, u"Pa&ss=w+rd %1"_s, u"Breede Sitrus"_s, u"Smit & Seuns#2"_s);

    const QUrl first = MapPage::mapAddress(services->signIn(), services->NetHTTPClient1());
    const QUrl second = MapPage::mapAddress(services->signIn(), services->NetHTTPClient1());

    EXPECT_EQ(first.adjusted(QUrl::RemoveQuery).toString(), service.rootUrl() + u"actcode/apps/getmapfarm.php"_s);
    const Pairs pairs = decodedQuery(first);
    ASSERT_EQ(pairs.size(), 6) << first.toString(QUrl::FullyEncoded).toStdString();
    const Pairs expected = {{u"username"_s, u"MixedCase"_s},      {u"password"_s, u"Pa&ss=w+rd %1"_s},
                            {u"groepnaam"_s, u"Breede Sitrus"_s}, {u"plaasnaam"_s, u"Smit & Seuns#2"_s},
                            {u"map"_s, u"large"_s}};
    EXPECT_EQ(pairs.mid(0, 5), expected);
    // "+" would read back as a blank on the service if it went unencoded.
    EXPECT_TRUE(first.toString(QUrl::FullyEncoded).contains(u"Pa%26ss%3Dw%2Brd%20%251"_s));

    EXPECT_EQ(pairs[5].first, u"id"_s);
    bool number = false;
    const int id = pairs[5].second.toInt(&number);
    EXPECT_TRUE(number && id >= 0 && id <= 999998);
    EXPECT_NE(QUrlQuery(second).queryItemValue(u"id"_s), pairs[5].second);
}

TEST_F(FarmMapTest, OpeningTheMapNamesTheFarmInCapitalsAndAsksForThePage)
{
    struct Case {
        QString plaas;
        QString label;
    };
    const Case cases[] = {
        {u"Grünhof"_s, u"GRÜNHOF"_s},
        {u"De Hoek"_s, u"DE HOEK"_s},
        {QString(), QString()}, // no farm chosen yet
    };
    int requested = 0;
    QObject::connect(map, &MapPage::mapPageRequested, [&requested] { ++requested; });
    QString previousId;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plaas.toStdString());
        signInAs(u"demo"_s, u"demo"_s, c.plaas.isEmpty() ? QString() : u"Breede Sitrus"_s, c.plaas);
        map->openMap();

        EXPECT_EQ(map->lblMap->text(), c.label);
        EXPECT_EQ(map->lblMap->textFormat(), Qt::PlainText);
        const QUrlQuery query(map->address());
        EXPECT_EQ(query.queryItemValue(u"plaasnaam"_s, QUrl::FullyDecoded), c.plaas);
        EXPECT_TRUE(query.hasQueryItem(u"groepnaam"_s));
        EXPECT_NE(query.queryItemValue(u"id"_s), previousId);
        previousId = query.queryItemValue(u"id"_s);
    }
    EXPECT_EQ(requested, 3);
}

TEST_F(FarmMapTest, TheServiceReceivesTheFieldsAsTypedAndTheMapIsCopiedToTheClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->clear();
    // Before the map was ever opened there is nothing to copy.
    map->Image21->click();
    EXPECT_TRUE(clipboard->image().isNull());

    signInAs(u"MixedCase"_s, u"Pa&ss=w+rd %1"_s, u"Breede Sitrus"_s, u"De Hoek"_s);
    mainWindow->show();
    map->show();
    map->openMap();

    ASSERT_TRUE(test::processEventsUntil([&] { return !service.journalFor(kMapScript).isEmpty(); }, 20000));
    const standin::JournalEntry request = service.journalFor(kMapScript).first();
    EXPECT_EQ(request.method, u"GET"_s);
    const Pairs expected = {{u"username"_s, u"MixedCase"_s},      {u"password"_s, u"Pa&ss=w+rd %1"_s},
                            {u"groepnaam"_s, u"Breede Sitrus"_s}, {u"plaasnaam"_s, u"De Hoek"_s},
                            {u"map"_s, u"large"_s},               {u"id"_s, QUrlQuery(map->address()).queryItemValue(u"id"_s)}};
    EXPECT_EQ(request.fields, expected);

    const auto* browser = map->findChild<QWidget*>(u"WebBrowser3"_s);
    ASSERT_NE(browser, nullptr);
    // The map draws in a window of its own over the page, never inside the main window.
    EXPECT_NE(browser->window(), mainWindow.get());
    map->Image21->click();
    const QImage copied = clipboard->image();
    EXPECT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), browser->size() * browser->devicePixelRatio());
}

} // namespace
