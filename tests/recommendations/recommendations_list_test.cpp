#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "core/i18n/language_dictionary.h"
#include "core/store/memory_db.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"

#include "tests/support/event_loop.h"
#include "tests/support/gui/widget_checks.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

using Values = std::vector<std::pair<QString, sql::Value>>;

const QStringList kDays{u"Mon 14"_s, u"Tue 15"_s, u"Wed 16"_s, u"Thu 17"_s, u"Fri 18"_s, u"Sat 19"_s, u"Sun 20"_s};

// ---- pure rules

TEST(RecommendationsListRules, DayColumnWidthSharesThePanel)
{
    struct Case {
        int panel;
        bool weekly, volume;
        int width;
    };
    const Case cases[] = {
        {1300, false, false, 100},         // round(701 / 7)
        {1304, false, false, 101},         // round(705 / 7)
        {1300, true, false, 83},           // round(581 / 7)
        {1300, true, true, 77},            // round(83 - 40/7)
        {1300, false, true, 94},           // round(100 - 40/7)
        {600, false, false, kMinDayWidth}, // a panel narrower than the fixed columns scrolls instead
        {0, true, true, kMinDayWidth},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dayColumnWidth(c.panel, c.weekly, c.volume), c.width)
            << c.panel << " weekly " << c.weekly << " volume " << c.volume;
}

