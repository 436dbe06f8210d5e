#include "core/graphs/graph_tables.h"

#include "core/store/load_transaction.h"
#include "core/store/memory_db.h"
#include "core/store/memory_schema.h"

#include <memory>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

using Key = GrafiekeRecord::Key;

struct ColumnKey {
    QString column;
    Key key;
};

const std::vector<ColumnKey>& soilKeys()
{
    static const std::vector<ColumnKey> keys{{u"TekortBo"_s, Key::TB},
                                             {u"TekortOnder"_s, Key::TO},
                                             {u"PlekVirReen"_s, Key::PVR},
                                             {u"BesprBo"_s, Key::BB},
                                             {u"BesprOnder"_s, Key::BO},
                                             {u"TekortBoSim"_s, Key::TBSim},
                                             {u"Reen"_s, Key::Reen},
                                             {u"Flow"_s, Key::Flow},
                                             {u"TekortOnderSim"_s, Key::TOSim},
                                             {u"stress"_s, Key::stress},
                                             {u"verwelp"_s, Key::verwelp},
                                             {u"PlekVirReenOnder"_s, Key::pvronder},
                                             {u"stressonder"_s, Key::stressonder},
                                             {u"verwelponder"_s, Key::verwelponder},
                                             {u"GebUur"_s, Key::GebUur},
                                             {u"roots"_s, Key::roots}};
    return keys;
}

const std::vector<ColumnKey>& cropKeys()
{
    static const std::vector<ColumnKey> keys{{u"Gewasfaktor"_s, Key::GF},
                                             {u"GebruikDag"_s, Key::U},
                                             {u"GebruikDagStress"_s, Key::US},
                                             {u"GebruikDagReen"_s, Key::UR}};
    return keys;
}

// One load's statements in one transaction, every row under the field the load was asked for.
class Writer : public LoadTransaction {
public:
    Writer(MemoryDatabase& db, const LoadToken& load)
        : LoadTransaction(db), m_groep(load.groepnaam.toUtf8()), m_plaas(load.plaasnaam.toUtf8()),
          m_land(load.land.toUtf8())
    {
    }

    // "insert into table (Groepnaam, Plaasnaam, Land, columns...)"; names must be in the schema.
    sql::Statement* insert(const QString& table, const QStringList& columns)
    {
        return preparedInsert(table, QStringList{u"Groepnaam"_s, u"Plaasnaam"_s, u"Land"_s} + columns);
    }

    // Binds the field of the load to 1..3 and `fourth` (the stamp, or the probe) to 4; the caller binds the rest.
    void bindKeys(sql::Statement& statement, std::string_view fourth)
    {
        bindField(statement);
        statement.bind(4, fourth);
    }

    // The field of the load alone, for a statement stepped with stepKeepingValues: bound once for all its rows.
    void bindField(sql::Statement& statement)
    {
        statement.bind(1, view(m_groep)).bind(2, view(m_plaas)).bind(3, view(m_land));
    }

private:
    static std::string_view view(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }

    QByteArray m_groep, m_plaas, m_land;
};

void writeRecords(Writer& w, const GrafiekeReply& reply, const QString& table, const std::vector<ColumnKey>& keys,
                  bool (GrafiekeRecord::*makesRow)() const)
{
    QStringList columns{u"DatumTyd"_s};
    for (const ColumnKey& k : keys)
        columns << k.column;
    sql::Statement* insert = w.insert(table, columns);
    if (!insert)
        return;
    // A season is tens of thousands of rows: the field is bound once, the stamp read where it lies in the reply
    // (which outlives the write), and each row binds only what changes.
    w.bindField(*insert);
    for (const GrafiekeRecord& record : reply.records) {
        if (!(record.*makesRow)())
            continue;
        insert->bindKept(4, record.ts.text);
        int index = 5;
        for (const ColumnKey& k : keys)
            insert->bind(index++, record.values[k.key]);
        w.stepKeepingValues(*insert, table);
        if (!w.ok())
            return;
    }
    insert->reset(); // nothing left bound to the reply's text
}

void writeDepths(Writer& w, const QString& table, const QString& probe, const std::vector<DepthReading>& rows,
                 int valueCount)
{
    sql::Statement* insert = w.insert(table, depthColumns(valueCount > 6));
    if (!insert)
        return;
    const QByteArray probeno = probe.trimmed().toUtf8();
    w.bindKeys(*insert, std::string_view(probeno.constData(), size_t(probeno.size())));
    for (const DepthReading& row : rows) {
        insert->bindKept(5, row.ts.text);
        for (int i = 0; i < valueCount; ++i)
            insert->bind(6 + i, row.values[size_t(i)]);
        w.stepKeepingValues(*insert, table);
        if (!w.ok())
            return;
    }
    insert->reset(); // nothing left bound to the reply's text
}

void writeTexts(Writer& w, const QString& table, const QString& stampColumn, const QString& textColumn,
                const std::vector<StampedText>& rows)
{
    sql::Statement* insert = w.insert(table, {stampColumn, textColumn});
    if (!insert)
        return;
    for (const StampedText& row : rows) {
        w.bindKeys(*insert, row.ts.text);
        insert->bind(5, row.text);
        w.step(*insert, table);
    }
}

} // namespace

const QStringList& soilColumns()
{
    static const QStringList columns = [] {
        QStringList c{u"DatumTyd"_s};
        for (const ColumnKey& k : soilKeys())
            c << k.column;
        return c;
    }();
    return columns;
}

const QStringList& cropFactorColumns()
{
    static const QStringList columns = [] {
        QStringList c{u"DatumTyd"_s};
        for (const ColumnKey& k : cropKeys())
            c << k.column;
        return c;
    }();
    return columns;
}

