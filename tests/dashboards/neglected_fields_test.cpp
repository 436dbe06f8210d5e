#include "dashboards/neglected_fields_page.h"

#include "standin/probe_monitor_scripts.h"
#include "standin/standin.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/services_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kStatusPath = u"/actcode/apps/getstatus.php"_s;

class NeglectedFieldsTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        // A fatal assertion inside startServices() leaves only that function, so it is checked
        // again here before services is used.
        ASSERT_FALSE(HasFatalFailure());
        services->signIn().sCurrentUser = u"demo"_s;
        services->signIn().sCurrentPassword = u"demo"_s;
        page = new NeglectedFieldsPage(*services, mainWindow.get());
        page->requestOptions.connectTimeoutMs = 2000;
        page->requestOptions.responseTimeoutMs = 2000;
        (new QVBoxLayout(mainWindow.get()))->addWidget(page);
        mainWindow->resize(900, 600);
        mainWindow->show();
        // The order matters: tests choose by index, where 0 is demo, 1 all consultants and 2 the
        // idle one.
        page->mirrorConsultants({u"demo"_s, standin::kAllConsultants, standin::kIdleConsultant}, 0);
    }

    void TearDown() override
    {
        // The page was built on *services and belongs to the window, so the window goes before the
        // services shut down.
        mainWindow.reset();
        services->shutdown();
    }

    // Reloads; the "Just a sec..." row shows until the reply is built.
    void reload()
    {
        int done = 0;
        // The lambda writes to a local variable, so the connection must be cut before this method
        // returns.
        auto counting = QObject::connect(page, &NeglectedFieldsPage::listDone, [&done] { ++done; });
        page->btnLoadRecentProbes->click();
        // click() runs the handler at once, so this row is read before any event could bring the
        // reply.
        EXPECT_EQ(page->cellText(0, 0), u"Just a sec..."_s);
        EXPECT_TRUE(test::processEventsUntil([&] { return done > 0 && test::finishRequests(pool, 50); }, 30000));
        QObject::disconnect(counting);
    }

    QTableWidget* rows() const { return page->lbRecentlyViewed; }

    NeglectedFieldsPage* page = nullptr;
};

TEST_F(NeglectedFieldsTest, ListsFieldsOfFourOrMoreFieldsAsTheServiceWroteThem)
{
    reload();
    const auto requests = service.journalFor(kStatusPath);
    ASSERT_EQ(requests.size(), 1);
    const standin::JournalEntry& sent = requests.first();
    // The lists are compared in order, so the sequence of the names is checked as well as their
    // presence.
    EXPECT_EQ(sent.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"filter"_s, u"sorteer"_s,
                                              u"onlybehind"_s, u"dfm"_s, u"format"_s, u"id"_s, u"lastviewed"_s}));
    EXPECT_EQ(sent.value(u"filter"_s), u"demo"_s);
    EXPECT_EQ(sent.value(u"sorteer"_s), u"Fields not viewed in 30 days"_s);
    EXPECT_EQ(sent.value(u"onlybehind"_s), u"1"_s);
    EXPECT_EQ(sent.value(u"dfm"_s), u"no"_s);
    EXPECT_EQ(sent.value(u"format"_s), u"csvPC"_s);
    EXPECT_EQ(sent.value(u"lastviewed"_s), u"yes"_s);

    // Without a row the loop below would pass having checked nothing.
    ASSERT_GT(rows()->rowCount(), 0);
    for (int r = 0; r < rows()->rowCount(); ++r) {
        ASSERT_TRUE(page->isFieldRow(r)) << r;
        // The stand-in's three-field lines are left out; five-field lines show their first four.
        EXPECT_NE(page->cellText(r, 2), u"no time"_s);
        EXPECT_FALSE(page->cellText(r, 3).startsWith(u"viewed by"_s));
    }
    // The value reads as alpha, red, green, blue: FF, 00, 00, FF is opaque blue, here on the farm
    // cell that can be clicked.
    EXPECT_EQ(rows()->item(0, 1)->foreground().color().rgba(), 0xFF0000FFu);
    EXPECT_EQ(rows()->horizontalHeaderItem(3)->text(), u"Last Viewed"_s);
}

TEST_F(NeglectedFieldsTest, ChoicesWaitForReloadAndAFarmCellAsksForItsFarm)
{
    page->cbRecentShow->setCurrentIndex(1);
    page->cbRecentConsultant->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // Events have been processed since both boxes changed, so an empty journal shows that neither
    // change queued a request.
    EXPECT_TRUE(service.journalFor(kStatusPath).isEmpty());
    reload();
    const standin::JournalEntry sent = service.journalFor(kStatusPath).last();
    EXPECT_EQ(sent.value(u"filter"_s), standin::kAllConsultants);
    EXPECT_EQ(sent.value(u"sorteer"_s), u"Show all fields"_s);
    // The second choice changes two values together: sorteer gets its text and onlybehind goes
    // from 1 to 0.
    EXPECT_EQ(sent.value(u"onlybehind"_s), u"0"_s);

    QStringList farms;
    QObject::connect(page, &NeglectedFieldsPage::farmRequested,
                     [&farms](const QString& groep, const QString& plaas) { farms << groep + u" - "_s + plaas; });
    Q_EMIT rows()->cellClicked(0, 0);
    Q_EMIT rows()->cellClicked(0, 1);
    // One entry after two clicks shows that column 0 asks for nothing and column 1 asks once.
    EXPECT_EQ(farms, QStringList{page->cellText(0, 0) + u" - "_s + page->cellText(0, 1)});
}

TEST_F(NeglectedFieldsTest, AnEmptyAnswerFindsNoFieldsAndAFailureSaysSo)
{
    const struct {
        int consultant;
        standin::Fault::Kind fault;
        QString shown;
    } cases[] = {
        {2, standin::Fault::None, u"No fields found"_s},
        {0, standin::Fault::Refuse, u"Problem getting data, please try again"_s},
        {0, standin::Fault::Http500, u"Problem getting data, please try again"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        page->cbRecentConsultant->setCurrentIndex(c.consultant);
        service.setFault(kStatusPath, {c.fault});
        reload();
        // The answer is a single message row in place of the waiting row, and isFieldRow() must
        // tell it from a field.
        ASSERT_EQ(rows()->rowCount(), 1);
        EXPECT_EQ(page->cellText(0, 0), c.shown);
        EXPECT_FALSE(page->isFieldRow(0));
    }
}

} // namespace
