#pragma once

#include "core/graphs/graph_series.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace ovira {

// The sections of a "getLastSent.php" reply, in the order they are always listed, whatever the reply's order.
enum class LastSentSection { LandData, Sms, Telvane, TelvaneProbe, Aquacheck, Dfm };
inline constexpr LastSentSection kLastSentSections[] = {LastSentSection::LandData,  LastSentSection::Sms,
                                                        LastSentSection::Telvane,   LastSentSection::TelvaneProbe,
                                                        LastSentSection::Aquacheck, LastSentSection::Dfm};

// The reply member a section is read from ("landdata", "sms", ...).
const char* lastSentMember(LastSentSection section);

// One column of a section: its (untranslated) heading and width in pixels.
struct LastSentColumn {
    QString heading;
    int width = 50;
};

// The columns of a reading section for a list `listWidth` wide: the twelve moisture and temperature columns share
// what the fixed columns leave (at least 20 wide; the hand-logger's at most 120). Empty for the field details.
std::vector<LastSentColumn> lastSentColumns(LastSentSection section, int listWidth);

// A section's title: the (untranslated) text before the number and the one after it, and the title row's height.
struct LastSentTitle {
    QString before;
    QString after;
    int height = 25;
};
LastSentTitle lastSentTitle(LastSentSection section);

// A reading cell that opens something when clicked: a search for its text, or the unit's page for an IMEI.
enum class LastSentLink { None, Search, Imei };

struct LastSentCell {
    QString text; // as the service sent it (with the "v" and "R" the columns add), never translated
    LastSentLink link = LastSentLink::None;
};

struct LastSentSectionData {
    LastSentSection section = LastSentSection::LandData;
    // The section's member was there but held no array: its title is listed and the section ends.
    bool notAnArray = false;
    // The field details: one line each; bold lines start with "current client".
    struct Line {
        QString text;
        bool bold = false;
    };
    std::vector<Line> lines;
    // The reading sections: one row of cells per array element, in array order, in column order.
    std::vector<std::vector<LastSentCell>> rows;

    bool hasEntries() const { return !lines.empty() || !rows.empty(); }
};

// A reply read once, on any thread.
struct LastSentReply {
    enum class Outcome {
        Listed,    // at least one section holds an entry
        NoRecords, // a JSON object whose sections hold no entry, or an empty answer
        Refused,   // "sukses" is there and is not exactly "true"
        Failed,    // no reply at all, or no JSON object (an error page, noise, a reply cut short)
    };
    Outcome outcome = Outcome::Failed;
    std::vector<LastSentSectionData> sections; // only the members present, in the fixed order
    // The volts chart's points (black) and the signal chart's (coloured by strength and section).
    ColouredRun volts;
    ColouredRun signal;
};

LastSentReply parseLastSentReply(const QByteArray& body);

// Readings before this instant are listed but not charted (2015/01/01 as a day count).
double lastSentChartStart();

// The limit box's text as it is sent: a whole number above 0 in plain decimal ("050" gives "50"); anything else
// gives "20".
QString lastReadingsLimit(const QString& text);

// Whether a chart's time axis shows clock times: its points span fewer than 37 whole hours.
bool lastSentClockAxis(const PointRun& points);

} // namespace ovira
