/*
 * Turns a farm's recommendations into the rows of the list, from either of two sources: the memory
 * tables, or a FarmListSource made directly from a reply. Both paths must give the same texts in
 * the same order, so FieldColumns fixes the columns once for the select and for the reading of
 * reply cells, and the sorts over a reply repeat the "order by" of the selects. With a reply the
 * order of calls is makeFarmListSource, applyRain, buildAanbevelingsRows, since a reply's field
 * rows carry no rain. The build then walks the fields in order and puts in headers, split blocks
 * and a closing message as it goes.
 */
#include "recommendations/recommendations_rows.h"

#include "recommendations/recommendations_layout.h"

#include "ui/shared_helpers.h"
#include "core/convert/colours.h"
#include "core/convert/numbers.h"
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendations_reply.h"
#include "core/store/memory_db.h"
#include "core/store/memory_schema.h"
#include "ui/list_pictures.h"

#include <QHash>

#include <algorithm>

#include <cmath>
#include <tuple>
#include <vector>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kGreen = 0xFF008000;
constexpr quint32 kRed = 0xFFFF0000;
constexpr quint32 kBlue = 0xFF0000FF;

// The service writes decimals with "."; a comma is not a separator here.
std::optional<double> decimal(const QString& text)
{
    if (text.contains(u','))
        return std::nullopt;
    return parseNumber(QStringView(text));
}

QString numbered(const char* prefix, int n, const char* suffix = "")
{
    // With "aanb", 3 and "_LCR" this gives "aanb3_LCR".
    return QLatin1String(prefix) + QString::number(n) + QLatin1String(suffix);
}

// A reply's value as SQLite gives it back once stored under a column of that affinity: a number in an INTEGER
// column that is whole reads as an integer, any other number as SQLite writes a REAL ("3.0", "1.0e+20").
QString storedText(const ReplyCell& cell, const QString& affinity = {})
{
    if (!cell.isNumber)
        return QString::fromUtf8(cell.text.data(), qsizetype(cell.text.size()));
    const double value = cell.number;
    // The bound of 9.2e18 keeps the cast to qint64 within its range; a larger whole number falls
    // through and is written as a REAL.
    if (affinity == u"INTEGER"_s && std::floor(value) == value && std::abs(value) < 9.2e18)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    // For 1e20 the text is "1e+20": the "e" stands at place 1, so ".0" goes in there and gives
    // "1.0e+20". Without an exponent it goes at the end, 3 becoming "3.0". Infinity and NaN are
    // left as they are.
    if (std::isfinite(value) && !text.contains(u'.')) {
        const qsizetype exponent = text.indexOf(u'e');
        text.insert(exponent < 0 ? text.size() : exponent, u".0"_s);
    }
    return text;
}

// SQLite's order of stored values: numbers before texts, texts by their bytes.
int compareStored(const ReplyCell& a, const ReplyCell& b)
{
    // The result is negative, zero or positive, so that callers can go on to the next sort key
    // when it is zero.
    if (a.isNumber != b.isNumber)
        return a.isNumber ? -1 : 1;
    if (a.isNumber)
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    return a.text.compare(b.text);
}

// The columns of tblAanbevelings the list reads, and where each stands in a fetched row. Each field's
// column is found by its place once, not by its name per row.
class FieldColumns {
public:
    using Text = QString FieldData::*;
    using Days = std::array<QString, 7> FieldData::*;

