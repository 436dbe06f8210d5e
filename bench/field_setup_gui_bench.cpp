// A Field Setup page: from the page reply to the painted grid (reading the reply, filling the model, laying out and
// painting the first screen) for 800 and 3,200 fields, beside a bare program doing the same work the simplest fast
// way (RapidJSON into rows of texts, dates made readable with the program's cheap path, columns sized to their
// texts, a QTableView painted): a page of the reply's own columns,
// and the Soil Details page as the program builds it (its sums and colours included). Then, on 200 fields,
// scrolling through it a screen at a time with a paint each. Runs on the offscreen platform unless a display is
// given.

#include "bench/bare_reads.h"
#include "bench/bare_table.h"
#include "bench/bench_registry.h"
#include "bench/bench_scrolling.h"
#include "bench/bench_timing.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_pages.h"
#include "fieldsetup/soil_crop_pages.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>
#include <QScrollBar>

#include <cstdio>

namespace field_setup_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// A setup reply of `fields` fields, each written by `field` from its number.
template <typename Field> QByteArray landeReply(int fields, Field field)
{
    QByteArray reply = R"({"err":"0","lande":[)";
    for (int i = 0; i < fields; ++i) {
        if (i)
            reply += ',';
        reply += field(i);
    }
    return reply + "]}";
}

QByteArray soilPageReply(int fields)
{
    return landeReply(fields, [](int i) -> QByteArray {
        return R"({"land":"Block )" + QByteArray::number(i) + R"(","grondtipe":"Sandy loam","whc_auto":")" +
               QByteArray::number(i % 2) +
               R"(","whc_top":"104","whc_bottom":"98","plantdatum":"2024-08-0)" + QByteArray::number(1 + i % 9) +
               R"(","gewas":"Apples","sand_top":"45","clay_top":"27.5","silt_top":"27.5","rock_top":"0",)"
               R"("sand_bottom":"50","clay_bottom":"25","silt_bottom":"25","rock_bottom":"0"})";
    });
}

// The Soil Details page's reply: its own members, the parts of the top layer and of the bottom ("_b").
QByteArray soilDetailsReply(int fields)
{
    return landeReply(fields, [](int i) -> QByteArray {
        return R"({"land":"Block )" + QByteArray::number(i) + R"(","kleur":"groen","whc_auto":")" +
               QByteArray::number(i % 2) + R"(","whc_top":"104","whc_bottom":"98","soil_sand":")" +
               QByteArray::number(40 + i % 11) +
               R"(","soil_clay":"27.5","soil_silt":"27.5","soil_rock":"0","soil_sand_b":"50","soil_clay_b":"25",)"
               R"("soil_silt_b":"25","soil_rock_b":"0"})";
    });
}

// The soil page's columns: the raw rows with the kinds a declared page gives them.
SetupPageContent soilPage(const QByteArray& reply)
{
    SetupPageContent page = rawSetupRows(setupPage(SetupPageId::SoilDetails), reply);
    for (SetupColumn& column : page.columns) {
        if (column.key == u"whc_auto"_s)
            column.kind = SetupCellKind::Check;
        else if (column.key == u"plantdatum"_s)
            column.kind = SetupCellKind::Date;
        else if (column.key == u"gewas"_s) {
            column.kind = SetupCellKind::Combo;
            column.choices = {u"Apples"_s, u"Pears"_s};
        } else if (column.key == u"grondtipe"_s)
            column.kind = SetupCellKind::Edit;
        else if (column.key != u"land"_s)
            column.kind = SetupCellKind::Number;
    }
    return page;
}

