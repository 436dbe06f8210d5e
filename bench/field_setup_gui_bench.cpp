// A Field Setup page: from the page reply to the painted grid (reading the reply, filling the model, laying out and
// painting the first screen) for 800 and 3,200 fields, beside a bare program doing the same work the simplest fast
// way: the reply read straight off its bytes (no copy, no document) into rows of texts, each member put in its
// column by an index made once, dates made readable with the program's cheap path, each column sized to its widest
// text and caption as the program measures them, and only the viewport of a plain QTableView painted. Two pages: one
// of the reply's own columns, and Soil Details as the program builds it, its colours (the marker's, the layers'
// sums) and greyed capacities on both sides. The two sides take turns; "--side program" or "--side bare" runs one
// alone, for its memory. Then, on 200 fields, scrolling through it a screen at a time with a paint each. Runs on the
// offscreen platform unless a display is given.

#include "bench/bare_reads.h"
#include "bench/bare_text_widths.h"
#include "bench/bench_registry.h"
#include "bench/bench_scrolling.h"
#include "bench/bench_timing.h"
#include "core/convert/numbers.h"
#include "core/net/value_setting.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_page_parts.h"
#include "fieldsetup/setup_pages.h"
#include "fieldsetup/soil_crop_pages.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <string_view>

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

// The bare program's grid: rows of texts under the page's captions, check boxes where the page has them, and the
// text colours and greyed cells the page gives; shown by a plain table view set up as the program's grid is (rows
// 25 high, no grid lines, no row numbers, bold captions) with a delegate that paints each cell's text, and only its
// viewport painted, as the program's.
class BareGridModel : public QAbstractTableModel {
public:
    struct Page {
        bench::BareRows rows;
        QStringList captions;      // one per shown column; a row may hold more texts than are shown
        std::vector<SetupCellKind> kinds; // by column: what each cell shows its text in
        std::vector<QRgb> colours; // by cell (row * columns + column), 0 for the view's own; empty when none
        std::vector<bool> greyed;  // by cell; empty when none
    };

    void setPage(Page page)
    {
        beginResetModel();
        m_page = std::move(page);
        endResetModel();
    }
    const Page& page() const { return m_page; }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_page.rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_page.captions.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const size_t c = size_t(index.column());
        const QString& text = m_page.rows[size_t(index.row())][c];
        const size_t cell = size_t(index.row()) * size_t(m_page.captions.size()) + c;
        switch (role) {
        case Qt::DisplayRole:
            return m_page.kinds[c] == SetupCellKind::Check ? QVariant() : QVariant(text);
        case Qt::CheckStateRole:
            return m_page.kinds[c] == SetupCellKind::Check ? QVariant(int(text == u"1"_s ? Qt::Checked : Qt::Unchecked))
                                                           : QVariant();
        case Qt::ForegroundRole:
            return cell < m_page.colours.size() && m_page.colours[cell] ? QVariant(QColor::fromRgba(m_page.colours[cell]))
                                                                        : QVariant();
        default:
            return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const size_t cell = size_t(index.row()) * size_t(m_page.captions.size()) + size_t(index.column());
        return cell < m_page.greyed.size() && m_page.greyed[cell] ? Qt::NoItemFlags : Qt::ItemIsEnabled;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return orientation == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(m_page.captions.value(section))
                                                                        : QVariant();
    }

private:
    Page m_page;
};

// Paints a cell's text straight from the rows, in its colour (greyed where the cell is), or its check box: the
// style's item view cell lays each text out for eliding and wrapping, which the program's cells do not need.
class BareCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const BareGridModel::Page& page = static_cast<const BareGridModel*>(index.model())->page();
        const size_t c = size_t(index.column());
        const QString& text = page.rows[size_t(index.row())][c];
        const size_t at = size_t(index.row()) * size_t(page.captions.size()) + c;
        const bool greyed = at < page.greyed.size() && page.greyed[at];
        QStyle* style = option.widget->style();
        const QRect cell = option.rect.adjusted(1, 1, -1, -1);
        switch (page.kinds[c]) {
        case SetupCellKind::Check: {
            QStyleOptionButton check;
            check.rect = QRect(cell.center().x() - 8, cell.center().y() - 8, 17, 17);
            check.palette = option.palette;
            check.state = (greyed ? QStyle::State_None : QStyle::State_Enabled) |
                          (text == u"1"_s ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, option.widget);
            return;
        }
        case SetupCellKind::Combo: {
            QStyleOptionComboBox combo;
            combo.rect = cell;
            combo.currentText = text;
            combo.palette = option.palette;
            combo.state = greyed ? QStyle::State_None : QStyle::State_Enabled;
            style->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, option.widget);
            style->drawControl(QStyle::CE_ComboBoxLabel, &combo, painter, option.widget);
            return;
        }
        case SetupCellKind::Edit:
        case SetupCellKind::Number:
        case SetupCellKind::Date:
            // An edit's frame.
            painter->setPen(option.palette.color(greyed ? QPalette::Midlight : QPalette::Mid));
            painter->drawRect(cell.adjusted(0, 0, -1, -1));
            break;
        default:
            break;
        }
        const QRgb colour = at < page.colours.size() ? page.colours[at] : 0;
        painter->setPen(greyed    ? option.palette.color(QPalette::Disabled, QPalette::Text)
                        : colour ? QColor::fromRgba(colour)
                                 : option.palette.color(QPalette::Text));
        painter->drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
};

