// Time from the quote list's reply (1,500 quotes of four kinds) to the painted lists: reading the reply, filling
// the one model the four tabs share, and painting the visible rows of each tab.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "business/quote_list_page.h"
#include "standin/quote_scripts.h"
#include "standin/standin.h"
#include "ui/business_list.h"

#include <QApplication>
#include <QTabWidget>

#include <cstdio>

namespace quote_list_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

int run(int argc, char** argv)
{
    QApplication app(argc, argv);
    standin::StandIn service;
    const standin::Script list = service.script(u"/actcode/apps/quotegetlist.php"_s);
    standin::JournalEntry request;
    request.fields = {{u"username"_s, u"demo"_s}, {u"password"_s, u"demo"_s}, {u"consultant"_s, u"demo"_s},
                      {u"action"_s, u"list"_s}, {u"quote"_s, u"1"_s}};
    const QByteArray reply = list(request).body;

    QuoteListPage page;
    page.resize(1180, 700);
    page.show();
    const double ms = bench::medianMs(9, [&] {
        page.loadquotelist(reply, u"demo"_s);
        for (int tab = 0; tab < page.tabcontrol15->count(); ++tab) {
            page.tabcontrol15->setCurrentIndex(tab);
            page.tabcontrol15->currentWidget()->grab();
        }
    });
    std::printf("quote list: %d quotes (%lld bytes) from reply to four painted tabs: median %.1f ms\n",
                page.quotes->rowCount(), static_cast<long long>(reply.size()), ms);
    return 0;
}

const bench::Registration registration{"quote_list_gui_bench", run};

} // namespace quote_list_gui_bench
