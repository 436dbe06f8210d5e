/*
 * Ties photos and maps to the moisture charts. A click on a chart point arrives as a time in days
 * and opens the photo viewer or a farm map. An upload goes from the menu through a file dialog to
 * one post, whose answer adds a table row and a point on the top chart; a deletion in the viewer
 * takes points off both charts. A flag set before the post and cleared by its answer allows one
 * upload at a time. The field is copied before the post, so a late answer can be checked against
 * the field drawn.
 */
#include "graphs/field_photos.h"

#include "core/util/reply_text.h"
#include "core/convert/dates.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "graphs/chart_menus.h"
#include "graphs/graph_cursor.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "graphs/photo_viewer.h"
#include "ui/charts/time_chart.h"
#include "ui/net/post_once.h"
#include "ui/pictures/overlays.h"
#include "ui/pictures/picture_box.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"
#include "ui/window_slot.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include "ui/web/web_browser.h"

#include <cmath>

Q_LOGGING_CATEGORY(lcPhotos, "ovira.photos")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Chart times count in days, so one second is 1/86400 of a unit.
constexpr double kOneSecond = 1.0 / 86400.0;
const QString kUploadComment = u"Uploaded via Viewer"_s;

// Adds or removes photo points of a chart's photo series at one time, keeping the others.
void editPhotoPoints(TimeChart* chart, int position, double time, bool add)
{
    ChartSeries* series = chart ? chart->series(position) : nullptr;
    if (!series)
        return;
    // The series is rebuilt whole and handed back in one call. The three lists run in parallel: an
    // entry added or skipped in one must be added or skipped in the others.
    SeriesData data;
    for (int i = 0; i < series->pointCount(); ++i) {
        // Half a second of tolerance instead of equality, because the time may have been parsed
        // back from text. A point 0.4 s away is dropped, one a full second away stays, and several
        // points at the same time go together.
        if (!add && std::abs(series->timeAt(i) - time) < kOneSecond / 2)
            continue;
        data.times.push_back(series->timeAt(i));
        data.values.push_back(series->valueAt(i));
        data.colours.push_back(series->pointColour(i));
    }
    if (add) {
        // Keeps the times ascending, given that they were so before. With times 1.0, 2.0 and 3.0,
        // a new 2.0 gets index 1, ahead of its equal; an empty series gives 0. The index is taken
        // before the first insert, since inserting can invalidate iterators.
        const auto at = std::lower_bound(data.times.begin(), data.times.end(), time) - data.times.begin();
        data.times.insert(data.times.begin() + at, time);
        data.values.insert(data.values.begin() + at, 0.0);
        data.colours.insert(data.colours.begin() + at, QColor(Qt::white));
    }
    series->setData(std::move(data));
    chart->replotChart();
}

} // namespace

std::optional<QString> uploadedFileName(const HttpResult& result)
{
    if (!result.isHttpOk())
        return std::nullopt;
    const QString name = replyText(result.body).trimmed();
    // The name is trimmed first, so a final line break does no harm. "a.b.jpg" passes; "photo" has
    // no extension, "x/a.jpg" has a folder and "<b>a.jpg" has markup, so these give no name.
    static const QRegularExpression fileName(u"^[^<>/\\\\\\r\\n\\t]+\\.[A-Za-z0-9]{1,5}$"_s);
    if (name.isEmpty() || !fileName.match(name).hasMatch())
        return std::nullopt;
    return name;
}

FieldPhotos::FieldPhotos(GraphsPage& page, ProgramServices& services, QWidget* window)
    : QObject(&page), m_page(page), m_services(services), m_window(window)
{
    mvPhoto = new PhotoViewer(services, &page);
    // Asks the page each time instead of keeping a copy, so the viewer follows a change of field.
    mvPhoto->shownField = [&page] { return page.shownField(); };
    page.installEventFilter(this);
    connect(mvPhoto, &PhotoViewer::photoDeleted, this, &FieldPhotos::removePhotoPoints);
    // The viewer shows the drawn field's photos only.
    connect(&page, &GraphsPage::fieldLoading, mvPhoto, &PhotoViewer::closeViewer);

    page.Series3Click = [this](double time) { Series3Click(time); };
    page.menus->setAction(u"mnuUploadPhoto"_s, [this] { mnuUploadPhotoClick(); });
    page.menus->setAction(u"mnuShowPhotosOnMap"_s, [this] { mnuShowPhotosOnMapClick(); });
    TimeChart* top = page.charts->chartRegs1;
    // The signal gives a position and an index, while the map needs a time, so the point is looked
    // up in its series. Clicks on other series are ignored here.
    connect(top, &TimeChart::pointClicked, this, [this, top](int position, int index) {
        if (position == MoistureCharts::GeoImage && top->series(position))
            seriesgeoimageclick(top->series(position)->timeAt(index));
    });
}

