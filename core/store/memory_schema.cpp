/*
 * Describes the tables of the in-memory database as data and turns each description into SQL text;
 * no statement is run here. A set of small helpers assembles column lists, buildSchema joins them
 * into table definitions, and memorySchema builds that list on first use and hands out the same
 * one from then on. Lookups and the create and index statements read from it, so a column added to
 * a list reaches both the CREATE TABLE text and the name checks. The drop list is written out
 * separately and has to be kept in step by hand.
 */
#include "core/store/memory_schema.h"

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

using Columns = std::vector<ColumnDef>;

// Appends at the end, so the order of calls is the column order of the table. SQLite compares
// column names without regard to letter case and refuses a table that has one twice, so a new name
// must differ from the others by more than case.
void add(Columns& columns, const QString& name, const char* type)
{
    columns.push_back({name, QString::fromLatin1(type)});
}

// "prefix1suffix" .. "prefixNsuffix"
void addNumbered(Columns& columns, const QString& prefix, int from, int to, const QString& suffix, const char* type)
{
    // Both ends are included, and a `from` above `to` adds nothing. Prefix "rain1_", 1 to 7 and
    // suffix "_value" give rain1_1_value to rain1_7_value; an empty suffix leaves the bare prefix
    // and number.
    for (int n = from; n <= to; ++n)
        add(columns, prefix + QString::number(n) + suffix, type);
}

Columns textColumns(std::initializer_list<const char*> names)
{
    Columns columns;
    for (const char* name : names)
        add(columns, QString::fromLatin1(name), "TEXT");
    return columns;
}

// Lists are split wherever the type changes or a numbered run begins, which keeps the declared
// order. Numbers put into a TEXT column are stored as text, so they compare and sort as text
// there: "10" comes before "9".
Columns recommendationColumns()
{
    Columns c = textColumns({"groepnaam", "plaasnaam"});
    add(c, u"orde"_s, "REAL");
    for (const char* name :
         {"land", "landgroep", "tekortbo", "tekortonder", "laasgemeet", "eenheid", "gebruikweek", "verdampweek",
          "totaalweek", "probe1", "probe2", "sked", "maks", "volumewater", "gebied", "gewas"})
        add(c, QString::fromLatin1(name), "TEXT");
    addNumbered(c, u"rain"_s, 1, 6, u"_label"_s, "TEXT");
    addNumbered(c, u"rain1_"_s, 1, 7, u"_value"_s, "TEXT");
    addNumbered(c, u"rain2_"_s, 1, 7, u"_value"_s, "TEXT");
    for (const char* name : {"aantalsensors", "eerstesensor", "tweedesensor", "eerstesensorUnit", "tweedesensorUnit"})
        add(c, QString::fromLatin1(name), "TEXT");
    // Only 1 to 5 come from this run; aanbeveling6 and aanbeveling7 are named by hand further
    // down, so widening the range here would declare them twice and the CREATE TABLE would fail.
    addNumbered(c, u"aanbeveling"_s, 1, 5, {}, "TEXT");
    addNumbered(c, u"aanb"_s, 1, 7, u"_LCR"_s, "TEXT");
    for (const char* name : {"tekgemonder", "besproeibo", "besproeionder", "tekgembo", "aanbeveling6", "aanbeveling7"})
        add(c, QString::fromLatin1(name), "TEXT");
    addNumbered(c, u"aanb"_s, 1, 7, u"comment"_s, "TEXT");
    for (const char* name : {"oesdag", "kleurbo", "kleuronder", "kleurDesc", "kleurland", "foutief", "foutiefbattery",
                             "foutiefbattery2", "foto", "fotots", "fotokleur"})
        add(c, QString::fromLatin1(name), "TEXT");
    add(c, u"split"_s, "INTEGER");
    add(c, u"lastseen"_s, "TEXT");
    addNumbered(c, u"wind"_s, 1, 7, {}, "TEXT");
    add(c, u"plantoes"_s, "TEXT");
    for (const char* name : {"plantoespers", "showtransp", "authvar", "comment"})
        add(c, QString::fromLatin1(name), "INTEGER");
    // Four columns for each measure and day, the empty suffix giving the plain one: thi1,
    // thi1_colorb, thi1_colort, thi1_level, then thi2 and so on. Two measures over seven days make
    // 56 columns.
    for (const QString& measure : {u"thi"_s, u"vpd"_s}) {
        for (int day = 1; day <= 7; ++day) {
            const QString stem = measure + QString::number(day);
            for (const char* suffix : {"", "_colorb", "_colort", "_level"})
                add(c, stem + QLatin1String(suffix), "TEXT");
        }
    }
    return c;
}