struct BareGrid {
    BareGridModel model;
    BareCellDelegate delegate;
    QTableView view;

    BareGrid(int width, int height)
    {
        view.setItemDelegate(&delegate);
        view.verticalHeader()->hide();
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(25);
        view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        QFont bold = view.horizontalHeader()->font();
        bold.setBold(true);
        view.horizontalHeader()->setFont(bold);
        view.setShowGrid(false);
        view.setAlternatingRowColors(true);
        view.setWordWrap(false);
        view.setModel(&model);
        view.resize(width, height);
        view.show();
    }
};

// The Soil Details page's looks: the field in its marker's colour, each layer's capacity coloured by whether its
// parts (rock not counted) add up, and the capacities greyed where they are worked out by the service.
void soilLooks(BareGridModel::Page& page, const std::vector<const char*>& keys)
{
    const auto at = [&keys](std::string_view key) {
        return size_t(std::find_if(keys.begin(), keys.end(), [key](const char* k) { return key == k; }) - keys.begin());
    };
    const size_t columns = size_t(page.captions.size());
    const size_t land = at("land"), kleur = at("kleur"), automatic = at("whc_auto"), top = at("whc_top"),
                 bottom = at("whc_bottom");
    const size_t parts[2][3] = {{at("soil_sand"), at("soil_clay"), at("soil_silt")},
                                {at("soil_sand_b"), at("soil_clay_b"), at("soil_silt_b")}};
    page.colours.assign(page.rows.size() * columns, 0);
    page.greyed.assign(page.rows.size() * columns, false);
    for (size_t r = 0; r < page.rows.size(); ++r) {
        const std::vector<QString>& row = page.rows[r];
        QRgb* colours = &page.colours[r * columns];
        colours[land] = setupMarkerColour(row[kleur]).rgba();
        for (int layer = 0; layer < 2; ++layer) {
            double sum = 0;
            for (const size_t part : parts[layer])
                sum += parseNumber(row[part]).value_or(0);
            // To six digits, as the check is written.
            std::array<char, 32> text;
            const auto written =
                std::to_chars(text.data(), text.data() + text.size(), sum, std::chars_format::general, 6);
            std::from_chars(text.data(), written.ptr, sum);
            colours[layer ? bottom : top] = whcCheckColour(sum);
        }
        if (row[automatic] == u"1"_s)
            page.greyed[r * columns + top] = page.greyed[r * columns + bottom] = true;
    }
}

// The bare program: the rows read straight off the reply's bytes into texts in the columns' order (the date column,
// if any, made readable the cheap way the program does), the page's looks, the columns sized to their widest text
// and caption (one text of each shape measured) or their declared width, and the viewport painted.
void bareLoad(const QByteArray& reply, const std::vector<const char*>& keys, int dateColumn,
              const QList<SetupColumn>& declared, bool soil, bool raw, BareGrid& grid, QImage& canvas)
{
    BareGridModel::Page page;
    page.rows = bench::bareSetupRead(reply, keys, dateColumn);
    const qsizetype count = declared.size();
    page.kinds.resize(size_t(count));
    for (qsizetype c = 0; c < count; ++c) {
        page.captions << declared[c].caption;
        page.kinds[size_t(c)] = declared[c].kind;
    }
    if (soil)
        soilLooks(page, keys);
    std::vector<int> widest(size_t(count), 0);
    // A page of the reply's own columns declares each as wide as its longest text by its count of characters.
    std::vector<qsizetype> longest(size_t(count), 0);
    {
        bench::ShapeWidths texts(grid.view.font());
        std::vector<const QString*> last(size_t(count), nullptr);
        for (const std::vector<QString>& row : page.rows)
            for (size_t c = 0; c < size_t(count); ++c) {
                const QString& text = row[c];
                // Rows one after another often repeat a value.
                if (text.isEmpty() || (last[c] && *last[c] == text))
                    continue;
                last[c] = &text;
                longest[c] = std::max(longest[c], text.size());
                if (page.kinds[c] != SetupCellKind::Check)
                    widest[c] = std::max(widest[c], texts.of(text) + 12);
            }
    }
    // A caption wider than its column breaks between its words, as the program's headings do; each word fits whole.
    const QFontMetrics heading(grid.view.horizontalHeader()->font());
    for (qsizetype c = 0; c < count; ++c) {
        const int least = raw ? std::clamp(int(std::max(longest[size_t(c)], declared[c].caption.size() + 2)) * 8 + 14,
                                           50, 280)
                              : declared[c].width;
        int& width = widest[size_t(c)];
        width = std::max(width, least);
        QString& caption = page.captions[c];
        if (heading.horizontalAdvance(caption) + 6 <= width)
            continue;
        QString broken, line;
        for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts)) {
            width = std::max(width, heading.horizontalAdvance(word) + 6);
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            if (!line.isEmpty() && heading.horizontalAdvance(longer) + 6 > width) {
                broken += line + u'\n';
                line = word;
            } else {
                line = longer;
            }
        }
        caption = broken + line;
    }
    grid.model.setPage(std::move(page));
    for (qsizetype c = 0; c < count; ++c)
        grid.view.setColumnWidth(int(c), widest[size_t(c)]);
    grid.view.doItemsLayout();
    grid.view.viewport()->render(&canvas);
}

