/*
 * Fetches the farm's archived seasons and lists them where the recommendations normally stand. A
 * click posts the request on a TaskThread and shows a waiting line; the answer becomes one row per
 * season, tagged with season and field, and a click on its chart icon sends that tag on as
 * seasonChartsRequested. m_loads numbers the requests, so an answer overtaken by a newer request
 * or by a load of the recommendations is not wanted any more.
 */
#include "recommendations/archived_seasons.h"

#include "core/archive/archive_replies.h"
#include "core/convert/numbers.h"
#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/thread/task_thread.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "ui/cell_rows_list.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QLabel>
#include <QLineEdit>
#include <QLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr int kChartColumn = 100;
constexpr int kChartIconWidth = 50;

RowCell textCell(const QString& text, int width)
{
    RowCell cell;
    cell.text = translated(text);
    cell.width = width;
    return cell;
}

} // namespace

ArchivedSeasons::ArchivedSeasons(ProgramServices& services, RecommendationsPage& page)
    : QObject(&page), m_services(services), m_page(page)
{
    // The list shares the panel with the recommendations and stays hidden until showList() puts it
    // in their place.
    m_list = new CellRowsList(page.pnlAanbevelings);
    m_list->setObjectName(u"lbArchivedSeasons"_s);
    setTranslatableAccessibleName(m_list, u"Archived seasons"_s);
    m_list->hide();
    page.pnlAanbevelings->layout()->addWidget(m_list);
    connect(m_list, &CellRowsList::pictureClicked, this, [this](const QVariant& tag) {
        const QStringList seasonAndField = tag.toStringList();
        // showSeasons() tags a row with exactly two texts; a tag of any other size asks for
        // nothing.
        if (seasonAndField.size() == 2)
            Q_EMIT seasonChartsRequested(seasonAndField.at(0), seasonAndField.at(1));
    });
    // A load of the recommendations the user started since takes the list's place back and drops a list still on
    // its way; one started before is drawn behind the archives.
    connect(&page, &RecommendationsPage::listCleared, this, [this] { ++m_loads; });
}

void ArchivedSeasons::showList(bool archives)
{
    // The search box and the split arrow act on the recommendations; drawing them again shows them as needed.
    m_page.showInListPlace(archives ? m_list : nullptr);
}

void ArchivedSeasons::btnShowArchiveFieldsClick()
{
    const SignInState& state = m_services.signIn();
    // The columns fill the list's inside, so no sideways scroll bar appears.
    const int inside = m_page.lbAanbevelings->width() - 2 * m_list->frameWidth();
    // Six text columns share what the chart column leaves. An inside width of 900 gives 800 / 6 =
    // 133.33, so 133 each. The width is measured on the recommendations list, because this one may
    // still be hidden and not laid out.
    const int w = int(roundHalfEven((inside - kChartColumn) / 6.0));
    m_page.lblPlaasnaam->setText(translated(u"Archives for: "_s) + state.sCurrentGroep.toUpper() + u" - "_s +
                                 state.sCurrentPlaas);
    showList(true);
    m_list->clearRows();
    m_list->addLine(translated(u"Getting list of archived fields..."_s));

    // Taken after the increment, so this request holds the newest number and all earlier ones stop
    // matching.
    const quint64 load = ++m_loads;
    const SessionStamp stamp = state.stamp();
    // Shared by the work that fills it and the handler that reads it, so it lives as long as
    // either of them.
    auto reply = std::make_shared<HttpResult>();
    auto thread = std::make_shared<TaskThread>();
    const HttpClient* client = &m_services.NetHTTPClient1();
    const FormFields form = listArchivedForm(state.sCurrentUser, state.sCurrentPassword, state.sCurrentGroep,
                                             state.sCurrentPlaas, randomId(0, 9999));
    // Captures the client, the form and a copy of the options, not "this", so the work touches no
    // member of this object.
    thread->work = [client, reply, form, options = httpOptions] {
        *reply = client->postForm(client->url(u"/actcode/apps/listArchived.php"_s), form, options);
    };
    // Wanted only if no later load was counted and the user is still on the same farm under the
    // stamp taken at the click.
    thread->stillWanted = [this, load, stamp] {
        return load == m_loads && m_services.signIn().isCurrent(stamp, StampScope::Farm);
    };
    thread->done = [this, reply, w] {
        if (reply->isHttpOk()) {
            showSeasons(reply->body, w);
        } else {
            m_list->clearRows();
            m_list->addLine(translated(u"Unable to get updated queue from server at the moment."_s));
        }
    };
    thread->Start(this, m_services.pool());
}

void ArchivedSeasons::showSeasons(const QByteArray& reply, int w)
{
    m_list->clearRows();
    RowCell chartHeading = textCell(u"View Charts"_s, kChartColumn);
    chartHeading.align = Qt::AlignCenter;
    // The cells here and in addRow() below must keep the same order and widths, or headings and
    // values no longer line up.
    m_list->addHeading({}, {textCell(u"Season"_s, w), textCell(u"Field"_s, w), textCell(u"Crop"_s, w), chartHeading,
                            textCell(u"Comment"_s, w), textCell(u"Plant Date"_s, w), textCell(u"Harvest Date"_s, w)});
    const std::vector<ArchivedSeason> seasons = readArchivedSeasons(reply);
    for (const ArchivedSeason& s : seasons) {
        RowCell chart;
        chart.width = kChartColumn;
        chart.picture = u"charticon"_s;
        chart.pictureWidth = kChartIconWidth;
        chart.hint = translated(u"Click to view charts for this archived season"_s);
        m_list->addRow({textCell(s.season, w), textCell(s.land, w), textCell(s.crop, w), chart, textCell(s.comment, w),
                        textCell(s.plantDate, w), textCell(s.harvestDate, w)},
                       QStringList{s.season, s.land});
    }
    // The two lines stand under the heading, which is added even when there are no seasons.
    if (seasons.empty()) {
        m_list->addLine(translated(u"Archives provide a way to view previous seasons"_s));
        m_list->addLine(translated(u"No previous seasons have been saved yet by your agent"_s));
    }
}

} // namespace ovira

#include "moc_archived_seasons.cpp"
