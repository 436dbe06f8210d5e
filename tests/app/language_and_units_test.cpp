#include "app/language/language_and_units.h"
#include "signin/login_page.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"
#include "core/i18n/language_dictionary.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/support/event_loop.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

const QString kLanguageScript = u"/actcode/apps/getLanguage.php"_s;
const QString kFailure = u"Language could not be loaded, reverting to English for this session"_s;

// Member order matters: language refers to the login page, which belongs to the inherited main
// window. Derived members are destroyed before inherited ones, so language goes while the page
// still exists.
class LanguageAndUnitsTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        // A fatal assertion inside the helper only returns from the helper. The check on the next
        // line is what stops SetUp before services is dereferenced.
        startServices(std::make_unique<test::MemorySecrets>());
        ASSERT_FALSE(HasFatalFailure());
        // The capital in the name and the "&" and blank in the password are deliberate: the first
        // test expects the service to receive "demo" in lower case and the password unchanged.
        services->WriteSetting(u"username"_s, u"Demo"_s);
        services->settings().writePassword(u"Demo"_s, u"p&ss word"_s);
        languageDictionary().clear();
        login = new LoginPage(mainWindow.get());
        language = std::make_unique<LanguageAndUnits>(*services, *login, mainWindow.get());
        // Long enough to be seen by the test, short enough not to be waited out.
        language->failureShownMs = 500;
        // Counts installed dictionaries. A failed request must leave the count alone, which is how
        // the failure test tells the two outcomes apart.
        QObject::connect(language.get(), &LanguageAndUnits::translationsChanged, [this] { ++installed; });
    }

    void TearDown() override { languageDictionary().clear(); }

    // Looks an item up by its English text, because the text on display changes with the language.
    // Returns null when no row matches.
    QListWidgetItem* languageItem(const QString& english)
    {
        for (int row = 0; row < login->lbLanguage->count(); ++row)
            if (englishText(login->lbLanguage->item(row)) == english)
                return login->lbLanguage->item(row);
        return nullptr;
    }

    // Lists the windows that still exist under the main window, hidden ones included, so an empty
    // list means they were deleted and not merely closed.
    QList<TfrmWait*> waitingWindows() const { return mainWindow->findChildren<TfrmWait*>(); }

    LoginPage* login = nullptr;
    std::unique_ptr<LanguageAndUnits> language;
    int installed = 0;
};

TEST_F(LanguageAndUnitsTest, PickingALanguageStoresItRequestsItsDictionaryAndRetranslatesTheScreen)
{
    // A window of its own, outside the main window, also follows the dictionary.
    QLabel ownWindow;
    setTranslatableText(&ownWindow, u"Settings"_s);
    // Its parent is the login page although it lives on the stack. It is destroyed at the end of
    // the test, before the page, and so takes itself off the page's children in time.
    QLabel serviceText(u"Log in"_s, login);

    struct Case {
        QString item, code, button, usernameCaption, passwordCaption, firstItem;
    };
    // Spanish first, then English: the empty English dictionary must bring the English captions back.
    const Case cases[] = {
        {u"Spanish"_s, u"ES"_s, u"Iniciar sesión"_s, u"Usuario"_s, u"Contraseña"_s, u"Inglés"_s},
        {u"English"_s, u"EN"_s, u"Log in"_s, u"Username"_s, u"Password"_s, u"English"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // The counter runs on across the cases (0 to 1, then 1 to 2), so each case compares with
        // its own starting value.
        const int before = installed;
        language->lbLanguageItemClick(languageItem(c.item));
        // Checked before any events are processed: the choice is stored by the click itself, not
        // by the arrival of the dictionary.
        EXPECT_EQ(services->ReadSetting(u"OviraLanguage"_s), c.code);
        EXPECT_EQ(services->ReadSetting(u"OviraLanguageText"_s), c.item);
        ASSERT_EQ(waitingWindows().size(), 1);
        EXPECT_EQ(waitingWindows().first()->status(), u"Updating language file"_s);

        // Waits for both conditions, since the signal alone would not show that the waiting window
        // has gone.
        ASSERT_TRUE(test::processEventsUntil([&] { return installed > before && waitingWindows().isEmpty(); }));
        EXPECT_EQ(login->btnSave->text(), c.button);
        EXPECT_EQ(login->lbLanguage->item(0)->text(), c.firstItem);
        const auto labels = login->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](const QLabel* label) { return label->text() == c.usernameCaption; }));
        // What a screen reader announces for the two boxes follows the language too.
        for (const auto& [edit, name] :
             {std::pair{login->edtUsername, c.usernameCaption}, std::pair{login->edtPassword, c.passwordCaption}}) {
            QAccessibleInterface* box = QAccessible::queryAccessibleInterface(edit);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(QAccessible::Name), name);
        }
    }
    EXPECT_EQ(ownWindow.text(), u"Settings"_s);
    EXPECT_EQ(serviceText.text(), u"Log in"_s);

    const auto requests = service.journalFor(kLanguageScript);
    // The journal keeps the order of the clicks, so request i belongs to case i.
    ASSERT_EQ(requests.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QStringList names;
        for (const auto& field : requests[i].fields)
            names << field.first;
        EXPECT_EQ(names, (QStringList{u"username"_s, u"password"_s, u"get"_s, u"id"_s}));
        EXPECT_EQ(requests[i].value(u"username"_s), u"demo"_s);
        EXPECT_EQ(requests[i].value(u"password"_s), u"p&ss word"_s);
        EXPECT_EQ(requests[i].value(u"get"_s), cases[i].code);
        // toInt gives 0 for text that is no number, and 0 lies within the range. The flag tells
        // such text from a real 0.
        bool number = false;
        const int id = requests[i].value(u"id"_s).toInt(&number);
        EXPECT_TRUE(number && id >= 0 && id <= 99998);
    }
}

