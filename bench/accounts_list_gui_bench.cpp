// The accounting desk's 2,000 probes to invoice: from the stand-in's reply to the painted table, beside a bare
// program doing the same work the simplest fast way (RapidJSON into rows of texts with their lower-cased search
// text, its columns sized to their texts, a QTableView painted), and one key typed into the search (the filter over every row's text and the repaint). Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include "bench/bench_registry.h"
#include "bench/bench_standin.h"
#include "bench/bench_timing.h"
#include "bench/floor_support.h"
#include "business/accounts_list_page.h"
#include "business/invoicing_table.h"
#include "core/accounts/accounts_replies.h"

#include "bench/bare_reads.h"
#include "bench/bare_table.h"
#include "bench/bare_text_widths.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <cstdio>

namespace accounts_list_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The bare program: the probes to invoice read with RapidJSON into their eleven texts and search text, each column
// as wide as its widest text (the program never cuts a value), painted.
void bareLoad(const QByteArray& body, bench::BareTable& table, std::vector<QString>& search, QImage& canvas)
{
    std::vector<std::vector<QString>> rows;
    bench::bareAccountsRead(body, rows, search);
    bench::ShapeWidths texts(table.view.font());
    std::vector<int> widths(11, 0);
    for (const std::vector<QString>& row : rows)
        for (size_t c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], texts.of(row[c]));
    table.show(std::move(rows), 11, canvas, widths);
}

} // namespace

int run(int argc, char** argv)
{
    bench::offscreenUnlessTold();
    QApplication app(argc, argv);
    bench::StandInServices stand;
    if (!stand.start())
        return 1;
    const QByteArray body = stand.post(QString::fromLatin1(kAccountsListScript),
                                       accountsListForm(u"demo"_s, u"demo"_s, 1, u"demo"_s, QString()));
    if (body.isEmpty())
        return 1;

    AccountsListView view(*stand.services);
    view.resize(1400, 800);
    view.show();
    QApplication::processEvents();
    QWidget* table = view.lbAccToInvoice->viewport();

    const double readMs = bench::medianMs(5, [&] { (void)readAccountsList(body); });
    const double drawMs = bench::medianMs(5, [&] {
        view.loadLists(readAccountsList(body));
        table->repaint();
    });
    bench::BareTable bare(1400, 800);
    QImage canvas(bare.view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<QString> search;
    const double bareMs = bench::medianMs(5, [&] { bareLoad(body, bare, search, canvas); });
    std::printf("accounts list, reply to painted table: program %.1f ms  bare %.1f ms  ratio %.2f (medians of 5)\n",
                drawMs, bareMs, drawMs / bareMs);
    int keys = 0;
    const double keyMs = bench::medianMs(9, [&] {
        // "P5", then "P51": each a new filter over all 2,000 rows.
        view.SearchBox3->setText(++keys % 2 ? u"P5"_s : u"P51"_s);
        table->repaint();
    });
    std::printf("accounts list, %d invoicing rows: read %.1f ms, reply to painted table %.1f ms, "
                "search keystroke %.1f ms (%d rows shown)\n",
                view.invoicing()->rowCount(), readMs, drawMs, keyMs, view.invoicingFilter()->rowCount());
    // What each side keeps while its list is shown: from the same start, both lists empty.
    const auto emptyBoth = [&] {
        view.clearLists();
        bare.model.setRows({}, 11);
        search = {};
        QApplication::processEvents();
        spare::releaseAll();
        return bench::heapInUseMiB();
    };
    double start = emptyBoth();
    view.loadLists(readAccountsList(body));
    table->repaint();
    const double programHeld = bench::heapInUseMiB() - start;
    start = emptyBoth();
    bareLoad(body, bare, search, canvas);
    const double bareHeld = bench::heapInUseMiB() - start;
    std::printf("accounts list, memory kept while shown: program %.1f MiB  bare %.1f MiB  ratio %.2f; process %.0f MiB "
                "resident, %.0f MiB at the peak (both sides)\n",
                programHeld, bareHeld, programHeld / bareHeld, bench::processMemoryMiB("VmRSS"),
                bench::processMemoryMiB("VmHWM"));
    return 0;
}

const bench::Registration registration{"accounts_list_gui_bench", run};

} // namespace accounts_list_gui_bench
