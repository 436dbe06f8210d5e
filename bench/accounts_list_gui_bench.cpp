// The accounting desk's 2,000 probes to invoice: from the stand-in's reply to the painted table, and one key
// typed into the search (the filter over every row's text and the repaint). Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include "bench/bench_standin.h"
#include "bench/bench_timing.h"
#include "business/accounts_list_page.h"
#include "business/invoicing_table.h"
#include "core/accounts/accounts_replies.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <cstdio>

using namespace ovira;
using namespace Qt::StringLiterals;

int main(int argc, char** argv)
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
    int keys = 0;
    const double keyMs = bench::medianMs(9, [&] {
        // "P5", then "P51": each a new filter over all 2,000 rows.
        view.SearchBox3->setText(++keys % 2 ? u"P5"_s : u"P51"_s);
        table->repaint();
    });
    std::printf("accounts list, %d invoicing rows: read %.1f ms, reply to painted table %.1f ms, "
                "search keystroke %.1f ms (%d rows shown)\n",
                view.invoicing()->rowCount(), readMs, drawMs, keyMs, view.invoicingFilter()->rowCount());
    return 0;
}
