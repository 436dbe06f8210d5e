#pragma once

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

// What a window bench measures of the window beside its steps: a screen reader over AT-SPI asking the program what a
// reader asks (a process of its own, as a screen reader is), and how long the window keeps a call waiting.
namespace ovira::bench {

inline constexpr int kReaderPingMs = 50;

inline QDBusMessage atspiCall(const QString& bus, const QString& path, const QString& interface,
                              const QString& method, const QVariantList& args = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(bus, path, interface, method);
    call.setArguments(args);
    return call;
}

// The reader process ("--pinger"): registers for the events a screen reader listens to, asks the registry for the
// program, then every 50 ms asks the focused object (told on stdin as the id the program gives it) and each of its
// parents what a reader asks. Prints each ping's longest answer and its whole time on stdout.
inline int runAtspiReader(int argc, char** argv)
{
    using namespace Qt::StringLiterals;
    QCoreApplication app(argc, argv);
    QDBusMessage reply = QDBusConnection::sessionBus().call(
        atspiCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "reader: no accessibility bus: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    const QString kAtspiPrefix = QStringLiteral("/org/a11y/atspi/accessible/");
    QDBusConnection a11y = QDBusConnection::connectToBus(reply.arguments().value(0).toString(), u"reader"_s);
    const QString registry = u"org.a11y.atspi.Registry"_s;
    for (const QString& event : {u"object:"_s, u"window:"_s, u"focus:"_s}) {
        QDBusMessage r = a11y.call(atspiCall(registry, u"/org/a11y/atspi/registry"_s, registry, u"RegisterEvent"_s,
                                             {event, QStringList(), QString()}));
        if (r.type() != QDBusMessage::ReplyMessage)
            r = a11y.call(
                atspiCall(registry, u"/org/a11y/atspi/registry"_s, registry, u"RegisterEvent"_s, {event}));
        if (r.type() != QDBusMessage::ReplyMessage)
            std::fprintf(stderr, "reader: could not register %s: %s\n", qPrintable(event),
                         qPrintable(r.errorMessage()));
    }
    QString appBus;
    QString focused;
    const auto findProgram = [&] {
        const QDBusMessage r = a11y.call(atspiCall(registry, kAtspiPrefix + u"root"_s,
                                                   u"org.a11y.atspi.Accessible"_s, u"GetChildren"_s));
        // a(so): the first application that is not the reader.
        const QDBusArgument children = r.arguments().value(0).value<QDBusArgument>();
        children.beginArray();
        while (!children.atEnd()) {
            QString bus;
            QDBusObjectPath path;
            children.beginStructure();
            children >> bus >> path;
            children.endStructure();
            if (bus != a11y.baseService())
                appBus = bus;
        }
        children.endArray();
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[256];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            app.quit();
            return;
        }
        line[n] = 0;
        const QList<QByteArray> lines = QByteArray(line, n).trimmed().split('\n');
        focused = kAtspiPrefix + QString::fromLatin1(lines.last().trimmed());
    });
    const QString accessible = u"org.a11y.atspi.Accessible"_s;
    const QString properties = u"org.freedesktop.DBus.Properties"_s;
    // The longest the program took to answer one question, within one ping.
    double longestAnswer = 0;
    const auto ask = [&](const QString& path, const QString& interface, const QString& method,
                         const QVariantList& args = {}) {
        QElapsedTimer timer;
        timer.start();
        QDBusMessage r = a11y.call(atspiCall(appBus, path, interface, method, args));
        longestAnswer = std::max(longestAnswer, timer.nsecsElapsed() / 1e6);
        return r;
    };
    const auto property = [&](const QString& path, const QString& interface, const QString& name) {
        const QDBusMessage r = ask(path, properties, u"Get"_s, {interface, name});
        return r.arguments().value(0).value<QDBusVariant>().variant();
    };
    QTimer ping;
    QObject::connect(&ping, &QTimer::timeout, &app, [&] {
        if (appBus.isEmpty())
            findProgram();
        if (appBus.isEmpty() || focused.isEmpty())
            return;
        QElapsedTimer timer;
        timer.start();
        longestAnswer = 0;
        QString path = focused;
        for (int depth = 0; depth < 30 && path.startsWith(kAtspiPrefix) && !path.endsWith(u"/null"_s); ++depth) {
            property(path, accessible, u"Name"_s);
            property(path, accessible, u"Description"_s);
            const int children = property(path, accessible, u"ChildCount"_s).toInt();
            ask(path, accessible, u"GetRole"_s);
            ask(path, accessible, u"GetState"_s);
            ask(path, accessible, u"GetIndexInParent"_s);
            const QStringList interfaces =
                ask(path, accessible, u"GetInterfaces"_s).arguments().value(0).toStringList();
            if (depth == 0) {
                if (interfaces.contains(u"org.a11y.atspi.Text"_s))
                    ask(path, u"org.a11y.atspi.Text"_s, u"GetText"_s, {0, -1});
                if (interfaces.contains(u"org.a11y.atspi.Value"_s))
                    property(path, u"org.a11y.atspi.Value"_s, u"CurrentValue"_s);
                // The focused object's children, as a reader reads a small container it lands on.
                if (children > 0 && children <= 50)
                    ask(path, accessible, u"GetChildren"_s);
            }
            const QDBusMessage parent = ask(path, properties, u"Get"_s, {accessible, u"Parent"_s});
            const QDBusArgument up = parent.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
            QString bus;
            QDBusObjectPath next;
            up.beginStructure();
            up >> bus >> next;
            up.endStructure();
            if (bus != appBus)
                break;
            path = next.path();
        }
        std::printf("%.1f %.1f\n", longestAnswer, timer.nsecsElapsed() / 1e6);
        std::fflush(stdout);
    });
    ping.start(kReaderPingMs);
    return app.exec();
}

