#include "ui/printing/area_printer.h"

#include "ui/charts/time_chart.h"
#include "ui/charts/qcustomplot_include.h"
#include "ui/shared_helpers.h"

#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>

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

void drawChartArea(QCPPainter& painter, QWidget& root, const QRect& source, const QRectF& target)
{
    if (source.isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / source.width(), target.height() / source.height());
    painter.translate(-source.topLeft());
    painter.setClipRect(source);
    const auto placed = [&root, &source](QWidget* w) {
        if (!w->isVisibleTo(&root))
            return QRect();
        const QRect where(w->mapTo(&root, QPoint(0, 0)), w->size());
        return where.intersects(source) ? where : QRect();
    };
    for (TimeChart* chart : root.findChildren<TimeChart*>()) {
        const QRect where = placed(chart);
        if (where.isEmpty())
            continue;
        painter.save();
        painter.translate(where.topLeft());
        // Vector mode keeps lines and text as such on a printer.
        if (painter.device() && painter.device()->devType() == QInternal::Printer)
            painter.setMode(QCPPainter::pmVectorized);
        chart->toPainter(&painter, where.width(), where.height());
        painter.restore();
        chart->replot(QCustomPlot::rpQueuedReplot);
    }
    for (QLabel* label : root.findChildren<QLabel*>()) {
        const QRect where = placed(label);
        if (where.isEmpty() || label->text().isEmpty())
            continue;
        painter.save();
        painter.setFont(label->font());
        painter.setPen(label->palette().color(QPalette::WindowText));
        painter.drawText(where, label->alignment().toInt() | Qt::TextWordWrap, label->text());
        painter.restore();
    }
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

void AreaPrinter::printChosen(const Job& job, QPrinter& printer)
{
    const QRect source = job.source ? job.source() : job.root->rect();
    // QCustomPlot needs its own painter class to draw its charts.
    QCPPainter painter;
    const bool began = painter.begin(&printer);
    if (began) {
        painter.fillRect(QRect(0, 0, printer.width(), printer.height()), Qt::white);
        const QRectF page(0, 0, printer.width(), printer.height());
        drawChartArea(painter, *job.root, source, fittedPrintRect(page, QSizeF(source.size())));
        painter.end();
    }
    m_busy = false;
    if (job.controls)
        job.controls(true);
    if (began)
        ShowPlainMessage(translated(job.printedText) + printer.printerName() + u")"_s, {}, job.root);
    else
        ShowMessageTranslated(u"Could not print"_s, {}, job.root);
    Q_EMIT finished(began);
}

} // namespace ovira
