#include "recommendations/recommendations_rows.h"

#include "ui/shared_helpers.h"
#include "core/convert/colours.h"
#include "core/convert/numbers.h"
#include "core/store/memory_db.h"
#include "ui/list_pictures.h"

#include <QHash>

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
    return QLatin1String(prefix) + QString::number(n) + QLatin1String(suffix);
}

// The columns of tblAanbevelings the list reads, and where each stands in a fetched row. Each field's
// column is found by its place once, not by its name per row.
class FieldColumns {
public:
    using Text = QString FieldData::*;
    using Days = std::array<QString, 7> FieldData::*;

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
            m_scalars.push_back({count(), member});
            add(QString::fromLatin1(name));
        }
        const std::tuple<const char*, const char*, Days> days[] = {
            {"aanbeveling", "", &FieldData::aanbeveling}, {"aanb", "_LCR", &FieldData::lcr},
            {"aanb", "comment", &FieldData::dayComment},  {"wind", "", &FieldData::wind},
            {"rain1_", "_value", &FieldData::rain1},      {"rain2_", "_value", &FieldData::rain2},
        };
        for (int n = 1; n <= 7; ++n) {
            for (const auto& [prefix, suffix, member] : days) {
                m_days.push_back({count(), n - 1, member});
                add(numbered(prefix, n, suffix));
            }
            for (const char* measure : {"thi", "vpd"})
                for (const char* suffix : {"", "_level", "_colorb", "_colort"})
                    add(numbered(measure, n, suffix));
        }
        m_comment = index(u"comment"_s);
    }

    QString select() const
    {
        return u"select "_s + m_names.join(u", "_s) +
               u" from tblAanbevelings where groepnaam = ? and plaasnaam = ? order by landgroep, gebied, orde"_s;
    }
    // Every farm's rows, as a search across farms stored them.
    QString selectAll() const
    {
        return u"select "_s + m_names.join(u", "_s) +
               u", groepnaam, plaasnaam from tblAanbevelings "
               u"order by groepnaam, plaasnaam, landgroep, gebied, orde"_s;
    }
    int count() const { return int(m_names.size()); }
    int index(const QString& name) const { return m_index.value(name, -1); }
    int comment() const { return m_comment; }

    // The field of the row the statement stands on.
    FieldData fieldFrom(const sql::Statement& q) const
    {
        FieldData f;
        for (const auto& [column, member] : m_scalars)
            f.*member = q.text(column);
        for (const DayColumn& day : m_days)
            (f.*day.member)[size_t(day.day)] = q.text(day.column);
        return f;
    }

private:
    struct DayColumn {
        int column;
        int day;
        Days member;
    };

    void add(const QString& name)
    {
        m_index.insert(name, int(m_names.size()));
        m_names << name;
    }

    QStringList m_names;
    QHash<QString, int> m_index;
    std::vector<std::pair<int, Text>> m_scalars;
    std::vector<DayColumn> m_days;
    int m_comment = -1;
};

const FieldColumns& fieldColumns()
{
    static const FieldColumns columns;
    return columns;
}

DayMeasure measureFrom(const sql::Statement& q, const char* measure, int n)
{
    const FieldColumns& c = fieldColumns();
    return {q.text(c.index(numbered(measure, n))), q.text(c.index(numbered(measure, n, "_level"))),
            q.text(c.index(numbered(measure, n, "_colorb"))), q.text(c.index(numbered(measure, n, "_colort")))};
}

// The birds-eye filter keeps only fields flagged for review; an empty flag counts as 0.
bool flaggedForReview(const QString& comment)
{
    const QString value = comment.trimmed();
    if (value.isEmpty())
        return false;
    const auto number = parseNumber(QStringView(value));
    return !number || *number != 0;
}

// A farm's rows, or with allFarms every row stored.
const QString kFarmScope = u"(? = 1 or (groepnaam = ? and plaasnaam = ?))"_s;

bool anyRow(MemoryDatabase& db, const QString& condition, const QString& groep, const QString& plaas,
            const sql::Value& value, bool allFarms = false)
{
    bool found = false;
    db.select(u"select 1 from tblAanbevelings where "_s + kFarmScope + u" and "_s + condition + u" limit 1"_s,
              {qint64(allFarms), groep, plaas, value}, [&found](const sql::Statement&) { found = true; });
    return found;
}

struct ForecastRow {
    ForecastDayData day;
    QString opsomming;
    QString weerhint;
};