    // The order in which names are added here is the order of the select list, and a column's
    // place in it is used for everything else. A new column needs just an entry in one of the
    // tables below; the select, the reading of a statement and the reading of a reply follow from
    // it.
    FieldColumns()
    {
        const std::pair<const char*, Text> scalars[] = {
            {"land", &FieldData::land},
            {"landgroep", &FieldData::landgroep},
            {"gebied", &FieldData::gebied},
            {"gewas", &FieldData::gewas},
            {"kleurland", &FieldData::kleurland},
            {"lastseen", &FieldData::lastseen},
            {"plantoes", &FieldData::plantoes},
            {"plantoespers", &FieldData::plantoespers},
            {"foto", &FieldData::foto},
            {"fotots", &FieldData::fotots},
            {"fotokleur", &FieldData::fotokleur},
            {"split", &FieldData::split},
            {"foutief", &FieldData::foutief},
            {"laasgemeet", &FieldData::laasgemeet},
            {"probe1", &FieldData::probe1},
            {"probe2", &FieldData::probe2},
            {"foutiefbattery", &FieldData::foutiefbattery},
            {"foutiefbattery2", &FieldData::foutiefbattery2},
            {"authvar", &FieldData::authvar},
            {"kleurDesc", &FieldData::kleurDesc},
            {"tekortbo", &FieldData::tekortbo},
            {"tekgembo", &FieldData::tekgembo},
            {"besproeibo", &FieldData::besproeibo},
            {"kleurbo", &FieldData::kleurbo},
            {"tekortonder", &FieldData::tekortonder},
            {"tekgemonder", &FieldData::tekgemonder},
            {"besproeionder", &FieldData::besproeionder},
            {"kleuronder", &FieldData::kleuronder},
            {"eenheid", &FieldData::eenheid},
            {"oesdag", &FieldData::oesdag},
            {"eerstesensor", &FieldData::eerstesensor},
            {"tweedesensor", &FieldData::tweedesensor},
            {"gebruikweek", &FieldData::gebruikweek},
            {"verdampweek", &FieldData::verdampweek},
            {"totaalweek", &FieldData::totaalweek},
            {"volumewater", &FieldData::volumewater},
            {"comment", &FieldData::comment},
        };
        for (const auto& [name, member] : scalars) {
            // count() is taken before add() lengthens the list, so it is the place the name is
            // about to get. Swapping the two lines would make each member read the column after
            // its own.
            m_scalars.push_back({count(), member});
            add(QString::fromLatin1(name));
        }
        const std::tuple<const char*, const char*, Days> days[] = {
            {"aanbeveling", "", &FieldData::aanbeveling}, {"aanb", "_LCR", &FieldData::lcr},
            {"aanb", "comment", &FieldData::dayComment},  {"wind", "", &FieldData::wind},
            {"rain1_", "_value", &FieldData::rain1},      {"rain2_", "_value", &FieldData::rain2},
        };
        // Column names count days from 1, the arrays from 0. Day 1 adds aanbeveling1, aanb1_LCR,
        // aanb1comment, wind1, rain1_1_value and rain2_1_value, each tied to element 0 of its
        // member.
        for (int n = 1; n <= 7; ++n) {
            for (const auto& [prefix, suffix, member] : days) {
                m_days.push_back({count(), n - 1, member});
                add(numbered(prefix, n, suffix));
            }
            // These columns are selected but tied to no member of FieldData: the column header
            // reads them by name through measureFrom, from the first field shown.
            for (const char* measure : {"thi", "vpd"})
                for (const char* suffix : {"", "_level", "_colorb", "_colort"})
                    add(numbered(measure, n, suffix));
        }
        m_comment = index(u"comment"_s);

        // Where each column stands in a reply's field row, and the affinity it is stored under.
        const QStringList& replyColumns = RecommendationsReply::recommendationColumns();
        const TableDef* table = findMemoryTable(u"tblAanbevelings"_s);
        for (const QString& name : std::as_const(m_names)) {
            // A column the reply does not have gets -1 here, which replyText turns into an empty
            // text.
            m_replyIndex.push_back(int(replyColumns.indexOf(name)));
            QString type;
            // Should the table or the column not be found, the type stays empty, and storedText
            // then writes a whole number the REAL way, "3.0" instead of "3".
            if (table)
                for (const ColumnDef& column : table->columns)
                    if (column.name == name)
                        type = column.type;
            m_types.push_back(type);
        }
    }

    // Binds the group and then the farm. makeFarmListSource repeats this order by hand, so a
    // change to the "order by" has to be made there too, or the list would be ordered differently
    // after a load than when drawn from the tables.
    QString select() const
    {
        return u"select "_s + m_names.join(u", "_s) +
               u" from tblAanbevelings where groepnaam = ? and plaasnaam = ? order by landgroep, gebied, orde"_s;
    }
    // Every farm's rows, as a search across farms stored them.
    QString selectAll() const
    {
        // The group and farm names come after the listed columns, at places count() and count() +
        // 1, where the build picks them up. The places of the other columns are therefore the same
        // as in select().
        return u"select "_s + m_names.join(u", "_s) +
               u", groepnaam, plaasnaam from tblAanbevelings "
               u"order by groepnaam, plaasnaam, landgroep, gebied, orde"_s;
    }
    int count() const { return int(m_names.size()); }
    int index(const QString& name) const { return m_index.value(name, -1); }
    int comment() const { return m_comment; }

    // The field of a row, each column's text read by `text(column)`.
    template <typename Text> FieldData fieldFrom(const Text& text) const
    {
        // Works through pointers to members: each pair names a column's place and the member its
        // text goes to, so the same loop serves a statement and a reply row.
        FieldData f;
        for (const auto& [column, member] : m_scalars)
            f.*member = text(column);
        for (const DayColumn& day : m_days)
            (f.*day.member)[size_t(day.day)] = text(day.column);
        return f;
    }
    // A statement fits the template above as well; this overload is taken because a plain function
    // wins over a template on an equal match.
    FieldData fieldFrom(const sql::Statement& q) const
    {
        return fieldFrom([&q](int column) { return q.text(column); });
    }

    // A column of a reply's field row as a select of the row written from it reads it back; the rain columns,
    // which a reply does not carry, read empty.
    QString replyText(const std::vector<ReplyCell>& row, int column) const
    {
        // A row shorter than expected reads as empty at the cells it lacks instead of being read
        // past its end.
        const int at = m_replyIndex[size_t(column)];
        return at < 0 || size_t(at) >= row.size() ? QString() : storedText(row[size_t(at)], m_types[size_t(column)]);
    }

private:
    // One column of a per-day member: its place in the select list, the day from 0 to 6, and the
    // array it belongs to.
    struct DayColumn {
        int column;
        int day;
        Days member;
    };

    void add(const QString& name)
    {
        // The size is read before the name is appended, so it is the name's own place. Names have
        // to be unique, as a repeated one would redirect the earlier entry to the later place.
        m_index.insert(name, int(m_names.size()));
        m_names << name;
    }

    // In select order; m_replyIndex and m_types run parallel to it, one entry per name.
    QStringList m_names;
    QHash<QString, int> m_index;
    std::vector<int> m_replyIndex;
    std::vector<QString> m_types;
    std::vector<std::pair<int, Text>> m_scalars;
    std::vector<DayColumn> m_days;
    int m_comment = -1;
};

const FieldColumns& fieldColumns()
{
    // Built on the first call and shared from then on, so the table definition is searched once
    // and not for each list drawn.
    static const FieldColumns columns;
    return columns;
}

