#include "core/archive/archive_replies.h"
#include "core/session/sign_in_state.h"
#include "graphs/field_list_panel.h"
#include "graphs/graph_recommendations_strip.h"
#include "graphs/graphs_page.h"
#include "recommendations/archived_seasons.h"
#include "recommendations/recommendations_list.h"
#include "standin/archive_scripts.h"
#include "tests/app/signed_in_window.h"
#include "ui/cell_rows_list.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

#include <optional>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kList = u"/actcode/apps/listArchived.php"_s;
const QString kHistory = u"/actcode/apps/getGrafiekeHist.php"_s;

class ArchivedSeasonsTest : public test::SignedInWindowTest {
protected:
    // The field of the second archived season of the first farm, as the stand-in lists it.
    QString secondArchivedField() const
    {
        const standin::Farm& farm = service.sampleData().farms.first();
        return readArchivedSeasons(
                   standin::archivedSeasonsOf(service.sampleData(), farm.groepnaam, farm.plaasnaam).toUtf8())
            .at(1)
            .land;
    }

    CellRowsList* seasons() const { return window->recommendationsPage()->findChild<ArchivedSeasons*>()->list(); }

    // Returns once the requests are finished, so the rows can be read straight after the call.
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
            // A picture cell becomes its name in angle brackets, which sets it apart from text. A
            // row without cells is a plain line, like the explanations for a farm without
            // archives, and is taken by its text.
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
        // Column 3 is "View Charts". The cell's rectangle is in viewport coordinates, which is why
        // the events go to the viewport and not to the list.
        const QPointF at = QRectF(seasons()->cellRect(row, 3)).center();
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The buttons argument is the state after the event: the left button is down after the
            // press, and none is after the release.
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }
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
    // Lists are compared in order, so an extra, a missing or a moved field fails alike.
    EXPECT_EQ(request.fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"c"_s, u"ida"_s}));
    EXPECT_LT(request.value(u"ida"_s).toInt(), 10000);

    const QStringList shown = shownSeasons();
    // The heading row and three rows under it.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], u"Season|Field|Crop|View Charts|Comment|Plant Date|Harvest Date"_s);
    const standin::Field& second = *service.sampleData().field(farm.groepnaam, farm.plaasnaam, secondArchivedField());
    // Quotes and the semicolon inside the season and the comment must come through without
    // splitting a cell.
    EXPECT_EQ(shown[2], u"\"Late\" 2022/2023|"_s + second.land + u'|' + second.cropType +
                            u"|<charticon>|Late harvest; rain \"heavy\" in March|2022/09/01|2023/05/10"_s);

    // A farm without archives explains them under the heading row.
    openFarm(service.sampleData().farms.last());
    // Opening another farm brings the recommendations back, so the archives have to be asked for
    // again.
    EXPECT_FALSE(seasons()->isVisible());
    EXPECT_TRUE(window->recommendationsPage()->lbAanbevelings->isVisible());
    showArchives();
    // The heading row is left out; the two lines below it have no cells.
    EXPECT_EQ(shownSeasons().mid(1), (QStringList{u"Archives provide a way to view previous seasons"_s,
                                                  u"No previous seasons have been saved yet by your agent"_s}));
}

// The season and field are opened as the service sent them: quotes stay, and a name in Windows-1252 is asked for
// as the service knows it.
TEST_F(ArchivedSeasonsTest, ASeasonOpensOnTheGraphsInHistoryModeWithItsOwnFieldAndSeason)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    // The one-season replies are clicked at row 1, just under the heading. The byte string is
    // split after \xFC because the "d" that follows would otherwise be read as one more hex digit.
    const struct {
        const char* name;
        QByteArray reply; // empty: the stand-in's own list
        int row;
        QString season;
        QString land;
        bool drawn; // the stand-in knows the field
    } cases[] = {
        {"quotes in the season", {}, 2, u"\"Late\" 2022/2023"_s, secondArchivedField(), true},
        {"quotes in the field", "2021,\"quoted\",Citrus,p,h,c\n", 1, u"2021"_s, u"\"quoted\""_s, false},
        {"Windows-1252 field", "2021,Perdeberg S\xFC" "d,Citrus,p,h,c\n", 1, u"2021"_s, u"Perdeberg Süd"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.reply.isEmpty())
            service.answer(kList, [reply = c.reply](const standin::JournalEntry&) {
                return standin::Reply{200, reply};
            });
        openFarm(farm);
        showArchives();
        // Opening the farm loads its live recommendations. The journal is emptied after that, so
        // the checks below see just what the click on the chart icon asked for.
        service.clearJournal();
        // Empty means no signal yet; false is a real answer, which two of the cases expect.
        std::optional<bool> drawn;
        auto loaded =
            QObject::connect(window->graphsPage(), &GraphsPage::graphsLoaded, [&drawn](bool d) { drawn = d; });
        clickChartIcon(c.row);
        const bool arrived = test::processEventsUntil([&drawn] { return drawn.has_value(); });
        // Disconnected before the ASSERT, which may leave the test: the lambda refers to a
        // variable of this pass of the loop.
        QObject::disconnect(loaded);
        ASSERT_TRUE(arrived);
        EXPECT_EQ(*drawn, c.drawn);
        ASSERT_TRUE(service.waitForRequests(kHistory, 1, 10000));
        const standin::JournalEntry request = service.journalFor(kHistory).first();
        EXPECT_EQ(request.value(u"field"_s), c.land);
        EXPECT_EQ(request.value(u"seisoen"_s), c.season);
        EXPECT_EQ(request.value(u"plaasnaam"_s), farm.plaasnaam);
        const SignInState& state = services->signIn();
        EXPECT_TRUE(state.bHistoryMode);
        EXPECT_EQ(state.sCurrentLand, c.land);
        EXPECT_EQ(window->activeTab(), Tab::tabGraphs);
        EXPECT_TRUE(window->graphsPage()->fieldList().panel()->isHidden());
        // A request still on its way could be missing from the journal, so all are finished before
        // their absence is checked.
        ASSERT_TRUE(test::finishRequests(pool));
        // Nothing of the live season is asked for or offered over the archived one: no recommendation strip, no
        // learned suggestions, no automatic simulation.
        EXPECT_TRUE(window->pnlGraphRecommendations->isHidden());
        EXPECT_TRUE(window->graphRecommendations()->dayBlocks().isEmpty());
        EXPECT_TRUE(service.journalFor(u"/actcode/apps/getaanbevelings.php"_s).isEmpty());
        EXPECT_TRUE(service.journalFor(u"/actcode/apps/ml_vwk.php"_s).isEmpty());
        EXPECT_TRUE(service.journalFor(u"/actcode/apps/getgrafieke.php"_s).isEmpty());
    }

    // Loading a farm's recommendations again ends history mode.
    openFarm(farm);
    EXPECT_FALSE(services->signIn().bHistoryMode);
}

} // namespace
