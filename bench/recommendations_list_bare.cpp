#include "bench/bare_reads.h"

#include <rapidjson/document.h>
#include <sqlite3.h>

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace ovira::bench {

using namespace Qt::StringLiterals;

namespace {

// The field members the bare program writes, lower-cased, with their columns of tblAanbevelings.
std::vector<std::pair<std::string, QString>> bareFieldKeys()
{
    std::vector<std::pair<std::string, QString>> keys;
    const auto add = [&keys](std::string key, const QString& column) { keys.emplace_back(std::move(key), column); };
    for (const char* same :
         {"landgroep", "orde", "eenheid", "sked", "maks", "volumewater", "gebied", "gewas", "authvar", "comment",
          "kleurbo", "kleuronder", "kleurland", "foto", "fotots", "fotokleur", "foutief", "foutiefbattery",
          "foutiefbattery2", "split", "plantoes", "plantoespers", "showtransp", "aantalsensors", "eerstesensor",
          "tweedesensor"})
        add(same, QString::fromLatin1(same));
    for (const auto& [key, column] :
         std::initializer_list<std::pair<const char*, const char*>>{
             {"oes", "oesdag"}, {"last_reading", "laasgemeet"}, {"tekbo", "tekortbo"}, {"tekonder", "tekortonder"},
             {"vw", "verdampweek"}, {"gw", "gebruikweek"}, {"tw", "totaalweek"}, {"p1", "probe1"}, {"p2", "probe2"},
             {"tmbo", "tekgembo"}, {"tmon", "tekgemonder"}, {"bb", "besproeibo"}, {"bo", "besproeionder"},
             {"kleurhint", "kleurDesc"}, {"lastseenconsultant", "lastseen"}})
        add(key, QString::fromLatin1(column));
    for (int n = 1; n <= 7; ++n) {
        const std::string d = std::to_string(n);
        const QString q = QString::number(n);
        add("aanb " + d, u"aanbeveling"_s + q);
        add("aanb " + d + " comment", u"aanb"_s + q + u"comment"_s);
        add("wind" + d, u"wind"_s + q);
        add("saanblcr" + d, u"aanb"_s + q + u"_LCR"_s);
        for (const char* m : {"thi", "vpd"}) {
            const std::string s(m);
            const QString c = QString::fromLatin1(m) + q;
            add(s + " " + d, c);
            add(s + "_colorbackground " + d, c + u"_colorb"_s);
            add(s + "_colortext " + d, c + u"_colort"_s);
            add(s + "_level " + d, c + u"_level"_s);
        }
    }
    return keys;
}

std::string insertSql(const QString& table, const QStringList& columns)
{
    QStringList marks;
    marks.fill(u"?"_s, columns.size());
    const QString text =
        u"insert into "_s + table + u" ("_s + columns.join(u", "_s) + u") values ("_s + marks.join(u", "_s) + u')';
    return text.toStdString();
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    return out;
}

std::string_view viewOf(const rapidjson::Value& v)
{
    return v.IsString() ? std::string_view(v.GetString(), v.GetStringLength()) : std::string_view();
}

QString qtext(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

qint64 sqlite3LastRow(sql::Database& db)
{
    return sqlite3_last_insert_rowid(db.handle());
}

} // namespace

BareRecommendationsStore::BareRecommendationsStore()
{
    m_db.connect();
    m_keys = bareFieldKeys();
    QStringList columns{u"groepnaam"_s, u"plaasnaam"_s, u"land"_s};
    for (int i = 0; i < int(m_keys.size()); ++i) {
        m_index.emplace(m_keys[size_t(i)].first, i);
        columns << m_keys[size_t(i)].second;
    }
    m_insertField = insertSql(u"tblAanbevelings"_s, columns);
}

BareRows BareRecommendationsStore::write(const QByteArray& reply, const QByteArray& rain, const QString& groep,
                                         const QString& plaas)
{
    sql::Database& db = m_db.database();
    const QByteArray g = groep.toUtf8();
    const QByteArray p = plaas.toUtf8();
    rapidjson::Document doc;
    doc.Parse(reply.constData(), size_t(reply.size()));
    struct Shown {
        std::string_view landgroep, gebied;
        double orde;
        std::vector<QString> texts;
    };
    std::vector<Shown> shown;
    std::unordered_map<std::string, qint64> fieldRow, blockRow;
    {
        sql::Transaction transaction(db);
        sql::Statement del(db, "delete from tblAanbevelings where groepnaam = ? and plaasnaam = ?");
        del.bind(1, groep).bind(2, plaas).exec();
        db.execute("delete from tblAanbSplit");
        db.execute("delete from tblAssistant");
        db.execute("delete from tblWeervoorspelling");
        sql::Statement field(db, m_insertField);
        sql::Statement block(db, insertSql(u"tblAanbSplit"_s, QStringList{u"groepnaam"_s, u"plaasnaam"_s,
                                                                           u"land"_s, u"subland"_s, u"pers"_s}));
        sql::Statement issue(db, insertSql(u"tblAssistant"_s, QStringList{u"groepnaam"_s, u"plaasnaam"_s,
                                                                           u"land"_s, u"id"_s, u"description"_s}));
        sql::Statement day(db, insertSql(u"tblWeervoorspelling"_s,
                                         QStringList{u"groepnaam"_s, u"plaasnaam"_s, u"gebied"_s, u"dag"_s,
                                                     u"tempmin"_s, u"tempmaks"_s, u"weerbeskryf"_s}));
        for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
            if (!it->value.IsObject())
                continue;
            const std::string_view land = viewOf(it->name);
            field.bind(1, std::string_view(g.constData(), size_t(g.size())))
                .bind(2, std::string_view(p.constData(), size_t(p.size())))
                .bind(3, land);
            Shown row{{}, {}, 0, {}};
            row.texts.assign(12, QString());
            row.texts[0] = qtext(land);
            for (auto m = it->value.MemberBegin(); m != it->value.MemberEnd(); ++m) {
                const std::string name = lower(viewOf(m->name));
                if (m->value.IsObject()) {
                    for (auto e = m->value.MemberBegin(); e != m->value.MemberEnd(); ++e) {
                        if (!e->value.IsObject())
                            break;
                        const auto text = [&](const char* key) {
                            const auto found = e->value.FindMember(key);
                            return found == e->value.MemberEnd() ? std::string_view() : viewOf(found->value);
                        };
                        if (name == "sublande") {
                            block.bind(1, std::string_view(g.constData())).bind(2, std::string_view(p.constData()));
                            block.bind(3, land).bind(4, viewOf(e->name)).bind(5, text("pers")).exec();
                            block.reset();
                            blockRow.emplace(std::string(viewOf(e->name)), sqlite3LastRow(db));
                        } else if (name == "assistant") {
                            issue.bind(1, std::string_view(g.constData())).bind(2, std::string_view(p.constData()));
                            issue.bind(3, land).bind(4, text("id")).bind(5, text("description")).exec();
                            issue.reset();
                        } else if (name == "weervoorspelling") {
                            day.bind(1, std::string_view(g.constData())).bind(2, std::string_view(p.constData()));
                            day.bind(3, row.gebied).bind(4, viewOf(e->name)).bind(5, text("min"));
                            day.bind(6, text("maks")).bind(7, text("weer")).exec();
                            day.reset();
                        }
                    }
                    continue;
                }
                const auto found = m_index.find(name);
                if (found == m_index.end())
                    continue;
                const std::string_view value = viewOf(m->value);
                field.bind(4 + found->second, value);
                if (name == "landgroep")
                    row.landgroep = value;
                else if (name == "gebied")
                    row.gebied = value;
                else if (name == "orde")
                    row.orde = std::atof(std::string(value).c_str());
                else if (name == "gewas")
                    row.texts[1] = qtext(value);
                else if (name.starts_with("aanb ") && name.size() == 6)
                    row.texts[size_t(2 + name[5] - '1')] = qtext(value);
            }
            field.exec();
            field.reset();
            fieldRow.emplace(std::string(land), sqlite3LastRow(db));
            shown.push_back(std::move(row));
        }

        rapidjson::Document rainDoc;
        rainDoc.Parse(rain.constData(), size_t(rain.size()));
        // One update per row: a gauge's columns (or a block's) together.
        const auto update = [&](const char* table, const QString& stem, const QString& tail) {
            QStringList assignments;
            for (int n = 1; n <= 6; ++n)
                assignments << stem + QString::number(n) + tail + u" = ?"_s;
            const QString text = u"update "_s + QLatin1String(table) + u" set "_s + assignments.join(u", "_s) +
                                 u" where rowid = ?"_s;
            return sql::Statement(db, text.toStdString());
        };
        sql::Statement gauge1 = update("tblAanbevelings", u"rain1_"_s, u"_value"_s);
        sql::Statement gauge2 = update("tblAanbevelings", u"rain2_"_s, u"_value"_s);
        sql::Statement blocks = update("tblAanbSplit", u"rain"_s, QString());
        m_rain.clear();
        const auto write = [&](const char* kind, sql::Statement& s, const std::unordered_map<std::string, qint64>& rows,
                               bool shown) {
            const auto found = rainDoc.FindMember(kind);
            if (found == rainDoc.MemberEnd())
                return;
            for (auto r = found->value.MemberBegin(); r != found->value.MemberEnd(); ++r) {
                const auto rowid = rows.find(std::string(viewOf(r->name)));
                if (rowid == rows.end())
                    continue;
                for (int n = 1; n <= 6; ++n)
                    s.bindNull(n);
                for (auto c = r->value.MemberBegin(); c != r->value.MemberEnd(); ++c) {
                    const int n = viewOf(c->name).front() - '0';
                    s.bind(n, viewOf(c->value));
                    if (shown && n <= 3)
                        m_rain[rowid->second].push_back(qtext(viewOf(c->value)));
                }
                s.bind(7, rowid->second).exec();
                s.reset();
            }
        };
        write("1", gauge1, fieldRow, true);
        write("2", gauge2, fieldRow, false);
        write("split", blocks, blockRow, false);
        transaction.commit();
    }
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        if (a.landgroep != b.landgroep)
            return a.landgroep < b.landgroep;
        if (a.gebied != b.gebied)
            return a.gebied < b.gebied;
        return a.orde < b.orde;
    });
    std::vector<std::vector<QString>> rows;
    rows.reserve(shown.size());
    for (Shown& row : shown) {
        const auto rain = m_rain.find(fieldRow[row.texts[0].toStdString()]);
        if (rain != m_rain.end())
            for (size_t k = 0; k < 3 && k < rain->second.size(); ++k)
                row.texts[9 + k] = rain->second[k];
        rows.push_back(std::move(row.texts));
    }
    return rows;
}

} // namespace ovira::bench
