/*
 * Shows a farm's report schedule as four combo boxes and an email edit, and sends changed
 * schedules to the server. The list only announces that the user edited something; its owner reads
 * choice() and passes the complete form to ScheduleSaver. The saver runs one request per farm at a
 * time, keeps just the newest form waiting behind it, and reports the outcome once nothing is
 * waiting. Filling the list through setChoice stays silent, so showing a schedule does not save
 * it.
 */
#include "reports/report_schedule.h"

#include "reports/report_buttons.h"
#include "ui/net/report_thread.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The items are added untranslated, since choice() hands their texts on and selectText looks them
// up again.
QComboBox* combo(const QStringList& items, int selected)
{
    auto* box = new QComboBox;
    box->addItems(items);
    box->setCurrentIndex(selected);
    // The design's 150, or wider where an item's text ("Email a PDF report") needs it.
    box->setFixedSize(atLeastItsHint(box, 150), 28);
    return box;
}

// The whole text must match, including case. An empty or unknown text selects nothing, and
// choice() then returns an empty text for that box.
void selectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

// The line break keeps pairs apart that would otherwise join alike, such as "ab" with "c" and "a"
// with "bc". finished() splits at the first break, so groep must not contain one.
QString farmKey(const QString& groep, const QString& plaas)
{
    return groep + u'\n' + plaas;
}

} // namespace

ReportScheduleList::ReportScheduleList(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"lbReportScheduler"_s);
    auto* form = new QFormLayout(this);
    form->setContentsMargins(4, 2, 4, 2);
    form->setVerticalSpacing(2);
    form->setLabelAlignment(Qt::AlignLeft);
    cbReportScheduleFields = combo({u"All active fields"_s}, 0);
    cbReportScheduleFields->setEnabled(false);
    // Index 2 makes "Past 1 Month" the initial period.
    cbReportSchedulePeriod = combo({u"Past 1 Week"_s, u"Past 2 Weeks"_s, u"Past 1 Month"_s, u"Past 2 Months"_s,
                                    u"Past 3 Months"_s, u"Past 4 Months"_s, u"Past 5 Months"_s, u"Past 6 Months"_s},
                                   2);
    cbReportScheduleSchedule = combo({u"Never"_s, u"1st day of month"_s, u"Every Monday"_s}, 0);
    cbReportScheduleOutput = combo({u"Email a PDF report"_s, u"Just save in Ovira"_s}, 0);
    // One width for the four, that of the widest, so they line up.
    const QList<QComboBox*> combos{cbReportScheduleFields, cbReportSchedulePeriod, cbReportScheduleSchedule,
                                   cbReportScheduleOutput};
    int comboWidth = 0;
    for (QComboBox* box : combos)
        comboWidth = std::max(comboWidth, box->width());
    for (QComboBox* box : combos)
        box->setFixedWidth(comboWidth);
    edtReportScheduleEmail = new QLineEdit;
    edtReportScheduleEmail->setPlaceholderText(translated(u"Seperate email addresses with a comma"_s));
    // Wide enough for its prompt, with the edit's frame and text margins.
    edtReportScheduleEmail->setFixedWidth(std::max(
        300, edtReportScheduleEmail->fontMetrics().horizontalAdvance(edtReportScheduleEmail->placeholderText()) + 16));
    lblScheduleNotSaved = new QLabel(translated(u"Schedule not saved"_s));
    lblScheduleNotSaved->setStyleSheet(u"color: #c00000;"_s);
    lblScheduleNotSaved->hide();
    auto* emailRow = new QWidget;
    auto* emailLayout = new QHBoxLayout(emailRow);
    emailLayout->setContentsMargins(0, 0, 0, 0);
    emailLayout->addWidget(edtReportScheduleEmail);
    emailLayout->addWidget(lblScheduleNotSaved);
    emailLayout->addStretch();
    const auto row = [form](const QString& caption, QWidget* control) {
        auto* label = new QLabel(translated(caption));
        label->setFixedWidth(196);
        form->addRow(label, control);
    };
    row(u"Fields for Report:"_s, cbReportScheduleFields);
    row(u"Report Period:"_s, cbReportSchedulePeriod);
    row(u"Run Report:"_s, cbReportScheduleSchedule);
    row(u"Output report to:"_s, cbReportScheduleOutput);
    row(u"Email to:"_s, emailRow);

    for (QComboBox* box : combos)
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            // The index signal also comes when code changes the box, so m_quiet is what separates
            // setChoice from a user's choice.
            if (!m_quiet)
                Q_EMIT edited();
        });
    // Saved once the address is typed, not at every key: each save carries the whole schedule.
    connect(edtReportScheduleEmail, &QLineEdit::editingFinished, this, [this] {
        if (edtReportScheduleEmail->isModified()) {
            edtReportScheduleEmail->setModified(false);
            Q_EMIT edited();
        }
    });
}

