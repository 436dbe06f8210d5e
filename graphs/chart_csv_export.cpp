/*
 * Flattens the series of a chart into CSV rows and saves them under a name the user picks. The
 * export only fills in a request and a write callback; the shared save helper runs them. The rows
 * are built inside that callback, so the chart is read late and may be gone by then.
 */
#include "graphs/chart_csv_export.h"

#include "core/convert/dates.h"
#include "core/util/csv_writer.h"
#include "core/util/files.h"
#include "core/util/text.h"
#include "ui/charts/time_chart.h"

#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

// A chart with no series, or one whose points are all gaps, still yields the header row.
QByteArray chartCsv(const TimeChart& chart, const QString& fieldName)
{
    CsvWriter csv;
    csv.addText(u"FieldName").addText(u"Series").addText(u"DateTime").addText(u"Value");
    csv.endRow();
    for (int position = 0; position < chart.seriesCount(); ++position) {
        const ChartSeries* series = chart.series(position);
        if (!series)
            continue;
        for (int i = 0; i < series->pointCount(); ++i) {
            const double time = series->timeAt(i);
            const double value = series->valueAt(i);
            if (!std::isfinite(time) || !std::isfinite(value))
                continue;
            csv.addText(fieldName).addText(series->title()).addText(formatDateTime(time)).addNumber(value);
            csv.endRow();
        }
    }
    return csv.bytes();
}

// The trim comes after the blanking, so blanks left at the ends of the title go too. The field's
// part keeps its own.
QString proposedChartCsvName(const QString& chartTitle, const QString& fieldName)
{
    return SafeFileName(chartTitle).trimmed() + u" for "_s + SafeFileName(fieldName);
}

// "Plot" becomes "Plot.csv", while "Plot.CSV" stays as it is.
QString chartCsvPath(const QString& chosen)
{
    return chosen.contains(u".csv"_s, Qt::CaseInsensitive) ? chosen : chosen + u".csv"_s;
}

void exportChartToCsv(TimeChart& chart, const QString& fieldName, QWidget* parent, QWidget* exportButton,
                      const std::function<void(const QString&)>& open, const SaveDone& done)
{
    if (chart.seriesCount() == 0) {
        if (exportButton)
            exportButton->hide();
        return;
    }
    SaveRequest request;
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.proposedName = proposedChartCsvName(chart.title(), fieldName);
    request.title = u"Export to CSV File"_s;
    request.filter = u"Comma seperated files (*.csv)"_s;
    request.pathFor = chartCsvPath;
    request.open = open;
    // The points are taken when the name is chosen, so what is written is what the chart shows then.
    const QPointer<TimeChart> source(&chart);
    // The callback keeps a guarded pointer and its own copy of the name, so it holds no reference
    // into the caller. If the chart has been destroyed, it returns false and writes nothing.
    const auto write = [source, fieldName](const QString& path) {
        if (!source)
            return false;
        return writeFileBytes(path, chartCsv(*source, fieldName));
    };
    saveAndOpen(request, parent, write, done);
}

} // namespace ovira