TEST(RecommendationsListRules, DeficitColour)
{
    struct Case {
        const char* deficit;
        const char* irrigation;
        const char* stored;
        quint32 colour;
    };
    const Case cases[] = {
        {"10", "5", "", 0xFFFF0000},       // irrigation below the deficit
        {"10", "10", "", 0xFF008000},      // enough, deficit not negative
        {"-3", "0", "", 0xFF0000FF},       // enough, negative deficit
        {"-3", "-5", "", 0xFFFF0000},      // below, even when both are negative
        {"12.5", "12.25", "", 0xFFFF0000}, // decimals with "."
        {"1,5", "0", "", 0xFF008000},      // a comma is no decimal separator: green stays
        {"abc", "5", "", 0xFF008000},      // not a number: green stays
        {"10", "", "", 0xFF008000},
        {"10", "5", "4278190335", 0xFF0000FF}, // a stored whole number replaces the rule
        {"10", "5", "-16744448", 0xFF008000},  // also when written signed
        {"10", "5", "$FFFFA500", 0xFFFFA500},  // or hexadecimal after "$"
        {"10", "5", "12.5", 0xFFFF0000},       // a fraction is no colour: the rule's colour stays
        {"10", "5", "blue", 0xFFFF0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deficitColour(QString::fromLatin1(c.deficit), QString::fromLatin1(c.irrigation),
                                QString::fromLatin1(c.stored)),
                  c.colour)
            << c.deficit << " / " << c.irrigation << " / " << c.stored;
}

// ---- the list drawn from the memory tables

class RecommendationsListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        services = std::make_unique<ProgramServices>(dir.path(), u"http://127.0.0.1:9/"_s, nullptr, pool);
        ASSERT_TRUE(services->openDatabases());
        signIn().sCurrentGroep = u"Kliente"_s;
        signIn().sCurrentPlaas = u"Rietvlei"_s;
        page = std::make_unique<RecommendationsPage>();
        page->setServices(services.get());
        page->setDayLabels(kDays);
        page->resize(1324, 700);
        page->show();
    }

    void TearDown() override
    {
        page.reset();
        services->shutdown();
    }

    SignInState& signIn() { return services->signIn(); }
    MemoryDatabase& db() { return services->memory(); }

    // Inserts one row as the reply loader does: every value bound.
    void insert(const QString& table, Values values, bool lowerCaseKeys = true)
    {
        values.insert(values.begin(), {lowerCaseKeys ? u"groepnaam"_s : u"Groepnaam"_s, signIn().sCurrentGroep});
        values.insert(values.begin() + 1, {lowerCaseKeys ? u"plaasnaam"_s : u"Plaasnaam"_s, signIn().sCurrentPlaas});
        QStringList columns;
        for (const auto& [column, value] : values)
            columns << column;
        BatchInsert batch(db(), table, columns);
        ASSERT_TRUE(batch.isValid()) << table.toStdString();
        for (int i = 0; i < int(values.size()); ++i)
            batch.statement().bind(i + 1, values[i].second);
        batch.next();
        ASSERT_TRUE(batch.commit());
    }

    void field(Values values) { insert(u"tblAanbevelings"_s, std::move(values)); }

    void forecast(const QString& area, int day, Values values)
    {
        values.insert(values.begin(), {u"gebied"_s, area});
        values.insert(values.begin() + 1, {u"dag"_s, kDays[day - 1]});
        insert(u"tblWeervoorspelling"_s, std::move(values), false);
    }

    // A farm of two areas and two field groups, a split field with two blocks, assistant issues and
    // forecasts; the fields as the reply loader stores them.
    void fillRietvlei()
    {
        field({{u"land"_s, u"Appels 1"_s},
               {u"landgroep"_s, u"Blok A"_s},
               {u"gebied"_s, u"Noord"_s},
               {u"orde"_s, 1.0},
               {u"gewas"_s, u"Apples"_s},
               {u"aanbeveling1"_s, u"12"_s},
               {u"aanb1_LCR"_s, u"L"_s},
               {u"aanbeveling2"_s, u"0"_s},
               {u"aanbeveling3"_s, u"0.0"_s},
               {u"aanbeveling4"_s, u"0.00"_s},
               {u"laasgemeet"_s, u"1970/01/01H"_s},
               {u"probe1"_s, u"P100"_s},
               {u"probe2"_s, u"P101"_s},
               {u"tekortbo"_s, u"5"_s},
               {u"tekgembo"_s, u"10"_s},
               {u"besproeibo"_s, u"5"_s},
               {u"tekortonder"_s, u"-2"_s},
               {u"tekgemonder"_s, u"-2"_s},
               {u"besproeionder"_s, u"0"_s},
               {u"thi1"_s, u"72"_s},
               {u"thi1_colorb"_s, u"4294901760"_s},
               {u"vpd1"_s, u"1.2"_s},
               {u"thi2"_s, u"0"_s},
               {u"vpd2"_s, u"0"_s},
               {u"thi3"_s, u"0"_s},
               {u"vpd3"_s, u"0.8"_s},
               {u"rain1_5_value"_s, u"12"_s},
               {u"rain1_6_value"_s, u"30"_s},
               {u"rain2_5_value"_s, u"0"_s},
               {u"rain1_7_value"_s, u"mm"_s},
               {u"foto"_s, u"appels1.jpg"_s},
               {u"fotokleur"_s, u"1"_s},
               {u"fotots"_s, u"2025/03/01 10:00"_s},
               {u"authvar"_s, qint64(2)},
               {u"comment"_s, qint64(1)},
               {u"oesdag"_s, u"AANB 3"_s},
               {u"wind5"_s, u"1"_s},
               {u"aanb6comment"_s, u"Pump off"_s}});
        field({{u"land"_s, u"Appels 2"_s},
               {u"landgroep"_s, u"Blok A"_s},
               {u"gebied"_s, u"Noord"_s},
               {u"orde"_s, 2.0},
               {u"split"_s, qint64(1)},
               {u"comment"_s, qint64(0)}});
        field({{u"land"_s, u"Sauvignon Blanc Oos 1"_s}, // 21 characters
               {u"landgroep"_s, u"Blok B"_s},
               {u"gebied"_s, u"Suid"_s},
               {u"orde"_s, 3.0},
               {u"comment"_s, qint64(0)}});
        field({{u"land"_s, u"Chenin Blanc Wes 123"_s}, // 20 characters
               {u"rain1_6_value"_s, u"8"_s},
               {u"landgroep"_s, u"Blok B"_s},
               {u"gebied"_s, u"Suid"_s},
               {u"orde"_s, 1.0},
               {u"comment"_s, qint64(0)}});
        field({{u"land"_s, u"Perske \"Oud\""_s},
               {u"landgroep"_s, u"Blok B"_s},
               {u"gebied"_s, u"Suid"_s},
               {u"orde"_s, 2.0},
               {u"probe1"_s, u" P7 "_s},
               {u"authvar"_s, qint64(4)}});

        for (int day = 1; day <= 7; ++day)
            forecast(u"Noord"_s, day,
                     {{u"bron"_s, u"met.no"_s},
                      {u"sid"_s, u"01d"_s},
                      {u"tempmin"_s, QString::number(10 + day)},
                      {u"tempmaks"_s, QString::number(25 + day)},
                      {u"windbeskryf"_s, u"Light breeze"_s},
                      {u"opsomming"_s, u"Warmer than last week"_s},
                      {u"weerhint"_s, u"2 degrees warmer"_s}});
        forecast(u"Suid"_s, 2, {{u"bron"_s, u"met.no"_s}, {u"tempmaks"_s, u"30"_s}});

        insert(u"tblAanbSplit"_s,
               {{u"land"_s, u"Appels 2"_s}, {u"subland"_s, u"9"_s}, {u"pers"_s, u"0"_s}, {u"aanbeveling1"_s, u"4"_s}});
        insert(u"tblAanbSplit"_s, {{u"land"_s, u"Appels 2"_s},
                                   {u"subland"_s, u"10"_s},
                                   {u"pers"_s, u"40"_s},
                                   {u"aanbeveling1"_s, u"0.0"_s},
                                   {u"aanbeveling2"_s, u"0.00"_s},
                                   {u"rain1"_s, u"3"_s}});

        // Ids stand as numbers: 12 is newer than 9.
        for (const auto& [id, text] : {std::pair{3.0, u"Old issue"_s}, {12.0, u"Probe offline"_s}, {9.0, u"Middle"_s}})
            insert(u"tblAssistant"_s,
                   {{u"land"_s, u"Appels 1"_s}, {u"id"_s, id}, {u"description"_s, text}, {u"candismiss"_s, u"1"_s}});
        insert(u"tblAssistant"_s, {{u"land"_s, u"Appels 2"_s},
                                   {u"id"_s, 5.0},
                                   {u"description"_s, u"Check valve"_s},
                                   {u"candismiss"_s, u"0"_s}});
    }

    AanbevelingsListView* list() const { return page->lbAanbevelings; }
    AanbevelingsModel* model() const { return list()->aanbevelings(); }

    int rowOf(const QString& text, RowKind kind = RowKind::Field) const
    {
        for (int i = 0; i < model()->rowCount(); ++i) {
            if (model()->row(i).kind == kind && model()->row(i).text == text)
                return i;
        }
        return -1;
    }

    std::vector<ListCell> cells(int row) const { return list()->cellsOf(row); }

    // A copy, not a pointer: the cells are often a temporary that is gone after the statement.
    static std::optional<ListCell> find(const std::vector<ListCell>& cells,
                                        const std::function<bool(const ListCell&)>& match)
    {
        for (const ListCell& c : cells) {
            if (match(c))
                return c;
        }
        return std::nullopt;
    }
    static std::optional<ListCell> withAction(const std::vector<ListCell>& cells, CellAction action)
    {
        return find(cells, [action](const ListCell& c) { return c.action == action; });
    }
    static std::optional<ListCell> withText(const std::vector<ListCell>& cells, const QString& text)
    {
        return find(cells, [&text](const ListCell& c) { return c.text == text; });
    }

    // Cells of one day column of a field row, by the column's left edge.
    std::vector<ListCell> dayCells(int row, int day) const
    {
        const qreal x = page->geometry().firstDayX + (day - 1) * page->geometry().dayWidth;
        std::vector<ListCell> out;
        for (const ListCell& c : cells(row)) {
            if (c.rect.left() >= x && c.rect.right() <= x + page->geometry().dayWidth + 0.01 && c.rect.top() < 28)
                out.push_back(c);
        }
        return out;
    }

    void mouse(QEvent::Type type, int row, const ListCell& cell)
    {
        const QPoint at = list()->cellRect(row, cell).center();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(list()->viewport()->mapToGlobal(at)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &event);
    }
    void click(int row, const ListCell& cell) { mouse(QEvent::MouseButtonRelease, row, cell); }
    // As the platform delivers one: a click, then the second press and its release.
    void doubleClick(int row, const ListCell& cell)
    {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            mouse(type, row, cell);
    }

    QTemporaryDir dir;
    RequestPool pool;
    std::unique_ptr<ProgramServices> services;
    std::unique_ptr<RecommendationsPage> page;
};

TEST_F(RecommendationsListTest, SearchBoxFromSixteenRowsFilteredOnesIncluded)
{
    for (int n = 1; n <= 15; ++n)
        field(
            {{u"land"_s, QString(u"Land "_s + QString::number(n))}, {u"orde"_s, double(n)}, {u"comment"_s, qint64(0)}});
    page->FilterRecommendations->setText(u"old search"_s);
    page->LoadAanbevelingsList();
    EXPECT_TRUE(page->FilterRecommendations->isHidden());
    EXPECT_TRUE(page->FilterRecommendations->text().isEmpty());

    field({{u"land"_s, u"Land 16"_s}, {u"orde"_s, 16.0}, {u"comment"_s, qint64(0)}});
    page->LoadAanbevelingsList();
    EXPECT_FALSE(page->FilterRecommendations->isHidden());

    // The birds-eye filter hides every row, yet the farm still has 16.
    page->cbFilterBirdsEye->setChecked(true);
    page->LoadAanbevelingsList();
    EXPECT_FALSE(page->FilterRecommendations->isHidden());
}