void FieldPhotos::placeViewer()
{
    // At most 380 pixels and never more than half the page, against the right edge: a page 1000
    // wide gives 380 at x = 620, one 600 wide gives 300 at x = 300.
    const int width = std::min(380, m_page.width() / 2);
    mvPhoto->setGeometry(m_page.width() - width, 0, width, m_page.height());
}

bool FieldPhotos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_page && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeViewer();
    // A click on the dimmed panel around the farm map closes it, as its button does.
    if (watched == m_geoMap && event->type() == QEvent::MouseButtonPress)
        closegeoimages();
    return QObject::eventFilter(watched, event);
}

void FieldPhotos::Series3Click(double time)
{
    placeViewer();
    mvPhoto->showPhotoAt(time);
}

void FieldPhotos::mnuUploadPhotoClick()
{
    if (m_uploading)
        return;
    // Read before the dialog opens and carried along by value. The dialog does not block, so the
    // click time on the page could change before a file is chosen.
    const double time = m_page.cursor->dChartClickTime;
    auto* dialog = new QFileDialog(m_window, u"Select photo to upload for "_s + formatDateTime(time), QString(),
                                   u"JPEG files (*.jpg *.jpeg)"_s);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this, time](const QString& path) { uploadPhoto(path, time); });
    dialog->open();
}

void FieldPhotos::uploadPhoto(const QString& path, double time)
{
    // The photo belongs to the field drawn, the one whose chart it was placed on.
    const SessionStamp* shown = m_page.shownField();
    // Checked again although the menu handler did so: another upload may have started, or the
    // field been closed, while the dialog was open.
    if (m_uploading || !shown)
        return;
    // A copy, not the page's pointer: the answer arrives later, when the page may show another
    // field.
    const SessionStamp stamp = *shown;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessageTranslated(u"Unable to upload photo"_s, {}, m_window);
        return;
    }
    const SignInState& state = m_services.signIn();
    const QString taken = formatDateTime(time);
    const QString name = QFileInfo(path).fileName();
    auto post = std::make_shared<PostOnce>();
    post->url = WhichURL(m_services.NetHTTPClient1().url(u"/actcode/apps/uploadimage.php"_s));
    post->parts = {
        {u"file"_s, file.readAll(), name, "image/jpg"},
        {u"user"_s, state.sCurrentUser.toUtf8(), {}, {}},
        {u"password"_s, state.sCurrentPassword.toUtf8(), {}, {}},
        {u"db"_s, QString(stamp.groep + u" - "_s + stamp.plaas).toUtf8(), {}, {}},
        {u"field"_s, stamp.land.toUtf8(), {}, {}},
        {u"viewer"_s, "1", {}, {}},
        {u"filename"_s, name.toUtf8(), {}, {}},
        {u"timetaken"_s, taken.toUtf8(), {}, {}},
        {u"comment"_s, kUploadComment.toUtf8(), {}, {}},
        {u"id"_s, QByteArray::number(randomId()), {}, {}},
    };
    post->client = &m_services.NetHTTPClient1();
    post->done = [this, stamp, time](const HttpResult& result) { uploadAnswered(result, stamp, time); };

    // The flag and the menu entry change before the post starts, so its answer can only come after
    // them and undo them.
    m_uploading = true;
    if (QAction* entry = m_page.menus->entry(u"mnuUploadPhoto"_s))
        entry->setEnabled(false);
    m_uploadWait = LoadWaitForm(u"Uploading photo"_s, m_window);
    post->Start(this, m_services.pool());
}

void FieldPhotos::uploadAnswered(const HttpResult& result, const SessionStamp& stamp, double time)
{
    // Undone before the early returns below, so a failed upload or a change of field does not
    // leave uploading blocked.
    m_uploading = false;
    if (QAction* entry = m_page.menus->entry(u"mnuUploadPhoto"_s))
        entry->setEnabled(true);
    // The guarded pointer is null if the wait window is already gone, and deleting null does
    // nothing. It goes before any message is shown.
    delete m_uploadWait.data();
    const std::optional<QString> stored = uploadedFileName(result);
    if (!stored) {
        qCInfo(lcPhotos) << "photo upload not stored, status" << result.status;
        ShowMessageTranslated(u"Unable to upload photo"_s, {}, m_window);
        return;
    }
    // The photo rows and points are those of the field drawn now; another field's photo shows when it is opened.
    if (!m_page.stillShows(stamp))
        return;
    // Stores the name the service returned, not the name of the local file. The values follow the
    // order of the columns, and the time is written in the same text form as the one posted.
    m_services.memory().exec(u"insert into tblPhotos (Groepnaam, Plaasnaam, Land, ts, file, user, coordinates, "
                             u"comment) values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                             {stamp.groep, stamp.plaas, stamp.land, formatDateTime(time), *stored,
                              m_services.signIn().sCurrentUser, u"'"_s, kUploadComment});
    editPhotoPoints(m_page.charts->chartRegs1, MoistureCharts::Photo, time, true);
}

