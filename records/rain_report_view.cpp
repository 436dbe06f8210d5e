/*
 * Shows one gauge's yearly rain report as a table beside a grouped bar chart and exports it to a
 * CSV file. A request empties the page and hands the question to startRainReport, which the host
 * sets. The reply body is parsed into m_report, and that one object feeds table, chart and export.
 * List and tabs live as long as the page, while the chart is deleted and built anew for each
 * report.
 */
#include "records/rain_report_view.h"

#include "core/util/files.h"
#include "core/util/text.h"
#include "ui/charts/chart_plot.h"
#include "ui/charts/legend_row.h"
#include "ui/charts/qcustomplot_include.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace ovira {

using namespace Qt::StringLiterals;

// Builds the lasting parts. The chart holder needs its layout from the start, because drawChart
// adds each new chart through lbFlowMeterChart->layout().
RainReportView::RainReportView(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tabFlowReports = new QTabWidget(this);
    tabFlowReports->setObjectName(u"tabFlowReports"_s);
    tabMonthly = new QWidget;
    tabMonthly->setObjectName(u"tabMonthly"_s);
    auto* row = new QHBoxLayout(tabMonthly);
    lbFlowMeterData = new QListWidget(tabMonthly);
    lbFlowMeterData->setObjectName(u"lbFlowMeterData"_s);
    setTranslatableAccessibleName(lbFlowMeterData, u"Monthly Summary"_s);
    lbFlowMeterData->setFixedWidth(500);
    lbFlowMeterData->setAlternatingRowColors(true);
    lbFlowMeterData->setSelectionMode(QAbstractItemView::NoSelection);
    row->addWidget(lbFlowMeterData);
    auto* right = new QVBoxLayout;
    imgExportFlowReportYearly = new QToolButton(tabMonthly);
    imgExportFlowReportYearly->setObjectName(u"imgExportFlowReportYearly"_s);
    imgExportFlowReportYearly->setText(u"CSV"_s);
    imgExportFlowReportYearly->setToolTip(translated(u"Export to Excel"_s));
    bindHoverOpacity(imgExportFlowReportYearly, imgOpacityFull, imgOpacityVeryLow);
    imgOpacityVeryLow(imgExportFlowReportYearly);
    right->addWidget(imgExportFlowReportYearly, 0, Qt::AlignRight);
    lbFlowMeterChart = new QWidget(tabMonthly);
    lbFlowMeterChart->setObjectName(u"lbFlowMeterChart"_s);
    auto* chartHolder = new QVBoxLayout(lbFlowMeterChart);
    chartHolder->setContentsMargins(0, 0, 0, 0);
    right->addWidget(lbFlowMeterChart, 1);
    row->addLayout(right, 1);
    tabFlowReports->addTab(tabMonthly, translated(u"Monthly Summary"_s));
    column->addWidget(tabFlowReports);
    connect(imgExportFlowReportYearly, &QToolButton::clicked, this,
            &RainReportView::imgExportFlowReportYearlyClick);
}

// Empties list, chart and report before asking, so the previous field's numbers do not stand under
// the new tab title while the reply is awaited. Without startRainReport the page stays empty.
void RainReportView::ShowMonthlyFlowSummary(const QString& groep, const QString& plaas, const QString& land,
                                            int gauge)
{
    Q_EMIT pageRequested();
    tabFlowReports->setCurrentWidget(tabMonthly);
    tabFlowReports->setTabText(tabFlowReports->indexOf(tabMonthly),
                               translated(u"Monthly Summary"_s) + u" - "_s + land);
    m_field = land;
    m_report = RainReport();
    lbFlowMeterData->clear();
    delete m_chart;
    m_chart = nullptr;
    if (!startRainReport)
        return;
    // The stored log-in, as the other rain requests send it; the password itself lives in the credential store.
    SignInState& state = m_services.signIn();
    const QString user = m_services.ReadSetting(u"username"_s);
    const QString password = m_services.ReadSetting(u"password"_s);
    const RainReportAsk ask{user.isEmpty() ? state.sCurrentUser : user,
                            password.isEmpty() ? state.sCurrentPassword : password, groep, plaas, land,
                            QString::number(gauge)};
    // With two quick clicks the first request holds 1 and the second 2; when the reply to the
    // first arrives, m_asked is 2 and that reply is ignored.
    const quint64 asked = ++m_asked;
    startRainReport(ask, this, [this, asked](const QByteArray& body) {
        // A report asked before the one shown now is of no use any more.
        if (asked == m_asked)
            showRainReport(body);
    });
}

// The label is the item's own text, and the cells lie over it in a row widget whose first slot
// stays free. In the 500 wide list a row of three cells has slots of 496 / 4 = 124, with cells at
// 124, 248 and 372.
void RainReportView::addTableRow(const QString& label, const QStringList& cells, bool header, int rowHeight)
{
    auto* item = new QListWidgetItem(header ? translated(label) : label, lbFlowMeterData);
    item->setData(Qt::UserRole, label);
    item->setSizeHint(QSize(0, rowHeight));
    QFont font = item->font();
    font.setBold(header);
    item->setFont(font);
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each row spreads its own cells over the width, so a short row's cells stand wider apart.
    const int width = (lbFlowMeterData->width() - 4) / int(cells.size() + 1);
    for (int k = 0; k < cells.size(); ++k) {
        auto* cell = new QLabel(cells[k], row);
        cell->setObjectName(u"cell"_s);
        cell->setTextFormat(Qt::PlainText);
        cell->setAlignment(Qt::AlignCenter);
        cell->setGeometry(width * (k + 1), 0, width, rowHeight);
        cell->setFont(font);
    }
    lbFlowMeterData->setItemWidget(item, row);
}

