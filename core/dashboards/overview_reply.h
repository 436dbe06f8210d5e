#pragma once

#include "core/json/json.h"
#include "core/net/form.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace ovira {

// The Overview's questions, sent as "getwhat"; 0 is the start-up question and draws as 1 does.
enum class OverviewQuestion { Start = 0, Viewed = 1, Soil = 2, UpToDate = 3, CropFactor = 4 };

// The legend's dots in the order they stand, and the viewed tiles' colours.
enum class OverviewDot { Blue, Green, Yellow, Orange, Red };

// A text of a tile as the reply sent it (UTF-8), read where it stands in the reply's parsed copy: a list of ten
// thousand tiles makes no string per tile. It lives as long as the OverviewReply it came from (or a copy of it);
// toString() is the copy to keep beyond that.
class OverviewText {
public:
    OverviewText() = default;
    explicit OverviewText(std::string_view utf8) : m_data(utf8.data()), m_size(qsizetype(utf8.size())) {}

    bool isEmpty() const { return m_size == 0; }
    std::string_view utf8() const { return {m_data, size_t(m_size)}; }
    QString toString() const { return QString::fromUtf8(m_data, m_size); }

    friend bool operator==(const OverviewText& a, const QString& b)
    {
        return QAnyStringView::equal(QUtf8StringView(a.m_data, a.m_size), QStringView(b));
    }

private:
    const char* m_data = nullptr;
    qsizetype m_size = 0;
};

struct OverviewTile {
    OverviewText land;
    OverviewDot dot = OverviewDot::Red; // viewed tiles
    // Soil-colour and last-reading tiles: the top text and colour; a bottom part only when the bottom text is
    // not empty (soil only).
    OverviewText topText;
    OverviewText bottomText;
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
    // The parsed reply the tiles' texts stand in; copies share it.
    JsonDocument source;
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
// The same on bytes the caller gives up, as the network hands a reply over: a body with no escape is read where it
// lies, with no copy, and the reply then holds it.
OverviewReply readOverviewReply(QByteArray&& body, OverviewQuestion question);

// The width of one tile: the room for tiles beside the farm names shared by the most fields of a farm, cut to whole
// pixels so the last tile still fits, at most 20 and at least 1. A missing, zero or negative count shares it by 50.
int overviewTileWidth(int room, std::optional<int> maxFields);

} // namespace ovira
