#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace ovira {

class MemoryDatabase;
struct GrafiekeReply;

// A row's DatumTyd as stored, kept in the row itself: a load reads one per hourly reading, many thousands, and the
// text is made only when a read-out shows it. A stamp longer than the room in the row is kept beside it.
class RowStamp {
public:
    RowStamp() = default;
    RowStamp(std::string_view utf8);
    RowStamp(const QString& text);

    QString text() const;
    bool operator==(const RowStamp&) const = default;

private:
    std::array<char, 23> m_bytes{};
    unsigned char m_size = 0;
    QString m_longer;
};

// The rows the cursor read-outs of the moisture charts look up, read once per graph load in time order, so a
// mouse move finds the row at or after a time by a binary search instead of a query.
class GraphReadouts {
public:
    struct Soil {
        double time = 0;
        RowStamp stamp;
        double tb = 0, to = 0, tbSim = 0, toSim = 0, reen = 0, roots = 0;
    };
    struct Crop {
        double time = 0;
        double gewasfaktor = 0, gebruikDag = 0;
    };
    struct Eto {
        double time = 0;
        double actual = 0, forecast = 0;
    };
    struct Depth {
        double time = 0;
        RowStamp stamp;
        std::array<double, 6> d{}, p{}, t{};
    };
    struct Stage {
        double time = 0;
        QString dnp;
    };

    // The current field's rows of tblProbeLesingsBoGrond, tblGewasfaktore, tblETo, tblDNP and the first probe's
    // tblProbeLesingsDiepte, matched exactly.
    static GraphReadouts read(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam,
                              const QString& land, const QString& firstProbe);
    // The same rows from a complete reply, as the loader writes them for a load with a field; safe on a worker.
    static GraphReadouts fromReply(const GrafiekeReply& reply);

    // The first row at or after `time` (to the second), or none.
    const Soil* soilAt(double time) const;
    const Crop* cropAt(double time) const;
    const Eto* etoAt(double time) const;
    const Depth* depthAt(double time) const;
    // The crop stage of the first row on or after `time`'s day.
    std::optional<QString> stageOn(double time) const;

    bool isEmpty() const { return soil.empty() && depth.empty(); }
    // Leaves every row, handing the rows' storage to the next load's read-outs (core/util/spare_storage.h).
    void handOn();

    std::vector<Soil> soil;
    std::vector<Crop> crop;
    std::vector<Eto> eto;
    std::vector<Depth> depth;
    std::vector<Stage> stages;
};

// A value rounded to one decimal, halves to even, written in its shortest form ("12.25" reads "12.2", 12 reads
// "12").
QString oneDecimal(double value);

// The soil read-out at a cursor time: the deficits "12.2mm @ <stamp>" of both layers (simulated ones from now
// on), the layer captions (the root depth for measured days, the scheduling depth for simulated ones) and the
// rain "3.5mm @ <stamp>".
struct SoilReadout {
    QString top, bottom, topLayer, bottomLayer, rain;
};
SoilReadout soilReadout(const GraphReadouts::Soil& row, bool simulated, double skedDiepte, double maksDiepte,
                        const QString& lengthUnit);
// "Set: 0.8 ETc: 4.2 @ 2026/03/01".
QString cropReadout(const GraphReadouts::Crop& row);
// "Actual: 5.1 Forecast: 5.4 @ 2026/03/01" for a past day with an actual value, else "Forecast: 5.4 @ ...".
QString etoReadout(const GraphReadouts::Eto& row, double cursor, double today);
// The six depth labels: "21.4mm @ <stamp>" when the probe gives no percentages, else
// "21.4mm 35% @ 18.5°C @ <stamp>".
std::array<QString, 6> depthReadout(const GraphReadouts::Depth& row);

} // namespace ovira
