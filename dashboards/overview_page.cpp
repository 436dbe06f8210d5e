/*
 * Asks the service one question about the user's farms, gives the parsed reply to the tile list,
 * and turns clicks in that list into graphs, a card or a posted setting. A load runs from
 * tbOneViewMonitorClick to OneViewDone or OneViewFailed, and its answer counts only while its
 * number still equals m_load. The list's signals carry indexes into the reply it holds at that
 * moment, so the handlers turn them into names at once. Posted settings and the open card are
 * matched by those names later, when the rows may be others.
 */
#include "dashboards/overview_page.h"

#include "core/session/sign_in_state.h"
#include "dashboards/field_marks.h"
#include "dashboards/overview_tiles.h"
#include "dashboards/quick_view_card.h"
#include "dashboards/quick_view_popups.h"
#include "ui/list_pictures.h"
#include "ui/net/post_once.h"
#include "ui/net/value_setter.h"
#include "ui/pictures/overlays.h"
#include "ui/pressable_widget.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"
#include "ui/window_slot.h"
#include "ui/hint_events.h"
#include "ui/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kOverviewScript = u"/actcode/apps/calcOneView.php"_s;

// The index is the question's number, as kept in tagNumber and cast to OverviewQuestion. The menu
// offers 1 to 4 only; entry 0 is the header's text until a question is chosen.
const std::array<QString, 5> kQuestions{
    u"When is the last time that you viewed your fields?"_s, u"When is the last time that you viewed your fields?"_s,
    u"Are your fields too wet or too dry currently?"_s, u"Which fields are up to date?"_s,
    u"Cropfactor Adjust Dashboard"_s};

// A legend dot's hint, which is also what a screen reader reads it as.
void setLegendHint(QWidget* dot, const QString& hint)
{
    // The tooltip gets the text through plainHint, the accessible name gets it unchanged.
    dot->setToolTip(plainHint(hint));
    dot->setAccessibleName(hint);
}

// One dot of the legend.
class LegendDot : public QWidget {
public:
    LegendDot(const QString& picture, const QString& hint, QWidget* parent) : QWidget(parent), m_picture(picture)
    {
        // The picture is drawn over the whole widget, so a fixed size keeps the header's layout
        // from stretching the dot.
        setFixedSize(21, 21);
        setLegendHint(this, hint);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        drawListPicture(p, m_picture, QRectF(rect()));
    }

private:
    QString m_picture;
};

} // namespace