TEST_F(RecommendationsListTest, RowsFollowTheTablesInOrder)
{
    fillRietvlei();
    page->LoadAanbevelingsList();

    EXPECT_EQ(page->lblPlaasnaam->text(), u"Recommendations: KLIENTE - RIETVLEI"_s);
    // Noord comes before Suid within the groups; the column header follows the first area header.
    const std::vector<std::pair<RowKind, QString>> expected{
        {RowKind::AreaHeader, {}},
        {RowKind::ColumnHeader, {}},
        {RowKind::GroupHeader, {}},
        {RowKind::Field, u"Appels 1"_s},
        {RowKind::Field, u"Appels 2"_s},
        {RowKind::AreaHeader, {}},
        {RowKind::GroupHeader, {}},
        {RowKind::Field, u"Chenin Blanc Wes 123"_s},
        {RowKind::Field, u"Perske \"Oud\""_s},
        {RowKind::Field, u"Sauvignon Blanc Oos 1"_s},
    };
    ASSERT_EQ(model()->rowCount(), int(expected.size()));
    for (int i = 0; i < int(expected.size()); ++i) {
        EXPECT_EQ(model()->row(i).kind, expected[i].first) << i;
        EXPECT_EQ(model()->row(i).text, expected[i].second) << i;
    }
    EXPECT_EQ(std::get<GroupHeaderData>(model()->row(2).data).title, u"BLOK A"_s);
    EXPECT_EQ(page->sFireDangerArea, u"Suid"_s);

    const int W = page->geometry().dayWidth;
    EXPECT_EQ(W, dayColumnWidth(page->pnlAanbevelings->width(), false, false));

    // Appels 1: hidden "0" and "0.0", shown "0.00", alignment, never-read probe, deficit colours.
    const int appels = rowOf(u"Appels 1"_s);
    const auto row = cells(appels);
    const auto day1 = dayCells(appels, 1);
    const auto twelve = withText(day1, u"12"_s);
    ASSERT_TRUE(twelve);
    EXPECT_EQ(twelve->align, int(Qt::AlignLeft | Qt::AlignVCenter));
    for (int day : {2, 3}) {
        const auto cellsOfDay = dayCells(appels, day);
        EXPECT_FALSE(find(cellsOfDay, [](const ListCell& c) { return !c.text.isEmpty(); })) << day;
    }
    EXPECT_TRUE(withText(dayCells(appels, 4), u"0.00"_s));
    EXPECT_TRUE(find(dayCells(appels, 3), [](const ListCell& c) { return c.picture == u"harvest"_s; }));
    EXPECT_TRUE(find(dayCells(appels, 5), [](const ListCell& c) { return c.picture == u"windsock"_s; }));
    const auto comment = withText(dayCells(appels, 6), u"Pump off"_s);
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->hint, u"Pump off"_s);

    const auto probe = withText(row, u"---"_s);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->hint, u"Probe Number: P100 & P101"_s);
    EXPECT_EQ(probe->action, CellAction::None); // no field-edit right
    EXPECT_EQ(withText(row, u"5"_s)->fill, 0xFFFF0000u);
    EXPECT_EQ(withText(row, u"-2"_s)->fill, 0xFF0000FFu);

    const auto photo = withAction(row, CellAction::Photo);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->picture, u"photoicongreen"_s);
    EXPECT_EQ(photo->tagText, u"appels1.jpg"_s);
    // A click asks for the photo, and the icon loses its "new" colour.
    QStringList photos;
    QObject::connect(page.get(), &RecommendationsPage::photoRequested, page.get(),
                     [&photos](const QString&, const QString&, const QString&, const QString& name, const QString&) {
                         photos << name;
                     });
    click(appels, *photo);
    EXPECT_EQ(photos, QStringList{u"appels1.jpg"_s});
    EXPECT_EQ(withAction(cells(appels), CellAction::Photo)->picture, u"photoicon"_s);
    EXPECT_EQ(withAction(row, CellAction::QuickView)->picture, u"iconquickviewblue"_s);

    // Rain: a "0" is shown but does not react; the 30-days and total values of gauge 1 open the summary.
    const auto total = find(row, [](const ListCell& c) { return c.tagText == u"reen5"_s && c.tagNumber == 1; });
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text, u"12"_s);
    EXPECT_TRUE(total->hitTest && total->opensSummary);
    EXPECT_EQ(total->hint, u"Unit: mm Click to view more detail"_s);
    const auto zero = find(row, [](const ListCell& c) { return c.tagText == u"reen5"_s && c.tagNumber == 2; });
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->text, u"0"_s);
    EXPECT_FALSE(zero->hitTest);

    // A split field shows its picture and the header arrow even without split view.
    EXPECT_TRUE(withAction(cells(rowOf(u"Appels 2"_s)), CellAction::Split));
    EXPECT_FALSE(page->imgSplitRecommendations->isHidden());
    EXPECT_EQ(rowOf(u"10"_s, RowKind::SplitBlock), -1);

    // Name size by length: 13, 11 beyond 20 characters; smaller still only where the font cannot hold the name.
    const auto sauvignonCells = cells(rowOf(u"Sauvignon Blanc Oos 1"_s));
    const auto cheninCells = cells(rowOf(u"Chenin Blanc Wes 123"_s));
    const auto sauvignon = withText(sauvignonCells, u"Sauvignon Blanc Oos 1"_s);
    const auto chenin = withText(cheninCells, u"Chenin Blanc Wes 123"_s);
    ASSERT_TRUE(sauvignon && chenin);
    EXPECT_LE(sauvignon->fontPx, 11);
    EXPECT_GT(chenin->fontPx, sauvignon->fontPx);
    ListCell designSize = *chenin;
    designSize.fontPx = 13;
    EXPECT_EQ(chenin->fontPx == 13, textFits(designSize));
}

