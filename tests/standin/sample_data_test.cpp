/*
 * Checks that the generated sample data depends only on its seed and keeps the shape and special
 * cases that other tests build on. Two generations are compared by flattening each into one text.
 * The shape test runs once for each of several seeds, so its limits must hold for more than the
 * default data. The last test goes through the users and the lookups by name, which must give null
 * for an unknown name.
 */
#include "standin/sample_data.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

// Everything the data holds, as one text, to compare two generations.
QString describe(const SampleData& data)
{
    // Starts as a copy of the group names and takes the rest in list order, so a change of order
    // also makes two texts differ. A value that isn't added here can't be noticed by the
    // comparison.
    QStringList out = data.groepname;
    for (const Farm& farm : data.farms) {
        out << farm.groepnaam << farm.plaasnaam << farm.kleur << QString::number(farm.colour)
            << QString::number(farm.authvar) << farm.authvarComment << farm.serviceArea << farm.areas;
        for (const Field& f : farm.fields)
            out << f.land << f.landgroep << f.area << f.probes << QString::number(f.skedDiepte)
                << QString::number(f.maksDiepte) << QString::number(f.hectares) << f.cropType << f.cultivar
                << QString::number(f.yearPlanted) << f.soilType << f.irrigationSystem;
    }
    for (const User& u : data.users) {
        out << u.name << u.password << u.refusal << QString::number(u.mustAcceptConditions);
        for (const FarmRef& r : u.ownFarms + u.otherFarms)
            out << r.groepnaam << r.plaasnaam;
    }
    return out.join(u'|');
}

TEST(SampleData, TheSameSeedGivesTheSameData)
{
    // Calling generate without a seed must be the same as passing defaultSeed.
    EXPECT_EQ(describe(SampleData::generate()), describe(SampleData::generate(SampleData::defaultSeed)));
    EXPECT_NE(describe(SampleData::generate(1)), describe(SampleData::generate(2)));
}

// The parameter is the seed; the values are listed at INSTANTIATE_TEST_SUITE_P below.
class SampleDataShape : public ::testing::TestWithParam<quint64> {};

