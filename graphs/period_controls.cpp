#include "graphs/period_controls.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/graphs/chart_menu_table.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/view_window.h"
#include "ui/program_services.h"
#include "ui/translation.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

PeriodControls::PeriodControls(QWidget* page) : QObject(page), m_page(page) {}

void PeriodControls::placeDaysBox(QBoxLayout* bar)
{
    auto* daysLabel = new QLabel(m_page);
    setTranslatableText(daysLabel, u"Days"_s);
    bar->addWidget(daysLabel);
    cmbZoomdaeGrafieke = new QComboBox(m_page);
    cmbZoomdaeGrafieke->setObjectName(u"cmbZoomdaeGrafieke"_s);
    daysLabel->setBuddy(cmbZoomdaeGrafieke);
    setTranslatableAccessibleName(cmbZoomdaeGrafieke, u"Days"_s);
    cmbZoomdaeGrafieke->setEditable(true);
    cmbZoomdaeGrafieke->addItems(
        {u"1"_s, u"7"_s, u"14"_s, u"21"_s, u"28"_s, u"35"_s, u"56"_s, u"100"_s, u"All readings"_s});
    cmbZoomdaeGrafieke->setCurrentText(u"28"_s);
    cmbZoomdaeGrafieke->setMinimumContentsLength(9);
    bar->addWidget(cmbZoomdaeGrafieke);
    const QString quick[] = {u"1"_s, u"7"_s, u"14"_s, u"21"_s, u"28"_s, u"56"_s, u"100"_s, u"All readings"_s};
    for (size_t i = 0; i < quickPeriodButtons.size(); ++i) {
        auto* button = new QPushButton(quick[i], m_page);
        button->setObjectName(u"Button"_s + QString::number(8 + int(i)));
        button->setFlat(true);
        button->setProperty("english", quick[i]);
        if (i + 1 == quickPeriodButtons.size())
            setTranslatableText(button, quick[i]);
        button->setMaximumWidth(i + 1 == quickPeriodButtons.size() ? 90 : 36);
        quickPeriodButtons[i] = button;
        bar->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, button] { Button8Click(button); });
    }
    connect(cmbZoomdaeGrafieke, &QComboBox::activated, this, [this] { cmbzoomdaeChange(); });
    // Only typed days: leaving the box after a choice from its list would set that period again, undoing a scroll.
    connect(cmbZoomdaeGrafieke->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (cmbZoomdaeGrafieke->lineEdit()->isModified())
            cmbzoomdaeChange();
        cmbZoomdaeGrafieke->lineEdit()->setModified(false);
    });
}

QScrollBar* PeriodControls::makeScrollBar()
{
    ScrollBar2 = new QScrollBar(Qt::Horizontal, m_page);
    ScrollBar2->setObjectName(u"ScrollBar2"_s);
    ScrollBar2->setRange(0, 15000);
    // Moving the bar moves the end of the view; the value axes follow what is in view.
    connect(ScrollBar2, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_view) {
            m_view->SetViewEndDate(value);
            m_charts->fitValuesToView();
        }
    });
    return ScrollBar2;
}

void PeriodControls::setServices(ProgramServices* services, ViewWindow* view)
{
    m_services = services;
    m_view = view;
    if (!m_view)
        return;
    connect(m_view, &ViewWindow::endDateChanged, this, [this](double end) {
        if (m_page->isVisible())
            applyView();
        const QSignalBlocker quiet(ScrollBar2);
        ScrollBar2->setValue(int(std::floor(end)));
    });
    connect(m_view, &ViewWindow::lengthChanged, this, [this] {
        showLengthInForce();
        if (m_page->isVisible())
            applyView();
    });
}

void PeriodControls::applyView()
{
    if (m_view)
        m_charts->SetGraphDateAxes(m_view->fViewEndDate(), m_view->fViewLength());
}

bool PeriodControls::nightBandsWanted() const
{
    const auto days = parseNumber(cmbZoomdaeGrafieke->currentText());
    return days && *days <= 35;
}

std::optional<std::pair<double, double>> PeriodControls::dataRange() const
{
    const SessionStamp* shown = m_services && shownField ? shownField() : nullptr;
    if (!shown)
        return std::nullopt;
    std::optional<std::pair<double, double>> range;
    // Each end on its own, so that each is one step down the field's index rather than a walk over its readings.
    m_services->memory().select(u"select (select min(DatumTyd) from tblProbeLesingsBoGrond where Groepnaam = ?1 and "
                                "Plaasnaam = ?2 and Land = ?3), (select max(DatumTyd) from tblProbeLesingsBoGrond "
                                "where Groepnaam = ?1 and Plaasnaam = ?2 and Land = ?3)"_s,
                                {shown->groep, shown->plaas, shown->land}, [&range](const sql::Statement& row) {
                                    const auto first = parseDateTime(row.utf8(0));
                                    const auto last = parseDateTime(row.utf8(1));
                                    if (first && last)
                                        range = std::pair{*first, *last};
                                });
    return range;
}