// Takes the columns by value, so a key list shared by several tables stays as it was while each
// table gets its own REAL columns after the keys.
Columns withReal(Columns columns, const QStringList& realNames)
{
    for (const auto& name : realNames)
        add(columns, name, "REAL");
    return columns;
}

QStringList numbered(const QString& prefix, int from, int to)
{
    QStringList names;
    for (int n = from; n <= to; ++n)
        names << prefix + QString::number(n);
    return names;
}

// The entries are filled by position: name, columns, index name, index columns, readings flag. A
// table that leaves out the last one is not a graph reading, and an empty index name means no
// index.
std::vector<TableDef> buildSchema()
{
    std::vector<TableDef> tables;
    tables.push_back({u"tblAanbevelings"_s, recommendationColumns(), {}, {}});
    tables.push_back({u"Sensors"_s, textColumns({"eenheid", "calibrate", "targetflow", "accesscontrol"}), {}, {}});
    {
        Columns c = textColumns({"groepnaam", "plaasnaam"});
        add(c, u"orde"_s, "REAL");
        for (const char* name : {"land", "subland", "pers"})
            add(c, QString::fromLatin1(name), "TEXT");
        addNumbered(c, u"aanbeveling"_s, 1, 7, {}, "TEXT");
        addNumbered(c, u"rain"_s, 1, 6, {}, "TEXT");
        tables.push_back({u"tblAanbSplit"_s, c, {}, {}});
    }
    tables.push_back({u"tblSettings"_s, textColumns({"SettingName", "SettingValue"}), {}, {}});
    {
        Columns c = textColumns({"Groepnaam", "Plaasnaam"});
        // SQLite has no DATETIME type and gives such a column NUMERIC affinity: text that reads
        // wholly as a number is stored as one, other text stays as it is.
        add(c, u"LastCalc"_s, "DATETIME");
        tables.push_back({u"tblPlase"_s, c, {}, {}});
    }
    const Columns readingKeys = textColumns({"Groepnaam", "Plaasnaam", "Land", "probeno", "DatumTyd"});
    // Five text keys and 18 REAL columns, D1 to D6, P1 to P6 and T1 to T6. The index has the time
    // last, so equality on the four keys before it can be followed by a time range. DatumTyd is
    // TEXT, so such a range goes by text order.
    tables.push_back({u"tblProbeLesingsDiepte"_s,
                      withReal(readingKeys, numbered(u"D"_s, 1, 6) + numbered(u"P"_s, 1, 6) + numbered(u"T"_s, 1, 6)),
                      u"index_name"_s,
                      {u"Groepnaam"_s, u"Plaasnaam"_s, u"Land"_s, u"probeno"_s, u"DatumTyd"_s},
                      true});
    // A graph reading without an index, so code that indexes the readings tables gets an empty
    // statement for this one.
    tables.push_back({u"tblECDieptes"_s, withReal(readingKeys, numbered(u"D"_s, 1, 6)), {}, {}, true});
    {
        Columns c;
        // A whole number stored in a REAL column comes back as floating point: 12 read as text is
        // "12.0".
        add(c, u"id"_s, "REAL");
        for (const char* name : {"groepnaam", "plaasnaam", "land", "probeno", "datumtyd", "faultcode", "solution",
                                 "description", "candismiss"})
            add(c, QString::fromLatin1(name), "TEXT");
        tables.push_back({u"tblAssistant"_s, c, {}, {}});
    }
    // The same keys without probeno, shared by the three tables indexed on field and time. Index
    // names must be unique within a schema, hence a different one for each table.
    const Columns fieldTimeKeys = textColumns({"Groepnaam", "Plaasnaam", "Land", "DatumTyd"});
    const QStringList fieldTimeIndex{u"Groepnaam"_s, u"Plaasnaam"_s, u"Land"_s, u"DatumTyd"_s};
    tables.push_back({u"tblETo"_s, withReal(fieldTimeKeys, {u"LTEto"_s, u"ActualETo"_s, u"FCETo"_s}), u"index_eto"_s,
                      fieldTimeIndex, true});
    tables.push_back({u"tblURL"_s, textColumns({"OriginalURL", "ActualURL"}), {}, {}});
    tables.push_back({u"tblPhotos"_s,
                      textColumns({"Groepnaam", "Plaasnaam", "Land", "ts", "user", "coordinates", "comment", "file",
                                   "distance", "kleurbo", "kleuronder", "ybo", "yonder"}),
                      {},
                      {}});
    tables.push_back({u"tblDNP"_s, textColumns({"Groepnaam", "Plaasnaam", "Land", "ts", "dnp"}), {}, {}});
    tables.push_back({u"tblComments"_s,
                      textColumns({"Groepnaam", "Plaasnaam", "Land", "ts", "user", "comment", "tipe", "filename"}),
                      {},
                      {}});
    tables.push_back({u"tblgeoimages"_s, textColumns({"Groepnaam", "Plaasnaam", "Land", "ts", "url"}), {}, {}});
    tables.push_back({u"tblProbeLesingsBoGrond"_s,
                      withReal(fieldTimeKeys, {u"Reen"_s, u"Flow"_s, u"TekortBo"_s, u"TekortOnder"_s, u"TekortBoSim"_s,
                                               u"TekortOnderSim"_s, u"PlekVirReen"_s, u"stress"_s, u"verwelp"_s,
                                               u"PlekVirReenOnder"_s, u"stressonder"_s, u"verwelponder"_s, u"BesprBo"_s,
                                               u"BesprOnder"_s, u"GebUur"_s, u"roots"_s}),
                      u"index_bogrond"_s, fieldTimeIndex, true});
    tables.push_back(
        {u"tblGewasfaktore"_s,
         withReal(fieldTimeKeys, {u"Gewasfaktor"_s, u"GebruikDag"_s, u"GebruikDagStress"_s, u"GebruikDagReen"_s}),
         u"index_gf"_s, fieldTimeIndex, true});
    tables.push_back({u"tblGewasstadia"_s,
                      withReal(textColumns({"Groepnaam", "Plaasnaam", "Land", "DNP"}),
                               {u"BesprBo"_s, u"BesprOnder"_s, u"Gewasfaktor"_s, u"VeiligeKPA"_s, u"Plekvirreen"_s,
                                u"Blareaktief"_s, u"Deklaag"_s, u"Skadunet"_s, u"Onkruid"_s}),
                      {},
                      {}});
    tables.push_back({u"tblProbeOpstelling"_s,
                      withReal(textColumns({"Groepnaam", "Plaasnaam", "probeno"}),
                               {u"diepteno"_s, u"dieptemm"_s, u"dikte"_s, u"vwk"_s, u"mmkoef"_s, u"mmkoef2"_s,
                                u"mmkonst"_s, u"tkoef"_s, u"tkonst"_s, u"droog"_s, u"dt"_s, u"vdt"_s,
                                u"ignoresensorerrors"_s, u"gebruiksensor"_s}),
                      {},
                      {}});
    tables.push_back({u"tblWeervoorspelling"_s,
                      textColumns({"Groepnaam", "Plaasnaam", "gebied", "dag", "bron", "sid", "tempmin", "tempmaks",
                                   "weerbeskryf", "windbeskryf", "opsomming", "weerhint"}),
                      {},
                      {}});
    tables.push_back({u"tblVWKChanges"_s, textColumns({"groepnaam", "plaasnaam", "land", "diepte", "ts"}), {}, {}});
    {
        Columns c = textColumns({"groepnaam", "plaasnaam", "tipe", "kleur"});
        add(c, u"authvar"_s, "INTEGER");
        for (const char* name : {"server", "fieldcount", "authvarcomment", "servicearea"})
            add(c, QString::fromLatin1(name), "TEXT");
        tables.push_back({u"tblClients"_s, c, {}, {}});
    }
    return tables;
}

} // namespace

