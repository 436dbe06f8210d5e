#include "graphs/graphs_page.h"

#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QAction>
#include <QPushButton>

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

GraphsPage::GraphsPage(QWidget* parent) : TabPage(u"Moisture Graphs"_s, parent)
{
    auto* layout = new QHBoxLayout(this);
    pnlListbox13 = new QWidget(this);
    auto* listLayout = new QVBoxLayout(pnlListbox13);
    listLayout->setContentsMargins(0, 0, 0, 0);
    ListBox13 = new QListWidget(pnlListbox13);
    listLayout->addWidget(ListBox13);
    pnlListbox13->setFixedWidth(220);
    layout->addWidget(pnlListbox13);

    auto* charts = new QVBoxLayout;
    charts->addStretch();
    auto* options = new QHBoxLayout;
    cbLoadREadings = new QComboBox(this);
    cbLoadREadings->addItems({u"1 month"_s, u"2 months"_s, u"3 months"_s, u"4 months"_s, u"5 months"_s, u"6 months"_s,
                              u"9 months"_s, u"1 year"_s, u"2 years"_s, u"3 years"_s});
    cbLoadREadings->setCurrentText(u"6 months"_s);
    cbShowReadings = new QComboBox(this);
    cbShowReadings->addItems(
        {u"1 reading per hour"_s, u"1 reading per 2 hours"_s, u"1 reading per 4 hours"_s, u"All readings"_s});
    cbShowReadings->setCurrentText(u"1 reading per 2 hours"_s);
    options->addWidget(cbLoadREadings);
    options->addWidget(cbShowReadings);
    options->addStretch();
    imgAccuracy = new QPushButton(this);
    imgAccuracy->setObjectName(u"imgAccuracy"_s);
    setTranslatableText(imgAccuracy, u"Show Accuracy Analysis"_s);
    imgAccuracy->setFlat(true);
    options->addWidget(imgAccuracy);
    mnuShowVPD = new QAction(this);
    mnuShowVPD->setObjectName(u"mnuShowVPD"_s);
    mnuShowVPD->setText(translated(u"VPD Readings"_s));
    charts->addLayout(options);
    ScrollBar2 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar2->setRange(0, 15000);
    charts->addWidget(ScrollBar2);
    layout->addLayout(charts, 1);

    rectCalibrateVisual = new QWidget(this);
    rectCalibrateVisual->hide();

    connect(ListBox13, &QListWidget::itemClicked, this, &GraphsPage::ListBox13ItemClick);
}

void GraphsPage::scrollByStep(int direction)
{
    const int step = (ScrollBar2->maximum() - ScrollBar2->minimum()) / 150;
    ScrollBar2->setValue(ScrollBar2->value() + direction * step);
}

bool GraphsPage::fieldListTakesArrowKeys() const
{
    return rectCalibrateVisual->isHidden() && pnlListbox13->isVisible() && !ListBox13->hasFocus();
}

bool GraphsPage::stepFieldList(int direction)
{
    const int last = ListBox13->count() - 1;
    int index = ListBox13->currentRow();
    if ((direction > 0 && index >= last) || (direction < 0 && index <= 0))
        return false;
    index += direction;
    // Headings carry tag 0; skip them while there is somewhere further to go.
    while (ListBox13->item(index)->data(TagRole).toInt() == 0 && (direction > 0 ? index < last : index > 0))
        index += direction;
    ListBox13->setCurrentRow(index);
    Q_EMIT ListBox13ItemClick(ListBox13->item(index));
    return true;
}

void GraphsPage::restoreReadingsChoices(const QString& loadReadings, const QString& showReadings)
{
    if (const int i = cbLoadREadings->findText(loadReadings, Qt::MatchExactly); i >= 0)
        cbLoadREadings->setCurrentIndex(i);
    if (const int i = cbShowReadings->findText(showReadings, Qt::MatchExactly); i >= 0)
        cbShowReadings->setCurrentIndex(i);
}

} // namespace ovira
