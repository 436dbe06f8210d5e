#include "core/archive/archive_replies.h"
#include "core/records/records_requests.h"
#include "graphs/graphs_page.h"
#include "recommendations/archived_seasons.h"
#include "recommendations/recommendations_page.h"
#include "recommendations/saved_recommendations.h"
#include "records/agent_notes_page.h"
#include "signin/archive_page.h"
#include "signin/farm_map_page.h"
#include "standin/archive_scripts.h"
#include "standin/recommendation_tool_scripts.h"
#include "tests/app/screen_reader_window.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/cell_rows_list.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kSavedDaysScript = u"/actcode/apps/listsavedrecommendations.php"_s;
const QString kSeasonGraphsScript = u"/actcode/apps/getGrafiekeHist.php"_s;

// The signed-in window, built while a screen reader listens: the saved days, the archives, the archive and map
// pages and the agent notes, reached and pressed as a screen reader and the keyboard do.
class RecordsScreenReaderTest : public test::ScreenReaderWindowTest {
protected:
    RecommendationsPage* page() const { return window->recommendationsPage(); }
    CellRowsList* saved() const { return page()->findChild<SavedRecommendations*>()->list(); }
    CellRowsList* seasons() const { return page()->findChild<ArchivedSeasons*>()->list(); }
    const standin::Farm& farm() const { return service.sampleData().farms.first(); }

    // What a screen reader or the keyboard cannot do on the window as it shows now, one finding a line.
    std::string findings()
    {
        settle();
        return test::accessFindings(window.get()).join(u'\n').toStdString();
    }

