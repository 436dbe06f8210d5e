#include "dashboards/dashboard_pages.h"

#include "dashboards/big_screen.h"
#include "dashboards/birds_eye_view.h"
#include "dashboards/season_summary_view.h"
#include "ui/pressable_widget.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTabWidget>
#include <QKeyEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

BigScreenPage::BigScreenPage(QWidget* parent) : TabPage(u"Overview"_s, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The title along the top: the busy indicator at its left, the auto refresh and the way out at its right.
    auto* title = new QWidget(this);
    title->setMinimumHeight(40);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(4, 0, 4, 0);
    aniBigScreen = new QProgressBar(title);
    aniBigScreen->setObjectName(u"aniBigScreen"_s);
    aniBigScreen->setRange(0, 0);
    aniBigScreen->setTextVisible(false);
    aniBigScreen->setFixedSize(35, 12);
    aniBigScreen->hide();
    lblBigScreenStatus = new QLabel(u"Ovira"_s, title);
    lblBigScreenStatus->setObjectName(u"lblBigScreenStatus"_s);
    lblBigScreenStatus->setTextFormat(Qt::PlainText);
    lblBigScreenStatus->setAlignment(Qt::AlignCenter);
    lblBigScreenStatus->setMinimumHeight(33);
    lblBigScreenStatus->setCursor(Qt::PointingHandCursor);
    lblBigScreenStatus->setToolTip(translated(u"Click to update"_s));
    QFont big = lblBigScreenStatus->font();
    big.setPixelSize(15);
    lblBigScreenStatus->setFont(big);
    lblBigScreenStatus->installEventFilter(this);
    makePressable(lblBigScreenStatus, [this] { Q_EMIT titleClicked(); });
    auto* corner = new QWidget(title);
    auto* cornerColumn = new QVBoxLayout(corner);
    cornerColumn->setContentsMargins(0, 0, 0, 0);
    cornerColumn->setSpacing(0);
    cbAutoRefreshBigScreen = new QCheckBox(translated(u"Auto refresh"_s), corner);
    cbAutoRefreshBigScreen->setObjectName(u"cbAutoRefreshBigScreen"_s);
    lblEscapeHint = new QLabel(translated(u"Press Escape to exit"_s), corner);
    lblEscapeHint->setFixedHeight(20);
    cornerColumn->addWidget(cbAutoRefreshBigScreen);
    cornerColumn->addWidget(lblEscapeHint);
    // 145 wide as designed, or as wide as a longer translation of the hint needs.
    corner->setFixedWidth(std::max(145, lblEscapeHint->sizeHint().width() + 6));
    row->addWidget(aniBigScreen);
    row->addWidget(lblBigScreenStatus, 1);
    row->addWidget(corner);
    layout->addWidget(title);

    lbBigScreen = new HourlyOverviewList(this);
    layout->addWidget(lbBigScreen, 1);
    connect(cbAutoRefreshBigScreen, &QCheckBox::toggled, this, &BigScreenPage::autoRefreshToggled);
    connect(lbBigScreen, &HourlyOverviewList::doubleClicked, this, &BigScreenPage::listDoubleClicked);
}

bool BigScreenPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblBigScreenStatus && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Q_EMIT titleClicked();
    return TabPage::eventFilter(watched, event);
}

void BigScreenPage::showBusy()
{
    aniBigScreen->setEnabled(true);
    aniBigScreen->show();
}

void BigScreenPage::stopAutoRefresh()
{
    cbAutoRefreshBigScreen->setChecked(false);
}

void BigScreenPage::prepare()
{
    lbBigScreen->clear();
    aniBigScreen->setEnabled(true);
    aniBigScreen->show();
    lblBigScreenStatus->clear();
}