TEST_F(LanguageAndUnitsTest, TranslatedItemsStillChooseByTheirEnglishText)
{
    language->lbLanguageItemClick(languageItem(u"Spanish"_s));
    ASSERT_TRUE(test::processEventsUntil([&] { return installed == 1; }));
    QListWidgetItem* spanish = login->lbLanguage->item(1);
    ASSERT_EQ(spanish->text(), u"Español"_s);

    // Clicked again in its Spanish dress, the item is still Spanish.
    language->lbLanguageItemClick(spanish);
    EXPECT_EQ(services->ReadSetting(u"OviraLanguageText"_s), u"Spanish"_s);
    EXPECT_EQ(services->ReadSetting(u"OviraLanguage"_s), u"ES"_s);
    login->selectLanguage(u"English"_s);
    EXPECT_EQ(login->lbLanguage->currentRow(), 0);
    // Waits for the second dictionary, so that its request does not run on into the teardown.
    ASSERT_TRUE(test::processEventsUntil([&] { return installed == 2; }));
}

TEST_F(LanguageAndUnitsTest, OnlyAnExactKeyTranslates)
{
    // "log in" differs from the caption in case and "Username " has a trailing blank, so neither
    // may translate. Only "Password" matches its key exactly.
    service.answer(kLanguageScript, [](const auto&) {
        return Reply{200, R"({"log in": "entrar", "Username ": "usuario", "Password": 12})"};
    });
    language->LoadThisLanguage(u"xx"_s);
    ASSERT_TRUE(test::processEventsUntil([&] { return installed == 1; }));
    // The code was passed as "xx" and must reach the service in upper case.
    EXPECT_EQ(service.journalFor(kLanguageScript).first().value(u"get"_s), u"XX"_s);
    EXPECT_EQ(login->btnSave->text(), u"Log in"_s);
    EXPECT_EQ(translated(u"Username"_s), u"Username"_s);
    // A value that is not text is its text.
    EXPECT_EQ(translated(u"Password"_s), u"12"_s);
}

