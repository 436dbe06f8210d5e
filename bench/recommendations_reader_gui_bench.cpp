// A screen reader walking the Recommendations list, as one does after each key that moves the current row: the
// list's child count, then every child by number with its name and state, then the focused child. For farms of
// 150, 600 and 2,400 fields, after each of a few Down keys, beside a bare side doing the same walk the simplest fast
// way: a QListWidget of the same row texts, read through Qt's own accessibility of a list.
// The figure is the median time of one whole walk; the interfaces the walk met are counted too, since a list that
// answers each question with a new object makes a reader's cache useless. Then what a reader does at each focus
// notice to find the item to speak: it asks the list for its focused child, and where that answers nothing focused
// it looks through the children for the one whose state is focused (the whole list when none is).

#include "bench/bench_farm.h"
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace recommendations_reader_gui_bench {

using namespace ovira;

namespace {

struct Walk {
    int children = 0;
    qsizetype distinct = 0; // interfaces met over all walks
    qint64 named = 0;       // characters read, so no question is left out by the compiler
};

// One walk of the list as a reader takes it; `met` gathers every interface handed out.
void walk(QWidget* list, Walk& walked, QSet<QAccessibleInterface*>& met)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    walked.children = iface->childCount();
    for (int i = 0; i < walked.children; ++i)
        if (QAccessibleInterface* child = iface->child(i)) {
            met.insert(child);
            walked.named += child->text(QAccessible::Name).size();
            walked.named += child->state().focused ? 1 : 0;
        }
    if (QAccessibleInterface* focused = iface->focusChild())
        walked.named += focused->text(QAccessible::Name).size();
    walked.distinct = met.size();
}

// A reader finding the focused item after a key: the list's focused child, else the first child in a focused state.
// The number of questions asked.
int findFocused(QWidget* list, QString& name)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    int asked = 1;
    QAccessibleInterface* focused = iface->focusChild();
    if (!focused || focused == iface || !focused->state().focused) {
        focused = nullptr;
        const int count = iface->childCount();
        ++asked;
        for (int i = 0; i < count && !focused; ++i, asked += 2)
            if (QAccessibleInterface* child = iface->child(i); child && child->state().focused)
                focused = child;
    }
    name = focused ? focused->text(QAccessible::Name) : QString();
    return asked;
}

void down(QWidget* list)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &release);
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The medians of the walks and of the finds after each of `keys` Down keys, in milliseconds.
std::pair<double, double> walkAfterKeys(QWidget* list, int keys, Walk& walked, int& asked, bool& found)
{
    QSet<QAccessibleInterface*> met;
    std::vector<double> walks, finds;
    found = true;
    for (int key = 0; key < keys; ++key) {
        down(list);
        QString name;
        finds.push_back(bench::medianMs(1, [&] { asked = findFocused(list, name); }));
        found = found && !name.isEmpty();
        walks.push_back(bench::medianMs(1, [&] { walk(list, walked, met); }));
    }
    return {median(walks), median(finds)};
}

} // namespace

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SampleFarmServices sample;
    if (!sample.opened) {
        std::fprintf(stderr, "cannot open the databases\n");
        return 1;
    }
    ProgramServices& services = sample.services;
    RecommendationsPage page;
    page.setServices(&services);
    page.resize(1400, 900);
    page.show();
    // A reader follows the focus, which only an active window has.
    page.activateWindow();
    bench::runEventLoopUntil([&] { return QApplication::activeWindow() == &page; }, 5000);

    for (int fields : {150, 600, 2400}) {
        const standin::Farm farm = standin::widenedFarm(sample.farm, fields);
        services.signIn().sCurrentGroep = farm.groepnaam;
        services.signIn().sCurrentPlaas = farm.plaasnaam;
        page.setDayLabels(bench::fillFarm(services, farm));
        page.LoadAanbevelingsList();
        AanbevelingsListView* list = page.lbAanbevelings;
        list->doItemsLayout();
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        const int keys = fields > 1000 ? 5 : 9;
        if (!list->hasFocus())
            std::fprintf(stderr, "the list has no focus: a reader would be told of none\n");
        Walk program;
        int programAsked = 0;
        bool programFound = false;
        const auto [programMs, programFindMs] = walkAfterKeys(list, keys, program, programAsked, programFound);

        // The bare side: the same rows as plain texts in a list of Qt's own.
        QListWidget bare;
        bare.setParent(&page);
        bare.setGeometry(list->geometry());
        for (int row = 0; row < list->model()->rowCount(); ++row)
            bare.addItem(list->model()->index(row, 0).data(Qt::AccessibleTextRole).toString());
        bare.show();
        bare.setFocus();
        bare.setCurrentRow(0);
        Walk floor;
        int bareAsked = 0;
        bool bareFound = false;
        const auto [bareMs, bareFindMs] = walkAfterKeys(&bare, keys, floor, bareAsked, bareFound);

        std::printf("%4d fields: a reader's walk after Down  program %.2f ms (%d children, %lld interfaces met)  "
                    "bare %.2f ms (%d children, %lld met)  ratio %.1f  (medians of %d)\n",
                    fields, programMs, program.children, qlonglong(program.distinct), bareMs, floor.children,
                    qlonglong(floor.distinct), programMs / bareMs, keys);
        std::printf("      finding the focused row: program %.3f ms, %d questions%s  bare %.3f ms, %d questions%s\n",
                    programFindMs, programAsked, programFound ? "" : " (none found)", bareFindMs, bareAsked,
                    bareFound ? "" : " (none found)");
    }
    services.shutdown();
    return 0;
}

const bench::Registration registration{"recommendations_reader_gui_bench", run};

} // namespace recommendations_reader_gui_bench