// `text` is given a place in the select list, whichever source it reads from. For "vpd" and 3 it
// is asked for vpd3, vpd3_level, vpd3_colorb and vpd3_colort, in the order of DayMeasure's
// members.
template <typename Text> DayMeasure measureFrom(const Text& text, const char* measure, int n)
{
    const FieldColumns& c = fieldColumns();
    return {text(c.index(numbered(measure, n))), text(c.index(numbered(measure, n, "_level"))),
            text(c.index(numbered(measure, n, "_colorb"))), text(c.index(numbered(measure, n, "_colort")))};
}

// The birds-eye filter keeps only fields flagged for review; an empty flag counts as 0.
bool flaggedForReview(const QString& comment)
{
    const QString value = comment.trimmed();
    if (value.isEmpty())
        return false;
    const auto number = parseNumber(QStringView(value));
    // A text that is no number counts as a flag: "1" and "yes" keep the field, "0" and blanks do
    // not.
    return !number || *number != 0;
}

// A farm's rows, or with allFarms every row stored.
const QString kFarmScope = u"(? = 1 or (groepnaam = ? and plaasnaam = ?))"_s;

// `condition` becomes part of the SQL and must hold exactly one placeholder, which takes `value`
// after the three of the farm scope. With allFarms the first placeholder is 1 and the two names no
// longer matter.
bool anyRow(MemoryDatabase& db, const QString& condition, const QString& groep, const QString& plaas,
            const sql::Value& value, bool allFarms = false)
{
    bool found = false;
    db.select(u"select 1 from tblAanbevelings where "_s + kFarmScope + u" and "_s + condition + u" limit 1"_s,
              {qint64(allFarms), groep, plaas, value}, [&found](const sql::Statement&) { found = true; });
    return found;
}

} // namespace

// One forecast as the area header uses it: the cell of a single day, and the summary and its hint,
// which are shown once for the area.
struct ListForecastRow {
    ForecastDayData day;
    QString opsomming;
    QString weerhint;
};

// The farm's forecasts: the first row of each area and day, and the first row of each area.
struct ListForecasts {
    QHash<QString, ListForecastRow> byAreaDay;
    QHash<QString, ListForecastRow> firstOfArea;

    // The unit separator between the parts keeps different pairs apart: without it "ab" with "c"
    // and "a" with "bc" would share one key.
    static QString key(const QString& area, const QString& day) { return area + QChar(0x1f) + day; }
};

