#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace ovira::test {

// Counts, while it lives, what a plot drawn with no size leaves in the log: Qt's "QPainter::begin: Paint device
// returned engine == 0" and QCustomPlot's "paint buffer returned inactive painter". Every message still goes on to
// the handler before it.
class EmptyPaintWarnings {
public:
    EmptyPaintWarnings()
    {
        s_count = 0;
        s_previous = qInstallMessageHandler(&handle);
    }
    ~EmptyPaintWarnings() { qInstallMessageHandler(s_previous); }
    EmptyPaintWarnings(const EmptyPaintWarnings&) = delete;
    EmptyPaintWarnings& operator=(const EmptyPaintWarnings&) = delete;

    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.contains(QLatin1String("Paint device returned engine == 0")) ||
            text.contains(QLatin1String("paint buffer returned inactive painter")))
            ++s_count;
        if (s_previous)
            s_previous(type, context, text);
    }

    static inline std::atomic<int> s_count{0};
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace ovira::test