ProbeMonitorPage::ProbeMonitorPage(QWidget* parent) : TabPage(u"Probe Monitor"_s, parent)
{
    auto* layout = new QVBoxLayout(this);
    tcProbEMonitor = new QTabWidget(this);
    tcProbEMonitor->setObjectName(u"tcProbEMonitor"_s);
    const std::pair<QWidget**, QString> tabs[] = {
        {&tabInteligence, u"Assistant"_s},
        {&tabInteractive, u"Interactive"_s},
        {&tbOneViewMonitor, u"Overview"_s},
        {&tabViewProbeMonitor, u"Monitor Probes"_s},
        {&tabLastReadings, u"Find Last Readings"_s},
        {&tabMonitorRecentlyViewed, u"Neglected fields"_s},
        {&tabEmailReadings, u"Email Readings"_s},
        {&tabchartRawReadings, u"Chart of raw readings"_s},
        {&tabCheckTelvanes, u"Check Telvanes (manual)"_s},
    };
    for (const auto& [member, caption] : tabs) {
        auto* frame = new QWidget(tcProbEMonitor);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        *member = frame;
        m_tabs.append(frame);
        const int index = tcProbEMonitor->addTab(frame, caption);
        setTranslatableTabText(tcProbEMonitor, index, caption);
    }
    layout->addWidget(tcProbEMonitor, 1);

    WebBrowser2 = new QWidget(this);
    WebBrowser2->setObjectName(u"WebBrowser2"_s);
    WebBrowser2->setFixedHeight(263);
    auto* stripLayout = new QVBoxLayout(WebBrowser2);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    WebBrowser2->hide();
    layout->addWidget(WebBrowser2);

    // A tab loads its page once the user settles on it. Arrows along the tabs pass over pages the user does not want
    // (each would ask the service for its list, and a screen reader would be talked over by each); the page the
    // arrows stop on loads when the user presses Return or Space on its tab, moves into it (Tab) or waits a moment,
    // as long as it takes to hear the tab's name. A click or a jump from elsewhere loads it at once.
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] { Q_EMIT currentTabChanged(currentTab()); });
    tcProbEMonitor->tabBar()->installEventFilter(this);
    connect(tcProbEMonitor, &QTabWidget::currentChanged, this, [this](int) {
        if (m_arrowing) {
            m_settle.start();
            return;
        }
        m_settle.stop();
        Q_EMIT currentTabChanged(currentTab());
    });
}

bool ProbeMonitorPage::eventFilter(QObject* watched, QEvent* event)
{
    // The key handed on below comes back here on its way to the tab bar.
    if (watched != tcProbEMonitor->tabBar() || m_arrowing)
        return TabPage::eventFilter(watched, event);
    const auto settleNow = [this] {
        if (m_settle.isActive()) {
            m_settle.stop();
            Q_EMIT currentTabChanged(currentTab());
        }
    };
    if (event->type() == QEvent::FocusOut) {
        settleNow();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            settleNow();
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
            key == Qt::Key_Home || key == Qt::Key_End) {
            // The tab bar moves on this key now; the change it makes is the arrows'.
            m_arrowing = true;
            QCoreApplication::sendEvent(tcProbEMonitor->tabBar(), event);
            m_arrowing = false;
            return true;
        }
    }
    return TabPage::eventFilter(watched, event);
}

QWidget* ProbeMonitorPage::tab(MonitorTab which) const
{
    return m_tabs.at(static_cast<int>(which));
}

MonitorTab ProbeMonitorPage::currentTab() const
{
    return static_cast<MonitorTab>(std::max<qsizetype>(0, m_tabs.indexOf(tcProbEMonitor->currentWidget())));
}

void ProbeMonitorPage::showTab(MonitorTab which)
{
    tcProbEMonitor->setCurrentWidget(tab(which));
}

void ProbeMonitorPage::setTabCaption(MonitorTab which, const QString& caption)
{
    tcProbEMonitor->setTabText(tcProbEMonitor->indexOf(tab(which)), caption);
}

void ProbeMonitorPage::installTab(MonitorTab which, QWidget* content)
{
    QWidget* frame = tab(which);
    content->setParent(frame);
    frame->layout()->addWidget(content);
}

SeasonSummaryPage::SeasonSummaryPage(QWidget* parent) : TabPage(QString(), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    summary = new SeasonSummaryView(this);
    layout->addWidget(summary);
}

BirdsEyeViewPage::BirdsEyeViewPage(QWidget* parent) : TabPage(u"Birds Eye View"_s, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view = new BirdsEyeView(this);
    layout->addWidget(view);
}

} // namespace ovira

#include "moc_dashboard_pages.cpp"
