#include "dashboards/dashboard_pages.h"
#include "dashboards/neglected_fields_page.h"
#include "dashboards/probe_monitor_list.h"
#include "signed_in_window.h"

#include <QComboBox>
#include <QTableWidget>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using ProbeListShellTest = test::SignedInWindowTest;

const QString kStatusPath = u"/actcode/apps/getstatus.php"_s;

TEST_F(ProbeListShellTest, TheTabsLoadAndTheirCellsOpenFindLastReadingsOrTheFarm)
{
    ProbeMonitorPage* monitor = window->probeMonitorPage();
    auto* list = monitor->findChild<ProbeMonitorList*>();
    auto* neglected = monitor->findChild<NeglectedFieldsPage*>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(neglected, nullptr);

    service.clearJournal();
    window->btnProbesMonitorClick();
    monitor->showTab(MonitorTab::MonitorProbes);
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(service.journalFor(kStatusPath).size(), 1);
    ProbeMonitorModel* model = list->lbProbeMonitor->probes();
    ASSERT_GT(model->rowCount(), 0);

    // The neglected page loads on its tab, with the monitor's consultants.
    monitor->showTab(MonitorTab::NeglectedFields);
    ASSERT_TRUE(test::finishRequests(pool));
    // The journal was not cleared since the first tab, so the count adds up: one request for the
    // probes and one for this tab make 2, and last() is this tab's.
    ASSERT_EQ(service.journalFor(kStatusPath).size(), 2);
    EXPECT_EQ(service.journalFor(kStatusPath).last().value(u"lastviewed"_s), u"yes"_s);
    EXPECT_EQ(neglected->cbRecentConsultant->count(), list->cbFilterProbeMonitor->count());
    EXPECT_GT(neglected->lbRecentlyViewed->rowCount(), 0);

    // A probe opens Find Last Readings.
    monitor->showTab(MonitorTab::MonitorProbes);
    ASSERT_TRUE(test::finishRequests(pool));
    Q_EMIT list->lbProbeMonitor->clicked(model->index(0, int(ProbeColumn::Probe)));
    EXPECT_EQ(window->activeTab(), Tab::tabProbesMonitor);
    EXPECT_EQ(monitor->currentTab(), MonitorTab::FindLastReadings);

    // A farm other than the one open opens with its recommendations.
    const standin::Farm& open = service.sampleData().farms.first();
    monitor->showTab(MonitorTab::MonitorProbes);
    ASSERT_TRUE(test::finishRequests(pool));
    // Stays -1 when no row belongs to another farm, which the assertion after the loop reports.
    int other = -1;
    for (int r = 0; r < model->rowCount() && other < 0; ++r)
        if (model->row(r).plaas != open.plaasnaam)
            other = r;
    ASSERT_GE(other, 0);
    // A copy, so that the comparisons below do not depend on what opening the farm does to the
    // model's rows.
    const ProbeStatusRow row = model->row(other);
    Q_EMIT list->lbProbeMonitor->clicked(model->index(other, int(ProbeColumn::Database)));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);
    EXPECT_EQ(services->signIn().sCurrentGroep, row.groep);
    EXPECT_EQ(services->signIn().sCurrentPlaas, row.plaas);
}

} // namespace