void RainReportView::showRainReport(const QByteArray& body)
{
    lbFlowMeterData->clear();
    // Null right after the delete, since both early returns below leave the page without a chart
    // and chart() hands the pointer out.
    delete m_chart;
    m_chart = nullptr;
    m_report = parseRainReport(body, m_services.signIn().sLengthUnit);
    if (m_report.status == RainReport::Status::NotJson) {
        lbFlowMeterData->addItem(translated(u"Problem with data received. Please try again."_s));
        return;
    }
    if (m_report.status == RainReport::Status::NoData) {
        lbFlowMeterData->addItem(translated(u"No rain data could be found"_s));
        return;
    }
    // Rows grow with the list but stay at least 22 high: a height of 430 gives 420 / 14 = 30,
    // while 300 gives 20 and is raised to 22.
    const int rowHeight = std::max(22, (lbFlowMeterData->height() - 10) / 14);
    addTableRow(u"Month"_s, m_report.columns, true, rowHeight);
    for (const RainReport::Row& row : m_report.rows)
        addTableRow(row.label, row.values, false, rowHeight);
    drawChart();
}

// Expects m_report filled and the old chart deleted. Report rows become groups along the x axis,
// report columns the bars within a group.
void RainReportView::drawChart()
{
    auto* chart = new ChartPlot(lbFlowMeterChart);
    m_chart = chart;
    m_chart->setObjectName(u"rainReportChart"_s);
    lbFlowMeterChart->layout()->addWidget(m_chart);
    m_chart->setBackground(Qt::white);
    m_chart->plotLayout()->insertRow(0);
    auto* title = new QCPTextElement(m_chart, m_report.title, QFont(font().family(), 16, QFont::Bold));
    title->setObjectName(u"title"_s);
    m_chart->plotLayout()->addElement(0, 0, title);
    m_chart->plotLayout()->insertRow(1);
    auto* subtitle = new QCPTextElement(m_chart, m_report.unit, QFont(font().family(), 10));
    subtitle->setObjectName(u"subtitle"_s);
    m_chart->plotLayout()->addElement(1, 0, subtitle);

    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    for (int r = 0; r < int(m_report.rows.size()); ++r)
        ticker->addTick(r + 1, m_report.rows[size_t(r)].label);
    m_chart->xAxis->setTicker(ticker);
    m_chart->xAxis->setTickLabelRotation(-45);
    // Groups stand at 1, 2, 3 and so on, so twelve rows give a range of 0.3 to 12.7, with room for
    // the outer halves of the first and last group.
    m_chart->xAxis->setRange(0.3, m_report.rows.size() + 0.7);

    static const QColor colours[] = {QColor(0xFF1E88E5), QColor(0xFF43A047), QColor(0xFFFB8C00),
                                     QColor(0xFF8E24AA), QColor(0xFFE53935), QColor(0xFF00ACC1)};
    auto* group = new QCPBarsGroup(m_chart);
    const int columns = int(m_report.columns.size());
    // The bars of a group share 0.8 of the step between two groups: four columns give 0.2 each.
    // The lower bound of one keeps the divisor from being zero for a report without columns.
    const double barWidth = 0.8 / std::max(1, columns);
    double top = 0;
    for (int c = 0; c < columns; ++c) {
        auto* bars = new QCPBars(m_chart->xAxis, m_chart->yAxis);
        bars->setName(m_report.columns[c]);
        bars->setWidth(barWidth);
        bars->setBarsGroup(group);
        const QColor colour = colours[c % std::size(colours)];
        bars->setBrush(colour);
        bars->setPen(colour.darker(120));
        QVector<double> keys, values;
        for (int r = 0; r < int(m_report.rows.size()); ++r) {
            const QStringList& cells = m_report.rows[size_t(r)].values;
            // A value that is not a number leaves its bar out; the others are drawn.
            if (c >= cells.size())
                continue;
            const std::optional<double> value = rainBarValue(cells[c]);
            if (!value)
                continue;
            // The key is the row's tick position, so a skipped value leaves a gap and does not
            // shift the later rows.
            keys << r + 1;
            values << *value;
            top = std::max(top, *value);
        }
        // Keys rise with r, which is what the true promises; QCustomPlot then skips sorting them.
        bars->setData(keys, values, true);
    }
    // A highest value of 50 gives an axis up to 55. With nothing above zero it ends at 1, since a
    // range of no height is not valid.
    m_chart->yAxis->setRange(0, top > 0 ? top * 1.1 : 1);
    m_chart->legend->setVisible(columns > 1);
    // At the top under the subtitle, in a row of its own where it covers no bar.
    placeLegendInRow(*m_chart, 2);
    chart->replot();
}

// The text is made at the click and copied into the writer, so a report arriving while the file is
// being chosen does not change what is written.
void RainReportView::imgExportFlowReportYearlyClick()
{
    const QString text = rainReportExportText(m_field, m_report);
    if (text.isEmpty()) {
        ShowMessageTranslated(u"Nothing to export"_s, {}, window());
        return;
    }
    SaveRequest request;
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    request.proposedName = u"Data - "_s + SafeFileName(m_field) + u".csv"_s;
    request.title = translated(u"Save To CSV File"_s);
    request.filter = u"CSV files (*.csv)"_s;
    request.pathFor = [](const QString& chosen) { return withExtension(chosen, u".csv"_s); };
    if (openFile)
        request.open = openFile;
    saveAndOpen(request, window(), [text](const QString& path) { return writeTextUtf8(path, text); });
}

// isVisible() also depends on the parents, so this is false while the view itself is hidden, even
// with the monthly tab selected.
bool RainReportView::showsMonthlySummary() const
{
    return tabMonthly->isVisible();
}

} // namespace ovira

#include "moc_rain_report_view.cpp"
