#pragma once

#include "ui/shared_helpers.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace ovira {

class TimeChart;

// A chart's points as CSV (see core/util/csv_writer.h): the header "FieldName,Series,DateTime,Value",
// then every series in order and each of its points in order, the time as "yyyy/mm/dd hh:mm:ss".
// A point without a finite time or value is a gap, not a reading, and is left out.
QByteArray chartCsv(const TimeChart& chart, const QString& fieldName);

// "<chart title> for <field>", with the characters file names cannot hold blanked.
QString proposedChartCsvName(const QString& chartTitle, const QString& fieldName);
// The chosen name with ".csv" appended unless it holds ".csv" somewhere already (any letter case).
QString chartCsvPath(const QString& chosen);

// The export behind `Image16Click`: a chart without series hides `exportButton` and nothing else happens;
// otherwise a save dialog in the Documents folder, the file written and handed to `open`. A file that
// cannot be written is reported, untranslated.
void exportChartToCsv(TimeChart& chart, const QString& fieldName, QWidget* parent, QWidget* exportButton,
                      const std::function<void(const QString& path)>& open = OpenWithShell, const SaveDone& done = {});

} // namespace ovira
