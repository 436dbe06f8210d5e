/*
 * Loads the fields of one farm from the service and shows them as tiles under a bar of controls.
 * The period and the check boxes take effect through the settings: their handlers store the choice
 * and call imgBirdsEyeViewClick, which reads the settings back, empties the tiles and starts a
 * request. The worker parses the reply, and LoadBirdsEye2 hands the result to the tiles together
 * with display(). Zoom differs in that it lays out the tiles again without a request. setServices
 * has to come first, since without services nothing is loaded or stored.
 */
#include "dashboards/birds_eye_view.h"

#include "core/util/spare_storage.h"
#include "ui/net/report_thread.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// These keys name values already stored, so their spelling has to stay: under another key the
// saved choice would no longer be found and the page would fall back to its defaults.
const QString kColumnsSetting = u"birdeye coloms"_s;
const QString kDaysSetting = u"birdeye days"_s;
const QString kCropFactorSetting = u"birdeye showcf"_s;
const QString kDepthsSetting = u"birdeye showcharts"_s;

} // namespace

// Builds the controls and wires them, but loads nothing. The request options are those of the
// "birdseye" action, the same name that each load puts in MyAction.
BirdsEyeView::BirdsEyeView(QWidget* parent) : QWidget(parent), m_options(TMyThreadReport::optionsOf(u"birdseye"_s))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(40);
    // The controls may be cut at the right on a narrow window rather than widen every page.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    lblBirdsEyeHeading = new QLabel(bar);
    lblBirdsEyeHeading->setObjectName(u"lblBirdsEyeHeading"_s);
    lblBirdsEyeHeading->setTextFormat(Qt::PlainText);
    QFont heading = lblBirdsEyeHeading->font();
    heading.setPixelSize(17);
    lblBirdsEyeHeading->setFont(heading);
    row->addWidget(lblBirdsEyeHeading, 1);

    imgBirdLarger = new QToolButton(bar);
    imgBirdLarger->setObjectName(u"imgBirdLarger"_s);
    imgBirdLarger->setText(u"+"_s);
    imgBirdLarger->setFixedSize(29, 33);
    imgBirdLarger->setToolTip(translated(u"Larger"_s));
    sbBirdEyeZoom = new QScrollBar(Qt::Horizontal, bar);
    sbBirdEyeZoom->setObjectName(u"sbBirdEyeZoom"_s);
    // The value is the number of columns, so a lower value means larger tiles. That is why the "+"
    // button steps the bar down: from 4 it goes to 3 columns, and at 2 it stops.
    sbBirdEyeZoom->setRange(2, 6);
    sbBirdEyeZoom->setPageStep(1);
    sbBirdEyeZoom->setValue(4);
    sbBirdEyeZoom->setFixedWidth(100);
    sbBirdEyeZoom->setToolTip(translated(u"Zoom"_s));
    imgBirdSmaller = new QToolButton(bar);
    imgBirdSmaller->setObjectName(u"imgBirdSmaller"_s);
    imgBirdSmaller->setText(u"\u2212"_s);
    imgBirdSmaller->setFixedSize(18, 18);
    imgBirdSmaller->setToolTip(translated(u"Smaller"_s));
    rbBirdsEyeShort = new QRadioButton(translated(u"14 days"_s), bar);
    rbBirdsEyeShort->setObjectName(u"rbBirdsEyeShort"_s);
    rbBirdsEyeShort->setToolTip(translated(u"Load 14 days history (very quick)"_s));
    rbBirdsEyeLong = new QRadioButton(translated(u"56 Days"_s), bar);
    rbBirdsEyeLong->setObjectName(u"rbBirdsEyeLong"_s);
    rbBirdsEyeLong->setToolTip(translated(u"Load 56 days history (quick)"_s));
    auto* dates = new QButtonGroup(this);
    dates->setObjectName(u"BirdsEyeDates"_s);
    dates->addButton(rbBirdsEyeShort);
    dates->addButton(rbBirdsEyeLong);
    cbBirdGF = new QCheckBox(u"ETc"_s, bar);
    cbBirdGF->setObjectName(u"cbBirdGF"_s);
    cbBirdCharts = new QCheckBox(translated(u"Depths"_s), bar);
    cbBirdCharts->setObjectName(u"cbBirdCharts"_s);
    btnBirdEyeToRecommendations = new QPushButton(translated(u"Recommendations"_s), bar);
    btnBirdEyeToRecommendations->setObjectName(u"btnBirdEyeToRecommendations"_s);
    btnBirdEyeToRecommendations->setStyleSheet(
        u"QPushButton { background: #2E9E48; color: white; border-radius: 4px; padding: 5px 12px; }"_s);
    for (QWidget* w :
         std::initializer_list<QWidget*>{imgBirdLarger, sbBirdEyeZoom, imgBirdSmaller, rbBirdsEyeShort, rbBirdsEyeLong,
                                         cbBirdGF, cbBirdCharts, btnBirdEyeToRecommendations})
        row->addWidget(w);
    column->addWidget(bar);

    lbBirdsEye = new BirdsEyeTiles(this);
    setTranslatableAccessibleName(lbBirdsEye, u"Fields of the birds eye view"_s);
    column->addWidget(lbBirdsEye, 1);

    // Connected only after the starting value of 4 is set, so building the page does not count as
    // a zoom.
    connect(sbBirdEyeZoom, &QScrollBar::valueChanged, this, &BirdsEyeView::sbBirdEyeZoomChange);
    connect(imgBirdLarger, &QToolButton::clicked, this, [this] {
        if (sbBirdEyeZoom->value() > sbBirdEyeZoom->minimum())
            sbBirdEyeZoom->setValue(sbBirdEyeZoom->value() - 1);
    });
    connect(imgBirdSmaller, &QToolButton::clicked, this, [this] {
        if (sbBirdEyeZoom->value() < sbBirdEyeZoom->maximum())
            sbBirdEyeZoom->setValue(sbBirdEyeZoom->value() + 1);
    });
    // The setting is written before the reload because imgBirdsEyeViewClick takes the period from
    // the settings, not from the radio buttons.
    const auto chooseDays = [this](const QString& days) {
        if (!m_services)
            return;
        m_services->WriteSetting(kDaysSetting, days);
        imgBirdsEyeViewClick();
    };
    // The choice itself, not the click: the arrow keys and a screen reader's toggle choose as a click does.
    connect(rbBirdsEyeShort, &QRadioButton::toggled, this, [chooseDays](bool on) {
        // Changing the period toggles both radios. Going from 14 to 56 days, this one reports off
        // and is ignored, and the other reports on and stores "56", so one change makes one
        // request.
        if (on)
            chooseDays(u"14"_s);
    });
    connect(rbBirdsEyeLong, &QRadioButton::toggled, this, [chooseDays](bool on) {
        if (on)
            chooseDays(u"56"_s);
    });
    // Shared by both check boxes: stores "1" or "0" and reloads. display() compares with "1", so
    // the two have to agree on that form.
    const auto showSetting = [this](const QString& key, bool on) {
        if (!m_services)
            return;
        m_services->WriteSetting(key, on ? u"1"_s : u"0"_s);
        imgBirdsEyeViewClick();
    };
    connect(cbBirdGF, &QCheckBox::toggled, this, [showSetting](bool on) { showSetting(kCropFactorSetting, on); });
    connect(cbBirdCharts, &QCheckBox::toggled, this, [showSetting](bool on) { showSetting(kDepthsSetting, on); });
    connect(btnBirdEyeToRecommendations, &QPushButton::clicked, this, &BirdsEyeView::recommendationsRequested);
    // A tile knows only its field, so the farm is added here. It comes from m_shown, not from the
    // sign-in state, because the user may have moved to another farm while these tiles are still
    // on show.
    connect(lbBirdsEye, &BirdsEyeTiles::reviewFlagClicked, this, [this](const QString& land, const QString& comment) {
        Q_EMIT reviewFlagClicked(m_shown.groepnaam, m_shown.plaasnaam, land, comment);
    });
    connect(lbBirdsEye, &BirdsEyeTiles::viewedMarkClicked, this,
            [this](const QString& land) { Q_EMIT viewedMarkClicked(m_shown.groepnaam, m_shown.plaasnaam, land); });
}

