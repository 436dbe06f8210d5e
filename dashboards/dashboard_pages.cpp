#include "dashboards/dashboard_pages.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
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

ProbeMonitorPage::ProbeMonitorPage(QWidget* parent) : TabPage(u"Probe Monitor"_s, parent) {}

SeasonSummaryPage::SeasonSummaryPage(QWidget* parent) : TabPage(QString(), parent) {}

BirdsEyeViewPage::BirdsEyeViewPage(QWidget* parent) : TabPage(u"Birds Eye View"_s, parent) {}

} // namespace ovira
