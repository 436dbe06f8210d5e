// The list of a load is built from the reply it was written from; it must be the list the tables give.

#include "ui/program_services.h"
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendations_reply.h"
#include "core/store/memory_db.h"
#include "recommendations/recommendations_rows.h"
#include "standin/recommendation_scripts.h"
#include "standin/sample_data.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

// Takes any container of strings, so lists and fixed arrays alike. The separator keeps the places
// apart: "a" then an empty text gives "a|", the other way round "|a".
QString joined(const auto& texts)
{
    QStringList list;
    for (const QString& text : texts)
        list << text;
    return list.join(u'|');
}

// Everything a row shows and acts on, as text.
QString dump(const ListRow& row)
{
    // The kind comes first, so two rows of different kinds never give the same text even when
    // their other parts agree.
    QStringList out{QString::number(int(row.kind)), QString::number(row.height), row.text, row.groep, row.plaas,
                    row.hint, QString::number(row.selectable), QString::number(row.hand)};
    // A row holds one kind of data, and the chain adds the part that belongs to it; a row of a
    // kind not named here is compared by the common part alone.
    if (const FieldData* f = row.field()) {
        // Going through pointers compares the fields without copying them. A field added to the
        // row data must be added here as well, or a difference in it goes unseen.
        for (const QString* text :
             {&f->land, &f->landgroep, &f->gebied, &f->gewas, &f->kleurland, &f->lastseen, &f->plantoes,
              &f->plantoespers, &f->foto, &f->fotots, &f->fotokleur, &f->split, &f->foutief, &f->laasgemeet,
              &f->probe1, &f->probe2, &f->foutiefbattery, &f->foutiefbattery2, &f->authvar, &f->kleurDesc,
              &f->tekortbo, &f->tekgembo, &f->besproeibo, &f->kleurbo, &f->tekortonder, &f->tekgemonder,
              &f->besproeionder, &f->kleuronder, &f->eenheid, &f->oesdag, &f->eerstesensor, &f->tweedesensor,
              &f->gebruikweek, &f->verdampweek, &f->totaalweek, &f->volumewater, &f->comment, &f->farmLine})
            out << *text;
        for (const auto* days : {&f->aanbeveling, &f->lcr, &f->dayComment, &f->wind, &f->rain1, &f->rain2})
            out << joined(*days);
        // An issue without a number writes -1, so an id such as "x1" that one way reads as a
        // number and the other does not shows up. A row without an issue adds nothing, which makes
        // the text shorter and so different.
        if (f->issue)
            out << f->issue->id << QString::number(f->issue->idNumber.value_or(-1)) << f->issue->description
                << QString::number(f->issue->canDismiss);
        out << QString::number(f->splitOpen);
    } else if (const SplitBlockData* b = row.block()) {
        out << b->land << b->subland << b->pers << joined(b->aanbeveling) << joined(b->rain);
    } else if (const auto* h = std::get_if<AreaHeaderData>(&row.data)) {
        out << h->areaKey << h->area << h->summary << h->summaryHint << h->logo;
        // The "present" flag is written too, since a day without a forecast and a day with empty
        // values would otherwise look alike.
        for (const ForecastDayData& d : h->days)
            out << QString::number(d.present) << d.sid << d.tempmin << d.tempmaks << d.weer << d.wind << d.bron;
    } else if (const auto* h = std::get_if<ColumnHeaderData>(&row.data)) {
        // All days of "thi" come before those of "vpd", so a value put under the wrong measure
        // changes the text.
        for (const auto* measures : {&h->thi, &h->vpd})
            for (const DayMeasure& m : *measures)
                out << m.value << m.level << m.fill << m.textColour;
    } else if (const auto* h = std::get_if<GroupHeaderData>(&row.data)) {
        out << h->title;
    }
    return out.join(u';');
}