namespace {

using ForecastRow = ListForecastRow;
using Forecasts = ListForecasts;

// Adds a forecast row read in (dag, rowid) order; `text` gives its gebied, dag, bron, sid, tempmin, tempmaks,
// weerbeskryf, windbeskryf, opsomming and weerhint by place.
template <typename Text> void addForecast(Forecasts& f, const Text& text)
{
    // Rows for area A on days 1, 2 and again 1 show the effect: the first fills both hashes, the
    // second adds only a day, and the third returns before its other columns are read. Since rows
    // come in day order, the area's summary is that of its lowest day.
    const QString area = text(0);
    const QString key = Forecasts::key(area, text(1));
    // Only the first row of each area and day counts: a farm sends its area's days with every field.
    const bool newDay = !f.byAreaDay.contains(key);
    const bool newArea = !f.firstOfArea.contains(area);
    if (!newDay && !newArea)
        return;
    ForecastRow row;
    // Tells a day that has a forecast from the default cell of a day without one.
    row.day.present = true;
    row.day.bron = text(2);
    row.day.sid = text(3);
    row.day.tempmin = text(4);
    row.day.tempmaks = text(5);
    row.day.weer = text(6);
    row.day.wind = text(7);
    row.opsomming = text(8);
    row.weerhint = text(9);
    if (newDay)
        f.byAreaDay.insert(key, row);
    if (newArea)
        f.firstOfArea.insert(area, row);
}

// With allFarms the forecasts are read by area and day alone, whatever farm they came with.
Forecasts readForecasts(MemoryDatabase& db, const QString& groep, const QString& plaas, bool allFarms = false)
{
    Forecasts f;
    // The column order is what addForecast reads by place, and the order by dag and rowid decides
    // which of several rows for one area and day is kept.
    db.select(u"select gebied, dag, bron, sid, tempmin, tempmaks, weerbeskryf, windbeskryf, opsomming, weerhint "
              u"from tblWeervoorspelling where (? = 1 or (Groepnaam = ? and Plaasnaam = ?)) order by dag, rowid"_s,
              {qint64(allFarms), groep, plaas},
              [&f](const sql::Statement& q) { addForecast(f, [&q](int column) { return q.text(column); }); });
    return f;
}

AssistantIssue issueOf(const QString& id, const QString& description, const QString& candismiss)
{
    AssistantIssue issue;
    issue.id = id;
    // The number is set only for a whole id below 9.0e15, a range in which a double holds each
    // whole number exactly. "12.0" gives 12, while "12.5" or a text leaves idNumber at its
    // default; the id's text is kept either way.
    if (const auto number = parseNumber(QStringView(issue.id));
        number && std::floor(*number) == *number && std::abs(*number) < 9.0e15)
        issue.idNumber = qint64(*number);
    issue.description = description;
    issue.canDismiss = candismiss == u"1"_s;
    return issue;
}

AssistantIssue issueFrom(const sql::Statement& q)
{
    // Place 0 holds the field's name, which readIssues uses as its key; a select read through this
    // function must list land, id, description and candismiss in that order.
    return issueOf(q.text(1), q.text(2), q.text(3));
}

// The newest issue of every field of the farm: rows in id order, the last one wins.
QHash<QString, AssistantIssue> readIssues(MemoryDatabase& db, const QString& groep, const QString& plaas)
{
    QHash<QString, AssistantIssue> issues;
    // insert() replaces what an earlier row put under the same field, so the ascending id order is
    // what leaves the newest issue standing.
    db.select(u"select land, id, description, candismiss from tblAssistant where groepnaam = ? and plaasnaam = ? "
              u"order by id, rowid"_s,
              {groep, plaas}, [&issues](const sql::Statement& q) { issues.insert(q.text(0), issueFrom(q)); });
    return issues;
}

ListRow blockRow(SplitBlockData block, const QString& groep, const QString& plaas)
{
    ListRow row;
    row.kind = RowKind::SplitBlock;
    row.height = 24;
    // The name is copied out here, before the block is moved into the row's data below.
    row.text = block.subland;
    row.groep = groep;
    row.plaas = plaas;
    row.selectable = true;
    row.data = std::move(block);
    return row;
}

ListRow blockRowFrom(const sql::Statement& q, const QString& groep, const QString& plaas)
{
    // Follows the places of kBlockColumns: 0 to 2 are the names and pers, 3 to 9 the seven
    // recommendations, 10 to 15 the six rain values.
    SplitBlockData block;
    block.land = q.text(0);
    block.subland = q.text(1);
    block.pers = q.text(2);
    for (int k = 0; k < 7; ++k)
        block.aanbeveling[k] = q.text(3 + k);
    for (int k = 0; k < 6; ++k)
        block.rain[k] = q.text(10 + k);
    return blockRow(std::move(block), groep, plaas);
}

// blockRowFrom reads these by place, so a column added or moved here has to be followed there.
const QString kBlockColumns = u"land, subland, pers, aanbeveling1, aanbeveling2, aanbeveling3, aanbeveling4, "
                              u"aanbeveling5, aanbeveling6, aanbeveling7, rain1, rain2, rain3, rain4, rain5, rain6"_s;

QHash<QString, std::vector<ListRow>> readBlocks(MemoryDatabase& db, const QString& groep, const QString& plaas)
{
    QHash<QString, std::vector<ListRow>> blocks;
    // The rows of a field are appended as they arrive, so the order by block name holds within
    // each entry of the hash.
    db.select(u"select "_s + kBlockColumns +
                  u" from tblAanbSplit where groepnaam = ? and plaasnaam = ? order by land, subland, rowid"_s,
              {groep, plaas},
              [&](const sql::Statement& q) { blocks[q.text(0)].push_back(blockRowFrom(q, groep, plaas)); });
    return blocks;
}

// `firstShown` reads a column of the first field shown, by its place among the list's columns.
ListRow columnHeader(const AanbevelingsInputs& in, const std::function<QString(int)>& firstShown)
{
    ColumnHeaderData h;
    h.fieldName = translated(u"Field name"_s);
    h.unit = translated(u"Unit"_s);
    h.unitHint = translated(u"Click to switch between per hectare, or for the entire field"_s);
    // value() gives an empty text past the end of the list, so missing labels leave blank headings
    // and need no check.
    for (int k = 0; k < 7; ++k)
        h.dayLabels[k] = in.dayLabels.value(k);
    for (int k = 0; k < 4; ++k)
        h.rainHeadings[k] = in.rainHeadings.value(k);
    h.days30 = translated(u"30d"_s);
    h.rainTotal = translated(u"Total"_s);
    h.weekly = {translated(u"Trans"_s), translated(u"Evap"_s), translated(u"Total"_s)};
    h.volume = translated(u"Water / wk (m³)"_s);
    h.vpdHint = u" Click for info about VPD"_s;
    // The interactive list gets a deficit heading, and its day measures stay at their defaults.
    // For a farm's own list they come from one field's row, the first one that passes the filter,
    // and stand for the whole list.
    if (in.interactive) {
        h.deficit = translated(u"Deficit"_s);
    } else {
        for (int n = 1; n <= 7; ++n) {
            h.thi[n - 1] = measureFrom(firstShown, "thi", n);
            h.vpd[n - 1] = measureFrom(firstShown, "vpd", n);
        }
    }
    ListRow row;
    row.kind = RowKind::ColumnHeader;
    row.height = 40;
    row.data = std::move(h);
    return row;
}

ListRow areaHeader(const QString& area, const QStringList& dayLabels, const Forecasts& forecasts)
{
    AreaHeaderData h;
    // The name is kept as stored beside the upper-case one shown, because forecasts are looked up
    // by the exact name.
    h.areaKey = area;
    h.area = area.toUpper();
    h.summaryHint = translated(u"Compared to last week"_s);
    // Where the area has a forecast, its hint takes the place of the standard one, even when it is
    // empty.
    if (auto it = forecasts.firstOfArea.constFind(area); it != forecasts.firstOfArea.constEnd()) {
        h.summary = it->opsomming;
        h.summaryHint = it->weerhint;
    }
    for (int k = 0; k < 7; ++k) {
        // A forecast is matched to a column by its day text being equal to the label, not by its
        // position. The check against the number of labels keeps a missing label, which reads as
        // empty, from matching a forecast stored without a day.
        if (auto it = forecasts.byAreaDay.constFind(Forecasts::key(area, dayLabels.value(k)));
            it != forecasts.byAreaDay.constEnd() && k < dayLabels.size())
            h.days[k] = it->day;
    }
    // The logo follows the source of the first day; when that day has no forecast an empty source
    // is passed, even if later days have one.
    h.logo = forecastLogoName(h.days[0].present ? h.days[0].bron : QString());
    ListRow row;
    row.kind = RowKind::AreaHeader;
    row.height = 55;
    row.hand = true;
    row.data = std::move(h);
    return row;
}

ListRow groupHeader(const QString& landgroep)
{
    ListRow row;
    row.kind = RowKind::GroupHeader;
    row.height = 20;
    row.data = GroupHeaderData{landgroep.toUpper()};
    return row;
}

} // namespace

