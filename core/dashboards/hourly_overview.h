#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ovira {

// One field of the hourly overview: its name, its colour ("kleurbo") and its hour cells in reply order.
struct HourlyOverviewRow {
    QString field;
    std::optional<quint32> colour; // unset without a readable "kleurbo": no tint, a grey outline
    QStringList cells;
};

// The hourly form of "getaanbevelings.php" ("showhours"), read on a worker.
struct HourlyOverview {
    enum class Outcome {
        NotJson, // empty, "Denied" or anything else that is no JSON object
        Refused, // "load_sukses" other than "true": `message` is the service's text
        Loaded,
    };
    Outcome outcome = Outcome::NotJson;
    QString message;
    QStringList headings; // of the first field that has "headings"
    std::vector<HourlyOverviewRow> rows;
};

HourlyOverview parseHourlyOverview(const QByteArray& body);

// The width of one hour column for a list this wide: the free width after the name column, in 30 parts, halves to
// even; 30 whatever the number of headings.
int hourColumnWidth(int listWidth);

inline constexpr int kHourlyNameWidth = 150;
inline constexpr int kHourlyRowHeight = 16;

} // namespace ovira