TEST_F(RecommendationsListTest, ColumnAndAreaHeaders)
{
    fillRietvlei();
    page->LoadAanbevelingsList();
    const int W = page->geometry().dayWidth;

    // THI and VPD of the first shown row: both on day 1, none on day 2, VPD alone on day 3.
    const auto header = cells(1);
    const auto thi = withText(header, u"72"_s);
    const auto vpd = withText(header, u"1.2"_s);
    ASSERT_TRUE(thi && vpd);
    EXPECT_EQ(thi->fill, 0xFFFF0000u);
    // Side by side, two pixels apart, each half of the strip.
    EXPECT_EQ(vpd->rect.width(), (W - 6) / 2.0);
    EXPECT_EQ(thi->rect.width(), vpd->rect.width());
    EXPECT_EQ(vpd->rect.left() - thi->rect.right(), 2);
    EXPECT_EQ(vpd->action, CellAction::VpdHelp);
    EXPECT_EQ(withText(header, kDays[0])->rect.top(), 6);
    EXPECT_EQ(withText(header, kDays[1])->rect.top(), 1);
    const auto vpdAlone = withText(header, u"0.8"_s);
    ASSERT_TRUE(vpdAlone);
    EXPECT_EQ(vpdAlone->rect.width(), W - 4);

    // Noord: the Norwegian service's logo, a summary from its first forecast row.
    const auto noord = std::get<AreaHeaderData>(model()->row(0).data);
    EXPECT_EQ(noord.area, u"NOORD"_s);
    EXPECT_EQ(noord.logo, u"yrlogo"_s);
    EXPECT_EQ(noord.summary, u"Warmer than last week"_s);
    EXPECT_EQ(noord.summaryHint, u"2 degrees warmer"_s);
    EXPECT_TRUE(withText(cells(0), u"26ºC"_s));
    // Suid: no forecast on day 1 gives the program's own logo and an empty, clickable first cell.
    const int suidRow = 5;
    const auto suid = std::get<AreaHeaderData>(model()->row(suidRow).data);
    EXPECT_EQ(suid.logo, u"ovira"_s);
    EXPECT_FALSE(suid.days[0].present);
    EXPECT_TRUE(suid.days[1].present);
    EXPECT_TRUE(suid.summaryHint.isEmpty()); // its first forecast row has no hint
    const auto suidCells = cells(suidRow);
    const auto day1 = find(suidCells, [&](const ListCell& c) {
        return c.action == CellAction::ForecastDay && c.rect.left() == page->geometry().firstDayX;
    });
    ASSERT_TRUE(day1);
    EXPECT_EQ(day1->tagText, u"Suid"_s);
    EXPECT_TRUE(withText(suidCells, u"30ºC"_s));
}

TEST_F(RecommendationsListTest, AssistantIssueNeedsTheDataEditRight)
{
    fillRietvlei();
    signIn().bMayEditFields = true;
    page->LoadAanbevelingsList();
    EXPECT_FALSE(withAction(cells(rowOf(u"Appels 1"_s)), CellAction::IssuePanel));

    signIn().bMayEditData = true;
    page->LoadAanbevelingsList();
    // Nothing acts on "Dismiss" yet: the issue shows, the button does not.
    EXPECT_TRUE(withAction(cells(rowOf(u"Appels 1"_s)), CellAction::IssuePanel));
    EXPECT_FALSE(withAction(cells(rowOf(u"Appels 1"_s)), CellAction::IssueDismiss));

    QObject::connect(page.get(), &RecommendationsPage::assistantDismissRequested, [] {});
    page->LoadAanbevelingsList();
    const auto appels1 = cells(rowOf(u"Appels 1"_s));
    const auto panel = withAction(appels1, CellAction::IssuePanel);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->rect.left(), kFirstDayX);
    EXPECT_EQ(panel->tagText, u"Kliente"_s);
    EXPECT_TRUE(withText(appels1, u"Probe offline"_s)); // id 12, not the text-wise larger 9
    const auto dismiss = withAction(appels1, CellAction::IssueDismiss);
    ASSERT_TRUE(dismiss);
    EXPECT_EQ(dismiss->tagNumber, 12);
    EXPECT_EQ(dismiss->tagText, u"Appels 1"_s);

    const auto appels2 = cells(rowOf(u"Appels 2"_s));
    EXPECT_TRUE(withText(appels2, u"Check valve"_s));
    EXPECT_FALSE(withAction(appels2, CellAction::IssueDismiss)); // candismiss "0"
}

TEST_F(RecommendationsListTest, SplitViewListsBlocksInTextOrder)
{
    fillRietvlei();
    signIn().bSplitView = true;
    page->LoadAanbevelingsList();
    const int field = rowOf(u"Appels 2"_s);
    ASSERT_GE(field, 0);
    EXPECT_EQ(model()->row(field + 1).text, u"10"_s);
    EXPECT_EQ(model()->row(field + 2).text, u"9"_s);
    EXPECT_EQ(model()->data(model()->index(field + 1), AanbevelingsModel::TagTextRole).toString(), u"split"_s);
    EXPECT_EQ(model()->row(field + 1).block()->land, u"Appels 2"_s);
    EXPECT_EQ(withAction(cells(field), CellAction::Split)->rotation, 270);

    const auto ten = cells(field + 1);
    EXPECT_TRUE(withText(ten, u"40"_s));
    EXPECT_FALSE(withText(ten, u"0.0"_s));
    EXPECT_TRUE(withText(ten, u"0.00"_s));
    const auto rain = withText(ten, u"3"_s);
    ASSERT_TRUE(rain);
    EXPECT_EQ(rain->tagText, u"reen1"_s);
    EXPECT_EQ(rain->action, CellAction::Rain);
    EXPECT_FALSE(withText(cells(field + 2), u"0"_s)); // pers "0" is not shown
}

