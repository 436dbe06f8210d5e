#include "dashboards/dashboard_pages.h"

#include "ui/translation.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

BigScreenPage::BigScreenPage(QWidget* parent) : TabPage(u"Overview"_s, parent)
{
    auto* layout = new QVBoxLayout(this);
    lblBigScreenStatus = new QLabel(this);
    lblBigScreenStatus->setTextFormat(Qt::PlainText);
    aniBigScreen = new QProgressBar(this);
    aniBigScreen->setRange(0, 0);
    aniBigScreen->hide();
    cbAutoRefreshBigScreen = new QCheckBox(u"Auto refresh"_s, this);
    lbBigScreen = new QListWidget(this);
    layout->addWidget(lblBigScreenStatus);
    layout->addWidget(aniBigScreen);
    layout->addWidget(cbAutoRefreshBigScreen);
    layout->addWidget(lbBigScreen, 1);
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

    connect(tcProbEMonitor, &QTabWidget::currentChanged, this, [this](int) { Q_EMIT currentTabChanged(currentTab()); });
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

void ProbeMonitorPage::installTab(MonitorTab which, QWidget* content)
{
    QWidget* frame = tab(which);
    content->setParent(frame);
    frame->layout()->addWidget(content);
}

SeasonSummaryPage::SeasonSummaryPage(QWidget* parent) : TabPage(QString(), parent) {}

BirdsEyeViewPage::BirdsEyeViewPage(QWidget* parent) : TabPage(u"Birds Eye View"_s, parent) {}

} // namespace ovira
