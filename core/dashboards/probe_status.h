#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ovira {

// What a unit's status word says: "active", "active (weatherstation)", or anything else.
enum class ProbeActivity { Active, WeatherStation, Inactive };

// The SIM network of a unit as its cell-number box is coloured; any other name keeps the box plain.
enum class ProbeNetwork { Other, Vodacom, Cellc, Mtn };

// One line of "getstatus.php" in the list form: the texts shown exactly as received, and what the list
// derives from them, worked out once when the reply is read rather than at every paint.
struct ProbeStatusRow {
    QString groep, plaas, land, probe, telvane, lastReading, lastSent, network, cellNumber, firmware, airtime, volts,
        signal, status;
    ProbeActivity activity = ProbeActivity::Inactive;
    ProbeNetwork networkKind = ProbeNetwork::Other;
    bool lastReadingLate = false; // the time reads and lies more than 1440 minutes before now
    bool lastSentLate = false;
    bool voltsLow = false; // volts (less a "v") and the threshold both read, and the volts are not above it
    int farm = -1;         // the same number for every row of one client database and farm, letter case ignored

    QString farmKey() const { return groep + QStringLiteral(" - ") + plaas; }
};

struct ProbeStatusReply {
    bool hasLines = false;  // false for an empty reply: nothing was sent
    QStringList consultants; // line 1
    std::vector<ProbeStatusRow> rows;
};

// Reads the list form of the reply. Lines of 15 fields or fewer are skipped; `nowDays` is the local clock as a day
// count (core/convert/dates.h), against which the two times are judged.
ProbeStatusReply parseProbeStatus(const QString& reply, double nowDays);
ProbeActivity probeActivity(const QString& status);
ProbeNetwork probeNetwork(const QString& network);

// The service's probe lines as a CSV file (UTF-8, CR LF), line 1 replaced by the column names; every cell goes
// through the CSV writer, so a cell that a spreadsheet would run as a formula is neutralised. Nothing when the
// reply holds fewer than two lines.
std::optional<QByteArray> probeStatusCsv(const QString& reply);
extern const QString kProbeStatusCsvHeader;

// One line of the neglected-fields form: at least four fields, the rest ignored.
struct NeglectedField {
    QString groep, plaas, land, lastViewed;
};
std::vector<NeglectedField> parseNeglectedFields(const QString& reply);

} // namespace ovira
