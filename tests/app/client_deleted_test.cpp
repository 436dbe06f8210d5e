/*
 * Deletes the first farm's client through the Client Details grid while the farm list script
 * answers with an error, then checks the messages, the farm list, the Overview and the requests
 * sent. The fixture opens the page and finds the delete cell by its caption; the test clicks it,
 * answers Yes and reads the results from the window and from the service's journal.
 */
#include "core/net/requests.h"
#include "dashboards/overview_page.h"
#include "dashboards/overview_tiles.h"
#include "fieldsetup/setup_grid_model.h"
#include "tests/app/field_setup_window.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/translation.h"

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

const QString kFarmList = u"/actcode/apps/getDatabaseList_new.php"_s;
const QString kNewsletter = u"/actcode/apps/getNewsletter.php"_s;
const QString kOverview = u"/actcode/apps/calcOneView.php"_s;
const QString kLoginDetails = u"Problem with login details. Ensure you are using the correct username and password then "
                              u"try again. Also ensure you are connected to the internet"_s;

// The first farm's client database deleted from its Client Details page, as the user does it.
class ClientDeletedTest : public FieldSetupWindowTest {
protected:
    void SetUp() override
    {
        FieldSetupWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The page counts as open once the delete cell can be found, so an invalid index from
        // deleteCell means not yet.
        openSetupPage(SetupPageId::ClientDetails, [this] { return deleteCell().isValid(); });
    }

    // The cell of "Delete this client:" that takes the click.
    QModelIndex deleteCell() const
    {
        SetupGridModel* model = setup->model;
        for (int r = 0; r < model->rowCountOf(); ++r) {
            if (model->row(r).kind != SetupRowKind::Cells ||
                model->value(r, u"name"_s) != translated(u"Delete this client:"_s))
                continue;
            // Column 0 is passed over, as are hidden cells and icons; the first cell left is the
            // one to click. If none is left, the search goes on to the later rows.
            for (int c = 1; c < model->columnCount(); ++c) {
                const QModelIndex cell = model->index(r, c);
                if (!cell.data(SetupGridModel::HiddenRole).toBool() &&
                    cell.data(SetupGridModel::KindRole).toInt() != int(SetupCellKind::Icon))
                    return cell;
            }
        }
        return {};
    }

    void deleteFirstFarm()
    {
        ASSERT_TRUE(reachable(grid->viewport(), grid->visualRect(deleteCell()).center()));
        windowClick(grid->viewport(), grid->visualRect(deleteCell()).center());
        ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    }

    // Reads the reply the Overview's list holds, not its painted tiles. Group and farm must both
    // match, in any case, so a farm of the same name in another group does not count.
    bool overviewShows(const QString& groep, const QString& plaas) const
    {
        const auto* overview = window->findChild<OverviewPage*>();
        for (const OverviewGroup& g : overview->list()->reply().groups)
            for (const OverviewFarm& f : g.farms)
                if (g.groep.compare(groep, Qt::CaseInsensitive) == 0 && f.plaas.compare(plaas, Qt::CaseInsensitive) == 0)
                    return true;
        return false;
    }
};

// The farm list's reload after the deletion fails on the service: said as the service's failure, asked once, and
// the deleted farm has left the farm list and the Overview, and is no longer the one the newsletter asks about.
TEST_F(ClientDeletedTest, AFailedReloadIsTheServicesProblemAndTheDeletedFarmIsGone)
{
    const standin::Farm& farm = firstFarm();
    ASSERT_TRUE(window->farmList()->holdsFarm(farm.groepnaam, farm.plaasnaam));
    service.setFault(kFarmList, {standin::Fault::Http500});
    // Drops the requests made so far, so that the counts below cover only what the deletion sets
    // off.
    service.clearJournal();
    ASSERT_NO_FATAL_FAILURE(deleteFirstFarm());

    ASSERT_TRUE(processEventsUntil([] { return shownMessages().contains(QString::fromLatin1(kServiceProblem)); }));
    // The checks that something is absent mean little while a request is still under way, so all
    // of them end first.
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_FALSE(shownMessages().contains(kLoginDetails));
    // One request means the failed reload was not tried again.
    EXPECT_EQ(service.journalFor(kFarmList).size(), 1);

    // The reload brought no new list, so the farm must have been taken out of the one already
    // held.
    EXPECT_FALSE(window->farmList()->holdsFarm(farm.groepnaam, farm.plaasnaam));
    EXPECT_EQ(window->activeTab(), Tab::tabProbesMonitor);
    ASSERT_FALSE(service.journalFor(kOverview).isEmpty()) << "the Overview loads again";
    EXPECT_FALSE(overviewShows(farm.groepnaam, farm.plaasnaam));
    // The second farm must still be there; without this, an empty Overview would pass the check
    // above.
    EXPECT_TRUE(overviewShows(service.sampleData().farms[1].groepnaam, service.sampleData().farms[1].plaasnaam));
    // Passes when no newsletter was asked for; it only rules out a request that names the deleted
    // farm.
    for (const standin::JournalEntry& asked : service.journalFor(kNewsletter))
        EXPECT_NE(asked.value(u"plaasnaam"_s), farm.plaasnaam);
}

} // namespace
} // namespace ovira::test
