#include "core/recommendations/interactive_reply.h"
#include "standin/interactive_scripts.h"
#include "standin_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class InteractiveScriptsTest : public StandInTest {
protected:
    // A transport failure is recorded, and an empty array is returned so that the caller can go
    // on; toInt() then gives 0.
    QByteArray post(const Fields& extra, const QString& password = u"demo"_s)
    {
        Fields fields{{u"username"_s, u"demo"_s}, {u"password"_s, password}};
        fields += extra;
        const auto result = postForm("/actcode/apps/interactiveRecommendations.php", fields);
        EXPECT_TRUE(result);
        return result ? QByteArray::fromStdString(result->body) : QByteArray();
    }
};

TEST_F(InteractiveScriptsTest, ListsTheOptionsInOrderWithTheValuesOfTheUsersFarms)
{
    const QJsonObject reply = QJsonDocument::fromJson(post({{u"listfilters"_s, u"1"_s}})).object();
    ASSERT_EQ(reply.value(u"options"_s).toObject().value(u"farm"_s).toString(), u"Farm"_s);
    QStringList farms;
    for (const auto& value : reply.value(u"farm"_s).toObject())
        farms << value.toString();
    const User& demo = *service.sampleData().user(u"demo"_s);
    EXPECT_EQ(farms.size(), demo.farmCount());
    EXPECT_FALSE(reply.value(u"crop"_s).toObject().isEmpty());
    EXPECT_FALSE(reply.value(u"fieldgroup"_s).toObject().isEmpty());
}

TEST_F(InteractiveScriptsTest, CountsFollowTheTickedValuesAndRefuseWrongCredentials)
{
    // An empty farm value sets no limit. Otherwise each name follows a semicolon, and a name that
    // matches no farm adds nothing: ";Rietvlei;Nowhere" still gives 60.
    const int all = post({{u"findfields"_s, u"1"_s}, {u"farm"_s, {}}}).toInt();
    const int rietvlei = post({{u"findfields"_s, u"1"_s}, {u"farm"_s, u";Rietvlei"_s}}).toInt();
    EXPECT_EQ(rietvlei, 60);
    EXPECT_GT(all, rietvlei);
    EXPECT_EQ(post({{u"findfields"_s, u"1"_s}, {u"farm"_s, u";Rietvlei;Nowhere"_s}}).toInt(), 60);
    // The text itself is compared, because toInt() would also give 0 for an empty reply or for
    // "Denied".
    EXPECT_EQ(post({{u"findfields"_s, u"1"_s}, {u"farm"_s, u";Nowhere"_s}}), "0");
    EXPECT_EQ(post({{u"listfilters"_s, u"1"_s}}, u"wrong"_s), "Denied");
}

TEST_F(InteractiveScriptsTest, RecommendationsComeByClientDatabaseAndFarmForTheMatchingFieldsOnly)
{
    // A field group that two farms share, so the load spans farms.
    const SampleData& data = service.sampleData();
    // The set counts a farm once, however many of its fields are in the group.
    QHash<QString, QSet<QString>> farmsOfGroup;
    for (const Farm* farm : data.farmsOf(data.user(u"demo"_s)->ownFarms + data.user(u"demo"_s)->otherFarms))
        for (const Field& field : farm->fields)
            farmsOfGroup[field.landgroep].insert(farm->plaasnaam);
    QString shared;
    // The last shared group found is kept. QHash has no fixed order, so this may be a different
    // group on another run, and the checks below must hold for each.
    for (auto it = farmsOfGroup.cbegin(); it != farmsOfGroup.cend(); ++it)
        if (it.value().size() >= 2)
            shared = it.key();
    ASSERT_FALSE(shared.isEmpty());

    const Fields filter{{u"findfields"_s, u"1"_s}, {u"fieldgroup"_s, u";"_s + shared}};
    const int count = post(filter).toInt();
    // The load repeats the count's filter, so the number of fields returned must equal the number
    // counted.
    Fields load = filter;
    load.append({u"getrecommendations"_s, u"1"_s});
    const InteractiveReply reply = parseInteractiveReply(post(load));
    ASSERT_TRUE(reply.readable);
    EXPECT_GE(reply.farms.size(), 2u);
    EXPECT_EQ(reply.fieldCount(), count);
    for (const InteractiveReply::Farm& farm : reply.farms)
        EXPECT_NE(data.farm(farm.groepnaam, farm.plaasnaam), nullptr) << qPrintable(farm.plaasnaam);
}

} // namespace
} // namespace ovira::standin::test
