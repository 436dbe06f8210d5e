/*
 * Builds the rain export as text in one pass that writes the rows and sums them together, and
 * proposes a file name for it.
 */
#include "core/graphs/rain_csv.h"

#include "core/convert/dates.h"
#include "core/util/csv_writer.h"
#include "core/util/text.h"

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

QString rainReadingsCsv(const QString& field, const std::vector<double>& times, const std::vector<double>& values)
{
    CsvWriter csv(u',', CsvWriter::Quoting::Every);
    csv.addText(u"Field:"_s).addText(field).endRow();
    csv.addText(u"Date"_s).addText(u"Rain in MM"_s).endRow();
    long long millionths = 0;
    // Times and values pair up by index; a surplus in the longer list is ignored.
    const size_t n = std::min(times.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(values[i]))
            continue;
        // Added before the sign test, so a negative reading lowers the total without getting a
        // row: 5 and -1 give one row and total 4.
        millionths += std::llround(values[i] * 1e6);
        if (values[i] > 0)
            csv.addText(formatDateTime(times[i])).addNumber(values[i]).endRow();
    }
    csv.addText(u"Total for period"_s).addNumber(double(millionths) / 1e6).endRow();
    return csv.text();
}

QString rainReadingsFileName(const QString& field, const QString& todayYyyymmdd)
{
    return SafeFileName(u"Rain "_s + field + u' ' + todayYyyymmdd) + u".csv"_s;
}

} // namespace ovira
