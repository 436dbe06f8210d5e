#include "app/tfrm_main.h"
#include "signin/create_field_page.h"
#include "signin/farm_list.h"
#include "signin/login_page.h"
#include "signin/new_client_page.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

class ClientCreationShellTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices(std::make_unique<test::MemorySecrets>());
        // A fatal assertion leaves only the function it stands in, so a failed start has to be
        // caught here, before services is dereferenced.
        ASSERT_FALSE(HasFatalFailure());
        window = std::make_unique<TfrmMain>(*services);
        window->quitProgram = [] {};
        // The stub must call done itself, at once: whatever the window has put off until then
        // would otherwise not run.
        window->applyUnitsAndLanguage = [](TfrmWait*, const std::function<void()>& done) { done(); };
        services->settings().close();
        window->FormCreate();
        ASSERT_TRUE(test::processEventsUntil([this] { return window->isVisible(); }));
        // Connected before the sign-in click, so the reload that click leads to is counted and the
        // wait below can end.
        QObject::connect(window->farmList(), &FarmList::reloadFinished, [this] { ++reloads; });
        window->loginPage()->edtUsername->setText(u"demo"_s);
        window->loginPage()->edtPassword->setText(u"demo"_s);
        window->loginPage()->btnSave->click();
        ASSERT_TRUE(test::processEventsUntil([this] { return reloads > 0; }));
    }
    void TearDown() override { test::closeShownMessages(); }

    // The rows in their order on screen, headings in square brackets, so that a group and a farm
    // of the same name stay apart: "[NUWE GROEP]", then "Nuwe Boer".
    QStringList shownList() const
    {
        QStringList out;
        for (int row = 0; row < window->lbPlase->count(); ++row) {
            QListWidgetItem* item = window->lbPlase->item(row);
            out << (FarmList::isHeader(item) ? u"["_s + item->text() + u"]"_s : item->text());
        }
        return out;
    }

    // Built on the inherited services, and destroyed before them, as a derived class's members go
    // before its base.
    std::unique_ptr<TfrmMain> window;
    int reloads = 0;
};

TEST_F(ClientCreationShellTest, AddNewClientDatabaseOpensThePageAndAMadeClientReloadsTheFarmListFromHome)
{
    auto* page = static_cast<NewClientPage*>(window->page(Tab::tabCreateNewClient));
    ASSERT_FALSE(window->btnAddNewDatabase->isHidden());
    window->btnAddNewDatabase->click();
    EXPECT_EQ(window->activeTab(), Tab::tabCreateNewClient);
    // Index 0 can be chosen below only once the regions have arrived.
    ASSERT_TRUE(test::processEventsUntil([page] { return page->cbNewClientHydrovaleRegion->count() > 0; }));

    page->edtNewClientAddName->setText(u"Nuwe Boer"_s);
    page->edtNewClientPostalAddress->setText(u"Posbus 1"_s);
    page->edtNewClientNearestTown->setText(u"Ceres"_s);
    page->edtNewClientContactPerson->setText(u"Jan"_s);
    page->edtnewclienttelephone->setText(u"023 000"_s);
    page->edtNewclientEmail->setText(u"jan@example.com"_s);
    page->cbNewClientHydrovaleRegion->setCurrentIndex(0);
    page->edtNewClientUniqueName->setText(u"Nuwe Groep"_s);
    // The shell's own handler runs first; the reload it starts may end, and choose its page, soon after.
    std::optional<Tab> tabOnCreation;
    QObject::connect(page, &NewClientPage::clientCreated, [&] { tabOnCreation = window->activeTab(); });
    // Sign-in has already counted at least one reload, so the wait is for a higher number: from 1,
    // it ends at 2.
    const int before = reloads;
    page->Button4->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return tabOnCreation.has_value(); }));
    EXPECT_EQ(*tabOnCreation, Tab::tabHome);
    ASSERT_TRUE(test::processEventsUntil([&] { return reloads > before; }));
    const QStringList list = shownList();
    const qsizetype heading = list.indexOf(u"[NUWE GROEP]"_s);
    ASSERT_GE(heading, 0) << qPrintable(list.join(u", "_s));
    // Past the end of the list, value() gives an empty string, so a heading with no farm under it
    // fails here without reading out of range.
    EXPECT_EQ(list.value(heading + 1), u"Nuwe Boer"_s);
}

TEST_F(ClientCreationShellTest, TheNewFieldHookShowsTheCreateFieldPageAndAMadeFieldOpensFieldSetup)
{
    auto* page = static_cast<CreateFieldPage*>(window->page(Tab::tabCreateNewField));
    const standin::SampleData& data = service.sampleData();
    const standin::Farm* farm = data.farmsOf(data.user(u"demo"_s)->ownFarms).first();
    // The test calls the page directly, so it sets the current group and farm by hand first.
    services->signIn().sCurrentGroep = farm->groepnaam;
    services->signIn().sCurrentPlaas = farm->plaasnaam;
    int setups = 0;
    QObject::connect(window.get(), &TfrmMain::fieldSetupRequested, [&setups] { ++setups; });

    page->LoadFieldSetupNewField(R"({"gebied":[["Ceres"]],"cf":[["Appels"]],"irrisys":[["Drip"]]})");
    EXPECT_EQ(window->activeTab(), Tab::tabCreateNewField);
    for (QComboBox* combo : {page->cbWeergebiede, page->cbCrop, page->cbIrrigationSystem})
        combo->setCurrentIndex(0);
    page->edtFieldName->setText(u"Nuwe Blok"_s);
    page->edtNewProbe->setText(u"P4242"_s);
    page->btnSavenewField->click();
    ASSERT_TRUE(test::processEventsUntil([&setups] { return setups > 0; }));
    // The wait ends at the first request; this also fails if the same save has asked for the setup
    // twice.
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(window->activeTab(), Tab::tabNuweFieldSetup);
}

} // namespace
