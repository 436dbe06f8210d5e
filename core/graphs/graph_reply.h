#pragma once

#include "core/json/json.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// A time stamp of the reply: the text stored in the tables ("yyyy/mm/dd hh:nn:ss", which sorts in time order)
// and its day count.
struct GraphStamp {
    std::string_view text;
    double days = 0;
};

// One "Grafieke" record: keys matched exactly, a missing key counts as 0.
struct GrafiekeRecord {
    enum Key {
        TB,
        TO,
        PVR,
        pvronder,
        BB,
        BO,
        TBSim,
        TOSim,
        Reen,
        Flow,
        stress,
        verwelp,
        stressonder,
        verwelponder,
        GebUur,
        roots,
        GF,
        U,
        US,
        UR,
        KeyCount
    };
    static const std::array<std::string_view, KeyCount>& keys();

    GraphStamp ts;
    std::array<double, KeyCount> values{};

    // The Part's row rules: deficits, irrigation, room for rain or rain make a soil row; crop factor or use a
    // crop-factor row.
    bool makesSoilRow() const;
    bool makesCropRow() const;
};

// One probe reading or EC reading: D1 to D6, and P1 to P6 and T1 to T6 for the first probe.
struct DepthReading {
    GraphStamp ts;
    std::array<double, 18> values{}; // D1..D6, P1..P6, T1..T6
};

struct PhotoRow {
    GraphStamp ts;
    QString file, user, coordinates, comment, distance, kleurbo, kleuronder, ybo, yonder;
};

struct CommentRow {
    GraphStamp ts;
    QString user, comment, tipe, filename;
};

// A stamp and one text: crop stages ("dnp"), geo-images (the address) and field-capacity changes (the depth).
struct StampedText {
    GraphStamp ts;
    QString text;
};

struct EtoRow {
    GraphStamp ts;
    double lt = -1, actual = -1, forecast = -1; // -1: missing or not a number
};

// A graph reply ("getgrafieke.php"), read on a worker thread into rows that LoadGrafiekData writes on the main
// thread. The texts of the stamps point into `document` or `ownedTexts`, which travel with the rows.
//
// Where the service's data is broken, this reader keeps what it can: a record with a stamp that cannot be read,
// a probe or EC value that is not a number, a "vwkchanges" depth that is not a whole number, or a photo colour
// that is neither six hexadecimal digits nor "hide"/"null" is skipped on its own; the other records stay. A photo
// without a colour member is kept with "null" there (drawn on neither chart).
struct GrafiekeReply {
    // How far the reply could be read; the loader writes what the steps up to there gave.
    enum class Reached {
        NotJson,           // empty, truncated or not an object: nothing but the emptied tables
        NoGrafieke,        // no "Grafieke" member
        NoProbeList,       // "Grafieke" and the field information read, then no "pnrs"
        NoSchedulingDepth, // no "skeddiepte"
        NoMaximumDepth,    // no "maksdiepte"
        Complete,          // read to its end: the charts may be drawn (`bGraphDataLoaded`)
    };
    Reached reached = Reached::NotJson;
    bool isComplete() const { return reached == Reached::Complete; }

    // "sensorfaults": ARGB background per depth 1..6 for depths with a fault.
    std::array<std::optional<quint32>, 6> sensorFaultColours;
    bool rawDataAllowed = false; // "rawdata" is "1", wherever it stands
    bool agentNotes = false;     // "agentnotes" is "1", wherever it stands

    // The field-information menu texts, when the reply carried them.
    std::optional<QString> fieldHectares, seasonTime, irrigationSystem, cropType, cultivar, yearPlanted, soilType;

    QString currentProbe; // `sCurrentProbe`: first non-empty value of "pnrs"
    QString secondProbe;  // `sSecondProbe`: the next one
    bool compareSeasons = false;
    bool showAnalysisTools = false;
    std::optional<double> skedDiepte; // unset when "skeddiepte" was an empty object: the old value stays
    std::optional<double> maksDiepte;
    QString invertedProbe;
    std::array<double, 6> whcLevels{};
    std::array<QString, 6> depthCaptions; // "dieptes"
    QString totalRain;                    // "totalrain", read only with "dieptes"

    std::vector<GrafiekeRecord> records;       // every record; the loader picks the rows it makes
    std::vector<DepthReading> firstProbeRows;  // rows to write: D1..D6 not all 0
    std::vector<DepthReading> secondProbeRows; // rows to write: D1..D6 all non-zero (D values only)
    std::vector<DepthReading> ecRows;          // ec1..ec6 as D1..D6, not all 0
    std::vector<PhotoRow> photos;
    std::vector<StampedText> cropStages;             // "dnp"
    std::vector<StampedText> fcChanges;              // "vwkchanges": text = the depth
    std::optional<std::vector<CommentRow>> comments; // unset when the reply has no "comments"; null gives none
    std::vector<StampedText> geoImages;
    std::vector<EtoRow> eto;

    int skippedRecords = 0; // records left out for a bad stamp or value

    JsonDocument document;
    std::deque<std::string> ownedTexts; // stamps that had to be rewritten into the stored form
};

// Reads a graph reply. Never throws; safe on any thread. Series come out in time order whatever the reply's.
// The rows go into the storage an earlier shared reply left (shareGrafiekeReply), emptied.
GrafiekeReply parseGrafiekeReply(const QByteArray& body);
// The same for a body the caller gives up (the request's): it is read where it lies when it can, with no copy, and
// its room goes back to the requests' kept room (spareReplyBodies) once the reply is freed.
GrafiekeReply parseGrafiekeReply(QByteArray&& body);
// The reply, shared; when the last holder lets it go, its row storage is kept for the next reply read.
std::shared_ptr<const GrafiekeReply> shareGrafiekeReply(GrafiekeReply&& reply);

} // namespace ovira
