#include "ui/printing/area_printer.h"

#include "core/net/requests.h"
#include "core/util/files.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/qcustomplot_include.h"
#include "ui/shared_helpers.h"

#include <QFile>
#include <QLabel>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

void openPrintDialog(QPrinter& printer, QWidget* parent, std::function<void(bool)> chosen)
{
    auto* dialog = new QPrintDialog(&printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [chosen = std::move(chosen)](int result) { chosen(result == QDialog::Accepted); });
    dialog->open();
}

} // namespace

QRectF fittedPrintRect(const QRectF& printable, const QSizeF& area)
{
    if (area.width() <= 0 || area.height() <= 0 || printable.isEmpty())
        return {};
    const double scale = std::min(printable.width() / area.width(), printable.height() / area.height());
    QRectF fitted(QPointF(), area * scale);
    fitted.moveCenter(printable.center());
    return fitted;
}

namespace {

// A widget the page marks as left off prints, or one inside such a widget.
bool leftOffPrints(const QWidget* w, const QWidget* root)
{
    for (; w && w != root; w = w->parentWidget())
        if (w->property(kLeftOffPrints).toBool())
            return true;
    return false;
}

} // namespace

void drawChartArea(QCPPainter& painter, QWidget& root, const QRect& source, const QRectF& target)
{
    if (source.isEmpty() || target.isEmpty())
        return;
    // Recorded at the screen's size and played scaled onto the device: a 300 dpi printer would otherwise size the
    // text by its own dots while the charts shrink to fit, and the labels would swamp the plots.
    QPicture picture;
    {
        QCPPainter recorder(&picture);
        // Vector mode keeps lines and text as such, and hairlines as real lines on a printer.
        recorder.setMode(QCPPainter::pmVectorized);
        recorder.translate(-source.topLeft());
        recorder.setClipRect(source);
        const auto placed = [&root, &source](QWidget* w) {
            if (!w->isVisibleTo(&root) || leftOffPrints(w, &root))
                return QRect();
            const QRect where(w->mapTo(&root, QPoint(0, 0)), w->size());
            return where.intersects(source) ? where : QRect();
        };
        for (TimeChart* chart : root.findChildren<TimeChart*>()) {
            const QRect where = placed(chart);
            if (where.isEmpty())
                continue;
            recorder.save();
            recorder.translate(where.topLeft());
            chart->toPainter(&recorder, where.width(), where.height());
            recorder.restore();
            chart->replot(QCustomPlot::rpQueuedReplot);
        }
        for (QLabel* label : root.findChildren<QLabel*>()) {
            const QRect where = placed(label);
            if (where.isEmpty() || label->text().isEmpty())
                continue;
            // As the label paints itself: its frame, its style's background and colour with the text.
            label->render(&recorder, where.topLeft(), QRegion(), QWidget::RenderFlags());
        }
    }
    painter.save();
    painter.setClipRect(target);
    painter.translate(target.topLeft());
    // Playing a picture scales it by the device's resolution over the screen's; the fit to the target is ours.
    const QPaintDevice* device = painter.device();
    const double dpiX = device && device->logicalDpiX() > 0 ? double(picture.logicalDpiX()) / device->logicalDpiX() : 1;
    const double dpiY = device && device->logicalDpiY() > 0 ? double(picture.logicalDpiY()) / device->logicalDpiY() : 1;
    painter.scale(target.width() / source.width() * dpiX, target.height() / source.height() * dpiY);
    picture.play(&painter);
    painter.restore();
}

AreaPrinter::AreaPrinter(QObject* parent) : QObject(parent), choosePrinter(openPrintDialog) {}

void AreaPrinter::print(const Job& job)
{
    if (m_busy || !job.root)
        return;
    m_busy = true;
    if (job.controls)
        job.controls(false);
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(300);
    // A wide area fills a landscape sheet, a tall one a portrait sheet; the dialog may still turn it.
    const QRect area = job.source ? job.source() : job.root->rect();
    printer->setPageOrientation(area.width() > area.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPointer<AreaPrinter> self = this;
    choosePrinter(*printer, job.root->window(), [self, job, printer](bool chosen) {
        if (!self)
            return;
        if (chosen && job.root) {
            self->printChosen(job, *printer);
            return;
        }
        self->m_busy = false;
        if (job.controls)
            job.controls(true);
        Q_EMIT self->finished(false);
    });
}

namespace {

// The page drawn on `device`: the area fitted whole into its printable rectangle on white. False when the device
// could not be drawn on.
bool drawPage(QPaintDevice& device, QWidget& root, const QRect& source)
{
    // QCustomPlot needs its own painter class to draw its charts.
    QCPPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.fillRect(QRect(0, 0, device.width(), device.height()), Qt::white);
    const QRectF page(0, 0, device.width(), device.height());
    drawChartArea(painter, root, source, fittedPrintRect(page, QSizeF(source.size())));
    painter.end();
    return true;
}

// A print to a PDF file is drawn by the printer, with every setting chosen (grayscale too), into a scratch file,
// then saved as every save is: drawn into the chosen file itself, a disk that filled half-way would leave a cut
// file there. Only a whole PDF is saved.
bool drawPdfFile(QPrinter& printer, QWidget& root, const QRect& source)
{
    const QString target = printer.outputFileName();
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    printer.setOutputFileName(scratch.filePath(u"page.pdf"_s));
    const bool drawn = drawPage(printer, root, source);
    printer.setOutputFileName(target);
    QFile page(scratch.filePath(u"page.pdf"_s));
    if (!drawn || !page.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = page.readAll();
    return isCompletePdf(pdf) && writeFileBytes(target, pdf);
}

} // namespace

void AreaPrinter::printChosen(const Job& job, QPrinter& printer)
{
    const QRect source = job.source ? job.source() : job.root->rect();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    const bool printed = toFile ? drawPdfFile(printer, *job.root, source) : drawPage(printer, *job.root, source);
    m_busy = false;
    if (job.controls)
        job.controls(true);
    // Printed to a file there is no printer to name: the file says where the page went.
    const QString printerTitle = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
    if (printed)
        ShowPlainMessage(translated(job.printedText) + printerTitle + u")"_s, {}, job.root);
    else if (toFile)
        ShowSaveFailed(printer.outputFileName(), job.root);
    else
        ShowMessageTranslated(u"Could not print"_s, {}, job.root);
    Q_EMIT finished(printed);
}

} // namespace ovira

#include "moc_area_printer.cpp"