// Letter case is ignored as SQLite does for column names. A name cannot be bound as a value, so a
// check like this has to come before it is put into statement text.
bool TableDef::hasColumn(const QString& column) const
{
    for (const auto& c : columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

namespace {

// "readings" and "tblETo" give readings.tblETo; an empty schema leaves the bare name for SQLite to
// resolve.
QString inSchema(const QString& schema, const QString& name)
{
    return schema.isEmpty() ? name : schema + u'.' + name;
}

} // namespace

QString TableDef::createStatement(const QString& schema) const
{
    QStringList parts;
    for (const auto& c : columns)
        parts << c.name + u' ' + c.type;
    // Names go in unquoted, so every table and column name in the schema must be a plain
    // identifier that SQLite does not reserve.
    return u"CREATE TABLE IF NOT EXISTS "_s + inSchema(schema, name) + u" ( "_s + parts.join(u", "_s) + u" )"_s;
}

// Empty for a table without an index, which the caller has to skip. There is no IF NOT EXISTS
// here, unlike for tables, so running it twice in one schema fails the second time.
QString TableDef::indexStatement(const QString& schema) const
{
    if (indexName.isEmpty())
        return {};
    // The index goes where its table is; only the index's own name says so.
    return u"CREATE INDEX "_s + inSchema(schema, indexName) + u" ON "_s + name + u'(' + indexColumns.join(u", "_s) +
           u')';
}

const std::vector<TableDef>& memorySchema()
{
    // Built once, even when several threads call first at the same moment, and constant
    // afterwards, so references and pointers into it stay good while the program runs.
    static const std::vector<TableDef> schema = buildSchema();
    return schema;
}

// Null for a name the schema does not have, so check before use. The pointer is into the shared
// list and is not to be deleted.
const TableDef* findMemoryTable(const QString& name)
{
    for (const auto& table : memorySchema()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

// tblSettings and tblClients are not listed. The spelling "tblaanbevelings" still means
// tblAanbevelings, since SQLite ignores case in table names.
const QStringList& memoryTablesToDrop()
{
    static const QStringList tables{u"tblaanbevelings"_s,
                                    u"tblAanbSplit"_s,
                                    u"tblProbeLesingsDiepte"_s,
                                    u"tblProbeLesingsBoGrond"_s,
                                    u"tblETo"_s,
                                    u"tblURL"_s,
                                    u"Sensors"_s,
                                    u"tblGewasfaktore"_s,
                                    u"tblPlase"_s,
                                    u"tblGewasstadia"_s,
                                    u"tblProbeOpstelling"_s,
                                    u"tblWeervoorspelling"_s,
                                    u"tblPhotos"_s,
                                    u"tblDNP"_s,
                                    u"tblComments"_s,
                                    u"tblVWKChanges"_s,
                                    u"tblgeoimages"_s,
                                    u"tblECDieptes"_s,
                                    u"tblAssistant"_s};
    return tables;
}

} // namespace ovira