// The text is kept on the row itself, as with fields and blocks; the data holds just the font
// size.
ListRow messageRow(const QString& text, int height, int fontPx)
{
    ListRow row;
    row.kind = RowKind::Message;
    row.height = height;
    row.text = text;
    row.hand = true;
    row.data = MessageData{fontPx};
    return row;
}

// What the build needs for one farm, held in memory so that it need not be read back from the
// tables. fields and replyRows run parallel: fields[i] was read from
// reply->fieldRows[replyRows[i]]. Holding the reply by shared pointer keeps the cells alive for as
// long as the source is.
struct FarmListSource {
    QString groep;
    QString plaas;
    std::shared_ptr<const RecommendationsReply> reply; // the texts of the field rows point into it
    std::vector<FieldData> fields;                      // in the list's order: landgroep, gebied, orde
    std::vector<size_t> replyRows;                      // each field's row in reply->fieldRows
    bool volume = false;
    bool weekly = false;
    Forecasts forecasts;
    QHash<QString, AssistantIssue> issues;
    std::vector<SplitBlockData> blocks; // in the order of land and block name
};

namespace {

// Indices 0..n-1 in the order of `less`, rows that compare equal in the order they came, as a select orders
// rows of equal keys by rowid.
template <typename Less> std::vector<size_t> sortedIndices(size_t n, const Less& less)
{
    // `less` is given two indices, not two rows. For keys 2, 1, 2 the result is 1, 0, 2: the equal
    // rows 0 and 2 keep the order they came in.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), less);
    return order;
}

QString textOf(const ReplyCell& cell)
{
    // No affinity is passed, so a numeric cell reads the REAL way, 3 as "3.0"; a text cell is
    // returned unchanged.
    return storedText(cell);
}

} // namespace

std::shared_ptr<FarmListSource> makeFarmListSource(std::shared_ptr<const RecommendationsReply> reply,
                                                   const QString& groep, const QString& plaas)
{
    // The result is null for a missing reply or one that did not load. The build takes a null
    // source as a request to read the tables.
    if (!reply || reply->outcome != RecommendationsReply::Outcome::Loaded)
        return {};
    auto source = std::make_shared<FarmListSource>();
    source->groep = groep;
    source->plaas = plaas;
    source->reply = reply;
    const FieldColumns& columns = fieldColumns();
    const QStringList& replyColumns = RecommendationsReply::recommendationColumns();
    // The names asked for must be among the reply's columns, as the place found is used as an
    // index without a check.
    const auto at = [&replyColumns](const char* name) { return size_t(replyColumns.indexOf(QLatin1String(name))); };

    // Fields, as "order by landgroep, gebied, orde" gives them.
    const auto& rows = reply->fieldRows;
    const size_t landgroep = at("landgroep"), gebied = at("gebied"), orde = at("orde");
    // The keys are compared in turn and the first difference decides. The indices are sorted
    // rather than the rows, which leaves the shared reply untouched and records where each field
    // came from.
    source->replyRows = sortedIndices(rows.size(), [&](size_t a, size_t b) {
        for (const size_t key : {landgroep, gebied, orde})
            if (const int c = compareStored(rows[a][key], rows[b][key]))
                return c < 0;
        return false;
    });
    source->fields.reserve(rows.size());
    const size_t volumewater = at("volumewater"), showtransp = at("showtransp");
    for (const size_t r : source->replyRows) {
        const auto& row = rows[r];
        source->fields.push_back(columns.fieldFrom([&](int column) { return columns.replyText(row, column); }));
        // One field is enough to switch the columns on for the whole farm: a non-empty text for
        // the volume, a number above 0 for the weekly ones.
        source->volume = source->volume || (!row[volumewater].isNumber && !row[volumewater].text.empty());
        source->weekly = source->weekly || (row[showtransp].isNumber && row[showtransp].number > 0);
    }

    // Forecast days by dag, in the order they came.
    const auto& days = reply->forecastRows;
    // Cell 3 is the day. The sort being stable matters, because addForecast keeps the first row it
    // meets for an area and day.
    for (const size_t r : sortedIndices(days.size(), [&](size_t a, size_t b) {
             return compareStored(days[a][3], days[b][3]) < 0;
         })) {
        // Stored as bron, sid, gebied, dag, ...; read as gebied, dag, bron, sid, ...
        static constexpr size_t kPlace[] = {2, 3, 0, 1, 4, 5, 6, 7, 8, 9};
        addForecast(source->forecasts, [&](int column) { return textOf(days[r][kPlace[column]]); });
    }

    // Each field's newest issue: in id order the last one counts.
    const auto& issues = reply->assistantRows;
    for (const size_t r : sortedIndices(issues.size(), [&](size_t a, size_t b) {
             return compareStored(issues[a][4], issues[b][4]) < 0;
         })) {
        const auto& issue = issues[r];
        // The id is written as a REAL, so a numeric 12 becomes "12.0" and issueOf takes 12 from it
        // as the number. A later issue for the same field replaces the earlier one.
        source->issues.insert(textOf(issue[0]), issueOf(storedText(issue[4], u"REAL"_s), textOf(issue[3]),
                                                        textOf(issue[5])));
    }

    // Blocks by field and name.
    const auto& blocks = reply->splitRows;
    // Cells 1 and 2 are the field and the block name, giving the order readBlocks asks of the
    // tables. The rain values stay empty until applyRain fills them.
    for (const size_t r : sortedIndices(blocks.size(), [&](size_t a, size_t b) {
             if (const int c = compareStored(blocks[a][1], blocks[b][1]))
                 return c < 0;
             return compareStored(blocks[a][2], blocks[b][2]) < 0;
         })) {
        SplitBlockData block;
        block.land = textOf(blocks[r][1]);
        block.subland = textOf(blocks[r][2]);
        block.pers = textOf(blocks[r][3]);
        for (size_t k = 0; k < 7; ++k)
            block.aanbeveling[k] = textOf(blocks[r][4 + k]);
        source->blocks.push_back(std::move(block));
    }
    return source;
}