// A farm whose values a select gives back changed: numbers in whole-number and decimal columns, ties and texts in
// the order, issue ids that are no numbers, blocks out of order, forecasts of two areas, rain with "0", a repeated
// column and a field named twice.
const char kFarm[] = R"({"load_sukses":"true","OVIRA_mag_lande_edit":"true","load_sukses_days":"d1,d2,d3,d4,d5,d6,d7",
 "Kamp 9":{"landgroep":"B","gebied":"Oos","orde":"2","split":"1","authvar":"2.5","comment":"1","plantoespers":"12.50",
   "showtransp":"1","aanb 1":"5","kleurbo":"-16744448","thi 1":"71","thi_level 1":"High","vpd 3":"1.2",
   "sublande":{"Z blok":{"pers":"40","aanb 1":"3"},"A blok":{"pers":"60","aanb 1":"4"}},
   "assistant":{"a":{"id":"7","description":"Later","candismiss":"1"},"b":{"id":"x1","description":"Text id"},
                "c":{"id":"3","description":"Earlier"}},
   "weervoorspelling":{"d2":{"min":"8","maks":"20","weer":"sun","bron":"yr","opsomming":"Dry"},
                       "d1":{"min":"7","maks":"19","bron":"yr"}}},
 "Kamp 1":{"landgroep":"B","gebied":"Oos","orde":"abc","comment":"0","volumewater":"120",
   "weervoorspelling":{"d1":{"min":"1","maks":"2","bron":"other","opsomming":"Not first"}}},
 "Kamp 2":{"landgroep":"B","gebied":"Oos","orde":"2","authvar":"3","split":"0"},
 "kamp 3":{"landgroep":"A","gebied":"Wes","orde":"10","aanb 2":"0.0",
   "weervoorspelling":{"d3":{"min":"4","maks":"9","weerhint":"Cold"}}},
 "Kamp 4":{"landgroep":"A","gebied":"Wes","orde":"9","lastseenconsultant":"Ann"},
 "Kamp 5":{"landgroep":"A","gebied":"Wes"},
 "Kamp 9":{"landgroep":"A","gebied":"Wes","orde":"-1"}})";

// Rain by gauge, then by field, then by column. "Kamp 9" has column "1" twice, "4" and then "6",
// and both ways must settle on the same one. "Elsewhere" is no field of the farm above, and
// "split" gives rain to the blocks by name.
const char kRain[] = R"({"days":{"Mon":"1","Tue":"2"},
 "1":{"Kamp 9":{"1":"4","2":"0","1":"6","7":"1"},"Kamp 4":{"3":"2.5"},"Elsewhere":{"1":"9"}},
 "2":{"Kamp 1":{"2":"8"}},
 "split":{"A blok":{"1":"3","6":"1"},"Z blok":{"2":"5"}}})";