// Reads the choices from the settings at the moment of drawing. Anything but "1", an empty value
// included, counts as off. Needs m_services to be set.
BirdsEyeDisplay BirdsEyeView::display() const
{
    BirdsEyeDisplay shown;
    shown.showCropFactor = m_services->ReadSetting(kCropFactorSetting) == u"1"_s;
    shown.showDepths = m_services->ReadSetting(kDepthsSetting) == u"1"_s;
    return shown;
}

// Locks the period while a request is under way. imgBirdsEyeViewClick turns the radios off, and
// its ReportDone or onDropped step turns them on again.
void BirdsEyeView::setRadiosEnabled(bool enabled)
{
    rbBirdsEyeShort->setEnabled(enabled);
    rbBirdsEyeLong->setEnabled(enabled);
}

void BirdsEyeView::imgBirdsEyeViewClick()
{
    if (!m_services)
        return;
    ProgramServices& services = *m_services;
    // The view is of one farm: without one there is nothing to ask for, and the page would only say it failed.
    if (services.signIn().sCurrentGroep.isEmpty() || services.signIn().sCurrentPlaas.isEmpty())
        return;
    // Read here because the zoom bar and the tiles are both set from it further down, which keeps
    // the two in step.
    const int columns = birdsEyeColumns(services.ReadSetting(kColumnsSetting));
    QString days = services.ReadSetting(kDaysSetting);
    if (days.isEmpty())
        days = u"14"_s;
    {
        // Shows the stored choice without choosing it again (which would reload).
        QRadioButton* stored = days == u"14"_s ? rbBirdsEyeShort : rbBirdsEyeLong;
        // Only the radio being checked is silenced. The other one may still report that it went
        // off, which its handler ignores.
        const QSignalBlocker quiet(stored);
        stored->setChecked(true);
    }

    // The boxes show the stored choices without running their handlers (which would reload).
    const auto showStored = [&services](QCheckBox* box, const QString& key, const QString& fallback) {
        // Stores the default on the first opening, since display() would take an empty setting for
        // off. With no value stored, the crop factor key becomes "1", the box is ticked and the
        // tiles are later drawn with it; the depths key becomes "0".
        if (services.ReadSetting(key).isEmpty())
            services.WriteSetting(key, fallback);
        const QSignalBlocker quiet(box);
        box->setChecked(services.ReadSetting(key) == u"1"_s);
    };
    showStored(cbBirdGF, kCropFactorSetting, u"1"_s);
    showStored(cbBirdCharts, kDepthsSetting, u"0"_s);
    // Comes after the early returns above, which would otherwise leave the radios locked with no
    // request to release them.
    setRadiosEnabled(false);
    {
        // Silenced because sbBirdEyeZoomChange would write the value just read back to the
        // settings. The tiles therefore get their columns directly below.
        const QSignalBlocker quiet(sbBirdEyeZoom);
        sbBirdEyeZoom->setValue(columns);
    }
    lbBirdsEye->setColumns(columns);

    const SignInState& state = services.signIn();
    lblBirdsEyeHeading->setText((state.sCurrentGroep + u" - "_s + state.sCurrentPlaas).toUpper());
    // Emptied before m_shown changes, so that a click on a tile of the previous farm cannot be
    // reported under the new farm's name.
    lbBirdsEye->clear();
    Q_EMIT pageRequested();

    const LoadToken token = m_loads.next(state.sCurrentGroep, state.sCurrentPlaas, {});
    // Set when the request starts, not when its reply arrives, so showsFarm already answers for
    // the new farm while the tiles are empty.
    m_shown = token;
    auto thread = std::make_shared<TMyThreadReport>();
    thread->MyAction = u"birdseye"_s;
    // The fields from "topsoil" to "depths" are fixed and do not follow the check boxes. The boxes
    // act later, when display() is passed to the tiles.
    thread->MyPostData = FormFields{{u"username"_s, state.sCurrentUser},
                                    {u"password"_s, state.sCurrentPassword},
                                    {u"groepnaam"_s, state.sCurrentGroep},
                                    {u"plaasnaam"_s, state.sCurrentPlaas},
                                    {u"days"_s, days},
                                    {u"topsoil"_s, u"1"_s},
                                    {u"bottomsoil"_s, u"1"_s},
                                    {u"etc"_s, u"1"_s},
                                    {u"eto"_s, u"1"_s},
                                    {u"depths"_s, u"1"_s}};
    thread->frmToFree = LoadWaitForm(u"Flying around gathering data!"_s, window());
    thread->sServiceRoot = services.NetHTTPClient1().serviceRoot();
    thread->sUserAgent = services.NetHTTPClient1().userAgent();
    thread->abortFlag = services.NetHTTPClient1().abortFlag();
    thread->httpOptions = m_options;
    // Read on the worker: a farm of many fields at 56 days is a large reply, read where it lies and let go once
    // read; the result step needs only what was read.
    auto reply = std::make_shared<BirdsEyeReply>();
    thread->readReply = [reply](QByteArray& body) {
        // The size has to be taken first, because the next line moves the body away.
        spare::startLoad(size_t(body.size()));
        *reply = parseBirdsEyeReply(std::move(body));
    };
    // Taken now and compared when the reply is in. If the user opens farm A and moves to B
    // meanwhile, the stamp no longer matches; if a box is toggled on the same farm, the token is
    // no longer the newest. Either way the older reply is not drawn.
    const SessionStamp stamp = state.stamp();
    thread->stillWanted = [this, token, stamp] {
        return m_loads.isNewest(token) && m_services->signIn().isCurrent(stamp, StampScope::Farm);
    };
    thread->ReportDone = [this, reply](const QByteArray&) {
        // The bytes passed to this step are ignored, as readReply has already turned the body into
        // the shared reply.
        LoadBirdsEye2(reply);
        setRadiosEnabled(true);
    };
    // A reply for a farm the user has left is dropped; the radios wait only for the newest request.
    thread->onDropped = [view = QPointer(this), token] {
        // The view is held through a QPointer, which turns null if the page is destroyed before
        // the request is dropped.
        if (view && view->m_loads.isNewest(token))
            view->setRadiosEnabled(true);
    };
    // Comes last, so that the worker starts with all the fields and steps above in place.
    thread->Start(this, services.pool());
}