// The services and the marks are kept by reference and must outlive the page.
OverviewPage::OverviewPage(ProgramServices& services, FieldMarks& marks, QWidget* parent)
    : QWidget(parent), m_services(services), m_marks(marks)
{
    setObjectName(u"OverviewPage"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    lblOneViewHeader = new QLabel(translated(kQuestions[0]), this);
    lblOneViewHeader->setObjectName(u"lblOneViewHeader"_s);
    lblOneViewHeader->setTextFormat(Qt::PlainText);
    QFont big = lblOneViewHeader->font();
    big.setPointSize(20);
    lblOneViewHeader->setFont(big);
    lblOneViewHeader->setCursor(Qt::PointingHandCursor);
    lblOneViewHeader->setToolTip(translated(u"Click for more options"_s));
    lblOneViewHeader->setProperty("tagNumber", 0);
    // A QLabel has no click signal; eventFilter turns a left release on it into
    // lblOneViewHeaderClick.
    lblOneViewHeader->installEventFilter(this);
    makePressable(lblOneViewHeader, [this] { lblOneViewHeaderClick(); });
    lblOneViewHeader->setMinimumHeight(60);
    // A long question is cut by the page's width; it must not widen the window.
    lblOneViewHeader->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lblOneViewHeader->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* inHeader = new QHBoxLayout(lblOneViewHeader);
    // The top margin keeps the inner row below the question. At the minimum height of 60 the
    // margins of 34 and 4 leave 22 pixels, just enough for the 21-pixel dots.
    inHeader->setContentsMargins(5, 34, 20, 4);
    lblOneViewHeaderDesc = new QLabel(translated(u"Click to change what to view"_s), lblOneViewHeader);
    lblOneViewHeaderDesc->setObjectName(u"lblOneViewHeaderDesc"_s);
    QFont small = lblOneViewHeaderDesc->font();
    small.setPointSize(10);
    lblOneViewHeaderDesc->setFont(small);
    lblOneViewHeaderDesc->setStyleSheet(u"color: grey"_s);
    // Without this a click on the grey text would go to this label first, not straight to the
    // header that listens for it.
    lblOneViewHeaderDesc->setAttribute(Qt::WA_TransparentForMouseEvents);
    inHeader->addWidget(lblOneViewHeaderDesc);
    inHeader->addStretch(1);
    // The order must be that of the reply's legend: OneViewDone puts entry i of the reply on dot
    // i.
    const std::array<std::pair<QString, QString>, 5> dots{
        {{u"smartieblue"_s, u"Viewed today"_s},
         {u"smartiegreen"_s, u"Viewed in past 7 days"_s},
         {u"smartieyellow"_s, u"Viewed in past 14 days"_s},
         {u"smartieorange"_s, u"Viewed in past 30 days"_s},
         {u"smartiered"_s, u"Not viewed in less than 30 days"_s}}};
    const std::array<QString, 5> names{u"imgViewedBlue"_s, u"imgViewedGreen"_s, u"imgViewedYellow"_s,
                                       u"imgViewedOrange"_s, u"imgViewedRed"_s};
    for (size_t i = 0; i < dots.size(); ++i) {
        // Kept so that forgetUser can restore a hint after a reply has overwritten it.
        m_legendHints[i] = dots[i].second;
        legend[i] = new LegendDot(dots[i].first, dots[i].second, lblOneViewHeader);
        legend[i]->setObjectName(names[i]);
        inHeader->addWidget(legend[i]);
    }
    layout->addWidget(lblOneViewHeader);

    filter = new QLineEdit(this);
    filter->setObjectName(u"sbOneView"_s);
    filter->setPlaceholderText(translated(u"Filter clients"_s));
    filter->setAccessibleName(filter->placeholderText());
    filter->setClearButtonEnabled(true);
    layout->addWidget(filter);
    lbOneView = new OverviewTiles(this);
    setTranslatableAccessibleName(lbOneView, u"Overview of the fields"_s);
    layout->addWidget(lbOneView, 1);

    // The open card's marker follows its strip's post, also when a lost post puts the old value back.
    connect(&m_marks, &FieldMarks::markerShown, this,
            [this](const QString& groep, const QString& plaas, const QString& land, int marker) {
                // The marks report for whichever field changed, so all three names must match.
                // m_card turns null by itself when the card is freed.
                if (m_card && m_card->request().land == land && m_card->request().groep == groep &&
                    m_card->request().plaas == plaas)
                    m_card->setMarker(marker);
            });
    // Filtering hides rows already loaded and asks the service nothing. The filter stays in force
    // for later loads, as clearing the rows does not reset it.
    connect(filter, &QLineEdit::textChanged, lbOneView, &OverviewTiles::setFilter);
    connect(lbOneView, &OverviewTiles::questionChosen, this, &OverviewPage::lbOneViewSwitchView);
    connect(lbOneView, &OverviewTiles::tileClicked, this, &OverviewPage::onTile);
    connect(lbOneView, &OverviewTiles::farmDoubleClicked, this, [this](int group, int farm) {
        const OverviewGroup& g = lbOneView->reply().groups[size_t(group)];
        // Only the farm's part is put in upper case: groep "Noord" with plaas "Rust" gives "Noord
        // - RUST".
        Q_EMIT farmRequested(g.groep + u" - "_s + g.farms[size_t(farm)].plaas.toUpper());
    });
    // The crop-factor setters post the names as the reply gave them; upper case is for the eye only. A value the
    // service does not take is said by the setter, and its box shows again what the service holds.
    connect(lbOneView, &OverviewTiles::checkToggled, this, [this](int group, int farm, int tile, bool checked) {
        const OverviewGroup& g = lbOneView->reply().groups[size_t(group)];
        const OverviewFarm& f = g.farms[size_t(farm)];
        // The target holds copies of the names. The put-back runs later, when the list may show
        // another reply and the indexes would point at another field.
        SetterTarget target;
        target.groep = g.groep;
        target.plaas = f.plaas;
        target.land = f.tiles[size_t(tile)].land.toString();
        SetterPost post =
            m_services.valueSetter().settingPost(SetterLevel::Field, target, u"cf_factor"_s, checked ? u"1"_s : u"0"_s);
        // The tile has already changed when this signal comes, so the old value is the opposite: a
        // box just checked posts "1" with "0" as its value before.
        post.before = checked ? u"0"_s : u"1"_s;
        post.putBack = [this, target](const QString& held) {
            // Held values other than "1" show as unchecked.
            lbOneView->showChecked(target.groep, target.plaas, target.land, held == u"1"_s);
        };
        m_services.valueSetter().post(std::move(post), this);
    });
    connect(lbOneView, &OverviewTiles::factorEdited, this,
            [this](int group, int farm, const QString& value, const QString& before) {
                const OverviewGroup& g = lbOneView->reply().groups[size_t(group)];
                SetterTarget target;
                target.groep = g.groep;
                target.plaas = g.farms[size_t(farm)].plaas;
                // One factor serves the whole farm row, so the post goes out at client level and
                // target.land stays unset, unlike the check boxes, which post per field.
                SetterPost post =
                    m_services.valueSetter().settingPost(SetterLevel::Client, target, u"cropfactor_adjust"_s, value);
                // The old factor has to come with the signal, because the list already holds the
                // new one.
                post.before = before;
                post.putBack = [this, target](const QString& held) {
                    lbOneView->showFactor(target.groep, target.plaas, held);
                };
                m_services.valueSetter().post(std::move(post), this);
            });
}

bool OverviewPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblOneViewHeader && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblOneViewHeaderClick();
        // The release ends here and does not reach the label's own handling.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QuickViewCard* OverviewPage::card() const
{
    return m_card;
}

void OverviewPage::tbOneViewMonitorClick(bool fromPage)
{
    lbOneView->clearRows();
    const SignInState& state = m_services.signIn();
    // Copied for the callback: m_question may change before the answer comes, and the reply must
    // be read as the answer to the question that was sent.
    const OverviewQuestion question = m_question;
    const quint64 load = ++m_load;
    // A superseded load returns early from its callback and closes nothing, so its wait window is
    // removed here. m_wait is a QPointer: it is null once the window has gone, and deleting null
    // does nothing.
    delete m_wait;
    m_wait = LoadWaitForm(u"Please wait"_s, window());
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, kOverviewScript,
             overviewForm(state.sCurrentUser, state.sCurrentPassword, question),
             [this, load, question, fromPage](HttpResult& result) {
                 // An older load that answers late draws nothing: the newest question owns the list.
                 if (load != m_load)
                     return;
                 if (result.isHttpOk())
                     OneViewDone(std::move(result.body), question, fromPage);
                 else
                     OneViewFailed();
             });
}

