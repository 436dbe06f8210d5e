// Cold start to a painted log-in window: from starting a process until the log-in's user name box has been
// painted, with the process's peak memory at that moment. Each run is a fresh process: the program, started as
// app/main.cpp starts it (no stored log-in, the version gate asked of a stand-in), and beside it, in the same run
// and from the same executable (so with the same libraries loaded), a bare program doing the same work the
// simplest fast way: one GET of the version, then a window with a user name, a password and a button. Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise. Beside each, the longest main-thread step until the
// window was painted; then, for the program, the longest main-thread step from a log-in set off on the painted
// window (its check on its way) until every page past the log-in is made, and the time that took: what the user
// waits through while the waiting indicator should keep turning.

#include "app/program_start.h"
#include "app/tfrm_main.h"
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/timed_application.h"
#include "core/net/http_client.h"
#include "signin/login_page.h"
#include "standin/standin.h"
#include "ui/program_services.h"
#include "ui/store/keychain_secret_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace start_up_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 9;

// Once the widget has been painted, prints the peak memory and the longest main-thread step so far for the driver,
// then hands over to `later` (work the measured start left for later), which calls back with its own line once
// done; then ends the event loop.
class PaintedWatch : public QObject {
public:
    using Later = std::function<void(std::function<void(const QByteArray&)>)>;

    PaintedWatch(QWidget* widget, bench::TimedApplication& app, Later later = {})
        : m_app(app), m_later(std::move(later))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After the paint in hand is done.
            QTimer::singleShot(0, qApp, [this] {
                std::printf("painted %.1f %.1f\n", bench::processMemoryMiB("VmHWM"), m_app.takeLongest());
                std::fflush(stdout);
                const auto done = [](const QByteArray& line) {
                    std::printf("later %s\n", line.constData());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                };
                if (m_later)
                    m_later(done);
                else
                    done("0 0");
            });
        }
        return false;
    }

private:
    bench::TimedApplication& m_app;
    Later m_later;
    bool m_seen = false;
};

int runProgram(int argc, char** argv, const QString& folder, const QString& root)
{
    prepareProgramProcess();
    bench::TimedApplication app(argc, argv);
    prepareProgramApplication();
    ProgramServices services(folder, root, std::make_unique<KeychainSecretStore>());
    TfrmMain window(services);
    wireProgramWindow(window, services);
    // A log-in is set off on the painted window: its check goes out and the pages past the log-in are made while
    // it is on its way. Timed from there until the last of them is made, and the longest step of the event loop
    // meanwhile.
    QElapsedTimer sinceLogIn;
    PaintedWatch watch(window.loginPage()->edtUsername, app, [&](std::function<void(const QByteArray&)> done) {
        app.takeLongest();
        sinceLogIn.start();
        QObject::connect(&window, &TfrmMain::pagesMade, &app, [&, done] {
            const double made = sinceLogIn.nsecsElapsed() / 1e6;
            // Once the step that made the last page has ended.
            QTimer::singleShot(0, &app, [&, done, made] {
                done(QByteArray::number(app.takeLongest(), 'f', 1) + ' ' + QByteArray::number(made, 'f', 1));
            });
        });
        window.signInWaiting();
    });
    window.FormCreate();
    const int result = app.exec();
    services.shutdown();
    return result;
}

int runBare(int argc, char** argv, const QString& root)
{
    bench::TimedApplication app(argc, argv);
    const HttpClient client(root);
    if (!client.get(client.url(u"/viewerversion.php"_s)).isHttpOk())
        return 1;
    QMainWindow window;
    window.resize(1180, 732);
    auto* form = new QWidget(&window);
    auto* layout = new QFormLayout(form);
    auto* user = new QLineEdit(form);
    auto* password = new QLineEdit(form);
    password->setEchoMode(QLineEdit::Password);
    layout->addRow(u"User name"_s, user);
    layout->addRow(u"Password"_s, password);
    layout->addRow(new QPushButton(u"Log in"_s, form));
    layout->addRow(new QLabel(u"Ovira version: 3 February 2025"_s, form));
    window.setCentralWidget(form);
    PaintedWatch watch(user, app);
    window.showMaximized();
    return app.exec();
}

