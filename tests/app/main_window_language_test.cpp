/*
 * Stores a language in the settings, opens the main window on them, and checks that its header,
 * farm pane and sign-in version label show the Spanish captions, with English left where no
 * translation exists.
 */
#include "signin/login_page.h"
#include "app/tfrm_main.h"
#include "ui/shared_helpers.h"
#include "core/i18n/language_dictionary.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/support/event_loop.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

class MainWindowLanguageTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        // A fatal assertion inside startServices only returns from that call, so SetUp has to stop
        // here itself.
        ASSERT_FALSE(HasFatalFailure());
        // The dictionary is reached through a global function, not the fixture, so it is emptied
        // before and after the test to keep captions from carrying over.
        languageDictionary().clear();
    }
    void TearDown() override { languageDictionary().clear(); }
};

TEST_F(MainWindowLanguageTest, AStoredLanguageDressesTheHeaderFarmPaneAndVersion)
{
    // The language has to be stored before the window is created and FormCreate runs.
    services->WriteSetting(u"OviraLanguage"_s, u"ES"_s);
    services->WriteSetting(u"OviraLanguageText"_s, u"Spanish"_s);
    services->settings().close();

    TfrmMain window(*services);
    window.quitProgram = [] {};
    window.FormCreate();
    ASSERT_TRUE(test::processEventsUntil([&] { return window.isVisible(); }));

    EXPECT_EQ(window.btnAanbevelings->text(), u"Recomendaciones"_s);
    EXPECT_EQ(window.Button1->text(), u"Configuración"_s);
    EXPECT_EQ(window.btnAnderPlaas->text(), u"Otra finca"_s);
    EXPECT_EQ(window.btnRefresh->text(), u"Actualizar lista de fincas"_s);
    EXPECT_EQ(window.loginPage()->lblVersion->text(), u"Versión de Ovira: 3 February 2025"_s);
    // A caption the dictionary lacks stays English.
    EXPECT_EQ(window.btnPrint->text(), u"Print"_s);
}

} // namespace