void PeriodControls::cmbzoomdaeChange()
{
    const auto applied = [this] {
        return AppliedPeriod{cmbZoomdaeGrafieke->currentText().trimmed(), m_view ? m_view->fViewLength() : 0,
                             m_view ? m_view->fViewEndDate() : 0};
    };
    if (m_periodThisTurn == applied())
        return;
    {
        // The period and the fitted values are drawn together, once: a full season replotted for each held the
        // window. Each chart is then drawn in an event of its own: every reading of a year of 10-minute readings
        // drawn on all ten at once held the window past 50 ms.
        const ChartUpdates hold(m_charts->all(), TimeChart::Replot::Queued);
        if (!applyPeriodChoice())
            return;
        // A longer period would otherwise show its lines cut off at the shorter period's value range.
        m_charts->fitValuesToView();
    }
    if (!m_periodThisTurn)
        QTimer::singleShot(0, this, [this] { m_periodThisTurn.reset(); });
    m_periodThisTurn = applied();
}

bool PeriodControls::applyPeriodChoice()
{
    if (!m_view || !m_services)
        return false;
    const QString text = cmbZoomdaeGrafieke->currentText().trimmed();
    bool whole = false;
    const int days = text.toInt(&whole);
    if (whole) {
        m_view->SetViewLength(days);
        if (m_services->signIn().bHistoryMode) {
            if (const auto range = dataRange())
                m_view->SetViewEndDate(range->second);
        } else {
            m_view->SetViewEndDate(todayAsDays() + 7);
        }
    } else if (const auto range = dataRange()) {
        m_allReadingsLength = int(roundHalfEven(range->second - range->first));
        m_view->SetViewLength(*m_allReadingsLength);
        m_view->SetViewEndDate(range->second);
    } else {
        // No readings to span: the view keeps its period, and the box says which.
        m_allReadingsLength.reset();
        showLengthInForce();
    }
    for (TimeChart* chart : {m_charts->chartRegs1, m_charts->chartRegs2, m_charts->chartregs4})
        chart->applyViewLength(m_view->fViewLength());
    applyView();
    return true;
}

void PeriodControls::showLengthInForce()
{
    if (!m_view || !cmbZoomdaeGrafieke)
        return;
    const int length = m_view->fViewLength();
    bool whole = false;
    const int shown = cmbZoomdaeGrafieke->currentText().trimmed().toInt(&whole);
    if (whole ? shown == length : m_allReadingsLength == length)
        return;
    const QSignalBlocker quiet(cmbZoomdaeGrafieke);
    const QString days = QString::number(length);
    if (const int i = cmbZoomdaeGrafieke->findText(days); i >= 0)
        cmbZoomdaeGrafieke->setCurrentIndex(i);
    else
        cmbZoomdaeGrafieke->setEditText(days);
}

void PeriodControls::Button8Click(QPushButton* button)
{
    const QString caption = button->property("english").toString();
    if (const int i = cmbZoomdaeGrafieke->findText(caption, Qt::MatchFixedString); i >= 0)
        cmbZoomdaeGrafieke->setCurrentIndex(i);
    cmbzoomdaeChange();
}

void PeriodControls::showLoadPeriod(int index)
{
    cmbZoomdaeGrafieke->setCurrentText(index == 1 ? u"35"_s : index == 0 ? u"21"_s : u"28"_s);
    applyPeriodChoice();
}

void PeriodControls::MenuItem2Click(const QString& entryText, double clickTime)
{
    const auto choice = periodFromEntry(entryText, clickTime);
    if (!choice || !m_view)
        return;
    const ChartUpdates hold(m_charts->all());
    {
        const QSignalBlocker quiet(cmbZoomdaeGrafieke);
        cmbZoomdaeGrafieke->setCurrentIndex(cmbZoomdaeGrafieke->findText(QString::number(choice->days)));
    }
    // The length twice: the end date's move is measured against the new length, and setting the end may pull
    // the length along.
    m_view->SetViewLength(choice->days);
    m_view->SetViewEndDate(choice->viewEnd);
    m_view->SetViewLength(choice->days);
    // As every period change: the lines of the new period are not cut off at the old one's value range.
    m_charts->fitValuesToView();
}

void PeriodControls::scrollByStep(int direction)
{
    const int step = std::max(1, (ScrollBar2->maximum() - ScrollBar2->minimum()) / 150);
    ScrollBar2->setValue(ScrollBar2->value() + direction * step);
}

void PeriodControls::setScrollRange(double first, double last)
{
    const QSignalBlocker quiet(ScrollBar2);
    ScrollBar2->setRange(int(std::floor(first)), int(std::floor(last)));
}

void PeriodControls::showViewEnd()
{
    if (!m_view)
        return;
    const QSignalBlocker quiet(ScrollBar2);
    ScrollBar2->setValue(int(std::floor(m_view->fViewEndDate())));
}

} // namespace ovira