struct Run {
    double ms = 0;
    double mib = 0;
    double paintStepMs = 0; // the longest main-thread step until painted
    double laterStepMs = 0; // the longest main-thread step while the pages are made
    double laterMs = 0;     // until every page is made
};

// One fresh process of the kind, timed until it says it has painted.
bool startOnce(const QString& kind, const QString& folder, const QString& root, Run* run)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    // The bench program's own file, which picks this bench by the first argument.
    process.start(QCoreApplication::applicationFilePath(), {u"start_up_gui_bench"_s, u"--child"_s, kind, folder, root});
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(60000))
        out += process.readAllStandardOutput();
    run->ms = timer.nsecsElapsed() / 1e6;
    process.waitForFinished(60000);
    out += process.readAllStandardOutput();
    const QList<QByteArray> lines = out.trimmed().split('\n');
    const QList<QByteArray> painted = lines.value(0).split(' ');
    const QList<QByteArray> later = lines.value(1).split(' ');
    if (painted.size() != 3 || painted[0] != "painted" || later.size() != 3 || later[0] != "later")
        return false;
    run->mib = painted[1].toDouble();
    run->paintStepMs = painted[2].toDouble();
    run->laterStepMs = later[1].toDouble();
    run->laterMs = later[2].toDouble();
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "median (least .. most)" of the runs.
void printSpread(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("  %-8s %7.1f ms (%.1f .. %.1f)\n", what, values[values.size() / 2], values.front(), values.back());
}

} // namespace

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0) {
        const QString folder = QString::fromLocal8Bit(argv[3]);
        const QString root = QString::fromLocal8Bit(argv[4]);
        return qstrcmp(argv[2], "program") == 0 ? runProgram(1, argv, folder, root) : runBare(1, argv, root);
    }
    QCoreApplication app(argc, argv);
    standin::StandIn service;
    QTemporaryDir folder;
    if (!service.start() || !folder.isValid()) {
        std::fprintf(stderr, "cannot start the stand-in\n");
        return 1;
    }
    // The stand-in answers on a thread of its own, so the children reach it while this process waits on them.
    std::vector<double> ms[2], mib[2], paintSteps[2], laterSteps, later;
    const QString kinds[2] = {u"program"_s, u"bare"_s};
    for (int i = 0; i <= kRuns; ++i) {
        for (int k = 0; k < 2; ++k) {
            Run run;
            if (!startOnce(kinds[k], folder.path(), service.rootUrl(), &run)) {
                std::fprintf(stderr, "the %s did not paint its log-in window\n", qPrintable(kinds[k]));
                return 1;
            }
            // The first start of each fills the disk caches; it is not counted.
            if (i > 0) {
                ms[k].push_back(run.ms);
                mib[k].push_back(run.mib);
                paintSteps[k].push_back(run.paintStepMs);
                if (k == 0) {
                    laterSteps.push_back(run.laterStepMs);
                    later.push_back(run.laterMs);
                }
            }
        }
    }
    const double programMs = median(ms[0]), bareMs = median(ms[1]);
    const double programMiB = median(mib[0]), bareMiB = median(mib[1]);
    std::printf("cold start to a painted log-in window, median of %d starts\n", kRuns);
    const auto [programLeast, programMost] = std::minmax_element(ms[0].begin(), ms[0].end());
    const auto [bareLeast, bareMost] = std::minmax_element(ms[1].begin(), ms[1].end());
    std::printf("  program %7.1f ms %6.1f MiB  (%.1f .. %.1f ms)\n", programMs, programMiB, *programLeast, *programMost);
    std::printf("  bare    %7.1f ms %6.1f MiB  (%.1f .. %.1f ms)\n", bareMs, bareMiB, *bareLeast, *bareMost);
    std::printf("  ratio   %7.2fx     %6.2fx\n", programMs / bareMs, programMiB / bareMiB);
    std::printf("longest main-thread step until the log-in window is painted\n");
    printSpread("program", paintSteps[0]);
    printSpread("bare", paintSteps[1]);
    std::printf("from a log-in set off on the painted window until every page past the log-in is made (the bare\n"
                "window has none to make)\n");
    printSpread("longest main-thread step", laterSteps);
    printSpread("until made", later);
    service.stop();
    return 0;
}

const bench::Registration registration{"start_up_gui_bench", run};

} // namespace start_up_gui_bench