void OverviewPage::forgetUser()
{
    // An answer still on its way no longer matches m_load and is dropped, which is also why the
    // wait window must be closed here.
    ++m_load;
    delete m_wait;
    // The card's rectangle is a child of the catcher and goes with it.
    delete m_catcher;
    lbOneView->clearRows();
    for (size_t i = 0; i < legend.size(); ++i)
        setLegendHint(legend[i], m_legendHints[i]);
}

void OverviewPage::OneViewFailed()
{
    lbOneView->showMessage(translated(u"Problem getting data, please try again"_s));
    delete m_wait;
}

// Reached when the HTTP status was good; the body can still be unusable. The body is moved on, so
// the caller's array must not be read afterwards.
void OverviewPage::OneViewDone(QByteArray&& body, OverviewQuestion question, bool fromPage)
{
    OverviewReply reply = readOverviewReply(std::move(body), question);
    // An error page or an empty reply is a failed load: it must not read as "No fields found".
    if (!reply.isObject) {
        OneViewFailed();
        return;
    }
    // The crop-factor view has check boxes instead of coloured tiles, so its reply leaves the
    // legend alone.
    const bool tiles = question != OverviewQuestion::CropFactor;
    if (tiles) {
        // An empty entry leaves the hint the dot has now, which may come from an earlier reply.
        // This must come before showReply, which takes the reply away by move.
        for (size_t i = 0; i < legend.size(); ++i)
            if (!reply.legend[i].isEmpty())
                setLegendHint(legend[i], reply.legend[i]);
    }
    lbOneView->showReply(std::move(reply), question);
    // The load that follows the sign-in leaves the farm pane open for the first choice of a farm.
    if (fromPage)
        Q_EMIT loadFinished();
    delete m_wait;
}

// Showing the questions drops the tiles, since showQuestions clears the list; they come back only
// through a new load. m_question stays as it is until a question is chosen.
void OverviewPage::lblOneViewHeaderClick()
{
    std::vector<std::pair<int, QString>> questions;
    for (int n = 1; n <= 4; ++n)
        questions.emplace_back(n, translated(kQuestions[size_t(n)]));
    lbOneView->showQuestions(questions);
}