TEST_F(RecommendationsListTest, NextAndPreviousFieldGoRoundTheEndsPastHeadersAndBlocks)
{
    fillRietvlei();
    // A row without a field name is no place to stop either.
    field({{u"land"_s, u"  "_s}, {u"landgroep"_s, u"Blok B"_s}, {u"gebied"_s, u"Suid"_s}, {u"orde"_s, 1.5}});
    signIn().bSplitView = true;
    page->LoadAanbevelingsList();
    QStringList opened;
    QObject::connect(page.get(), &RecommendationsPage::fieldGraphsRequested,
                     [&](auto g, auto p, auto land) { opened << g + u'/' + p + u'/' + land; });
    const auto step = [&](int direction) {
        opened.clear();
        EXPECT_TRUE(page->stepField(direction));
        EXPECT_EQ(opened.size(), 1);
        const QString selected = page->selectedField();
        EXPECT_EQ(opened.value(0), u"Kliente/Rietvlei/"_s + selected);
        EXPECT_EQ(list()->currentIndex().row(), rowOf(selected));
        return selected;
    };

    // Nothing selected: the first field, or going back, the last.
    EXPECT_EQ(step(1), u"Appels 1"_s);
    list()->setCurrentIndex(QModelIndex());
    EXPECT_EQ(step(-1), u"Sauvignon Blanc Oos 1"_s);
    EXPECT_EQ(step(1), u"Appels 1"_s);
    EXPECT_EQ(step(-1), u"Sauvignon Blanc Oos 1"_s);
    EXPECT_EQ(step(-1), u"Perske \"Oud\""_s);
    EXPECT_EQ(step(-1), u"Chenin Blanc Wes 123"_s);
    ASSERT_EQ(model()->row(rowOf(u"Appels 2"_s) + 1).kind, RowKind::SplitBlock);
    EXPECT_EQ(step(-1), u"Appels 2"_s);
    EXPECT_EQ(step(1), u"Chenin Blanc Wes 123"_s);

    // Rows the search box hides are passed over too.
    page->FilterRecommendations->setText(u"appels 1"_s);
    EXPECT_EQ(step(1), u"Appels 1"_s);
    EXPECT_EQ(step(-1), u"Appels 1"_s);
    page->FilterRecommendations->clear();

    // The graphs' field list keeps the selection in step without opening anything.
    opened.clear();
    page->selectFieldRow(u"PERSKE \"oud\""_s);
    EXPECT_EQ(list()->currentIndex().row(), rowOf(u"Perske \"Oud\""_s));
    page->selectFieldRow(u"Perske"_s); // no such field: the selection stays
    EXPECT_EQ(list()->currentIndex().row(), rowOf(u"Perske \"Oud\""_s));
    EXPECT_TRUE(opened.isEmpty());

    // An empty list, or one without fields, goes nowhere.
    for (const bool empty : {true, false}) {
        if (empty)
            page->clearList();
        else
            page->showListMessage(u"No active fields"_s);
        EXPECT_FALSE(page->stepField(1));
        EXPECT_FALSE(page->stepField(-1));
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(RecommendationsListTest, BirdsEyeFilterAndEmptyFarm)
{
    fillRietvlei();
    page->cbFilterBirdsEye->setChecked(true);
    page->LoadAanbevelingsList();
    int fields = 0;
    for (const ListRow& row : model()->rows())
        fields += row.kind == RowKind::Field;
    EXPECT_EQ(fields, 1);
    EXPECT_EQ(rowOf(u"Appels 1"_s), 3);
    EXPECT_EQ(model()->row(model()->rowCount() - 1).text, u"🦅 Birds Eye View filtered 4 fields"_s);
    // The eagle comes from an installed font, not as a box.
    const auto message = cells(model()->rowCount() - 1);
    ASSERT_EQ(message.size(), 1u);
    EXPECT_EQ(test::missingGlyphs(message[0].text, cellFont(message[0])), 0);

    db().exec(u"update tblAanbevelings set comment = ?"_s, {qint64(0)});
    page->LoadAanbevelingsList();
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(model()->row(0).text,
              u"🦅 Birds Eye View filtered all 5 fields, remove the tick to view your fields"_s);

    page->setTitleColour(0xFFFF0000);
    signIn().sCurrentPlaas = u"Leeg"_s;
    page->LoadAanbevelingsList();
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(model()->row(0).text, u"No active fields currently set up on KLIENTE - LEEG"_s);
    EXPECT_EQ(page->lblPlaasnaam->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(RecommendationsListTest, HandlersGetTheRowsOwnData)
{
    fillRietvlei();
    signIn().bMayEditFields = true;
    signIn().bMayEditData = true;

    QStringList got;
    QObject::connect(page.get(), &RecommendationsPage::fieldGraphsRequested,
                     [&](auto g, auto p, auto land) { got << u"graphs "_s + g + u'/' + p + u'/' + land; });
    QObject::connect(page.get(), &RecommendationsPage::captureRequested,
                     [&](auto, auto, auto land, QRect) { got << u"capture "_s + land; });
    QObject::connect(
        page.get(), &RecommendationsPage::quickViewMarkerRequested,
        [&](auto, auto, auto land, int marker) { got << u"marker "_s + land + u' ' + QString::number(marker); });
    QObject::connect(page.get(), &RecommendationsPage::findLastReadingsRequested,
                     [&](auto probe) { got << u"readings "_s + probe; });
    QObject::connect(
        page.get(), &RecommendationsPage::assistantDismissRequested,
        [&](auto, auto, auto land, qint64 id) { got << u"dismiss "_s + land + u' ' + QString::number(id); });
    QObject::connect(page.get(), &RecommendationsPage::rainDetailRequested,
                     [&](auto, auto, auto land, auto column, int gauge, QRect) {
                         got << u"rain "_s + land + u' ' + column + u' ' + QString::number(gauge);
                     });
    QObject::connect(
        page.get(), &RecommendationsPage::monthlyFlowSummaryRequested,
        [&](auto, auto, auto land, int gauge) { got << u"summary "_s + land + u' ' + QString::number(gauge); });
    page->LoadAanbevelingsList();

    // With the search box narrowing the list, the row under the mouse is still the one acted on.
    page->FilterRecommendations->setText(u"perske"_s);
    const int perske = rowOf(u"Perske \"Oud\""_s);
    ASSERT_FALSE(list()->isRowHidden(perske));
    ASSERT_TRUE(list()->isRowHidden(rowOf(u"Appels 1"_s)));
    const auto row = cells(perske);
    click(perske, *withText(row, u"Perske \"Oud\""_s));
    doubleClick(perske, *withText(row, u"Perske \"Oud\""_s));
    click(perske, *withAction(row, CellAction::Capture));
    doubleClick(perske, *withAction(row, CellAction::QuickView));
    doubleClick(perske, *withAction(row, CellAction::Probe));
    EXPECT_EQ(got, (QStringList{u"graphs Kliente/Rietvlei/Perske \"Oud\""_s, u"capture Perske \"Oud\""_s,
                                u"marker Perske \"Oud\" 4"_s, u"readings P7"_s}));
    EXPECT_EQ(list()->currentIndex().row(), perske); // the first click of the double-click selected it

    got.clear();
    page->FilterRecommendations->clear();
    const int appels = rowOf(u"Appels 1"_s);
    const auto appelsCells = cells(appels);
    click(appels, *withAction(appelsCells, CellAction::IssueDismiss));
    click(appels, *withAction(cells(appels), CellAction::IssueDismiss)); // on its way: no second request
    // Chenin has no issue over its rain columns.
    const int chenin = rowOf(u"Chenin Blanc Wes 123"_s);
    const auto days30 =
        find(cells(chenin), [](const ListCell& c) { return c.tagText == u"reen6"_s && c.tagNumber == 1; });
    ASSERT_TRUE(days30);
    mouse(QEvent::MouseMove, chenin, *days30);
    click(chenin, *days30);
    EXPECT_EQ(got, (QStringList{u"dismiss Appels 1 12"_s, u"rain Chenin Blanc Wes 123 reen6 1"_s,
                                u"summary Chenin Blanc Wes 123 1"_s}));
    EXPECT_TRUE(model()->row(appels).field()->issue->dismissing);
    const auto thumb = withText(cells(appels), u"👍"_s);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(test::missingGlyphs(thumb->text, cellFont(*thumb)), 0);
    // Drawing the list again while the mouse rests on a rain value closes its chart.
    int left = 0;
    QObject::connect(page.get(), &RecommendationsPage::rainDetailLeft, [&left] { ++left; });
    page->LoadAanbevelingsList();
    EXPECT_EQ(left, 1);
    mouse(QEvent::MouseMove, 0, cells(0).front());
    EXPECT_EQ(left, 1);

    // The split picture lists the field's blocks below it once, however often it is opened.
    got.clear();
    const int appels2 = rowOf(u"Appels 2"_s);
    for (int open = 0; open < 2; ++open) {
        click(appels2, *withAction(cells(appels2), CellAction::Split));
        ASSERT_EQ(model()->row(appels2 + 1).text, u"10"_s);
        ASSERT_EQ(model()->row(appels2 + 2).text, u"9"_s);
        ASSERT_NE(model()->row(appels2 + 3).kind, RowKind::SplitBlock);
        if (open == 0) {
            click(appels2, *withAction(cells(appels2), CellAction::Split));
            ASSERT_EQ(model()->row(appels2 + 1).kind, RowKind::AreaHeader);
        }
    }
    // A block's rain value sends the block's name as the field.
    mouse(QEvent::MouseMove, appels2 + 1, *withText(cells(appels2 + 1), u"3"_s));
    EXPECT_EQ(got, QStringList{u"rain 10 reen1 1"_s});
}

TEST_F(RecommendationsListTest, ProbeCellActsOnlyWithTheFieldEditRight)
{
    fillRietvlei();
    page->LoadAanbevelingsList();
    QStringList got;
    QObject::connect(page.get(), &RecommendationsPage::fieldGraphsRequested,
                     [&](auto, auto, auto land) { got << u"graphs "_s + land; });
    QObject::connect(page.get(), &RecommendationsPage::findLastReadingsRequested,
                     [&](auto probe) { got << u"readings "_s + probe; });
    const int perske = rowOf(u"Perske \"Oud\""_s);
    const auto probe = find(cells(perske), [](const ListCell& c) { return c.tagText == u" P7 "_s; });
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->textColour, 0xFF000000u);
    doubleClick(perske, *probe); // no action of its own: the row opens the graphs
    EXPECT_EQ(got, QStringList{u"graphs Perske \"Oud\""_s});
}

// ---- what the user sees: texts drawn whole, inside the list, not over each other

// The ink of one cell's text alone, in row coordinates: white where nothing is drawn.
QImage textInk(const ListCell& cell, const QSize& rowSize, int grow = 0)
{
    ListCell text = cell;
    text.fill = 0;
    text.borders = 0;
    text.picture.clear();
    text.opacity = 1;
    text.textColour = 0xFF000000;
    // Grown on every side (only up and down for wrapped text, whose lines follow the width): what was cut shows.
    text.rect.adjust(cell.wrap ? 0 : -grow, -grow, cell.wrap ? 0 : grow, grow);
    QImage image(rowSize + QSize(2 * grow, 2 * grow), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(grow, grow);
    paintListCell(painter, text, false);
    return image;
}

// Where a wrapped cell's lines start: every line after the first must follow a space, or a word was broken.
bool breaksOnlyBetweenWords(const ListCell& cell)
{
    const QString text = wrappedText(cell.text);
    QTextLayout layout(text, cellFont(cell));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(cell.rect.marginsRemoved(cell.textMargins).width());
    layout.endLayout();
    for (int i = 1; i < layout.lineCount(); ++i) {
        if (!text.at(layout.lineAt(i).textStart() - 1).isSpace())
            return false;
    }
    return true;
}

int inkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qGray(line[x]) < 128;
    }
    return count;
}

TEST(RecommendationsListText, WrappedTextBreaksBetweenWordsNeverInsideAUnit)
{
    // A cell just wide enough for "N 19 km/" tempts the line breaker to leave the "h" for the next line.
    ListCell wind;
    wind.text = u"N 19 km/h"_s;
    wind.fontPx = 10;
    wind.wrap = true;
    const qreal tempting = QFontMetricsF(cellFont(wind)).horizontalAdvance(u"N 19 km/"_s) + 1;
    wind.rect = QRectF(0, 0, tempting, 30);
    EXPECT_TRUE(breaksOnlyBetweenWords(wind));
    EXPECT_TRUE(textFits(wind));
}

TEST_F(RecommendationsListTest, UnderscoresDescendersAndLongTextsAreDrawnWholeOrCutWithAHint)
{
    struct Case {
        QString land, crop, lastReading, unit;
    };
    const Case cases[] = {
        {u"a_b"_s, u"Grapes (Shiraz)"_s, u"2026/12/13 15:00"_s, u"mm"_s},
        {u"_"_s, u"jpqy gjpqy"_s, u"12h"_s, u"m³/ha"_s},
        {u"50%_Block"_s, u"Apples"_s, u"1970/01/01h"_s, u"in"_s},
        {u"A field name far too long for its cell, ending in_"_s, u"Citrus"_s, u"3h"_s, u"mm"_s},
    };
    for (const Case& c : cases)
        field({{u"land"_s, c.land},
               {u"gewas"_s, c.crop},
               {u"laasgemeet"_s, c.lastReading},
               {u"eenheid"_s, c.unit},
               {u"foto"_s, u"f.jpg"_s},
               {u"foutief"_s, u"Probe reads out of range"_s}});
    page->LoadAanbevelingsList();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.land.toStdString());
        const int row = rowOf(c.land);
        ASSERT_GE(row, 0);
        const QSize rowSize(list()->rowWidth(), model()->row(row).height);
        for (const ListCell& cell : cells(row)) {
            if (cell.text.isEmpty())
                continue;
            SCOPED_TRACE(cell.text.toStdString());
            // Drawn in its cell, the text leaves as much ink as drawn with room to spare: nothing was cut.
            const int inCell = inkPixels(textInk(cell, rowSize));
            EXPECT_GT(inCell, 0);
            if (!cell.elide) {
                EXPECT_EQ(inCell, inkPixels(textInk(cell, rowSize, 20)));
            } else if (cell.clipped) {
                EXPECT_TRUE(cell.hint.contains(cell.text)) << "a text cut short shows whole as the hint";
            }
        }
        const auto rowCells = cells(row);
        const auto name = withText(rowCells, c.land);
        ASSERT_TRUE(name);
        EXPECT_GE(name->rect.height(), QFontMetricsF(cellFont(*name)).height()) << "descent and underline included";
    }

    // "a_b" and "a b" differ by the underscore alone; a name of one "_" draws that line.
    const auto abCells = cells(rowOf(u"a_b"_s));
    const auto ab = withText(abCells, u"a_b"_s);
    ASSERT_TRUE(ab);
    ListCell spaced = *ab;
    spaced.text = u"a b"_s;
    const QSize size(200, kAanbRowHeight);
    EXPECT_GT(inkPixels(textInk(*ab, size)), inkPixels(textInk(spaced, size)));

    // The long name ends in an ellipsis before the photo and warning marks and shows whole as a hint.
    const int longRow = rowOf(cases[3].land);
    const auto longCells = cells(longRow);
    const auto longName = withText(longCells, cases[3].land);
    ASSERT_TRUE(longName);
    EXPECT_TRUE(longName->clipped);
    EXPECT_EQ(longName->hint, cases[3].land);
    const auto photo = withAction(longCells, CellAction::Photo);
    ASSERT_TRUE(photo);
    EXPECT_LE(longName->rect.right(), photo->rect.left());
    QHelpEvent tip(QEvent::ToolTip, list()->cellRect(longRow, *longName).topLeft() + QPoint(4, 4), QPoint());
    QApplication::sendEvent(list()->viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), u"<qt>"_s + cases[3].land.toHtmlEscaped() + u"</qt>"_s);
    QToolTip::hideText();
}

