#include "core/archive/archive_replies.h"
#include "standin/archive_scripts.h"
#include "standin/graph_scripts.h"
#include "tests/standin/standin_fixture.h"

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

const std::string kArchive = "/actcode/apps/archiveField.php";

class ArchiveScriptsTest : public StandInTest {
protected:
    const Field& field(int index = 0) const { return service.sampleData().farms.first().fields.at(index); }

    Fields addition(const Field& f, const QString& season, const QString& comment = u"c"_s) const
    {
        return {{u"username"_s, u"demo"_s},    {u"password"_s, u"demo"_s}, {u"groepnaam"_s, f.groepnaam},
                {u"plaasnaam"_s, f.plaasnaam}, {u"land"_s, f.land},        {u"seisoen"_s, season},
                {u"comment"_s, comment},       {u"reportalso"_s, u"0"_s}};
    }

    // The queue as the program reads it: "status|field|season|comment" per entry.
    QStringList queue(httplib::Client& on)
    {
        const auto result = on.Post(
            kArchive.c_str(), formBody({{u"username"_s, u"demo"_s}, {u"password"_s, u"demo"_s}, {u"lys"_s, u"j"_s}}),
            "application/x-www-form-urlencoded");
        QStringList entries;
        if (!result)
            return entries;
        QString status;
        for (const ArchiveQueueLine& line : readArchiveQueue(QByteArray::fromStdString(result->body))) {
            if (line.heading)
                status = line.status;
            else
                entries << status + u'|' + line.cells.at(4) + u'|' + line.cells.at(5) + u'|' + line.cells.at(6);
        }
        return entries;
    }
};

TEST_F(ArchiveScriptsTest, AnAdditionJoinsThisStandInsQueueOnly)
{
    const QStringList before = queue(*client);
    ASSERT_EQ(before.size(), 3);
    EXPECT_TRUE(before.first().startsWith(u"Archived|"_s));

    auto added = postForm(kArchive, addition(field(4), u" 2025 early "_s, u"\"cold\" spring"_s));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->body, "sukses");
    EXPECT_EQ(queue(*client),
              before + QStringList{u"Queued|"_s + field(4).land + u"|2025 early|\"cold\" spring"_s});

    StandIn other;
    ASSERT_TRUE(other.start());
    httplib::Client otherClient("127.0.0.1", other.port());
    EXPECT_EQ(queue(otherClient), before);
}

TEST_F(ArchiveScriptsTest, RefusedAdditionsAddNothing)
{
    Fields wrongPassword = addition(field(), u"2025"_s);
    wrongPassword[1].second = u"nope"_s;
    Fields unknownField = addition(field(), u"2025"_s);
    unknownField[4].second = u"No such field"_s;
    const struct {
        Fields form;
        std::string reply;
    } cases[] = {
        {wrongPassword, "Denied"}, {unknownField, "Denied"}, {addition(field(), u"   "_s), "Season name missing"}};
    for (const auto& c : cases) {
        auto result = postForm(kArchive, c.form);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->body, c.reply);
    }
    EXPECT_EQ(queue(*client).size(), 3);
}

TEST_F(ArchiveScriptsTest, ArchivedSeasonsAreListedOfFieldsWhoseGraphsDraw)
{
    const Farm& farm = service.sampleData().farms.first();
    auto result = postForm("/actcode/apps/listArchived.php", {{u"username"_s, u"demo"_s},
                                                              {u"password"_s, u"demo"_s},
                                                              {u"groepnaam"_s, farm.groepnaam},
                                                              {u"plaasnaam"_s, farm.plaasnaam},
                                                              {u"c"_s, u"1"_s},
                                                              {u"ida"_s, u"12"_s}});
    ASSERT_TRUE(result);
    const auto seasons = readArchivedSeasons(QByteArray::fromStdString(result->body));
    ASSERT_EQ(seasons.size(), 3u);
    EXPECT_EQ(seasons[1].season, u"\"Late\" 2022/2023"_s);
    // Each season is of a field whose graphs draw, so the demo opens it on real charts.
    for (const ArchivedSeason& season : seasons) {
        const Field* field = service.sampleData().field(farm.groepnaam, farm.plaasnaam, season.land);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(graphQuirkOf(service.sampleData(), *field), GraphQuirk::None);
    }
    EXPECT_TRUE(archivedSeasonsOf(service.sampleData(), service.sampleData().farms.last().groepnaam,
                                  service.sampleData().farms.last().plaasnaam)
                    .isEmpty());
}

} // namespace
} // namespace ovira::standin::test
