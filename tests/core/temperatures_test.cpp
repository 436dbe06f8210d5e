/*
 * Covers the temperature charts from request to export: the form sent to the server, the reading
 * of its reply, the axis ranges and zoom steps, and the CSV of rain readings. The reply is read
 * for one named probe, and the soil axis range is then worked out from that result. The other
 * functions are checked on their own with plain values.
 */
#include "core/convert/dates.h"
#include "core/graphs/chart_view_data.h"
#include "core/graphs/rain_csv.h"
#include "core/temperatures/temperatures_request.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

using Values = std::vector<double>;

// Dereferences the parse result unchecked, so the stamp must be a valid date and time.
double timeAt(const char* stamp)
{
    return *parseDateTime(std::string_view(stamp));
}

TEST(TemperaturesReply, DewPointRainAndTheSoilRangeComeFromTheProbesReadings)
{
    // Numbers come as text with either a comma or a point as the decimal sign. The 02:00 record
    // has 0 in every temperature, so its humidity of 65 and rain of 3 must vanish as well.
    const QByteArray body = R"({"dieptes": {"1": "100mm", "3": "300mm"},
        "other": {"2026/06/01 01:00": {"D1": "99", "t1": "99"}},
        "P1": {
        "2026/06/01 01:00": {"D1": "-1,5", "D2": "4", "t1": "-4", "tdew": "-6,2", "reen": "0", "hum1": "90"},
        "2026/06/01 02:00": {"D1": "0", "D2": "0.0", "t1": "0", "t2": "0", "t3": "0", "hum1": "65", "reen": "3"},
        "2026/06/01 03:00": {"D1": "2", "t2": "31,5", "reen": "1.2", "hum1": "40"}}})";
    const SoilTempReply r = readSoilTempReply(body, u"P1"_s);
    EXPECT_EQ(r.depthTitles, (std::array<QString, 6>{u"100mm"_s, {}, u"300mm"_s, {}, {}, {}}));
    EXPECT_EQ(r.depths[0].values, (Values{-1.5, 2}));
    EXPECT_EQ(r.depths[1].values, (Values{4}));
    EXPECT_EQ(r.dewPoint.values, (Values{-6.2}));
    // Rain of 0 is not drawn, and the idle 02:00 record brings none of its values.
    EXPECT_EQ(r.rain.times, (Values{timeAt("2026/06/01 03:00")}));
    EXPECT_EQ(r.rain.values, (Values{1.2}));
    EXPECT_EQ(r.humidity.values, (Values{90, 40}));
    // The soil range reaches up to the outside temperature; another probe's 99s count nowhere.
    EXPECT_EQ(soilAxisRange(r), (std::pair{-1.5, 31.5}));

    // A probe that is not in the reply leaves no readings, and the range falls back to 0 to 100.
    EXPECT_EQ(soilAxisRange(readSoilTempReply(body, u"P9"_s)), (std::pair{0.0, 100.0}));
}

TEST(TemperaturesZoom, PlusStepsInByThreeWhileTheRangeIsAboveSixAndMinusStepsOut)
{
    // Each step moves both ends by 3, so a range of exactly 6 would shrink to nothing (13 to 13)
    // and is refused, while 7 leaves 1.
    EXPECT_FALSE(zoomedIn(10, 16));
    EXPECT_EQ(zoomedIn(10, 17), (std::pair{13.0, 14.0}));
    EXPECT_EQ(zoomedOut(10, 16), (std::pair{7.0, 19.0}));
}

TEST(TemperaturesRequest, FieldsGoInTheScriptsOrderWithDownloadLast)
{
    SoilTempsRequest request{u"demo"_s, u"pw&1"_s, u"Groep A"_s, u"Plaas A"_s, u"Navel 1"_s, 42, u"3 months"_s, false};
    const auto names = [](const FormFields& form) {
        QStringList out;
        for (const FormField& f : form.items())
            out << f.first + u'=' + f.second;
        return out;
    };
    const QStringList chart{u"username=demo"_s, u"password=pw&1"_s, u"groepnaam=Groep A"_s, u"plaasnaam=Plaas A"_s,
                            u"field=Navel 1"_s, u"id=42"_s, u"load=3 months"_s};
    // Without a download the field is absent, not sent as 0.
    EXPECT_EQ(names(soilTempsForm(request)), chart);
    request.download = true;
    EXPECT_EQ(names(soilTempsForm(request)), chart + QStringList{u"download=1"_s});
}

TEST(RainCsv, ReadingsAboveZeroAndADecimalTotal)
{
    const Values times{timeAt("2026/05/01 08:00"), timeAt("2026/05/02 08:00"), timeAt("2026/05/03 08:00"),
                       timeAt("2026/05/04 08:30")};
    // The readings of 0 get no row. 0.1 + 0.2 is not exactly 0.3 in binary, so the total must be
    // free of that tail: 12.8 here and 0.3 further down.
    const Values values{0.1, 0, 0.2, 12.5};
    EXPECT_EQ(rainReadingsCsv(u"Navel, \"Block\" 1"_s, times, values),
              u"\"Field:\",\"Navel, \"\"Block\"\" 1\"\r\n"
              "\"Date\",\"Rain in MM\"\r\n"
              "\"2026/05/01 08:00:00\",\"0.1\"\r\n"
              "\"2026/05/03 08:00:00\",\"0.2\"\r\n"
              "\"2026/05/04 08:30:00\",\"12.5\"\r\n"
              "\"Total for period\",\"12.8\"\r\n"_s);
    // The apostrophe before "=Dry" keeps a spreadsheet from running the name as a formula.
    EXPECT_EQ(rainReadingsCsv(u"=Dry"_s, {timeAt("2026/05/01 08:00")}, {0}),
              u"\"Field:\",\"'=Dry\"\r\n\"Date\",\"Rain in MM\"\r\n\"Total for period\",\"0\"\r\n"_s);
    // The text ends with a line end, so the last section is empty and the total is the one before
    // it.
    EXPECT_EQ(rainReadingsCsv(u"F"_s, times, {0.1, 0.2, 0, 0}).section(u"\r\n"_s, -2, -2),
              u"\"Total for period\",\"0.3\""_s);
    // Each unsafe character becomes one blank and none are merged: colon, space and quote give
    // three in a row.
    EXPECT_EQ(rainReadingsFileName(u"Block 1/2: \"North\""_s, u"20260514"_s), u"Rain Block 1 2   North  20260514.csv"_s);
}

} // namespace
} // namespace ovira