TEST_F(RecommendationsListTest, AtEveryWindowWidthTheTextsFitInsideTheListWithoutOverlapping)
{
    fillRietvlei();
    // Words as wide as the service sends them: a long weather text and wind with its unit, a translated unit
    // heading, a wide reading time.
    db().exec(u"update tblWeervoorspelling set weerbeskryf = ?, windbeskryf = ?"_s,
              {u"Partly cloudy"_s, u"W 27 km/h"_s});
    db().exec(u"update tblAanbevelings set laasgemeet = ? where land = ?"_s, {u"2026/12/13 15:00"_s, u"Appels 1"_s});
    // The weekly and volume columns make the row wide enough to scroll sideways when the farm pane is open.
    db().exec(u"update tblAanbevelings set showtransp = ?, volumewater = ? where land = ?"_s,
              {qint64(1), u"1250"_s, u"Appels 1"_s});
    signIn().bMayEditData = true;
    QObject::connect(page.get(), &RecommendationsPage::assistantDismissRequested, [] {}); // "Dismiss" shows
    // The window's default width and a wide screen, each with the farm pane shut and open (it takes 250).
    const int widths[] = {1180, 1180 - 250, 1600, 1600 - 250};
    for (int width : widths) {
        SCOPED_TRACE(width);
        page->resize(width, 700);
        ASSERT_TRUE(test::processEventsUntil([&] { return page->pnlAanbevelings->width() == width; }));
        page->LoadAanbevelingsList();
        QCoreApplication::processEvents();
        const int viewport = list()->viewport()->width();

        for (int row = 0; row < model()->rowCount(); ++row) {
            SCOPED_TRACE(row);
            const auto rowCells = cells(row);
            const QSize rowSize(list()->rowWidth(), model()->row(row).height);
            const bool issue = model()->row(row).field() && model()->row(row).field()->issue;
            QImage owner(rowSize, QImage::Format_Grayscale8);
            owner.fill(0);
            for (int i = 0; i < int(rowCells.size()); ++i) {
                const ListCell& cell = rowCells[i];
                // Everything drawn lies in the row; an issue and its button lie in sight as well, also
                // where the row is wider than the list.
                if (cell.fill != 0 || cell.borders != 0 || !cell.text.isEmpty()) {
                    EXPECT_LE(cell.rect.right(), list()->rowWidth()) << cell.text.toStdString();
                }
                if (cell.action == CellAction::IssuePanel || cell.action == CellAction::IssueDismiss) {
                    EXPECT_LE(list()->cellRect(row, cell).right(), viewport);
                }
                if (cell.text.isEmpty())
                    continue;
                SCOPED_TRACE(cell.text.toStdString());
                const QImage ink = textInk(cell, rowSize);
                if (!cell.elide) {
                    EXPECT_EQ(inkPixels(ink), inkPixels(textInk(cell, rowSize, 20)));
                    EXPECT_TRUE(!cell.wrap || breaksOnlyBetweenWords(cell)) << "no \"km/ h\"";
                } else if (cell.clipped) {
                    EXPECT_TRUE(cell.hint.contains(cell.text));
                }
                // The issue panel covers the row's day cells by design; elsewhere no text is drawn over another.
                if (issue)
                    continue;
                int shared = 0;
                for (int y = 0; y < ink.height(); ++y) {
                    for (int x = 0; x < ink.width(); ++x) {
                        if (qGray(ink.pixel(x, y)) >= 128)
                            continue;
                        uchar* seen = owner.scanLine(y) + x;
                        shared += *seen != 0;
                        *seen = 1;
                    }
                }
                EXPECT_EQ(shared, 0);
            }
        }
    }
}

