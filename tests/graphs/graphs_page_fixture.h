#pragma once

#include "core/convert/dates.h"
#include "graphs/graphs_page.h"
#include "standin/graph_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/view_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace ovira::test {

using namespace Qt::StringLiterals;

// The graphs page on a window, its services talking to a stand-in, signed in as the demo user.
inline const QString kGraphScript = u"/actcode/apps/getgrafieke.php"_s;

class GraphsPageTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startServices());
        page = std::make_unique<GraphsPage>(mainWindow.get());
        page->setServices(services.get(), &view);
        mainWindow->resize(1366, 700);
        page->resize(1366, 700);
        mainWindow->show();
        page->show();
        SignInState& state = services->signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
    }

    void TearDown() override
    {
        test::finishRequests(pool);
        page.reset();
    }

    // A field of the demo user's own farms with what the test needs.
    const standin::Field* field(bool twoProbes, standin::GraphQuirk quirk = standin::GraphQuirk::None, int skip = 0)
    {
        const standin::SampleData& data = service.sampleData();
        for (const standin::Farm* farm : data.farmsOf(data.user(u"demo"_s)->ownFarms))
            for (const standin::Field& f : farm->fields)
                if (standin::graphQuirkOf(data, f) == quirk && (quirk != standin::GraphQuirk::None ||
                                                               (f.probes.size() == 2) == twoProbes) &&
                    skip-- == 0)
                    return &f;
        return nullptr;
    }

    void choose(const standin::Field& f)
    {
        SignInState& state = services->signIn();
        state.sCurrentGroep = f.groepnaam;
        state.sCurrentPlaas = f.plaasnaam;
        state.sCurrentLand = f.land;
    }

    void open(const standin::Field& f)
    {
        choose(f);
        page->PrepareGrafieke();
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // The graph script answers loads of `f` with the fault; other fields as usual.
    void failGraphsOf(const standin::Field& f, standin::Fault::Kind kind)
    {
        standin::Fault fault{kind};
        fault.whenField = u"field"_s;
        fault.whenValue = f.land;
        service.setFault(kGraphScript, fault);
    }

    // The last graph load; the simulations asked with "startfrom" after a load are left out.
    // The graph loads the service received; the automatic simulation asks the same script "startfrom".
    QList<standin::JournalEntry> graphLoads() const
    {
        QList<standin::JournalEntry> loads;
        for (const standin::JournalEntry& entry : service.journalFor(kGraphScript))
            if (!entry.hasField(u"startfrom"_s))
                loads << entry;
        return loads;
    }

    standin::JournalEntry lastGraphRequest() const
    {
        const auto loads = graphLoads();
        return loads.isEmpty() ? standin::JournalEntry{} : loads.last();
    }

    int rowsOf(const QString& land)
    {
        int count = 0;
        services->memory().select(u"select count(*) from tblProbeLesingsBoGrond where Land = ?"_s, {land},
                                  [&](const sql::Statement& row) { count = int(row.integer(0)); });
        return count;
    }

    static double today() { return std::floor(nowAsDays()); }

    ViewWindow view;
    std::unique_ptr<GraphsPage> page;
};

} // namespace ovira::test
