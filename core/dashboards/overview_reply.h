#pragma once

#include "core/net/form.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace ovira {

// The Overview's questions, sent as "getwhat"; 0 is the start-up question and draws as 1 does.
enum class OverviewQuestion { Start = 0, Viewed = 1, Soil = 2, UpToDate = 3, CropFactor = 4 };

// The legend's dots in the order they stand, and the viewed tiles' colours.
enum class OverviewDot { Blue, Green, Yellow, Orange, Red };

struct OverviewTile {
    QString land;
    OverviewDot dot = OverviewDot::Red; // viewed tiles
    // Soil-colour and last-reading tiles: the top text and colour; a bottom part only when the bottom text is
    // not empty (soil only).
    QString topText;
    QString bottomText;
    quint32 topColour = 0xFFFFFFFF;
    quint32 bottomColour = 0xFFFFFFFF;
    bool checked = false; // crop-factor rows: "1" ticks the field
};

struct OverviewFarm {
    QString plaas; // as the reply names it
    std::vector<OverviewTile> tiles;
    // Crop-factor rows: the factor, and how many fields stand before its edit (0 when it comes first).
    std::optional<QString> factor;
    int factorAt = 0;
};

struct OverviewGroup {
    QString groep;
    std::vector<OverviewFarm> farms;
};

struct OverviewReply {
    bool isObject = false;
    std::optional<int> maxFields; // "mymaxnumberoffields" when it is a whole number
    // Hints of the legend from "mylegendtext", in OverviewDot order; empty where the reply gave none.
    std::array<QString, 5> legend;
    std::vector<OverviewGroup> groups;
    int rows() const;
};

FormFields overviewForm(const QString& user, const QString& password, OverviewQuestion question);

// Reads a reply of the question. A farm whose fields do not fit the question (a member of the wrong shape, a colour
// no one can read) is left out; the other farms stay, and every client database stays, with no farm left too.
OverviewReply readOverviewReply(const QByteArray& body, OverviewQuestion question);

// The width of one tile: the room for tiles beside the farm names shared by the most fields of a farm, cut to whole
// pixels so the last tile still fits, at most 20 and at least 1. A missing, zero or negative count shares it by 50.
int overviewTileWidth(int room, std::optional<int> maxFields);

} // namespace ovira
