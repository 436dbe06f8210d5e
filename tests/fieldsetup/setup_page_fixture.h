#pragma once

#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "standin/setup_general_scripts.h"
#include "standin/setup_scripts.h"
#include "standin/setup_store.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QApplication>

namespace ovira::test {

inline const QString kGetSetupPage = QStringLiteral("/actcode/apps/getlandopstelling.php");

// A Field Setup page signed in as demo on the sample's first farm, talking to a stand-in whose setup store holds
// what the service would; the test installs the pages it needs.
class SetupPageTest : public ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        store = standin::registerSetupScripts(service);
        standin::registerSetupGeneralScripts(service, store);
        SignInState& state = services->signIn();
        state.sCurrentGroep = farm().groepnaam;
        state.sCurrentPlaas = farm().plaasnaam;
        state.sCurrentUser = QStringLiteral("demo");
        state.sCurrentPassword = QStringLiteral("demo");
        state.bMayEditFields = true;
        state.bMayEditData = true;
        page = std::make_unique<FieldSetupPage>();
        page->setServices(services.get());
        page->resize(1200, 600);
    }
    void TearDown() override
    {
        closeMessages();
        finishRequests(pool);
        page.reset();
    }

    const standin::Farm& farm() const { return service.sampleData().farms.first(); }

    // Opens a page and waits until the load numbered `loads` has been shown.
    void open(SetupPageId id, int loads = 1)
    {
        page->lbFieldSetupMenuClick(id);
        waitForLoad(loads);
    }
    void waitForLoad(int loads)
    {
        ASSERT_FALSE(HasFatalFailure());
        // The reload is posted from the result step of the write before it: the event loop has to run for it.
        ASSERT_TRUE(processEventsUntil([this, loads] { return service.journalFor(kGetSetupPage).size() >= loads; }));
        ASSERT_TRUE(processEventsUntil([this] {
            return page->model->rowCountOf() > 1 || (page->model->rowCountOf() == 1 &&
                                                     page->model->row(0).kind != SetupRowKind::Heading);
        }));
        ASSERT_TRUE(finishRequests(pool));
    }
    template <typename T> T* openDialog(const QString& name)
    {
        T* found = nullptr;
        processEventsUntil([&found, &name] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<T*>(w); d && d->isVisible() && d->objectName() == name)
                    found = d;
            return found != nullptr;
        });
        return found;
    }

    std::shared_ptr<standin::SetupStore> store;
    std::unique_ptr<FieldSetupPage> page;
};

} // namespace ovira::test