// Covers no connection, a body that is not JSON, and valid JSON of the wrong shape. In each case
// the old dictionary must survive and the callback must still come, once the failure text has had
// its time.
TEST_F(LanguageAndUnitsTest, AFailedRequestKeepsTheDictionaryAndSaysSoForAWhileWithoutFreezing)
{
    struct Case {
        const char* name;
        std::function<void()> failRequest;
        bool givenWindow;
    };
    const Case cases[] = {
        {"refused", [this] { service.setFault(kLanguageScript, {Fault::Refuse}); }, false},
        {"plain text", [this] { service.setFault(kLanguageScript, {Fault::Garbage}); }, false},
        {"JSON array",
         [this] {
             service.answer(kLanguageScript, [](const auto&) { return Reply{200, R"([{"Log in": "Entrar"}])"}; });
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled directly and not through language, so installed stays 0 and each case starts with
        // a known translation to lose.
        languageDictionary().replaceAll({{u"Log in"_s, u"Entrar"_s}});
        c.failRequest();
        TfrmWait* given = c.givenWindow ? new TfrmWait(mainWindow.get()) : nullptr;

        bool done = false;
        language->LoadThisLanguage(u"es"_s, given, [&done] { done = true; });
        // The call returns while its request runs.
        EXPECT_FALSE(done);
        // One window in either case: a window given by the caller is used instead of a second one
        // being made.
        ASSERT_EQ(waitingWindows().size(), 1);
        EXPECT_EQ(waitingWindows().first()->status(), u"Updating language file"_s);

        ASSERT_TRUE(test::processEventsUntil(
            [&] { return !waitingWindows().isEmpty() && waitingWindows().first()->status() == kFailure; }));
        EXPECT_FALSE(done) << "the failure text stays until its time is up";
        ASSERT_TRUE(test::processEventsUntil([&] { return done; }));
        EXPECT_EQ(translated(u"Log in"_s), u"Entrar"_s);
        EXPECT_EQ(installed, 0);
        // A window the caller gave stays open with the failure text; one made for the call is gone.
        EXPECT_EQ(waitingWindows().size(), c.givenWindow ? 1 : 0);
        // The given window still belongs to the test. Deleting null does nothing in the cases
        // without one.
        delete given;
        service.clearFaults();
    }
}

TEST_F(LanguageAndUnitsTest, StoredUnitsChooseTheLengthUnitAndTheSelectedItem)
{
    struct Case {
        QString stored, unit, imperial;
    };
    // Only the exact text "1" means inches. An empty value, "yes" and even " 1" with its leading
    // blank fall back to millimetres, and sImperial becomes "0".
    const Case cases[] = {
        {u"1"_s, u"in"_s, u"1"_s},   {u"0"_s, u"mm"_s, u"0"_s},  {QString(), u"mm"_s, u"0"_s},
        {u"yes"_s, u"mm"_s, u"0"_s}, {u" 1"_s, u"mm"_s, u"0"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        services->WriteSetting(u"imperial"_s, c.stored);
        language->LoadMetricSystem();
        EXPECT_EQ(services->signIn().sLengthUnit, c.unit);
        EXPECT_EQ(services->signIn().sImperial, c.imperial);
        const auto selected = login->lbMetric->selectedItems();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first()->data(Qt::UserRole).toString(), c.imperial);
    }

    // Picking a unit stores its tag.
    for (int row : {1, 0}) {
        QListWidgetItem* item = login->lbMetric->item(row);
        Q_EMIT login->lbMetric->itemClicked(item);
        EXPECT_EQ(services->ReadSetting(u"imperial"_s), item->data(Qt::UserRole).toString());
        EXPECT_EQ(services->signIn().sLengthUnit, row == 1 ? u"in"_s : u"mm"_s);
    }
}

TEST_F(LanguageAndUnitsTest, StartUpAsksForTheStoredLanguageUnlessItIsExactlyEnglish)
{
    struct Case {
        QString storedCode, storedText;
        int requests;
        QString sentCode;
        int selectedRow;
    };
    // Only the stored code "EN" saves the request: an empty code and "en" both ask for "EN". The
    // list row comes from the stored text instead, so "Klingon" selects row 0 while "ES" is still
    // requested.
    const Case cases[] = {
        {u"EN"_s, u"English"_s, 0, {}, 0},      {QString(), QString(), 1, u"EN"_s, 0},
        {u"en"_s, u"English"_s, 1, u"EN"_s, 0}, {u"ES"_s, u"Spanish"_s, 1, u"ES"_s, 1},
        {u"ES"_s, u"Klingon"_s, 1, u"ES"_s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedCode.toStdString() + " " + c.storedText.toStdString());
        service.clearJournal();
        services->WriteSetting(u"OviraLanguage"_s, c.storedCode);
        services->WriteSetting(u"OviraLanguageText"_s, c.storedText);
        // Clears the row left by the previous case, so the row checked below was chosen by this
        // call.
        login->lbLanguage->setCurrentRow(-1);
        TfrmWait* loading = LoadWaitForm(u"Loading"_s, mainWindow.get());
        bool done = false;
        language->applyStoredChoices(loading, [&done] { done = true; });
        // The callback must come even in the case that sends no request, or the start-up would
        // wait for ever.
        ASSERT_TRUE(test::processEventsUntil([&] { return done; }));

        const auto requests = service.journalFor(kLanguageScript);
        ASSERT_EQ(requests.size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(requests.first().value(u"get"_s), c.sentCode);
        }
        EXPECT_EQ(login->lbLanguage->currentRow(), c.selectedRow);
        // The caller's loading window is neither closed nor joined by a second one. It is deleted
        // here so that the next case finds only its own.
        EXPECT_EQ(waitingWindows(), QList<TfrmWait*>{loading});
        delete loading;
    }
}

} // namespace