// The bare program: the rows read with RapidJSON into texts in the columns' order, the date column (if any) made
// readable the cheap way the program does, the columns sized to their widest text (each distinct text measured
// once), and painted by a plain table view.
void bareLoad(const QByteArray& reply, const std::vector<const char*>& columns, int dateColumn,
              bench::BareTable& table, QImage& canvas)
{
    const int count = int(columns.size());
    std::vector<std::vector<QString>> rows = bench::bareSetupRead(reply, columns, dateColumn);
    // Each column as wide as its widest text, each distinct text measured once.
    const QFontMetrics metrics(table.view.font());
    QHash<QString, int> widths;
    std::vector<int> widest(size_t(count), 0);
    for (const std::vector<QString>& row : rows)
        for (int c = 0; c < count; ++c) {
            const QString& text = row[size_t(c)];
            if (text.isEmpty())
                continue;
            auto known = widths.constFind(text);
            if (known == widths.cend())
                known = widths.insert(text, metrics.horizontalAdvance(text));
            widest[size_t(c)] = std::max(widest[size_t(c)], *known);
        }
    table.show(std::move(rows), count, canvas, widest);
}

} // namespace

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    {
        SetupGridModel model;
        SetupGridView view(&model);
        view.resize(1000, 600);
        view.show();
        QImage canvas(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        bench::BareTable bare(1000, 600);
        QImage bareCanvas(bare.view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        // One page of each size: its reply, how the program builds it, and the bare program's columns.
        struct Page {
            const char* name;
            QByteArray (*reply)(int fields);
            SetupPageContent (*build)(const QByteArray& reply);
            std::vector<const char*> columns;
            int dateColumn;
        };
        const Page pages[] = {
            {"setup page", soilPageReply, soilPage,
             {"land", "grondtipe", "whc_auto", "whc_top", "whc_bottom", "plantdatum", "gewas", "sand_top", "clay_top",
              "silt_top", "rock_top", "sand_bottom", "clay_bottom", "silt_bottom", "rock_bottom"},
             5},
            {"Soil Details page", soilDetailsReply, soilDetailsPage,
             {"land", "whc_auto", "whc_top", "whc_bottom", "soil_sand", "soil_clay", "soil_silt", "soil_rock",
              "soil_sand_b", "soil_clay_b", "soil_silt_b", "soil_rock_b"},
             -1},
        };
        for (const Page& page : pages) {
            for (const int fields : {800, 3200}) {
                const QByteArray reply = page.reply(fields);
                const double programMs = bench::medianMs(9, [&] {
                    model.setPage(page.build(reply));
                    view.viewport()->render(&canvas);
                });
                const double bareMs = bench::medianMs(
                    9, [&] { bareLoad(reply, page.columns, page.dateColumn, bare, bareCanvas); });
                std::printf("%4d-field %s, reply to painted grid: program %.2f ms  bare %.2f ms  ratio %.2f "
                            "(medians of 9)\n",
                            fields, page.name, programMs, bareMs, programMs / bareMs);
            }
        }
    }

    const QByteArray reply = soilPageReply(200);
    SetupGridModel model;
    SetupGridView view(&model);
    view.resize(1000, 600);
    view.show();
    QPixmap canvas(view.viewport()->size());

    const double load = bench::medianMs(9, [&] {
        model.setPage(soilPage(reply));
        view.viewport()->render(&canvas);
    });
    std::printf("200-field setup page, reply to painted grid: %.2f ms (median of 9)\n", load);

    bench::printScreenScrolling(view, 9);

    const double sideways = bench::medianMs(9, [&] {
        QScrollBar* bar = view.horizontalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += 50) {
            bar->setValue(value);
            view.viewport()->render(&canvas);
        }
        bar->setValue(0);
    });
    std::printf("scrolling sideways in steps of 50 px: %.2f ms\n", sideways);
    // "--shot file.png" keeps a picture of the first screen.
    if (const qsizetype shot = QCoreApplication::arguments().indexOf(u"--shot"_s); shot > 0)
        view.grab().save(QCoreApplication::arguments().value(shot + 1));
    return 0;
}

const bench::Registration registration{"field_setup_gui_bench", run};

} // namespace field_setup_gui_bench