void FieldPhotos::removePhotoPoints(const PhotoDetails& photo)
{
    const SessionStamp* drawn = m_page.shownField();
    // A time that cannot be parsed gives no value, and then no point is touched.
    const std::optional<double> time = parseDateTime(photo.ts);
    // The charts show the field drawn: a photo of another field has no points there.
    if (!time || !drawn || photo.groep != drawn->groep || photo.plaas != drawn->plaas || photo.land != drawn->land)
        return;
    editPhotoPoints(m_page.charts->chartRegs1, MoistureCharts::Photo, *time, false);
    editPhotoPoints(m_page.charts->chartRegs2, MoistureCharts::BottomPhoto, *time, false);
}

void FieldPhotos::mnuShowPhotosOnMapClick()
{
    const SessionStamp* shown = m_page.shownField();
    if (!shown)
        return;
    const SessionStamp field = *shown;
    BigPicture* big = BigPicture::open(m_window, m_services.signIn());
    // No picture was opened, so no download is started either.
    if (!big)
        return;
    m_big = big;
    const SignInState& state = m_services.signIn();
    startImageDownload(m_services,
                       imageAddress(m_services.NetHTTPClient1(), state.sCurrentUser, state.sCurrentPassword, {},
                                    u"augermap"_s,
                                    {{u"groepnaam"_s, field.groep},
                                     {u"plaasnaam"_s, field.plaas},
                                     {u"land"_s, field.land}}),
                       big->picture());
}

// Only the day of the time goes into the address, so points at 08:00 and 17:00 of one day ask for
// the same map. The field's own name is left out, as the map covers the farm.
QString FieldPhotos::geoMapAddress(double time) const
{
    const SessionStamp* shown = m_page.shownField();
    if (!shown)
        return {};
    const SignInState& state = m_services.signIn();
    return QueryBuilder()
        .add(u"username"_s, state.sCurrentUser)
        .add(u"password"_s, state.sCurrentPassword)
        .add(u"groepnaam"_s, shown->groep)
        .add(u"plaasnaam"_s, shown->plaas)
        .add(u"dte"_s, formatDate(time))
        .add(u"map"_s, u"large"_s)
        .add(u"id"_s, randomId())
        .appendTo(WhichURL(m_services.NetHTTPClient1().url(u"/actcode/apps/getmapfarm.php"_s)));
}

void FieldPhotos::seriesgeoimageclick(double time)
{
    const QString address = geoMapAddress(time);
    // One map at a time: a second panel would replace the pointer to the first, which
    // closegeoimages could then no longer reach.
    if (m_geoMap || address.isEmpty())
        return;
    auto* panel = new QWidget(m_window);
    panel->setObjectName(u"pnlGeoImages"_s);
    panel->setGeometry(m_window->rect());
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(u"#pnlGeoImages { background: rgba(0,0,0,178); }"_s);
    m_geoMap = panel;
    panel->installEventFilter(this);
    // The callback is optional, and calling an empty std::function throws.
    if (setHeaderEnabled)
        setHeaderEnabled(false);

    const int w = m_window->width(), h = m_window->height();
    // For a window of 1200 by 800 the margins are 60 and 40, the map is 1080 by 720, and the close
    // button sits at x = 970, y = 10 to 30, in the strip above the map.
    const int marginX = w * 5 / 100, marginY = h * 5 / 100;
    // The browser draws through OpenGL: in a window of its own, so the main window keeps its native window and
    // plain surface (and any message open over it).
    auto* slot = new WindowSlot(panel);
    slot->setObjectName(u"geoMapSlot"_s);
    slot->setGeometry(marginX, marginY, w - 2 * marginX, h - 2 * marginY);
    QWidget* browser = newWebBrowser();
    browser->setObjectName(u"geoMapBrowser"_s);
    slot->setContent(browser);
    auto* close = new QPushButton(translated(u"Close Map"_s), panel);
    close->setObjectName(u"newgreenbutton"_s);
    close->setCursor(Qt::PointingHandCursor);
    close->setGeometry(w - 2 * marginX - 110, 10, 100, 20);
    connect(close, &QPushButton::clicked, this, &FieldPhotos::closegeoimages);
    panel->show();
    panel->raise();
    close->raise();
    loadWebPage(browser, QUrl(address));
}

void FieldPhotos::closegeoimages()
{
    if (setHeaderEnabled)
        setHeaderEnabled(true);
    // Freed later, not here, because this can run inside the panel's own mouse event or its
    // button's click.
    if (m_geoMap) {
        // Hidden at once, with the browser's own window, before it is freed.
        m_geoMap->hide();
        m_geoMap->deleteLater();
    }
    // Cleared now, since the guarded pointer would hold the hidden panel until the deferred
    // deletion runs and block the next map until then.
    m_geoMap = nullptr;
}

} // namespace ovira

#include "moc_field_photos.cpp"