// Builds the same list twice, once from the tables and once from the reply, and compares the two
// row by row.
class FarmListSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        services = std::make_unique<ProgramServices>(dir.path(), u"http://127.0.0.1:9/"_s, nullptr, pool);
        ASSERT_TRUE(services->openDatabases());
    }
    void TearDown() override { services->shutdown(); }

    // The farm's list built from the tables and from the reply, with every combination of the choices that
    // change which rows are read.
    void expectSameList(const QByteArray& replyBytes, const QByteArray& rainBytes, const QString& groep,
                        const QString& plaas)
    {
        // One parsed reply feeds both ways, so a difference in the lists cannot come from the
        // parsing. It is shared because the source is made from this same object.
        auto reply = std::make_shared<const RecommendationsReply>(parseRecommendationsReply(replyBytes));
        ASSERT_EQ(reply->outcome, RecommendationsReply::Outcome::Loaded);
        const RainReply rain = parseRainReply(rainBytes);
        MemoryDatabase& db = services->memory();
        // As the program writes them: on the workers, then put in place.
        const std::shared_ptr<MemoryDatabase> farmTables = writeRecommendationTables(groep, plaas, *reply);
        ASSERT_TRUE(farmTables);
        // Puts the farm in place without its rain; the rain is then written to the separate farm
        // tables, not to this database.
        ASSERT_TRUE(loadRecommendations(db, groep, plaas, *reply, farmTables->image()));
        ASSERT_TRUE(loadRainReply(*farmTables, groep, plaas, rain));
        // The image is taken anew because the one loaded above was made before the rain was
        // written. Reusing that one would leave the stored list without rain.
        ASSERT_TRUE(replaceFarmRows(db, groep, plaas, farmTables->image()));
        const std::shared_ptr<FarmListSource> source = makeFarmListSource(reply, groep, plaas);
        ASSERT_TRUE(source);
        // Brings the source to the same state as the tables; it must come before the first build.
        applyRain(*source, rain);

        // Four builds in all, each choice on and off with the other.
        for (const bool splitView : {false, true}) {
            for (const bool birdsEye : {false, true}) {
                // Both builds get this one set of inputs, so rights, labels and width cannot make
                // them differ.
                AanbevelingsInputs in;
                in.groep = groep;
                in.plaas = plaas;
                // A reply without day labels gives an empty list instead of failing.
                in.dayLabels = reply->dayLabels.value_or(QStringList());
                in.mayEditData = true;
                in.mayDismissIssues = true;
                in.splitView = splitView;
                in.birdsEyeFilter = birdsEye;
                in.panelWidth = 1300;
                const AanbevelingsBuild stored = buildAanbevelingsRows(db, in);
                // The same database and inputs as the line above; the source is the only
                // difference.
                const AanbevelingsBuild made = buildAanbevelingsRows(db, in, source.get());
                SCOPED_TRACE(testing::Message() << "split view " << splitView << ", birds-eye " << birdsEye);
                // Fatal, because the loop below indexes both lists by the length of the stored
                // one.
                ASSERT_EQ(made.rows.size(), stored.rows.size());
                for (size_t i = 0; i < stored.rows.size(); ++i)
                    EXPECT_EQ(dump(made.rows[i]).toStdString(), dump(stored.rows[i]).toStdString()) << "row " << i;
                // The dump covers single rows only, so the column layout and the totals of the
                // build are compared here.
                EXPECT_EQ(made.geometry.dayWidth, stored.geometry.dayWidth);
                EXPECT_EQ(made.geometry.weekly, stored.geometry.weekly);
                EXPECT_EQ(made.geometry.volume, stored.geometry.volume);
                EXPECT_EQ(made.farmRows, stored.farmRows);
                EXPECT_EQ(made.filtered, stored.filtered);
                EXPECT_EQ(made.anySplit, stored.anySplit);
                EXPECT_EQ(made.lastArea, stored.lastArea);
            }
        }
    }

    // The folder and the pool are declared before the services that are handed them. Members go in
    // reverse order, so the services are destroyed first.
    QTemporaryDir dir;
    RequestPool pool;
    std::unique_ptr<ProgramServices> services;
};

TEST_F(FarmListSourceTest, TheListOfAReplyIsTheListItsTablesGive)
{
    // The group and farm names are not in the reply's text; they are given from outside and must
    // be the same for tables and source.
    expectSameList(QByteArray(kFarm), QByteArray(kRain), u"Kliente"_s, u"Rietvlei"_s);
}

TEST_F(FarmListSourceTest, TheSampleFarmsListIsTheListItsTablesGive)
{
    const auto sample = standin::SampleData::generate();
    const standin::Farm farm = standin::widenedFarm(sample.farms.front(), 150);
    // A fixed day makes the generated reply the same on every run.
    const standin::RecommendationOptions options{.today = QDate(2025, 4, 3)};
    expectSameList(standin::recommendationsReply(farm, options), standin::rainReply(farm, options), farm.groepnaam,
                   farm.plaasnaam);
}

TEST_F(FarmListSourceTest, ASourceOfAnotherFarmOrForASearchIsNotUsed)
{
    // The tables are left empty in this test. A build that reads them finds no fields, while one
    // that used the source would list those of the reply, so noFields shows which way was taken.
    auto reply = std::make_shared<const RecommendationsReply>(parseRecommendationsReply(QByteArray(kFarm)));
    const std::shared_ptr<FarmListSource> source = makeFarmListSource(reply, u"Kliente"_s, u"Rietvlei"_s);
    AanbevelingsInputs in;
    in.groep = u"Kliente"_s;
    in.plaas = u"Other"_s;
    in.panelWidth = 1300;
    EXPECT_TRUE(buildAanbevelingsRows(services->memory(), in, source.get()).noFields);
    // The farm now matches the source, so only the search flag set next can keep the source out.
    in.plaas = u"Rietvlei"_s;
    in.interactive = true;
    EXPECT_TRUE(buildAanbevelingsRows(services->memory(), in, source.get()).noFields);
}

} // namespace
} // namespace ovira