// The farm's forecasts: the first row of each area and day, and the first row of each area.
struct Forecasts {
    QHash<QString, ForecastRow> byAreaDay;
    QHash<QString, ForecastRow> firstOfArea;

    static QString key(const QString& area, const QString& day) { return area + QChar(0x1f) + day; }
};

// With allFarms the forecasts are read by area and day alone, whatever farm they came with.
Forecasts readForecasts(MemoryDatabase& db, const QString& groep, const QString& plaas, bool allFarms = false)
{
    Forecasts f;
    db.select(u"select gebied, dag, bron, sid, tempmin, tempmaks, weerbeskryf, windbeskryf, opsomming, weerhint "
              u"from tblWeervoorspelling where (? = 1 or (Groepnaam = ? and Plaasnaam = ?)) order by dag, rowid"_s,
              {qint64(allFarms), groep, plaas}, [&f](const sql::Statement& q) {
                  const QString area = q.text(0);
                  const QString key = Forecasts::key(area, q.text(1));
                  // Only the first row of each area and day counts: a farm sends its area's days with every field.
                  const bool newDay = !f.byAreaDay.contains(key);
                  const bool newArea = !f.firstOfArea.contains(area);
                  if (!newDay && !newArea)
                      return;
                  ForecastRow row;
                  row.day.present = true;
                  row.day.bron = q.text(2);
                  row.day.sid = q.text(3);
                  row.day.tempmin = q.text(4);
                  row.day.tempmaks = q.text(5);
                  row.day.weer = q.text(6);
                  row.day.wind = q.text(7);
                  row.opsomming = q.text(8);
                  row.weerhint = q.text(9);
                  if (newDay)
                      f.byAreaDay.insert(key, row);
                  if (newArea)
                      f.firstOfArea.insert(area, row);
              });
    return f;
}

AssistantIssue issueFrom(const sql::Statement& q)
{
    AssistantIssue issue;
    issue.id = q.text(1);
    if (const auto number = parseNumber(QStringView(issue.id));
        number && std::floor(*number) == *number && std::abs(*number) < 9.0e15)
        issue.idNumber = qint64(*number);
    issue.description = q.text(2);
    issue.canDismiss = q.text(3) == u"1"_s;
    return issue;
}

// The newest issue of every field of the farm: rows in id order, the last one wins.
QHash<QString, AssistantIssue> readIssues(MemoryDatabase& db, const QString& groep, const QString& plaas)
{
    QHash<QString, AssistantIssue> issues;
    db.select(u"select land, id, description, candismiss from tblAssistant where groepnaam = ? and plaasnaam = ? "
              u"order by id, rowid"_s,
              {groep, plaas}, [&issues](const sql::Statement& q) { issues.insert(q.text(0), issueFrom(q)); });
    return issues;
}

ListRow blockRowFrom(const sql::Statement& q, const QString& groep, const QString& plaas)
{
    SplitBlockData block;
    block.land = q.text(0);
    block.subland = q.text(1);
    block.pers = q.text(2);
    for (int k = 0; k < 7; ++k)
        block.aanbeveling[k] = q.text(3 + k);
    for (int k = 0; k < 6; ++k)
        block.rain[k] = q.text(10 + k);
    ListRow row;
    row.kind = RowKind::SplitBlock;
    row.height = 24;
    row.text = block.subland;
    row.groep = groep;
    row.plaas = plaas;
    row.selectable = true;
    row.data = std::move(block);
    return row;
}

const QString kBlockColumns = u"land, subland, pers, aanbeveling1, aanbeveling2, aanbeveling3, aanbeveling4, "
                              u"aanbeveling5, aanbeveling6, aanbeveling7, rain1, rain2, rain3, rain4, rain5, rain6"_s;

QHash<QString, std::vector<ListRow>> readBlocks(MemoryDatabase& db, const QString& groep, const QString& plaas)
{
    QHash<QString, std::vector<ListRow>> blocks;
    db.select(u"select "_s + kBlockColumns +
                  u" from tblAanbSplit where groepnaam = ? and plaasnaam = ? order by land, subland, rowid"_s,
              {groep, plaas},
              [&](const sql::Statement& q) { blocks[q.text(0)].push_back(blockRowFrom(q, groep, plaas)); });
    return blocks;
}