const QStringList& depthColumns(bool withPercentAndTemperature)
{
    static const QStringList all = [] {
        QStringList c{u"probeno"_s, u"DatumTyd"_s};
        for (const char* prefix : {"D", "P", "T"})
            for (int i = 1; i <= 6; ++i)
                c << QString::fromLatin1(prefix) + QString::number(i);
        return c;
    }();
    static const QStringList depthsOnly = all.mid(0, 8);
    return withPercentAndTemperature ? all : depthsOnly;
}

namespace {

bool hasField(const LoadToken& load)
{
    // Rows need the field they belong to; a load without one only empties the tables.
    return !load.groepnaam.isEmpty() && !load.plaasnaam.isEmpty() && !load.land.isEmpty();
}

// The photos, crop stages, field-capacity changes, comments and geo-images of a complete reply, in place of the
// tables' rows.
void writeMarks(Writer& w, const LoadToken& load, const GrafiekeReply& reply)
{
    const bool field = hasField(load);
    w.run(u"delete from tblPhotos"_s);
    if (field) {
        if (auto insert =
                w.insert(u"tblPhotos"_s, {u"ts"_s, u"distance"_s, u"file"_s, u"user"_s, u"coordinates"_s, u"comment"_s,
                                          u"kleurbo"_s, u"kleuronder"_s, u"ybo"_s, u"yonder"_s})) {
            for (const PhotoRow& p : reply.photos) {
                w.bindKeys(*insert, p.ts.text);
                insert->bind(5, p.distance).bind(6, p.file).bind(7, p.user).bind(8, p.coordinates).bind(9, p.comment);
                insert->bind(10, p.kleurbo).bind(11, p.kleuronder).bind(12, p.ybo).bind(13, p.yonder);
                w.step(*insert, u"tblPhotos"_s);
            }
        }
    }
    w.run(u"delete from tblDNP"_s);
    if (field)
        writeTexts(w, u"tblDNP"_s, u"ts"_s, u"dnp"_s, reply.cropStages);
    w.run(u"delete from tblVWKChanges"_s);
    if (field)
        writeTexts(w, u"tblVWKChanges"_s, u"ts"_s, u"diepte"_s, reply.fcChanges);
    if (reply.comments) {
        w.run(u"delete from tblComments"_s);
        if (field) {
            if (auto insert =
                    w.insert(u"tblComments"_s, {u"ts"_s, u"user"_s, u"comment"_s, u"tipe"_s, u"filename"_s})) {
                for (const CommentRow& c : *reply.comments) {
                    w.bindKeys(*insert, c.ts.text);
                    insert->bind(5, c.user).bind(6, c.comment).bind(7, c.tipe).bind(8, c.filename);
                    w.step(*insert, u"tblComments"_s);
                }
            }
        }
    }
    w.run(u"delete from tblgeoimages"_s);
    if (field)
        writeTexts(w, u"tblgeoimages"_s, u"ts"_s, u"url"_s, reply.geoImages);
}

} // namespace

GraphReadings writeGraphReadings(const LoadToken& load, const GrafiekeReply& reply)
{
    GraphReadings out;
    MemoryDatabase db([&out](const QString& reason) { out.faults << reason; });
    if (!db.connectReadingsOnly()) {
        out.faults << u"failed: open"_s;
        return out;
    }
    {
        Writer w(db, load);
        if (hasField(load)) {
            writeRecords(w, reply, u"tblProbeLesingsBoGrond"_s, soilKeys(), &GrafiekeRecord::makesSoilRow);
            writeRecords(w, reply, u"tblGewasfaktore"_s, cropKeys(), &GrafiekeRecord::makesCropRow);
            // What a reply that broke off gave up to there stays, as the service's users know it.
            if (reply.isComplete() && !reply.currentProbe.isEmpty()) {
                writeDepths(w, u"tblProbeLesingsDiepte"_s, reply.currentProbe, reply.firstProbeRows, 18);
                writeDepths(w, u"tblECDieptes"_s, reply.currentProbe, reply.ecRows, 6);
            }
            if (reply.isComplete() && !reply.secondProbe.isEmpty())
                writeDepths(w, u"tblProbeLesingsDiepte"_s, reply.secondProbe, reply.secondProbeRows, 6);
            if (reply.isComplete()) {
                if (auto insert = w.insert(u"tblETo"_s, {u"DatumTyd"_s, u"LTEto"_s, u"ActualETo"_s, u"FCETo"_s})) {
                    for (const EtoRow& e : reply.eto) {
                        w.bindKeys(*insert, e.ts.text);
                        insert->bind(5, e.lt).bind(6, e.actual).bind(7, e.forecast);
                        w.step(*insert, u"tblETo"_s);
                    }
                }
            }
        }
        // Indexed once the rows are in: one sort rather than a search per row.
        if (!w.ok() || !db.indexReadings() || !w.commit())
            return out;
    }
    out.image = db.readingsImage();
    return out;
}

bool LoadGrafiekData(MemoryDatabase& db, const LoadToken& load, const GrafiekeReply& reply, GraphReadings readings)
{
    for (const QString& fault : std::as_const(readings.faults))
        db.reportFault(fault);
    // Readings that could not be written change nothing: the tables keep the last load whole.
    if (readings.image.isEmpty())
        return false;
    if (reply.isComplete()) {
        Writer w(db, load);
        writeMarks(w, load, reply);
        if (!w.commit())
            return false;
    }
    return db.replaceReadings(std::move(readings.image)) && reply.isComplete();
}

bool LoadGrafiekData(MemoryDatabase& db, const LoadToken& load, const GrafiekeReply& reply)
{
    return LoadGrafiekData(db, load, reply, writeGraphReadings(load, reply));
}

} // namespace ovira
