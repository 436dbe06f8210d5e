#include "app/start_up_probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace ovira {

namespace {

QElapsedTimer& sinceMain()
{
    static QElapsedTimer timer;
    return timer;
}

// The main thread's CPU time when main began, in ms.
double& mainThreadCpuAtMain()
{
    static double ms = 0;
    return ms;
}

// A figure of /proc/self/status ("VmHWM", "VmRSS"), in MiB.
double statusMiB(const QByteArray& status, const QByteArray& name)
{
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// CPU time of a clock (the whole process, or the calling thread) since it began, in ms.
double cpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class FirstPaintExit : public QObject {
public:
    explicit FirstPaintExit(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_seen)
            return false;
        m_seen = true;
        // Once the paint in hand, and the frame it belongs to, are done.
        QTimer::singleShot(0, this, [] {
            const double ms = sinceMain().nsecsElapsed() / 1e6;
            const double processCpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            const double mainCpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - mainThreadCpuAtMain();
            QFile file(QStringLiteral("/proc/self/status"));
            const QByteArray status = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            std::printf("painted %.1f %.1f %.1f %.1f %.1f\n", ms, statusMiB(status, "VmHWM"),
                        statusMiB(status, "VmRSS"), processCpu, mainCpu);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

void startUpProbeBegin()
{
    sinceMain().start();
    mainThreadCpuAtMain() = cpuMs(CLOCK_THREAD_CPUTIME_ID);
}

void startUpProbeWatch(QWidget* painted)
{
    if (qEnvironmentVariableIsSet("OVIRA_EXIT_AFTER_LOGIN_PAINT"))
        exitAfterFirstPaint(painted);
}

void exitAfterFirstPaint(QWidget* painted)
{
    new FirstPaintExit(painted);
}

} // namespace ovira