// A low or ageing battery is marked under the last reading's time: no stroke of the time falls on the picture, and
// a time of date and hour shows both.
TEST_F(RecommendationsListTest, TheBatteryMarkStandsBelowTheLastReadingsTime)
{
    fillRietvlei();
    const struct {
        const char* column;
        const char* picture;
        const char* time;
    } cases[] = {{"foutiefbattery", "batterylow", "5h"},
                 {"foutiefbattery2", "batteryearly", "2026/12/13"},
                 {"foutiefbattery", "batterylow", "2026/12/16 14:00"},
                 {"foutiefbattery2", "batteryearly", "2026/12/16 14:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        db().exec(u"update tblAanbevelings set foutiefbattery = ?, foutiefbattery2 = ?"_s, {u"0"_s, u"0"_s});
        db().exec(u"update tblAanbevelings set laasgemeet = ?, "_s + QString::fromLatin1(c.column) +
                      u" = 'Battery low' where land = ?"_s,
                  {QString::fromLatin1(c.time), u"Appels 1"_s});
        page->LoadAanbevelingsList();
        const int row = rowOf(u"Appels 1"_s);
        const auto rowCells = cells(row);
        const auto battery =
            find(rowCells, [&](const ListCell& cell) { return cell.picture == QString::fromLatin1(c.picture); });
        const auto time = find(rowCells, [&](const ListCell& cell) { return cell.text == QString::fromLatin1(c.time); });
        ASSERT_TRUE(battery && time);
        EXPECT_EQ(time->hint, u"Battery low"_s);
        const QImage ink = textInk(*time, QSize(list()->rowWidth(), model()->row(row).height));
        EXPECT_GT(inkPixels(ink), 0);
        EXPECT_EQ(inkPixels(ink.copy(battery->rect.marginsRemoved(battery->pictureMargins).toAlignedRect())), 0);
        EXPECT_FALSE(time->clipped);
        EXPECT_FALSE(time->elide);
        EXPECT_TRUE(textFits(*time));
    }
}

// The list keeps each row's cells once laid out: what it draws and hit-tests must still be the row as it is now,
// after the list is narrowed, a row changes, blocks are shown or hidden, or a language comes in.
TEST_F(RecommendationsListTest, KeptRowLayoutsFollowTheWidthTheRowsAndTheLanguage)
{
    fillRietvlei();
    page->LoadAanbevelingsList();
    QCoreApplication::processEvents();
    const auto freshCells = [this](int row) {
        return layoutRow(model()->row(row), list()->layoutGeometry(), list()->visualRect(model()->index(row)).width());
    };
    const auto expectLaidOutAsNow = [&] {
        (void)list()->viewport()->grab(); // painting lays out the rows in sight
        for (int row = 0; row < model()->rowCount(); ++row) {
            SCOPED_TRACE(row);
            const auto kept = cells(row);
            const auto fresh = freshCells(row);
            ASSERT_EQ(kept.size(), fresh.size());
            for (size_t i = 0; i < kept.size(); ++i) {
                EXPECT_EQ(kept[i].rect, fresh[i].rect) << i;
                EXPECT_EQ(kept[i].text, fresh[i].text) << i;
                EXPECT_EQ(kept[i].hint, fresh[i].hint) << i;
                EXPECT_EQ(kept[i].fontPx, fresh[i].fontPx) << i;
                EXPECT_EQ(kept[i].picture, fresh[i].picture) << i;
            }
        }
    };
    expectLaidOutAsNow();
    const int appels = rowOf(u"Appels 1"_s);
    ASSERT_GE(appels, 0);

    const auto before = cells(appels);
    page->resize(930, 700);
    ASSERT_TRUE(test::processEventsUntil([&] { return page->width() == 930; }));
    QCoreApplication::processEvents();
    EXPECT_NE(cells(appels).back().rect, before.back().rect) << "the narrower list moves the row's cells";
    expectLaidOutAsNow();

    model()->updateRow(appels, [](ListRow& row) { row.field()->aanbeveling[0] = u"47"_s; });
    EXPECT_TRUE(withText(cells(appels), u"47"_s));
    expectLaidOutAsNow();

    // Blocks shown and hidden move the rows after them.
    const int split = rowOf(u"Appels 2"_s);
    ASSERT_GE(split, 0);
    const auto splitCell = withAction(cells(split), CellAction::Split);
    ASSERT_TRUE(splitCell);
    click(split, *splitCell);
    ASSERT_GT(model()->rowCount(), split + 1);
    ASSERT_EQ(model()->row(split + 1).kind, RowKind::SplitBlock);
    expectLaidOutAsNow();
    click(split, *withAction(cells(split), CellAction::Split));
    ASSERT_NE(model()->row(split + 1).kind, RowKind::SplitBlock);
    expectLaidOutAsNow();

    const auto english = qScopeGuard([] { languageDictionary().clear(); });
    languageDictionary().replaceAll({{u"Irrigation due to wind"_s, u"Riego por el viento"_s}});
    EXPECT_TRUE(find(cells(appels), [](const ListCell& c) { return c.hint == u"Riego por el viento"_s; }));
    expectLaidOutAsNow();
}

TEST_F(RecommendationsListTest, PaintedRowsTellAssistiveTechnologyWhatTheyShow)
{
    fillRietvlei();
    signIn().bMayEditData = true;
    page->LoadAanbevelingsList();
    const int appels = rowOf(u"Appels 1"_s);
    const QString text = model()->data(model()->index(appels), Qt::AccessibleTextRole).toString();
    for (const QString& part : {u"Appels 1"_s, u"Apples"_s, u"Mon 14: 12"_s, u"Thu 17: 0.00"_s, u"Sat 19: Pump off"_s,
                                u"Rain total: 12"_s, u"Issue: Probe offline"_s})
        EXPECT_TRUE(text.contains(part)) << text.toStdString() << " lacks " << part.toStdString();
    EXPECT_FALSE(text.contains(u"Tue 15"_s)) << "a hidden 0 is not read out either";
    EXPECT_TRUE(model()
                    ->data(model()->index(appels), Qt::AccessibleDescriptionRole)
                    .toString()
                    .contains(u"Last reading: 1970/01/01H"_s));
    const QString area = model()->data(model()->index(0), Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(area.startsWith(u"NOORD, Warmer than last week, Mon 14: 26ºC / 11ºC"_s)) << area.toStdString();

    // What a screen reader gets from the list itself: each row read as a line, then its cells by what they show,
    // each where it is drawn; a cell that a click acts on is pressed to the same end.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(QAccessible::Name), u"Recommendations"_s);
    const auto childNamed = [view](const QString& name, int from) {
        for (int i = from; i < view->childCount(); ++i)
            if (QAccessibleInterface* child = view->child(i); child && child->text(QAccessible::Name) == name)
                return i;
        return -1;
    };
    const int rowItem = childNamed(text, 0);
    ASSERT_GE(rowItem, 0);
    EXPECT_EQ(view->child(rowItem)->text(QAccessible::Description),
              model()->data(model()->index(appels), Qt::AccessibleDescriptionRole).toString());
    const int crop = childNamed(u"Apples"_s, rowItem);
    ASSERT_GT(crop, rowItem);
    EXPECT_TRUE(view->child(crop)->actionInterface()->actionNames().isEmpty()) << "a crop's name does nothing";

    const auto quickView = withAction(cells(appels), CellAction::QuickView);
    ASSERT_TRUE(quickView && !quickView->hint.isEmpty());
    const int quick = childNamed(quickView->hint, rowItem);
    ASSERT_GT(quick, rowItem);
    QAccessibleInterface* cell = view->child(quick);
    const QRect drawn = list()->cellRect(appels, *quickView);
    EXPECT_EQ(cell->rect(), QRect(list()->viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
    EXPECT_EQ(view->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    ASSERT_EQ(cell->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QStringList asked;
    QObject::connect(page.get(), &RecommendationsPage::quickViewRequested,
                     [&asked](const QString&, const QString&, const QString& land) { asked << land; });
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(asked, QStringList{u"Appels 1"_s});
}

// A double-click acts on the row its first press was on. When the rows move under a resting pointer between its two
// presses (the list scrolled, or a row above grew), the second press lands on another row: neither row acts.
TEST_F(RecommendationsListTest, ADoubleClickWhoseSecondPressFindsAnotherRowOpensNothing)
{
    fillRietvlei();
    QStringList got;
    QObject::connect(page.get(), &RecommendationsPage::fieldGraphsRequested,
                     [&](auto, auto, auto land) { got << land; });
    page->LoadAanbevelingsList();
    page->resize(page->width(), 260);
    QCoreApplication::processEvents();
    const int appels = rowOf(u"Appels 1"_s);
    const QPoint at = list()->cellRect(appels, *withText(cells(appels), u"Appels 1"_s)).center();
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event(type, QPointF(at), QPointF(list()->viewport()->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    QScrollBar* bar = list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), bar->value());
    bar->setValue(bar->value() + (list()->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                                      ? 1
                                      : list()->visualRect(model()->index(appels)).height()));
    ASSERT_NE(list()->indexAt(at).row(), appels);
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_TRUE(got.isEmpty()) << got.join(u", "_s).toStdString();

    // Resting where it is, a double-click opens the row now under the pointer.
    const int under = list()->indexAt(at).row();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        send(type);
    ASSERT_EQ(model()->row(under).kind, RowKind::Field);
    EXPECT_EQ(got, QStringList{model()->row(under).field()->land});
}

} // namespace
} // namespace ovira