void applyRain(FarmListSource& source, const RainReply& rain)
{
    // As loadRainReply writes them: by field (or block) name into every row of that name, the last value of a
    // column counting.
    QHash<QString, std::vector<size_t>> fieldsNamed;
    // A name may stand for several fields, for instance in different groups, so each name keeps a
    // list of indices and a value goes to all of them.
    for (size_t i = 0; i < source.fields.size(); ++i)
        fieldsNamed[source.fields[i].land].push_back(i);
    const auto gauge = [&](const std::vector<RainReply::Value>& values, std::array<QString, 7> FieldData::*columns) {
        for (const RainReply::Value& value : values) {
            // Columns count from 1, so column 3 lands in element 2. Anything outside 1 to 7 is
            // dropped, as it would index past the array; a name the farm does not have is passed
            // over below.
            if (value.column < 1 || value.column > 7)
                continue;
            if (const auto it = fieldsNamed.constFind(value.name); it != fieldsNamed.cend())
                for (const size_t i : *it)
                    (source.fields[i].*columns)[size_t(value.column - 1)] = value.value;
        }
    };
    gauge(rain.gauge1, &FieldData::rain1);
    gauge(rain.gauge2, &FieldData::rain2);
    if (rain.blocks.empty())
        return;
    QHash<QString, std::vector<size_t>> blocksNamed;
    // Keyed by the block's name alone, without its field: blocks of the same name under different
    // fields receive the same values.
    for (size_t i = 0; i < source.blocks.size(); ++i)
        blocksNamed[source.blocks[i].subland].push_back(i);
    for (const RainReply::Value& value : rain.blocks) {
        // A block has six rain columns, one fewer than a field's gauge, hence the tighter bound.
        if (value.column < 1 || value.column > 6)
            continue;
        if (const auto it = blocksNamed.constFind(value.name); it != blocksNamed.cend())
            for (const size_t i : *it)
                source.blocks[i].rain[size_t(value.column - 1)] = value.value;
    }
}

int ListGeometry::rowContentRight() const
{
    // The sensor and rain columns are counted in any case; the three weekly columns and the volume
    // column add width only when the farm shows them.
    return afterDaysX() + kSensorWidth + 4 * kRainWidth + 2 * kWideRainWidth + (weekly ? 3 * kWeeklyWidth : 0) +
           (volume ? kVolumeWidth : 0);
}

int dayColumnWidth(int panelWidth, bool weekly, bool volume, int minimum)
{
    // A panel of 1300 gives (1300 - 599) / 7 = 100.14, so 100. With the weekly columns it is (1300
    // - 719) / 7 = 83, and with the volume column as well 83 - 5.71 = 77.29, so 77. Rounding
    // happens before and after the volume is taken off, so merging the two steps could shift the
    // result by a pixel.
    double w = roundHalfEven((panelWidth - (weekly ? 719.0 : 599.0)) / 7.0);
    if (volume)
        w = roundHalfEven(w - 40.0 / 7.0);
    // On a narrow panel the computed width can fall to nothing or below zero; the two minimums
    // then decide, and the row becomes wider than the panel.
    return std::max({kMinDayWidth, minimum, int(w)});
}

quint32 deficitColour(const QString& deficit, const QString& irrigation, const QString& colourColumn)
{
    quint32 colour = kGreen;
    const auto tekort = decimal(deficit);
    const auto besproei = decimal(irrigation);
    // A deficit of 10 with 5 irrigated is red, with 12 it is green. A deficit of -3 with 0
    // irrigated is blue, since the irrigation is not below it and the deficit is negative. If
    // either text is no number, green stays.
    if (tekort && besproei) {
        if (*besproei < *tekort)
            colour = kRed;
        else
            colour = *tekort >= 0 ? kGreen : kBlue;
    }
    // A colour stored with the row overrides the computed one; the computed one serves where the
    // column cannot be read as a colour.
    if (const auto stored = parseArgb(QStringView(colourColumn)))
        colour = *stored;
    return colour;
}

int FieldData::marker() const
{
    bool ok = false;
    const int value = authvar.trimmed().toInt(&ok);
    // " 3 " gives 3, while "7", "-1", an empty text or a word gives 0, so callers can rely on a
    // value from 0 to 5.
    return ok && value >= 0 && value <= 5 ? value : 0;
}

std::optional<AssistantIssue> newestAssistantIssue(MemoryDatabase& db, const QString& groep, const QString& plaas,
                                                   const QString& land)
{
    std::optional<AssistantIssue> newest;
    // Each row overwrites the one before, leaving the highest id; no row leaves the result empty.
    // canDismiss is as stored here: the user's right to dismiss, which the build takes into
    // account, is not applied.
    db.select(u"select land, id, description, candismiss from tblAssistant where groepnaam = ? and plaasnaam = ? "
              u"and land = ? order by id, rowid"_s,
              {groep, plaas, land}, [&newest](const sql::Statement& q) { newest = issueFrom(q); });
    return newest;
}

