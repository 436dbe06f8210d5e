/*
 * Turns a click on a help label into a keyword and the keyword into a web address, then loads that
 * address in a fresh help window. A bound label's mouse release arrives in eventFilter and goes on
 * to lblHelpMeClick, which either emits a signal or calls showMeHelp. The list of new features
 * takes another path: the Home page is brought forward and loads it, with no help window.
 */
#include "app/help/help_pages.h"

#include "app/help/tfrm_help.h"
#include "signin/home_page.h"
#include "ui/program_services.h"
#include "core/convert/numbers.h"
#include "core/net/form.h"
#include "core/net/requests.h"

#include <QMouseEvent>
#include <QUrl>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The labels of the window's design whose keyword is fixed.
struct DesignedHelpLabel {
    const char16_t* objectName;
    const char16_t* keyword;
};
constexpr DesignedHelpLabel kDesignedHelpLabels[] = {
    {u"lblWhatIsColdUnits", u"coldunits"},
    {u"lblBirdsEyeHelp", u"birdseyeview"},
    {u"lblWhatIsHeatUnits", u"heatunits"},
    {u"lblWhatIsBaseTemp", u"basetemp"},
    {u"lblWhydoesSoilTemperaturesMatter", u"soiltemps"},
};

// The table wins over the property: lblWhatIsHeatUnits gives "heatunits" whatever its TagString
// holds. A sender without the property gives an empty keyword.
QString helpKeyword(const QObject* sender)
{
    const QString name = sender->objectName();
    for (const auto& label : kDesignedHelpLabels) {
        if (name == QStringView(label.objectName))
            return QString::fromUtf16(label.keyword);
    }
    return sender->property("TagString").toString();
}

} // namespace

HelpPages::HelpPages(ProgramServices& services, HomePage& homePage, QWidget* mainWindow, std::function<void()> showHome,
                     QObject* parent)
    : QObject(parent), m_services(services), m_homePage(homePage), m_mainWindow(mainWindow),
      m_showHome(std::move(showHome))
{}

void HelpPages::showMeHelp(const QString& keyword)
{
    // Already null if the user closed the window, since it deletes itself on closing; deleting
    // null does nothing.
    delete m_help.data();

    m_help = new TfrmHelp(m_mainWindow);
    const QWidget* reference = m_sizeReference ? m_sizeReference.data() : m_mainWindow;
    // A reference of 1000 x 700 gives a window of 667 x 467.
    const QSize size(int(roundHalfEven(reference->width() / 1.5)), int(roundHalfEven(reference->height() / 1.5)));
    QRect frame(QPoint(), size);
    // A top-level window is placed in screen coordinates, so the centre has to be mapped out of
    // the main window's own.
    frame.moveCenter(m_mainWindow->mapToGlobal(m_mainWindow->rect().center()));
    m_help->setGeometry(frame);
    // Encoded: a keyword from a row's tag may hold "&" or blanks.
    m_help->navigate(QUrl(QueryBuilder()
                              .add(u"tag"_s, keyword)
                              .appendTo(WhichURL(m_services.NetHTTPClient1().url(u"/actcode/apps/help.php"_s)))));
    m_help->show();
}

void HelpPages::lblHelpMeClick(QObject* sender)
{
    if (!sender)
        return;
    const QString keyword = helpKeyword(sender);
    if (keyword == u"fastermore"_s)
        Q_EMIT fasterMoreRequested();
    else
        showMeHelp(keyword);
}

void HelpPages::connectHelpLabel(QWidget* label)
{
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
}

bool HelpPages::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        // A label still gets the release after the pointer was dragged off it; that is no click.
        if (widget && mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
            lblHelpMeClick(watched);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void HelpPages::showLatestUpdates()
{
    // Calling an empty std::function would throw.
    if (m_showHome)
        m_showHome();
    m_homePage.navigate(QUrl(QueryBuilder()
                                 .add(u"u"_s, m_services.signIn().sCurrentUser)
                                 .add(u"i"_s, randomId(0, 999998))
                                 .appendTo(WhichURL(m_services.NetHTTPClient1().url(u"/actcode/apps/latest.php"_s)))));
}

void HelpPages::btnWhatsNewClick()
{
    showLatestUpdates();
}

} // namespace ovira

#include "moc_help_pages.cpp"