    // The item of a painted list that a screen reader reads under `name`, or null.
    static QAccessibleInterface* itemNamed(QWidget* list, const QString& name)
    {
        for (QAccessibleInterface* item :
             test::access_detail::paintedItems(QAccessible::queryAccessibleInterface(list)))
            if (item->text(QAccessible::Name) == name)
                return item;
        return nullptr;
    }
    static std::string actionsOf(QAccessibleInterface* iface)
    {
        return iface && iface->actionInterface() ? iface->actionInterface()->actionNames().join(u", ").toStdString()
                                                 : std::string();
    }
    static std::string nameOf(QWidget* widget)
    {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString();
    }
    static void press(QAccessibleInterface* iface)
    {
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // The keyboard on a painted list: Home, Down to the row whose text (or first cell) is `first`, then Enter.
    static bool enterOnRow(CellRowsList* list, const QString& first)
    {
        QTest::keyClick(list, Qt::Key_Home);
        for (int step = 0; step <= list->rowCount(); ++step) {
            const int row = list->currentIndex().row();
            const std::vector<RowCell> cells = row >= 0 ? list->cellsOf(row) : std::vector<RowCell>{};
            if (row >= 0 && (cells.empty() ? list->textOf(row) : cells.front().text) == first) {
                QTest::keyClick(list, Qt::Key_Return);
                return true;
            }
            QTest::keyClick(list, Qt::Key_Down);
        }
        return false;
    }

    // The saved day the service was last asked for.
    std::string savedDayAskedFor() const
    {
        const QList<standin::JournalEntry> asked = service.journalFor(kSavedDaysScript);
        return asked.isEmpty() ? std::string() : asked.last().value(u"db"_s).toStdString();
    }

    // The archived season and field the graphs were last asked for.
    std::string historyAskedFor() const
    {
        const QList<standin::JournalEntry> asked = service.journalFor(kSeasonGraphsScript);
        if (asked.isEmpty())
            return {};
        return QString(asked.last().value(u"seisoen"_s) + u" | "_s + asked.last().value(u"field"_s)).toStdString();
    }
};

// A saved date is read by its date and pressed as a click on it: that day is asked for and shown in its place.
TEST_F(RecordsScreenReaderTest, ASavedDateIsNamedAndOpensItsDayWhenPressedOrEntered)
{
    page()->btnAanbevelingsHistory->click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(findings(), "") << "on the saved dates";
    const QStringList dates = standin::savedRecommendationDates(QDate::currentDate());
    ASSERT_GE(dates.size(), 3);

    QAccessibleInterface* date = itemNamed(saved(), dates.at(1));
    ASSERT_NE(date, nullptr) << "no item is read as " << dates.at(1).toStdString();
    EXPECT_EQ(actionsOf(date), QAccessibleActionInterface::pressAction().toStdString());
    service.clearJournal();
    press(date);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(savedDayAskedFor(), dates.at(1).toStdString());
    EXPECT_EQ(page()->lblPlaasnaam->text().toStdString(),
              QString(u"Saved recommendations for: "_s + farm().groepnaam.toUpper() + u" - "_s + farm().plaasnaam)
                  .toStdString());
    ASSERT_GT(saved()->rowCount(), 1);
    EXPECT_EQ(saved()->cellsOf(1).at(1).text.toStdString(), farm().fields.first().land.toStdString());
    EXPECT_EQ(findings(), "") << "on a saved day";

    page()->btnAanbevelingsHistory->click();
    ASSERT_TRUE(test::finishRequests(pool));
    service.clearJournal();
    ASSERT_TRUE(enterOnRow(saved(), dates.at(2)));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(savedDayAskedFor(), dates.at(2).toStdString());
}

// An archived season's row is read by what it shows and pressed as a click on its chart icon: the graphs of that
// season and field open.
TEST_F(RecordsScreenReaderTest, AnArchivedSeasonIsNamedAndOpensItsChartsWhenPressedOrEntered)
{
    const std::vector<ArchivedSeason> archived = readArchivedSeasons(
        standin::archivedSeasonsOf(service.sampleData(), farm().groepnaam, farm().plaasnaam).toUtf8());
    ASSERT_GE(archived.size(), 2u);
    const auto showArchives = [this] {
        window->ShowTab(Tab::tabAanbevelings);
        page()->btnShowArchiveFields->click();
        return test::finishRequests(pool);
    };
    ASSERT_TRUE(showArchives());
    EXPECT_EQ(findings(), "") << "on the archives";

    const ArchivedSeason& second = archived.at(1);
    QAccessibleInterface* row = nullptr;
    for (QAccessibleInterface* item :
         test::access_detail::paintedItems(QAccessible::queryAccessibleInterface(seasons())))
        if (item->text(QAccessible::Name).startsWith(second.season + u", "_s + second.land))
            row = item;
    ASSERT_NE(row, nullptr) << "no item is read as the season " << second.season.toStdString();
    EXPECT_EQ(actionsOf(row), QAccessibleActionInterface::pressAction().toStdString());
    service.clearJournal();
    press(row);
    ASSERT_TRUE(service.waitForRequests(kSeasonGraphsScript, 1, 10000));
    EXPECT_EQ(historyAskedFor(), QString(second.season + u" | "_s + second.land).toStdString());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(window->activeTab(), Tab::tabGraphs);

    ASSERT_TRUE(showArchives());
    service.clearJournal();
    ASSERT_TRUE(enterOnRow(seasons(), archived.at(0).season));
    ASSERT_TRUE(service.waitForRequests(kSeasonGraphsScript, 1, 10000));
    EXPECT_EQ(historyAskedFor(), QString(archived.at(0).season + u" | "_s + archived.at(0).land).toStdString());
    ASSERT_TRUE(test::finishRequests(pool));
}

// The archive page's fields are read by their captions; the map's copy button by what it does.
TEST_F(RecordsScreenReaderTest, TheArchiveAndMapPagesNameTheirControls)
{
    window->ShowTab(Tab::tabLandOpstellings);
    EXPECT_EQ(findings(), "") << "on the archive page";
    auto* archive = static_cast<CreateArchivePage*>(window->page(Tab::tabLandOpstellings));
    const std::pair<QLineEdit*, std::string> fields[] = {{archive->edtArchiveLand, "Field to archive:"},
                                                         {archive->edtArchiveSeisoen, "Give the season a name:"},
                                                         {archive->edtArchiveComment, "Enter a comment:"}};
    for (const auto& [edit, caption] : fields)
        EXPECT_EQ(nameOf(edit), caption);

    window->ShowTab(Tab::tabMap);
    EXPECT_EQ(findings(), "") << "on the map page";
}

// A note's edit and delete icons are reached by Tab, named, and pressed as clicked: the editor opens over the
// note, and a deletion asks first and then tells the service which note.
TEST_F(RecordsScreenReaderTest, ANotesEditAndDeleteIconsAreNamedAndPressedAsClicked)
{
    services->signIn().bMayEditData = true;
    ASSERT_NO_FATAL_FAILURE(openGraphs(farm().fields.first()));
    auto* show = window->graphsPage()->findChild<QPushButton*>(u"imgAgentNotesShow"_s);
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(show->isVisible());
    show->click();
    AgentNotesPage* notes = window->findChild<AgentNotesPage*>();
    ASSERT_NE(notes, nullptr);
    ASSERT_TRUE(test::processEventsUntil([&] { return !notes->loading() && notes->isVisible(); }));
    const QList<QWidget*> cards = notes->lbAgentNotes->findChildren<QWidget*>(u"noteCard"_s);
    ASSERT_GE(cards.size(), 3);
    EXPECT_EQ(findings(), "") << "on the agent notes";

    // Edit: pressed by a screen reader, then by Space once the keyboard is on it.
    for (const bool keyboard : {false, true}) {
        QWidget* card = cards.at(keyboard ? 1 : 0);
        auto* edit = card->findChild<QToolButton*>(u"editNote"_s);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->focusPolicy() & Qt::TabFocus);
        EXPECT_EQ(nameOf(edit), "Edit this note");
        if (keyboard)
            QTest::keyClick(edit, Qt::Key_Space);
        else
            press(QAccessible::queryAccessibleInterface(edit));
        ASSERT_TRUE(test::processEventsUntil([card] { return card->findChild<QPlainTextEdit*>(u"editMemo"_s); }))
            << (keyboard ? "by Space" : "by a press");
        EXPECT_EQ(card->findChild<QPlainTextEdit*>(u"editMemo"_s)->toPlainText().toStdString(),
                  card->property("noteText").toString().toStdString());
    }
    EXPECT_EQ(findings(), "") << "with two notes' editors open";

    QWidget* card = cards.at(2);
    const QString id = card->property("noteId").toString();
    auto* remove = card->findChild<QToolButton*>(u"deleteNote"_s);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(nameOf(remove), "Delete this note");
    service.clearJournal();
    press(QAccessible::queryAccessibleInterface(remove));
    ASSERT_TRUE(test::processEventsUntil([] { return !test::messageText().isEmpty(); }));
    EXPECT_EQ(test::messageText().toStdString(), "Delete this note? (This can not be undone)");
    const QString capture = QString::fromLatin1(kCaptureScript);
    EXPECT_TRUE(service.journalFor(capture).isEmpty()) << "deleted before the answer";
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(service.waitForRequests(capture, 1, 10000));
    EXPECT_EQ(service.journalFor(capture).last().value(u"action"_s).toStdString(), "delete");
    EXPECT_EQ(service.journalFor(capture).last().value(u"deleteid"_s).toStdString(), id.toStdString());
    ASSERT_TRUE(test::finishRequests(pool));
}

} // namespace
