#include "recommendations/saved_recommendations.h"

#include "core/net/requests.h"
#include "core/recommendations/recommendation_tools.h"
#include "core/session/sign_in_state.h"
#include "core/thread/task_thread.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "ui/cell_rows_list.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QLabel>
#include <QLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kUnableToList = u"Unable to get list of saved recommendations. Please try again later."_s;
constexpr int kWideColumn = 150;
constexpr int kDayColumn = 90;
// A time stamp and the dates' heading need more than a day column to be read whole.
constexpr int kLastReadingColumn = 150;
constexpr int kDatesColumn = 220;

// The twelve columns of a saved day: calculated and field name on the left, the rest centred.
std::vector<RowCell> dayCells(const std::array<QString, kSavedDayFields>& texts)
{
    std::vector<RowCell> cells;
    for (int i = 0; i < kSavedDayFields; ++i) {
        RowCell cell;
        cell.text = translated(texts[size_t(i)]);
        cell.width = i < 2 ? kWideColumn : i == 9 ? kLastReadingColumn : kDayColumn;
        if (i >= 2)
            cell.align = Qt::AlignCenter;
        cells.push_back(cell);
    }
    return cells;
}

} // namespace

SavedRecommendations::SavedRecommendations(ProgramServices& services, RecommendationsPage& page)
    : QObject(&page), m_services(services), m_page(page)
{
    m_list = new CellRowsList(page.pnlAanbevelings);
    m_list->setObjectName(u"lbSavedRecommendations"_s);
    setTranslatableAccessibleName(m_list, u"Saved recommendations"_s);
    m_list->hide();
    page.pnlAanbevelings->layout()->addWidget(m_list);
    connect(m_list, &CellRowsList::lineClicked, this,
            [this](const QVariant& date) { lbitemAanbHistory(date.toString()); });
    // A load of the recommendations the user started since (a reload, another farm, another user) takes the place
    // back and drops a reply on its way; one started before is drawn behind the saved days.
    connect(&page, &RecommendationsPage::listCleared, this, [this] { ++m_loads; });
}

void SavedRecommendations::request(const QString& date, std::function<void(const QByteArray*)> shown)
{
    const SignInState& state = m_services.signIn();
    const quint64 load = ++m_loads;
    const SessionStamp stamp = state.stamp();
    const FormFields form =
        savedRecommendationsForm({state.sCurrentUser, state.sCurrentPassword, state.sCurrentGroep, state.sCurrentPlaas},
                                 date, randomId(0, 9999));
    auto reply = std::make_shared<HttpResult>();
    auto thread = std::make_shared<TaskThread>();
    const HttpClient* client = &m_services.NetHTTPClient1();
    thread->work = [client, reply, form, options = httpOptions] {
        *reply =
            client->postForm(WhichURL(client->url(QString::fromLatin1(kSavedRecommendationsScript))), form, options);
    };
    thread->stillWanted = [this, load, stamp] {
        return load == m_loads && m_services.signIn().isCurrent(stamp, StampScope::Farm);
    };
    // An error page or bytes that are no text are a failed request: none of it may be offered as a date.
    thread->done = [reply, shown = std::move(shown)] { shown(isTextReply(*reply) ? &reply->body : nullptr); };
    thread->Start(this, m_services.pool());
}

void SavedRecommendations::btnAanbevelingsHistoryClick()
{
    const SignInState& state = m_services.signIn();
    m_page.lblPlaasnaam->setText(translated(u"Saved Recommendations for: "_s) + state.sCurrentGroep.toUpper() +
                                 u" - "_s + state.sCurrentPlaas);
    m_page.showInListPlace(m_list);
    m_list->clearRows();
    m_list->addLine(u"Just a sec..."_s);
    request({}, [this](const QByteArray* reply) { showDates(reply); });
}

void SavedRecommendations::showDates(const QByteArray* reply)
{
    m_list->clearRows();
    if (!reply) {
        m_list->addLine(kUnableToList);
        return;
    }
    RowCell heading;
    heading.text = translated(u"Date of recommendations"_s);
    heading.width = kDatesColumn;
    m_list->addHeading({}, {heading});
    for (const QString& date : readSavedDates(*reply))
        m_list->addLinkLine(date, date);
}

void SavedRecommendations::lbitemAanbHistory(const QString& date)
{
    const SignInState& state = m_services.signIn();
    m_page.lblPlaasnaam->setText(translated(u"Saved recommendations for: "_s) + state.sCurrentGroep.toUpper() +
                                 u" - "_s + state.sCurrentPlaas);
    m_page.showInListPlace(m_list);
    m_list->clearRows();
    m_list->addLine(translated(u"Just a sec..."_s));
    request(date, [this](const QByteArray* reply) { showDay(reply); });
}

void SavedRecommendations::showDay(const QByteArray* reply)
{
    m_list->clearRows();
    if (!reply) {
        m_list->addLine(translated(kUnableToList));
        return;
    }
    std::array<QString, kSavedDayFields> headings{u"Calculated"_s, u"Field name"_s,   u"Day 1"_s,   u"Day 2"_s,
                                                  u"Day 3"_s,      u"Day 4"_s,        u"Day 5"_s,   u"Day 6"_s,
                                                  u"Day 7"_s,      u"Last Reading"_s, u"Def Top"_s, u"Def Bot"_s};
    m_list->addHeading({}, dayCells(headings));
    const SavedDay day = readSavedDay(*reply);
    for (const auto& row : day.rows)
        m_list->addRow(dayCells(row));
    if (day.broken)
        m_list->addLine(translated(kUnableToList));
}

} // namespace ovira

#include "moc_saved_recommendations.cpp"