ListRow columnHeader(const AanbevelingsInputs& in, const sql::Statement& firstShown)
{
    ColumnHeaderData h;
    h.fieldName = translated(u"Field name"_s);
    h.unit = translated(u"Unit"_s);
    h.unitHint = translated(u"Click to switch between per hectare, or for the entire field"_s);
    for (int k = 0; k < 7; ++k)
        h.dayLabels[k] = in.dayLabels.value(k);
    for (int k = 0; k < 4; ++k)
        h.rainHeadings[k] = in.rainHeadings.value(k);
    h.days30 = translated(u"30d"_s);
    h.rainTotal = translated(u"Total"_s);
    h.weekly = {translated(u"Trans"_s), translated(u"Evap"_s), translated(u"Total"_s)};
    h.volume = translated(u"Water / wk (m³)"_s);
    h.vpdHint = u" Click for info about VPD"_s;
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
    h.areaKey = area;
    h.area = area.toUpper();
    h.summaryHint = translated(u"Compared to last week"_s);
    if (auto it = forecasts.firstOfArea.constFind(area); it != forecasts.firstOfArea.constEnd()) {
        h.summary = it->opsomming;
        h.summaryHint = it->weerhint;
    }
    for (int k = 0; k < 7; ++k) {
        if (auto it = forecasts.byAreaDay.constFind(Forecasts::key(area, dayLabels.value(k)));
            it != forecasts.byAreaDay.constEnd() && k < dayLabels.size())
            h.days[k] = it->day;
    }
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

namespace {

} // namespace

int ListGeometry::rowContentRight() const
{
    return afterDaysX() + kSensorWidth + 4 * kRainWidth + 2 * kWideRainWidth + (weekly ? 3 * kWeeklyWidth : 0) +
           (volume ? kVolumeWidth : 0);
}

int dayColumnWidth(int panelWidth, bool weekly, bool volume)
{
    double w = roundHalfEven((panelWidth - (weekly ? 719.0 : 599.0)) / 7.0);
    if (volume)
        w = roundHalfEven(w - 40.0 / 7.0);
    return std::max(kMinDayWidth, int(w));
}

quint32 deficitColour(const QString& deficit, const QString& irrigation, const QString& colourColumn)
{
    quint32 colour = kGreen;
    const auto tekort = decimal(deficit);
    const auto besproei = decimal(irrigation);
    if (tekort && besproei) {
        if (*besproei < *tekort)
            colour = kRed;
        else
            colour = *tekort >= 0 ? kGreen : kBlue;
    }
    if (const auto stored = parseArgb(QStringView(colourColumn)))
        colour = *stored;
    return colour;
}

int FieldData::marker() const
{
    bool ok = false;
    const int value = authvar.trimmed().toInt(&ok);
    return ok && value >= 0 && value <= 5 ? value : 0;
}

std::optional<AssistantIssue> newestAssistantIssue(MemoryDatabase& db, const QString& groep, const QString& plaas,
                                                   const QString& land)
{
    std::optional<AssistantIssue> newest;
    db.select(u"select land, id, description, candismiss from tblAssistant where groepnaam = ? and plaasnaam = ? "
              u"and land = ? order by id, rowid"_s,
              {groep, plaas, land}, [&newest](const sql::Statement& q) { newest = issueFrom(q); });
    return newest;
}

std::vector<ListRow> splitBlockRows(MemoryDatabase& db, const QString& groep, const QString& plaas, const QString& land)
{
    std::vector<ListRow> rows;
    db.select(u"select "_s + kBlockColumns +
                  u" from tblAanbSplit where groepnaam = ? and plaasnaam = ? and land = ? order by subland, rowid"_s,
              {groep, plaas, land}, [&](const sql::Statement& q) { rows.push_back(blockRowFrom(q, groep, plaas)); });
    return rows;
}

AanbevelingsBuild buildAanbevelingsRows(MemoryDatabase& db, const AanbevelingsInputs& in)
{
    AanbevelingsBuild out;
    const QString& G = in.groep;
    const QString& P = in.plaas;
    const bool all = in.interactive;

    out.geometry.panelWidth = in.panelWidth;
    out.geometry.volume = anyRow(db, u"volumewater <> ?"_s, G, P, QString(), all);
    out.geometry.weekly = anyRow(db, u"showtransp > ?"_s, G, P, qint64(0), all);
    out.geometry.dayWidth = dayColumnWidth(in.panelWidth, out.geometry.weekly, out.geometry.volume);

    // Everything the rows need besides their own record is read once per farm, not per field.
    const Forecasts forecasts = readForecasts(db, G, P, all);
    QHash<QString, QHash<QString, AssistantIssue>> issuesOfFarm;
    QHash<QString, QHash<QString, std::vector<ListRow>>> blocksOfFarm;
    const auto farmKey = [](const QString& groep, const QString& plaas) -> QString {
        return groep + QChar(0x1f) + plaas;
    };
    const auto issuesOf = [&](const QString& groep, const QString& plaas) -> QHash<QString, AssistantIssue>& {
        const QString key = farmKey(groep, plaas);
        auto it = issuesOfFarm.find(key);
        if (it != issuesOfFarm.end())
            return *it;
        QHash<QString, AssistantIssue> issues =
            in.mayEditData ? readIssues(db, groep, plaas) : QHash<QString, AssistantIssue>();
        for (AssistantIssue& issue : issues)
            // A search's issues carry no candismiss: Dismiss is offered on each of them.
            issue.canDismiss = in.mayDismissIssues && (all || issue.canDismiss);
        return *issuesOfFarm.insert(key, std::move(issues));
    };
    const auto blocksOf = [&](const QString& groep, const QString& plaas) -> QHash<QString, std::vector<ListRow>>& {
        const QString key = farmKey(groep, plaas);
        auto it = blocksOfFarm.find(key);
        if (it == blocksOfFarm.end())
            it = blocksOfFarm.insert(key, readBlocks(db, groep, plaas));
        return *it;
    };

    // A field row is large: the list is sized for the farm's fields and its headers at once, not grown by moving
    // every row built so far.
    db.select(u"select count(*) from tblAanbevelings where "_s + kFarmScope, {qint64(all), G, P},
              [&out](const sql::Statement& q) { out.rows.reserve(size_t(q.integer(0)) * 5 / 4 + 8); });

    const QString captureHint = translated(u"Click to capture irrigation, rainfall or a note"_s);
    const QString quickViewHint = translated(u"Quick view"_s);
    const QString probeSearchHint = translated(u" (Double-click to search last readings)"_s);
    const QString detailHint = u" "_s + translated(u"Click to view more detail"_s);

    QString previousArea;
    QString previousGroup;
    bool columnHeaderAdded = false;
    bool areaHeadersAllowed = true;
    const FieldColumns& columns = fieldColumns();
    const auto addRow = [&](const sql::Statement& q) {
        ++out.farmRows;
        const QString groep = all ? q.text(columns.count()) : G;
        const QString plaas = all ? q.text(columns.count() + 1) : P;

        if (!all && in.birdsEyeFilter && !flaggedForReview(q.text(columns.comment()))) {
            ++out.filtered;
            return;
        }
        FieldData field = columns.fieldFrom(q);
        if (field.gebied != previousArea && areaHeadersAllowed) {
            previousArea = field.gebied;
            out.rows.push_back(areaHeader(field.gebied, in.dayLabels, forecasts));
            out.lastArea = field.gebied;
            out.anyAreaHeader = true;
            areaHeadersAllowed = !(all && in.onlyFirstForecast);
        }
        if (!columnHeaderAdded) {
            out.rows.push_back(columnHeader(in, q));
            columnHeaderAdded = true;
        }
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
        const QString land = field.land;
        row.data = std::move(field);
        out.rows.push_back(std::move(row));

        if (in.splitView) {
            auto& blocks = blocksOf(groep, plaas);
            if (auto it = blocks.find(land); it != blocks.end()) {
                for (auto& block : *it)
                    out.rows.push_back(std::move(block));
                blocks.erase(it);
            }
        }
    };
    if (all)
        db.select(columns.selectAll(), {}, addRow);
    else
        db.select(columns.select(), {G, P}, addRow);

    if (out.filtered > 0) {
        const QString n = QString::number(out.filtered);
        const QString text = out.filtered == out.farmRows ? u"🦅 Birds Eye View filtered all "_s + n +
                                                                u" fields, remove the tick to view your fields"_s
                                                          : u"🦅 Birds Eye View filtered "_s + n + u" fields"_s;
        out.rows.push_back(messageRow(translated(text), 40, 15));
    } else if (out.farmRows == 0) {
        out.rows.clear();
        out.noFields = true;
        out.rows.push_back(
            messageRow(translated(u"No active fields currently set up on "_s) + (G + u" - "_s + P).toUpper(), 40, 15));
    }
    return out;
}

} // namespace ovira
