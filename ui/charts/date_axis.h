#pragma once

#include "ui/charts/qcustomplot_include.h"

namespace ovira {

// The time axis step for a view of `viewLength` days over [minimum, maximum] (day counts): a fourteenth
// of the span, in whole days (halves to even) above two days, else in hundredths of a day. 0 means
// the ticker chooses.
double graphDateIncrement(double minimum, double maximum, double viewLength);

// Ticks and labels on day counts, by plain calendar arithmetic: no time zone ever touches them, so a
// daylight-saving change neither drops nor repeats an hour. Whole-day steps fall on midnights and read
// "yyyy/mm/dd"; shorter steps fall on whole hours of the day and read "hh:nn" (midnight keeps its date).
class DateTicker : public QCPAxisTicker {
public:
    // What the labels read: the calendar rule above; the clock alone ("HH:mm", midnight too) for charts of a
    // day or two; the month's short name ("Jan") on ticks at the first of each month, for charts that lay a
    // year over its months; or the day and the month's short name ("01 Apr") on the steps of the increment.
    enum class Labels { Calendar, Clock, Month, DayMonth };
    void setLabels(Labels style) { labels = style; }
    Labels labelStyle() const { return labels; }

    // 0 lets the ticker choose a calendar step from the span and the tick count.
    void setIncrement(double days) { increment = days; }
    double incrementDays() const { return increment; }
    // The step the ticker uses for a span: the increment snapped to a calendar step.
    double calendarStep(double span) const;

    static QString label(double tick, double step);
    QString labelFor(double tick) const;
    // The axis whose width and font decide how many ticks may carry a label: where every label would not
    // fit, only every second (third, ...) tick is labelled, counted from day 0 so labels stay put while
    // the view scrolls.
    void setAxis(QCPAxis* labelledAxis) { axis = labelledAxis; }
    int labelStride() const { return stride; }

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

private:
    QVector<double> monthTicks(const QCPRange& range) const;
    static QVector<double> stepTicks(double tickStep, const QCPRange& range);
    // Room one label needs, for thinning them out.
    QString widestLabel() const;

    Labels labels = Labels::Calendar;
    QCPRange tickRange;
    double increment = 0;
    double currentStep = 1;
    QCPAxis* axis = nullptr;
    int stride = 1;
};

} // namespace ovira