// How long the main thread takes to take up a call posted from another thread every 2 ms: the longest the window
// did not answer, whatever held it (an event, the X queue, a D-Bus call, a layout), as the X server's input and a
// screen reader's questions wait for it.
class WindowHoldProbe {
public:
    explicit WindowHoldProbe(QObject* receiver) : receiver(receiver)
    {
        thread = std::thread([this] {
            while (!stop) {
                if (!waiting.exchange(true)) {
                    const auto posted = std::chrono::steady_clock::now();
                    QMetaObject::invokeMethod(
                        this->receiver,
                        [this, posted] {
                            const double ms =
                                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - posted)
                                    .count();
                            longest = std::max(longest.load(), ms);
                            waiting = false;
                        },
                        Qt::QueuedConnection);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~WindowHoldProbe()
    {
        stop = true;
        thread.join();
    }
    double takeLongest() { return longest.exchange(0); }

private:
    QObject* receiver;
    std::thread thread;
    std::atomic<bool> stop{false}, waiting{false};
    std::atomic<double> longest{0};
};

// The reader process beside the window: started as this bench program with "--pinger", told which object has the
// focus as a screen reader is told by the focus event, and read for its figures: the longest wait for one answer and
// for one whole ping since the last take.
class AtspiReaderProcess {
public:
    // `self`: this bench's own command (argv[0]); `context`: what the connections live as long as.
    bool start(const char* self, QObject* context)
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, context, [this] {
            while (process.canReadLine()) {
                const QList<QByteArray> figures = process.readLine().trimmed().split(' ');
                answered = std::max(answered, figures.value(0).toDouble());
                pinged = std::max(pinged, figures.value(1).toDouble());
            }
        });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QString::fromLocal8Bit(self), {QStringLiteral("--pinger")});
        if (!process.waitForStarted())
            return false;
        QObject::connect(qApp, &QApplication::focusChanged, context, [this] { tellFocus(); });
        tellFocus();
        return true;
    }

    ~AtspiReaderProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.closeWriteChannel();
            // The reader may be waiting on an answer from this thread, which no longer answers: it is ended.
            if (!process.waitForFinished(1000)) {
                process.kill();
                process.waitForFinished(1000);
            }
        }
    }

    bool running() const { return process.state() == QProcess::Running; }

    // The longest answer and ping since the last call, in milliseconds.
    std::pair<double, double> take()
    {
        const std::pair<double, double> figures{answered, pinged};
        answered = pinged = 0;
        return figures;
    }

    // Tells the reader process which object has the focus, as the focus event tells a screen reader.
    void tellFocus()
    {
        QWidget* focus = QApplication::focusWidget();
        QAccessibleInterface* iface = focus ? QAccessible::queryAccessibleInterface(focus) : nullptr;
        if (iface && iface->focusChild())
            iface = iface->focusChild();
        if (iface && running())
            process.write(QByteArray::number(QAccessible::uniqueId(iface)) + '\n');
    }

private:
    QProcess process;
    double answered = 0, pinged = 0;
};

} // namespace ovira::bench