void OverviewPage::lbOneViewSwitchView(int number, const QString& text)
{
    // The clamp keeps the cast within the five questions: 7 becomes 4 and -1 becomes 0.
    m_question = OverviewQuestion(std::clamp(number, 0, 4));
    lblOneViewHeader->setText(text);
    lblOneViewHeader->setProperty("tagNumber", number);
    // True marks the load as started on this page, so that its drawing sends loadFinished.
    tbOneViewMonitorClick(true);
}

// The first two questions are about viewing, so their tiles open the graphs. The soil and
// up-to-date tiles open the card; crop-factor boxes do not come here, as the list sends
// checkToggled for them.
void OverviewPage::onTile(int group, int farm, int tile)
{
    const OverviewGroup& g = lbOneView->reply().groups[size_t(group)];
    const OverviewFarm& f = g.farms[size_t(farm)];
    const QString land = f.tiles[size_t(tile)].land.toString();
    if (m_question == OverviewQuestion::Start || m_question == OverviewQuestion::Viewed) {
        QStringList fields;
        for (const OverviewTile& t : f.tiles)
            fields.append(t.land.toString());
        // The names are copied because g and f refer into the list's reply, which would be gone if
        // a slot of the signal reloaded the list.
        const QString groep = g.groep;
        const QString plaas = f.plaas;
        // Opening the graphs counts as a view today, so the dot turns blue at once without a new
        // load.
        lbOneView->setTileDot(group, farm, tile, OverviewDot::Blue);
        Q_EMIT fieldGraphsRequested(groep, plaas, land, fields);
        return;
    }
    OneViewCreateMyQuickViewReadOnly(g.groep, f.plaas, land);
}

void OverviewPage::OneViewCreateMyQuickViewReadOnly(const QString& groep, const QString& plaas, const QString& land)
{
    // The keyboard in the card this one replaces goes back to the tiles before that card is freed.
    if (m_cardKeys)
        m_cardKeys->popUpGoing();
    // One card at a time: freeing the old catcher also frees the rectangle on it.
    if (m_catcher)
        delete m_catcher;
    // The card is 30 pixels narrower than the main window, so 1200 gives 1170. If windowWidth was
    // not set, the page's own window is measured.
    const int width = int(std::nearbyint((windowWidth ? windowWidth() : window()->width()) - 30.0));
    auto* catcher = new SlidingOverlay(this);
    catcher->setObjectName(u"OneViewCatcher"_s);
    // It starts at the page's top and so lies over the header and the filter too, while its height
    // is that of the list.
    catcher->setGeometry(0, 0, width, lbOneView->height());
    // A child made after its parent was shown stays hidden until it is shown itself.
    catcher->show();
    catcher->raise();
    m_catcher = catcher;
    auto* rectangle = new QuickViewPopup(catcher, 0.95);
    rectangle->setObjectName(u"OneViewCardRectangle"_s);
    // The rectangle ends 3 pixels above the catcher's bottom; the lower bound of 0 avoids a
    // negative height when the list is almost flat.
    rectangle->setGeometry(0, 0, width, std::max(0, lbOneView->height() - 3));
    rectangle->setProperty("tagText", land);
    rectangle->show();
    // The card names the tile's farm itself: the selection stays where it was.
    QuickViewCard* card = CreateQuickView(m_services, rectangle, {groep, plaas, land, u"fieldsummary"_s});
    // The callback may run after the catcher has been freed, so it holds a QPointer and checks it
    // first.
    PopUpKeys* keys = addQuickViewKeys(rectangle, card, [catcher = QPointer<SlidingOverlay>(catcher)] {
        if (catcher)
            catcher->imgfree();
    });
    connect(catcher, &SlidingOverlay::closing, keys, &PopUpKeys::popUpGoing);
    // Kept for the next call, which must tell these keys before it frees the card.
    m_cardKeys = keys;
    // The card's own marker is not changed here; the markerShown connection made in the
    // constructor does that.
    connect(card, &QuickViewCard::quickViewMarkerRequested, &m_marks,
            [this](const QString& g, const QString& p, const QString& l, int marker) {
                m_marks.setAuthvarMeasure({g, p, l}, marker);
            });
    m_card = card;
}

} // namespace ovira

#include "moc_overview_page.cpp"
