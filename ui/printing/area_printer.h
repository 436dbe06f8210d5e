#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class QCPPainter;
class QPrinter;
class QWidget;

namespace ovira {

// Where a printed area lands inside the page's printable rectangle: scaled to fit whole, its proportions kept,
// centred both ways.
QRectF fittedPrintRect(const QRectF& printable, const QSizeF& area);

// A widget whose property of this name is true stays off prints, with everything inside it (help links, say).
inline constexpr char kLeftOffPrints[] = "leftOffPrints";

// Draws the part `source` (in `root`'s pixels) of a page into `target` on `painter`: every time chart inside it
// as vectors, as the screen draws it, and the visible labels as text, all in the proportions of the screen. The
// same drawing serves any paint device.
void drawChartArea(QCPPainter& painter, QWidget& root, const QRect& source, const QRectF& target);

// One print of a page's chart area, one page at 300 dots per inch. The page's own controls (buttons, cursor lines)
// are hidden for the print and shown again on every path; the printer is chosen in the printer dialog without
// blocking the window.
class AreaPrinter : public QObject {
    Q_OBJECT
public:
    explicit AreaPrinter(QObject* parent = nullptr);

    struct Job {
        QPointer<QWidget> root;
        std::function<QRect()> source;            // the area, in root's pixels, read when the printer is chosen
        std::function<void(bool shown)> controls; // hides (false) and shows again (true) the page's controls
        QString printedText;                      // "... has been printed. (Printer: "
    };
    void print(const Job& job);

    // Chooses the printer and calls back whether to go on. By default the printer dialog; tests send a PDF file.
    using ChoosePrinter = std::function<void(QPrinter& printer, QWidget* parent, std::function<void(bool)> chosen)>;
    ChoosePrinter choosePrinter;

    // Whether a print waits for its printer to be chosen.
    bool busy() const { return m_busy; }

Q_SIGNALS:
    // The print ended: printed, or not (cancelled or failed).
    void finished(bool printed);

private:
    void printChosen(const Job& job, QPrinter& printer);

    bool m_busy = false;
};

} // namespace ovira