// The columns a page declares: Soil Details as the program declares them; the plain setup page one column per
// member, named by it, its width left to the bare program's count of its characters.
QList<SetupColumn> declaredColumns(const QByteArray& reply, SetupPageContent (*build)(const QByteArray&),
                                   const std::vector<const char*>& keys)
{
    QList<SetupColumn> columns = build(reply).columns;
    const bool raw = build != soilDetailsPage;
    for (qsizetype c = 0; c < columns.size(); ++c)
        if (raw) {
            columns[c].key = columns[c].caption = QString::fromLatin1(keys[size_t(c)]);
            columns[c].width = 0;
        }
    return columns;
}

} // namespace

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // "--side program" or "--side bare" runs that side alone, so that the memory figures are its own.
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype sideAt = arguments.indexOf(u"--side"_s);
    const QString side = sideAt > 0 ? arguments.value(sideAt + 1) : u"both"_s;
    const bool program = side != u"bare"_s, bare = side != u"program"_s;
    {
        SetupGridModel model;
        SetupGridView view(&model);
        view.resize(1000, 600);
        view.show();
        QImage canvas(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        BareGrid grid(1000, 600);
        QImage bareCanvas(grid.view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        // One page of each size: its reply, how the program builds it, and the bare program's members (the
        // columns', then any the page's looks read).
        struct Page {
            const char* name;
            QByteArray (*reply)(int fields);
            SetupPageContent (*build)(const QByteArray& reply);
            std::vector<const char*> keys;
            int dateColumn;
        };
        const Page pages[] = {
            {"setup page", soilPageReply, soilPage,
             {"land", "grondtipe", "whc_auto", "whc_top", "whc_bottom", "plantdatum", "gewas", "sand_top", "clay_top",
              "silt_top", "rock_top", "sand_bottom", "clay_bottom", "silt_bottom", "rock_bottom"},
             5},
            {"Soil Details page", soilDetailsReply, soilDetailsPage,
             {"land", "whc_auto", "whc_top", "whc_bottom", "soil_sand", "soil_clay", "soil_silt", "soil_rock",
              "soil_sand_b", "soil_clay_b", "soil_silt_b", "soil_rock_b", "kleur"},
             -1},
        };
        std::printf("sides run: %s (\"--side program\" or \"--side bare\" for one alone, with its own memory)\n",
                    qPrintable(side));
        for (const Page& page : pages) {
            for (const int fields : {800, 3200}) {
                const QByteArray reply = page.reply(fields);
                const QList<SetupColumn> declared = declaredColumns(reply, page.build, page.keys);
                // The two sides take turns, so that a busy moment of the machine falls on both alike.
                std::vector<double> programTimes, bareTimes;
                for (int run = 0; run < 9; ++run) {
                    if (program)
                        programTimes.push_back(bench::medianMs(1, [&] {
                            model.setPage(page.build(reply));
                            view.viewport()->render(&canvas);
                        }));
                    if (bare)
                        bareTimes.push_back(bench::medianMs(1, [&] {
                            bareLoad(reply, page.keys, page.dateColumn, declared,
                                     page.build == soilDetailsPage, page.build != soilDetailsPage, grid,
                                     bareCanvas);
                        }));
                }
                const auto median = [](std::vector<double> times) {
                    std::sort(times.begin(), times.end());
                    return times.empty() ? 0.0 : times[times.size() / 2];
                };
                const double programMs = median(programTimes), bareMs = median(bareTimes);
                std::printf("%4d-field %s, reply to painted grid (medians of 9):", fields, page.name);
                if (program)
                    std::printf("  program %.2f ms", programMs);
                if (bare)
                    std::printf("  bare %.2f ms", bareMs);
                if (program && bare)
                    std::printf("  ratio %.2f", programMs / bareMs);
                std::printf("; resident %.1f MiB, peak %.1f MiB\n", bench::processMemoryMiB("VmRSS"),
                            bench::processMemoryMiB("VmHWM"));
            }
        }
    }
    if (side != u"both"_s)
        return 0;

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