ScheduleChoice ReportScheduleList::choice() const
{
    return {cbReportScheduleFields->currentText(), cbReportSchedulePeriod->currentText(),
            cbReportScheduleSchedule->currentText(), cbReportScheduleOutput->currentText(),
            edtReportScheduleEmail->text()};
}

void ReportScheduleList::setChoice(const ScheduleChoice& choice)
{
    m_quiet = true;
    selectText(cbReportScheduleFields, choice.fields);
    selectText(cbReportSchedulePeriod, choice.period);
    selectText(cbReportScheduleSchedule, choice.schedule);
    selectText(cbReportScheduleOutput, choice.output);
    edtReportScheduleEmail->setText(choice.email);
    // Without the mark, passing through the edit after a load announces no change.
    edtReportScheduleEmail->setModified(false);
    m_quiet = false;
}

void ReportScheduleList::showSaveFailed(bool failed)
{
    lblScheduleNotSaved->setVisible(failed);
}

ScheduleSaver::ScheduleSaver(ProgramServices& services, QObject* parent)
    : QObject(parent), options(TMyThreadReport::optionsOf(u"saveschedule"_s)), m_services(services)
{}

bool ScheduleSaver::isBusy(const ReportPlace& place) const
{
    // value() gives a default entry for a farm that was never saved, without adding one to the
    // map.
    return m_farms.value(farmKey(place.groep, place.plaas)).inFlight;
}

// Saves of one farm never overlap, so an older schedule cannot reach the server after a newer one.
// Different farms have their own entries and may save side by side.
void ScheduleSaver::save(const ReportPlace& place, const FormFields& fields)
{
    const QString key = farmKey(place.groep, place.plaas);
    FarmSaves& farm = m_farms[key];
    if (farm.inFlight) {
        // Each save is the whole schedule, so the newest waiting one makes the others unnecessary.
        farm.pending = fields;
        return;
    }
    start(key, fields);
}

void ScheduleSaver::start(const QString& key, const FormFields& fields)
{
    m_farms[key].inFlight = true;
    auto thread = std::make_shared<TMyThreadReport>();
    thread->MyAction = u"saveschedule"_s;
    thread->MyPostData = fields;
    thread->sServiceRoot = m_services.NetHTTPClient1().serviceRoot();
    thread->sUserAgent = m_services.NetHTTPClient1().userAgent();
    thread->abortFlag = m_services.NetHTTPClient1().abortFlag();
    thread->httpOptions = options;
    TMyThreadReport* run = thread.get();
    thread->ReportDone = [this, key, run](const QByteArray&) {
        const long status = run->replyStatus();
        // Only 200 to 299 counts as saved; a status of 0 or 302 is a failure.
        finished(key, status >= 200 && status < 300);
    };
    thread->Start(this, m_services.pool());
}

// If B and C are saved while A is running, C replaces B, and the end of A starts C. No signal is
// sent for A, even if it failed, because C carries the whole schedule; the signal after C tells
// the outcome.
void ScheduleSaver::finished(const QString& key, bool ok)
{
    FarmSaves& farm = m_farms[key];
    farm.inFlight = false;
    const QString groep = key.section(u'\n', 0, 0);
    const QString plaas = key.section(u'\n', 1);
    if (farm.pending) {
        // Taken out before the reset, which destroys the waiting form. The reset must precede
        // start(), or the same form would be sent again after each reply.
        const FormFields next = *farm.pending;
        farm.pending.reset();
        start(key, next);
        return;
    }
    if (ok)
        Q_EMIT saved(groep, plaas);
    else
        Q_EMIT saveFailed(groep, plaas);
}

} // namespace ovira

#include "moc_report_schedule.cpp"
