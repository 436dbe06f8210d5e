#pragma once

#include "fieldsetup/field_setup_page.h"
#include "standin/setup_scripts.h"
#include "standin/setup_store.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

namespace ovira::test {

// A Field Setup page talking to a stand-in that answers the setup scripts, signed in as "demo" with the edit right
// on the sample data's first farm. Tests install the pages they need.
class SetupPageTest : public ServicesTest {
protected:
    void startSetupPage()
    {
        startServices();
        store = standin::registerSetupScripts(service);
        const standin::Farm& farm = service.sampleData().farms.first();
        SignInState& state = services->signIn();
        state.sCurrentGroep = farm.groepnaam;
        state.sCurrentPlaas = farm.plaasnaam;
        state.sCurrentUser = QStringLiteral("demo");
        state.sCurrentPassword = QStringLiteral("demo");
        state.bMayEditFields = true;
        page = std::make_unique<FieldSetupPage>();
        page->setServices(services.get());
    }
    void TearDown() override
    {
        closeMessages();
        finishRequests(pool);
        page.reset();
    }
    // Opens a page and waits until its rows replaced the loading row.
    void open(SetupPageId id)
    {
        page->lbFieldSetupMenuClick(id);
        ASSERT_TRUE(processEventsUntil([this] {
            return page->model->rowCountOf() > 1 && page->model->row(0).kind != SetupRowKind::Heading;
        }));
    }

    std::shared_ptr<standin::SetupStore> store;
    std::unique_ptr<FieldSetupPage> page;
};

} // namespace ovira::test
