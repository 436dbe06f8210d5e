#include "app/tfrm_main.h"
#include "core/session/sign_in_state.h"
#include "graphs/graphs_page.h"
#include "recommendations/archived_seasons.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "signin/farm_list.h"
#include "signin/login_page.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/cell_rows_list.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kList = u"/actcode/apps/listArchived.php"_s;
const QString kHistory = u"/actcode/apps/getGrafiekeHist.php"_s;

// The main window signed in as demo, on a farm's recommendations.
class ArchivedSeasonsTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices(std::make_unique<test::MemorySecrets>());
        ASSERT_FALSE(HasFatalFailure());
        window = std::make_unique<TfrmMain>(*services);
        window->quitProgram = [] {};
        window->applyUnitsAndLanguage = [](TfrmWait*, const std::function<void()>& done) { done(); };
        window->FormCreate();
        ASSERT_TRUE(test::processEventsUntil([this] { return window->isVisible(); }));
        int reloads = 0;
        QObject::connect(window->farmList(), &FarmList::reloadFinished, [&reloads] { ++reloads; });
        window->loginPage()->edtUsername->setText(u"demo"_s);
        window->loginPage()->edtPassword->setText(u"demo"_s);
        window->loginPage()->btnSave->click();
        ASSERT_TRUE(test::processEventsUntil([&] { return reloads > 0; }));
        ASSERT_TRUE(test::finishRequests(pool));
        openFarm(service.sampleData().farms.first());
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                box->done(QMessageBox::Ok);
        window.reset();
        services->shutdown();
    }

    void openFarm(const standin::Farm& farm)
    {
        int drawn = 0;
        auto connection =
            QObject::connect(window->recommendationsPage(), &RecommendationsPage::listDrawn, [&drawn] { ++drawn; });
        window->KryAanbevelings(farm.groepnaam, farm.plaasnaam);
        ASSERT_TRUE(test::processEventsUntil([&] { return drawn > 0 && test::finishRequests(pool, 100); }));
        QObject::disconnect(connection);
    }

    CellRowsList* seasons() const { return window->recommendationsPage()->findChild<ArchivedSeasons*>()->list(); }

    void showArchives()
    {
        window->recommendationsPage()->btnShowArchiveFields->click();
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // Each row as "cell|cell|..." (the chart cell as its picture), lines as their text.
    QStringList shownSeasons() const
    {
        QStringList shown;
        for (int row = 0; row < seasons()->rowCount(); ++row) {
            QStringList cells;
            for (const RowCell& cell : seasons()->cellsOf(row))
                cells << (cell.picture.isEmpty() ? cell.text : u'<' + cell.picture + u'>');
            shown << (cells.isEmpty() ? seasons()->textOf(row) : cells.join(u'|'));
        }
        return shown;
    }

    // A click on the chart icon of a season row, as the user makes it.
    void clickChartIcon(int row)
    {
        QWidget* viewport = seasons()->viewport();
        const QPointF at = QRectF(seasons()->cellRect(row, 3)).center();
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }

    std::unique_ptr<TfrmMain> window;
};

TEST_F(ArchivedSeasonsTest, ShowArchivesListsTheFarmsSeasonsInThePlaceOfTheRecommendations)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    showArchives();
    EXPECT_TRUE(seasons()->isVisible());
    EXPECT_FALSE(window->recommendationsPage()->lbAanbevelings->isVisible());
    EXPECT_EQ(window->recommendationsPage()->lblPlaasnaam->text(),
              u"Archives for: "_s + farm.groepnaam.toUpper() + u" - "_s + farm.plaasnaam);
    const standin::JournalEntry request = service.journalFor(kList).last();
    EXPECT_EQ(request.fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"c"_s, u"ida"_s}));
    EXPECT_LT(request.value(u"ida"_s).toInt(), 10000);

    const QStringList shown = shownSeasons();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], u"Season|Field|Crop|View Charts|Comment|Plant Date|Harvest Date"_s);
    EXPECT_EQ(shown[2], u"2022/2023, late|"_s + farm.fields[1].land + u'|' + farm.fields[1].cropType +
                            u"|<charticon>|Late harvest; rain \"heavy\" in March|2022/09/01|2023/05/10"_s);

    // A farm without archives explains them under the heading row.
    openFarm(service.sampleData().farms.last());
    EXPECT_FALSE(seasons()->isVisible());
    EXPECT_TRUE(window->recommendationsPage()->lbAanbevelings->isVisible());
    showArchives();
    EXPECT_EQ(shownSeasons().mid(1), (QStringList{u"Archives provide a way to view previous seasons"_s,
                                                  u"No previous seasons have been saved yet by your agent"_s}));
}

// The season and field travel as two values: a comma in either still opens the right field and season.
TEST_F(ArchivedSeasonsTest, ASeasonOpensOnTheGraphsInHistoryModeWithItsOwnFieldAndSeason)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    const struct {
        const char* name;
        QByteArray reply; // empty: the stand-in's own list
        int row;
        QString season;
        QString land;
    } cases[] = {
        {"comma in the season", {}, 2, u"2022/2023, late"_s, farm.fields[1].land},
        {"comma in the field", "2021,\"Block 3, north\",Citrus,p,h,c\n", 1, u"2021"_s, u"Block 3, north"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.reply.isEmpty())
            service.answer(kList, [reply = c.reply](const standin::JournalEntry&) {
                return standin::Reply{200, reply};
            });
        openFarm(farm);
        showArchives();
        service.clearJournal();
        clickChartIcon(c.row);
        ASSERT_TRUE(service.waitForRequests(kHistory, 1, 10000));
        const standin::JournalEntry request = service.journalFor(kHistory).first();
        EXPECT_EQ(request.value(u"field"_s), c.land);
        EXPECT_EQ(request.value(u"seisoen"_s), c.season);
        EXPECT_EQ(request.value(u"plaasnaam"_s), farm.plaasnaam);
        const SignInState& state = services->signIn();
        EXPECT_TRUE(state.bHistoryMode);
        EXPECT_EQ(state.sCurrentLand, c.land);
        EXPECT_EQ(window->activeTab(), Tab::tabGraphs);
        EXPECT_TRUE(window->graphsPage()->pnlListbox13->isHidden());
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // Loading a farm's recommendations again ends history mode.
    openFarm(farm);
    EXPECT_FALSE(services->signIn().bHistoryMode);
}

} // namespace
