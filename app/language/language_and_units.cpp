/*
 * Carries a pick in the log-in page's lists to the settings and from there to the running program.
 * A language goes through LoadThisLanguage, which posts a request on a worker, then replaces the
 * shared dictionary and renews the captions when the reply comes. Units are stored and read back
 * by LoadMetricSystem, the same path that start-up takes. Language requests are numbered, so a
 * late reply cannot undo a newer choice.
 */
#include "app/language/language_and_units.h"

#include "ui/program_services.h"
#include "signin/login_page.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"
#include "core/i18n/language_dictionary.h"

#include <QListWidget>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcLanguage, "ovira.language")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Execute works from the fields filled in before Start and leaves the reply in m_result, which
// Synchronized hands to onResult. Both callbacks must be set, as calling an empty std::function
// throws.
class TMyThreadLanguage final : public MyThread {
public:
    const HttpClient* client = nullptr;
    QString url;
    FormFields fields;
    std::function<void(const HttpResult&)> onResult;
    std::function<void()> onDropped;

protected:
    void Execute() override { m_result = client->postForm(url, fields); }
    void Synchronized() override { onResult(m_result); }
    void Dropped() override { onDropped(); }

private:
    HttpResult m_result;
};

} // namespace

LanguageAndUnits::LanguageAndUnits(ProgramServices& services, LoginPage& loginPage, QWidget* mainWindow,
                                   QObject* parent)
    : QObject(parent), m_services(services), m_loginPage(loginPage), m_mainWindow(mainWindow)
{
    connect(&loginPage, &LoginPage::languageClicked, this, &LanguageAndUnits::lbLanguageItemClick);
    connect(&loginPage, &LoginPage::unitsClicked, this, &LanguageAndUnits::lbMetricItemClick);
}

void LanguageAndUnits::LoadThisLanguage(const QString& code, TfrmWait* window, std::function<void()> done)
{
    const bool ownWindow = window == nullptr;
    // The window may be destroyed while the request runs; the QPointer is then null, which the
    // later steps test for or delete harmlessly.
    QPointer<TfrmWait> shown = ownWindow ? new TfrmWait(m_mainWindow) : window;
    // Not translated: the dictionary is what is being replaced.
    shown->setStatus(u"Updating language file"_s);
    shown->show();

    const QString language = code.isEmpty() ? u"EN"_s : code.toUpper();
    // Stored before the request, so a choice of "ES" whose download fails is asked for again at
    // the next start.
    m_services.WriteSetting(u"OviraLanguage"_s, language);

    auto thread = std::make_shared<TMyThreadLanguage>();
    thread->client = &m_services.NetHTTPClient1();
    thread->url = WhichURL(m_services.NetHTTPClient1().url(u"/actcode/apps/getLanguage.php"_s));
    thread->fields.add(u"username"_s, m_services.ReadSetting(u"username"_s))
        .add(u"password"_s, m_services.ReadSetting(u"password"_s))
        .add(u"get"_s, language)
        .add(u"id"_s, QString::number(randomId(0, 99998)));

    // If a second language is picked while request 1 runs, m_languageRequest becomes 2; reply 1
    // then no longer matches and just ends its own call, without touching the dictionary.
    const quint64 request = ++m_languageRequest;
    // Everything is captured by value, because this runs after LoadThisLanguage has returned and
    // its locals are gone.
    const auto finish = [shown, ownWindow, done] {
        if (ownWindow)
            delete shown.data();
        if (done)
            done();
    };
    // The receiver is gone with the main window: nothing of it may run any more.
    thread->onDropped = [shown, ownWindow] {
        if (ownWindow)
            delete shown.data();
    };
    thread->onResult = [this, request, shown, finish](const HttpResult& result) {
        // A language picked since then decides what is shown.
        if (request != m_languageRequest) {
            finish();
            return;
        }
        const auto pairs = result.isHttpOk() ? LanguageDictionary::pairsFromReply(result.body)
                                             : std::optional<LanguageDictionary::Pairs>();
        if (pairs) {
            // The order matters: the captions are renewed from the dictionary, so it is replaced
            // first, and listeners hear of it once both are done.
            languageDictionary().replaceAll(*pairs);
            applyTranslationsEverywhere();
            Q_EMIT translationsChanged();
            finish();
            return;
        }
        qCWarning(lcLanguage) << "language not loaded:"
                              << (result.transportOk ? u"status "_s + QString::number(result.status) : result.error);
        if (shown)
            shown->setStatus(u"Language could not be loaded, reverting to English for this session"_s);
        // With this object as the timer's context, the delayed end is cancelled if the object is
        // destroyed first.
        QTimer::singleShot(failureShownMs, this, finish);
    };
    thread->Start(this, m_services.pool());
}

void LanguageAndUnits::lbLanguageItemClick(QListWidgetItem* item)
{
    if (!item)
        return;
    // The English text, so that the choice reads the same whatever language the list shows.
    const QString text = englishText(item);
    m_services.WriteSetting(u"OviraLanguageText"_s, text);
    // Any text but "Spanish", in whatever letter case, loads English.
    LoadThisLanguage(text.compare(u"Spanish"_s, Qt::CaseInsensitive) == 0 ? u"es"_s : u"en"_s);
}

void LanguageAndUnits::LoadMetricSystem()
{
    // Exactly "1" means imperial; an unset or different value gives millimetres.
    const bool imperial = m_services.ReadSetting(u"imperial"_s) == u"1"_s;
    SignInState& state = m_services.signIn();
    state.sLengthUnit = imperial ? u"in"_s : u"mm"_s;
    state.sImperial = imperial ? u"1"_s : u"0"_s;
    m_loginPage.selectUnits(state.sImperial);
}

void LanguageAndUnits::lbMetricItemClick(QListWidgetItem* item)
{
    if (!item)
        return;
    // A number 1 in the item's data becomes the text "1", the form that LoadMetricSystem compares
    // with.
    m_services.WriteSetting(u"imperial"_s, item->data(Qt::UserRole).toString());
    LoadMetricSystem();
}

void LanguageAndUnits::applyStoredChoices(TfrmWait* loadingWindow, std::function<void()> done)
{
    LoadMetricSystem();
    // The setting is read when this runs, not when it is made, so a language picked during the
    // load is the one selected.
    auto selectStoredLanguage = [this, done = std::move(done)] {
        m_loginPage.selectLanguage(m_services.ReadSetting(u"OviraLanguageText"_s));
        if (done)
            done();
    };
    const QString stored = m_services.ReadSetting(u"OviraLanguage"_s);
    // Exactly "EN" only: an empty setting still asks once, for English.
    if (stored == u"EN"_s)
        selectStoredLanguage();
    else
        LoadThisLanguage(stored, loadingWindow, std::move(selectStoredLanguage));
}

} // namespace ovira

#include "moc_language_and_units.cpp"