std::vector<ListRow> splitBlockRows(MemoryDatabase& db, const QString& groep, const QString& plaas, const QString& land)
{
    std::vector<ListRow> rows;
    // The one-field counterpart of readBlocks, with the same columns and the same order by block
    // name, so a field's blocks look the same whichever way they were read.
    db.select(u"select "_s + kBlockColumns +
                  u" from tblAanbSplit where groepnaam = ? and plaasnaam = ? and land = ? order by subland, rowid"_s,
              {groep, plaas, land}, [&](const sql::Statement& q) { rows.push_back(blockRowFrom(q, groep, plaas)); });
    return rows;
}

// One pass over the fields: each is filtered, preceded by whatever headers have become due, given
// its hints and issue, and followed by its blocks in the split view. The result also carries the
// column geometry and the counts the caller needs.
AanbevelingsBuild buildAanbevelingsRows(MemoryDatabase& db, const AanbevelingsInputs& in,
                                        const FarmListSource* source)
{
    AanbevelingsBuild out;
    const QString& G = in.groep;
    const QString& P = in.plaas;
    const bool all = in.interactive;
    // A source counts only for the farm it was made for. When the inputs name another farm, or the
    // list is interactive and may span farms, it is ignored and the tables are read.
    if (source && (all || source->groep != G || source->plaas != P))
        source = nullptr;

    out.geometry.panelWidth = in.panelWidth;
    // Decided over all fields of the farm, including those the birds-eye filter hides, so ticking
    // the filter does not make these columns come and go.
    out.geometry.volume = source ? source->volume : anyRow(db, u"volumewater <> ?"_s, G, P, QString(), all);
    out.geometry.weekly = source ? source->weekly : anyRow(db, u"showtransp > ?"_s, G, P, qint64(0), all);
    // A first width without the header's needs. It is worked out again once the column header
    // exists, and stays as it is when no field is shown.
    out.geometry.dayWidth = dayColumnWidth(in.panelWidth, out.geometry.weekly, out.geometry.volume);

    // Everything the rows need besides their own record is read once per farm, not per field.
    const Forecasts forecasts = source ? source->forecasts : readForecasts(db, G, P, all);
    QHash<QString, QHash<QString, AssistantIssue>> issuesOfFarm;
    QHash<QString, QHash<QString, std::vector<ListRow>>> blocksOfFarm;
    const auto farmKey = [](const QString& groep, const QString& plaas) -> QString {
        return groep + QChar(0x1f) + plaas;
    };
    // Filled when a farm's first field turns up. The reference returned points into the hash and
    // may not outlive the insertion of another farm, so it is used at once and not kept.
    const auto issuesOf = [&](const QString& groep, const QString& plaas) -> QHash<QString, AssistantIssue>& {
        const QString key = farmKey(groep, plaas);
        auto it = issuesOfFarm.find(key);
        if (it != issuesOfFarm.end())
            return *it;
        // Without the right to edit data the hash stays empty and no issue is shown. The source's
        // issues are copied, so the changes to canDismiss below do not reach the source.
        QHash<QString, AssistantIssue> issues =
            !in.mayEditData ? QHash<QString, AssistantIssue>()
                            : (source ? source->issues : readIssues(db, groep, plaas));
        for (AssistantIssue& issue : issues)
            // A search's issues carry no candismiss: Dismiss is offered on each of them.
            issue.canDismiss = in.mayDismissIssues && (all || issue.canDismiss);
        return *issuesOfFarm.insert(key, std::move(issues));
    };
    // Returned for changing, not just reading: the build moves the rows out and erases the entry
    // once a field has received its blocks.
    const auto blocksOf = [&](const QString& groep, const QString& plaas) -> QHash<QString, std::vector<ListRow>>& {
        const QString key = farmKey(groep, plaas);
        auto it = blocksOfFarm.find(key);
        if (it != blocksOfFarm.end())
            return *it;
        if (!source)
            return *blocksOfFarm.insert(key, readBlocks(db, groep, plaas));
        QHash<QString, std::vector<ListRow>> blocks;
        // The source's blocks are already in name order, so appending keeps that order within each
        // field.
        for (const SplitBlockData& block : source->blocks)
            blocks[block.land].push_back(blockRow(block, groep, plaas));
        return *blocksOfFarm.insert(key, std::move(blocks));
    };

    // A field row is large: the list is sized for the farm's fields and its headers at once, not grown by moving
    // every row built so far.
    if (source)
        out.rows.reserve(source->fields.size() * 5 / 4 + 8);
    else
        db.select(u"select count(*) from tblAanbevelings where "_s + kFarmScope, {qint64(all), G, P},
                  [&out](const sql::Statement& q) { out.rows.reserve(size_t(q.integer(0)) * 5 / 4 + 8); });

    // Translated once here and shared by the rows, not looked up again for each field.
    const QString captureHint = translated(u"Click to capture irrigation, rainfall or a note"_s);
    const QString quickViewHint = translated(u"Quick view"_s);
    const QString probeSearchHint = translated(u" (Double-click to search last readings)"_s);
    const QString detailHint = u" "_s + translated(u"Click to view more detail"_s);

    // Both start empty, so leading fields with an empty area or group get no header for it.
    QString previousArea;
    QString previousGroup;
    bool columnHeaderAdded = false;
    bool areaHeadersAllowed = true;
    const FieldColumns& columns = fieldColumns();
    // `text` reads a column of the field's row by its place among the list's columns.
    const auto addRow = [&](const QString& groep, const QString& plaas, FieldData field,
                            const std::function<QString(int)>& text) {
        // Counted before the filter, so that at the end a farm without fields can be told from one
        // whose fields were all filtered out.
        ++out.farmRows;
        if (!all && in.birdsEyeFilter && !flaggedForReview(field.comment)) {
            ++out.filtered;
            return;
        }
        // Rows are ordered by group first, so an area can return: areas X and Y in one group and X
        // in the next give the headers X, Y, X. If the area stays the same across a change of
        // group, only a group header is added.
        if (field.gebied != previousArea && areaHeadersAllowed) {
            previousArea = field.gebied;
            out.rows.push_back(areaHeader(field.gebied, in.dayLabels, forecasts));
            out.lastArea = field.gebied;
            out.anyAreaHeader = true;
            // With onlyFirstForecast an interactive list closes this gate after its first area
            // header; other lists get one at each change of area.
            areaHeadersAllowed = !(all && in.onlyFirstForecast);
        }
        // Added once, with the first field that passes the filter, so it stands below the first
        // area header and above the first group header.
        if (!columnHeaderAdded) {
            out.rows.push_back(columnHeader(in, text));
            columnHeaderAdded = true;
            // Reads the header just pushed from the end of the list, so nothing may be added in
            // between. Its texts set the least width of a day column, from which the final width
            // follows.
            out.geometry.minDayWidth = columnHeaderDayWidth(std::get<ColumnHeaderData>(out.rows.back().data));
            out.geometry.dayWidth = dayColumnWidth(in.panelWidth, out.geometry.weekly, out.geometry.volume,
                                                   out.geometry.minDayWidth);
        }
        // The interactive list puts the farm into the group's name. Two farms that both have a
        // group "North" thus get a header each, where the bare name would run them together.
        const QString group = all ? groep + u" - "_s + plaas + u" - "_s + field.landgroep : field.landgroep;
        if (group != previousGroup) {
            previousGroup = group;
            out.rows.push_back(groupHeader(group));
        }

        field.mayEditFields = in.mayEditFields;
        field.captureHint = captureHint;
        field.quickViewHint = quickViewHint;
        field.probeSearchHint = probeSearchHint;
        field.detailHint = detailHint;
        field.splitOpen = in.splitView;
        if (all)
            field.farmLine = plaas;
        const QHash<QString, AssistantIssue>& issues = issuesOf(groep, plaas);
        if (auto it = issues.constFind(field.land); it != issues.constEnd())
            field.issue = *it;
        // Counts only fields that are shown, since filtered ones have returned above.
        out.anySplit = out.anySplit || field.isSplit();

        ListRow row;
        row.kind = RowKind::Field;
        row.text = field.land;
        row.groep = groep;
        row.plaas = plaas;
        row.selectable = true;
        row.hand = true;
        if (!field.lastseen.isEmpty())
            row.hint = u"Graphs for "_s + field.land + u" was last seen by consultant "_s + field.lastseen;
        // Copied because the field is moved into the row on the next line, while the search for
        // its blocks still needs the name.
        const QString land = field.land;
        row.data = std::move(field);
        out.rows.push_back(std::move(row));

        if (in.splitView) {
            auto& blocks = blocksOf(groep, plaas);
            // The blocks go under the first field row of that name. Erasing the entry keeps a
            // second field of the same name from being given the emptied rows.
            if (auto it = blocks.find(land); it != blocks.end()) {
                for (auto& block : *it)
                    out.rows.push_back(std::move(block));
                blocks.erase(it);
            }
        }
    };
    const auto addStored = [&](const sql::Statement& q) {
        // In an interactive list the farm differs from row to row and is read from the two places
        // after the listed columns; otherwise it is the farm of the inputs.
        addRow(all ? q.text(columns.count()) : G, all ? q.text(columns.count() + 1) : P, columns.fieldFrom(q),
               [&q](int column) { return q.text(column); });
    };
    if (source) {
        for (size_t i = 0; i < source->fields.size(); ++i) {
            const auto& row = source->reply->fieldRows[source->replyRows[i]];
            // The field is passed as a copy, so the source stays whole for another build. The
            // reader goes to the reply itself and so knows nothing of the rain applyRain added;
            // that does no harm, because only the column header uses it, for its day measures.
            addRow(G, P, source->fields[i], [&](int column) { return columns.replyText(row, column); });
        }
    } else if (all) {
        db.select(columns.selectAll(), {}, addStored);
    } else {
        db.select(columns.select(), {G, P}, addStored);
    }

    // Of 12 fields with 3 flagged, the message closes the list and says 9 were filtered. When all
    // 12 are filtered it is the only row and tells the user to remove the tick.
    if (out.filtered > 0) {
        const QString n = QString::number(out.filtered);
        const QString text = out.filtered == out.farmRows ? u"🦅 Birds Eye View filtered all "_s + n +
                                                                u" fields, remove the tick to view your fields"_s
                                                          : u"🦅 Birds Eye View filtered "_s + n + u" fields"_s;
        out.rows.push_back(messageRow(translated(text), 40, 15));
    } else if (out.farmRows == 0) {
        out.rows.clear();
        // Reached only when no row was read at all; a farm emptied by the filter takes the branch
        // above and does not set this.
        out.noFields = true;
        out.rows.push_back(
            messageRow(translated(u"No active fields currently set up on "_s) + (G + u" - "_s + P).toUpper(), 40, 15));
    }
    return out;
}

} // namespace ovira
