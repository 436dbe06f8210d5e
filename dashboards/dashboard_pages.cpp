#include "dashboards/dashboard_pages.h"

#include "ui/translation.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>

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
    tabMonitorProbes = new QWidget(tcProbEMonitor);
    tbOneViewMonitor = new QWidget(tcProbEMonitor);
    tabInteligence = new QWidget(tcProbEMonitor);
    int index = 0;
    for (auto [tab, caption] : {std::pair{tabMonitorProbes, u"Monitor Probes"_s}, std::pair{tbOneViewMonitor, u"Overview"_s},
                                std::pair{tabInteligence, u"Assistant"_s}}) {
        tcProbEMonitor->addTab(tab, caption);
        setTranslatableTabText(tcProbEMonitor, index++, caption);
    }
    layout->addWidget(tcProbEMonitor);
}

SeasonSummaryPage::SeasonSummaryPage(QWidget* parent) : TabPage(QString(), parent) {}

BirdsEyeViewPage::BirdsEyeViewPage(QWidget* parent) : TabPage(u"Birds Eye View"_s, parent) {}

} // namespace ovira