// A null or unreadable reply leaves a message in place of tiles; otherwise the tiles share the
// reply instead of copying it.
void BirdsEyeView::LoadBirdsEye2(std::shared_ptr<const BirdsEyeReply> reply)
{
    if (!reply || !reply->readable) {
        lbBirdsEye->clear(translated(u"Problem getting data, please try again"_s));
        return;
    }
    lbBirdsEye->setTiles(std::move(reply), display());
}

// Runs for the bar itself and for the two zoom buttons, which only move the bar. The number is
// stored for the next opening; before setServices the tiles still follow but nothing is kept.
void BirdsEyeView::sbBirdEyeZoomChange(int value)
{
    lbBirdsEye->setColumns(value);
    if (m_services)
        m_services->WriteSetting(kColumnsSetting, QString::number(value));
}

// Finds the tile by field name alone, so the caller should first ask showsFarm whether the mark
// belongs to this farm. A field without a tile is passed over.
void BirdsEyeView::setReviewFlag(const QString& land, const QString& comment)
{
    if (BirdsEyeTile* tile = lbBirdsEye->tile(land))
        tile->setComment(comment);
}

// Same lookup and same conditions as setReviewFlag.
void BirdsEyeView::setViewedMark(const QString& land, const QString& smiley)
{
    if (BirdsEyeTile* tile = lbBirdsEye->tile(land))
        tile->setSmiley(smiley);
}

} // namespace ovira

#include "moc_birds_eye_view.cpp"