TEST_P(SampleDataShape, FarmsAndFieldsHaveThePromisedShape)
{
    const SampleData data = SampleData::generate(GetParam());
    // The counts are fatal, since the code after them takes the first farm.
    ASSERT_EQ(data.groepname.size(), 3);
    ASSERT_EQ(data.farms.size(), 10);

    const Farm& large = data.farms.first();
    EXPECT_EQ(large.fields.size(), 60);
    QSet<QString> groups, areas;
    for (const Field& f : large.fields) {
        groups.insert(f.landgroep);
        areas.insert(f.area);
    }
    EXPECT_GE(groups.size(), 3);
    EXPECT_EQ(areas.size(), 2);

    // The anchors are needed because match also accepts a hit in the middle of a text: without
    // them a number with six digits would pass. Being static, the pattern is built once for all
    // seeds.
    static const QRegularExpression probeNumber(u"^P\\d{5}$"_s);
    // Kept outside the farm loop, so probe numbers must be unique over all farms; field names are
    // collected per farm and may recur on another one.
    QSet<QString> groepe, probes;
    bool farmNamedLand = false, quotedField = false;
    int blankFields = 0;
    for (const Farm& farm : data.farms) {
        SCOPED_TRACE(farm.plaasnaam.toStdString());
        groepe.insert(farm.groepnaam);
        farmNamedLand |= farm.plaasnaam == u"land"_s;
        EXPECT_TRUE(data.groepname.contains(farm.groepnaam));
        EXPECT_EQ(farm.colour, farmColour(farm.kleur));
        // The shift leaves the top byte of the colour, which must be 0xFF whatever the farm's
        // kleur.
        EXPECT_EQ(farm.colour >> 24, 0xFFu);
        EXPECT_GE(farm.authvar, 0);
        EXPECT_LE(farm.authvar, 5);
        // Compares addresses, which works because both are references into the same list. The
        // first farm has 60 fields and would break the limit of 15.
        if (&farm != &large) {
            EXPECT_GE(farm.fields.size(), 3);
            EXPECT_LE(farm.fields.size(), 15);
        }
        QSet<QString> names;
        QString previousGroup;
        // Groups whose run of fields has ended. With the groups A, A, B, A the step to B closes A,
        // so the fourth field fails the check.
        QSet<QString> closedGroups;
        for (const Field& f : farm.fields) {
            EXPECT_FALSE(names.contains(f.land)) << "field names are unique on a farm: " << f.land.toStdString();
            names.insert(f.land);
            EXPECT_EQ(f.groepnaam, farm.groepnaam);
            EXPECT_EQ(f.plaasnaam, farm.plaasnaam);
            EXPECT_TRUE(farm.areas.contains(f.area));
            // A field group is one run of fields, as the lists show them under one heading.
            if (f.landgroep != previousGroup) {
                EXPECT_FALSE(closedGroups.contains(f.landgroep)) << f.landgroep.toStdString();
                closedGroups.insert(previousGroup);
                previousGroup = f.landgroep;
            }
            quotedField |= f.land.contains(u'"');
            // Counts field names with a space in them, over all farms together.
            blankFields += f.land.contains(u' ') ? 1 : 0;
            EXPECT_GE(f.probes.size(), 1);
            EXPECT_LE(f.probes.size(), 2);
            for (const QString& p : f.probes) {
                EXPECT_TRUE(probeNumber.match(p).hasMatch()) << p.toStdString();
                EXPECT_FALSE(probes.contains(p)) << "probe numbers are unique: " << p.toStdString();
                probes.insert(p);
            }
            EXPECT_GT(f.skedDiepte, 0);
            // Strictly greater, so the two depths can never be equal.
            EXPECT_GT(f.maksDiepte, f.skedDiepte);
            EXPECT_FALSE(f.cropType.isEmpty());
        }
    }
    EXPECT_EQ(groepe.size(), 3);
    EXPECT_TRUE(farmNamedLand);
    EXPECT_TRUE(quotedField);
    EXPECT_GE(blankFields, 3);
    // One farm with authvar 1 has to exist for every seed, not just somewhere in the allowed range
    // of 0 to 5.
    EXPECT_TRUE(std::any_of(data.farms.begin(), data.farms.end(), [](const Farm& f) { return f.authvar == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Seeds, SampleDataShape, ::testing::Values(SampleData::defaultSeed, 1, 42, 987654321));

TEST(SampleData, UsersCoverTheRightsAndSignInCases)
{
    const SampleData data = SampleData::generate();
    const auto rightsCount = [](const Rights& r) {
        // Each right adds 0 or 1, so the sum runs from 0 to 6, and demo with 6 has them all. Only
        // the number is checked, not which rights they are.
        return int(r.editData) + r.seeAccounting + r.captureStock + r.seeQuotes + r.seeReports + r.seeSensors;
    };
    const struct {
        QString name;
        int rights;
        qsizetype farms;
        bool mustAccept;
        bool refused;
    } cases[] = {
        {u"demo"_s, 6, 10, false, false},  {u"viewer"_s, 0, 3, false, false},    {u"onefarm"_s, 1, 1, false, false},
        {u"newuser"_s, 0, 2, true, false}, {u"mixedcase"_s, 2, 4, false, false}, {u"refused"_s, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const User* user = data.user(c.name);
        ASSERT_NE(user, nullptr);
        EXPECT_FALSE(user->password.isEmpty());
        EXPECT_EQ(rightsCount(user->rights), c.rights);
        EXPECT_EQ(user->farmCount(), c.farms);
        // farmCount counts the user's references, farmsOf looks them up in the data. Both must
        // give the same number, or a reference would name a farm that isn't there.
        EXPECT_EQ(data.farmsOf(user->ownFarms + user->otherFarms).size(), c.farms) << "every farm exists";
        EXPECT_EQ(user->mustAcceptConditions, c.mustAccept);
        // A user is refused when the refusal text isn't empty; there is no separate flag.
        EXPECT_EQ(!user->refusal.isEmpty(), c.refused);
    }
    // The lookup ignores case but returns the user with the name as stored.
    EXPECT_EQ(data.user(u"mixedcase"_s)->name, u"MixedCase"_s);
    EXPECT_EQ(data.user(u"nobody"_s), nullptr);

    const Farm& large = data.farms.first();
    const Field& field = large.fields[5];
    // Compares addresses: the lookup must return a pointer to the field in the data, not to a
    // copy.
    EXPECT_EQ(data.field(large.groepnaam, large.plaasnaam, field.land), &field);
    EXPECT_EQ(data.field(large.groepnaam, large.plaasnaam, u"no such field"_s), nullptr);
}

} // namespace
} // namespace ovira::standin::test
