/*
 * Lets the user tick fields, choose a period and sections, and order a PDF report, and shows the
 * farm's report schedule in the field list's place. An order travels from the ticked fields and
 * the option tree into form fields, through a TMyThreadReport, and back to ReportPdfDone, which
 * offers the file for saving. A schedule is fetched when its list is shown and written into the
 * controls; later edits go out whole through ScheduleSaver. Both uses share one option tree, so
 * m_applyingSchedule and scheduleShown() decide whether a changed option is saved. resetFor
 * prepares the page for a farm's fields.
 */
#include "reports/report_order_page.h"

#include "core/net/requests.h"
#include "core/util/files.h"
#include "reports/report_buttons.h"
#include "reports/report_option_tree.h"
#include "reports/report_schedule.h"
#include "ui/net/report_thread.h"
#include "ui/program_services.h"
#include "ui/tick_list.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReportOrder, "ovira.reports.order")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The farm's fields in four columns of tick boxes, each ticked by a screen reader's press as by a click.
class FieldTickList : public TickList {
public:
    // Cells fill from left to right and wrap into rows, and Adjust lays them out again when the
    // width changes. Selection is off because only the tick state counts: tickedFields reads
    // nothing else.
    explicit FieldTickList(QWidget* parent = nullptr) : TickList(parent)
    {
        setObjectName(u"lbReportFieldName"_s);
        setTranslatableAccessibleName(this, u"Fields to report on"_s);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setSelectionMode(QAbstractItemView::NoSelection);
        // No uniform item sizes: they would give every name the width of the first, cutting longer ones.
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // A cell is a quarter of the width less 24, but at least 80: a width of 824 gives 200,
        // while 300 would give 69 and so gets 80, which fits three columns instead of four. The
        // grid is set before the base handler so that it already works with the new cell size.
        setGridSize(QSize(std::max(80, (event->size().width() - 24) / 4), 22));
        TickList::resizeEvent(event);
    }
};

// Gives the label only the look of a link; makeLinkLabel must still be called to make it react.
QLabel* linkLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(translated(text), parent);
    label->setStyleSheet(u"color: #0000ff;"_s);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The step may change an item but must not add or remove any, as the list is walked by index and
// its count is read again each round.
void forEachField(QListWidget* list, const std::function<void(QListWidgetItem*)>& step)
{
    for (int i = 0; i < list->count(); ++i)
        step(list->item(i));
}

} // namespace

ReportOrderPage::ReportOrderPage(ProgramServices& services, QWidget* parent)
    : QWidget(parent), reportOptions(TMyThreadReport::optionsOf(u"report2.0"_s)),
      scheduleLoadOptions(TMyThreadReport::optionsOf(u"loadschedule"_s)), m_services(services)
{
    setObjectName(u"TabItem5"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* heading = new QWidget(this);
    heading->setFixedHeight(57);
    auto* title = new QLabel(translated(u"Select fields to report on:"_s), heading);
    QFont titleFont = title->font();
    titleFont.setPointSize(15);
    title->setFont(titleFont);
    title->setGeometry(8, 14, 320, 28);
    Label74 = linkLabel(u"Select all fields"_s, heading);
    Label74->setGeometry(336, 0, 160, 18);
    Label75 = linkLabel(u"Select None"_s, heading);
    Label75->setGeometry(336, 20, 160, 18);
    Label76 = linkLabel(u"Invert Selection"_s, heading);
    Label76->setGeometry(336, 40, 160, 18);
    makeLinkLabel(Label74, [this] { Label74Click(); });
    makeLinkLabel(Label75, [this] { Label75Click(); });
    makeLinkLabel(Label76, [this] { Label76Click(); });
    // Only the schedule button is in this layout, pushed to the right by the stretch. The title
    // and the three links are placed by setGeometry, so a longer text there does not move its
    // neighbours.
    auto* headingLayout = new QHBoxLayout(heading);
    headingLayout->setContentsMargins(0, 8, 8, 8);
    headingLayout->addStretch();
    btnReportSchedule = reportGreenButton(u"Schedule this report"_s, 200, heading);
    btnReportSchedule->setObjectName(u"btnReportSchedule"_s);
    btnReportSchedule->setToolTip(translated(u"Select a date that this report should run automatically in future"_s));
    headingLayout->addWidget(btnReportSchedule);
    layout->addWidget(heading);

    // The fixed height keeps the option tree in place when the two lists change over. The field
    // list is added first, which makes it the one shown at the start.
    fieldOrSchedule = new QStackedWidget(this);
    fieldOrSchedule->setFixedHeight(155);
    lbReportFieldName = new FieldTickList(fieldOrSchedule);
    lbReportScheduler = new ReportScheduleList(fieldOrSchedule);
    fieldOrSchedule->addWidget(lbReportFieldName);
    fieldOrSchedule->addWidget(lbReportScheduler);
    layout->addWidget(fieldOrSchedule);

    TreeView4 = new ReportOptionTree(this);
    layout->addWidget(TreeView4, 1);

    btnReports2 = new QPushButton(translated(u"Run My Report!"_s), this);
    btnReports2->setObjectName(u"btnReports2"_s);
    btnReports2->setFixedHeight(44);
    QFont runFont = btnReports2->font();
    runFont.setPointSize(20);
    btnReports2->setFont(runFont);
    btnReports2->setStyleSheet(u"QPushButton { background: #2e9d4a; color: white; }"_s);
    layout->addWidget(btnReports2);

    m_saver = new ScheduleSaver(services, this);
    connect(btnReports2, &QPushButton::clicked, this, &ReportOrderPage::btnReports2Click);
    connect(btnReportSchedule, &QPushButton::clicked, this, &ReportOrderPage::btnReportScheduleClick);
    connect(TreeView4->dteReportStart, &QDateEdit::dateChanged, this, &ReportOrderPage::dteReportStartChange);
    connect(TreeView4->dteReportEnd, &QDateEdit::dateChanged, this, &ReportOrderPage::dteReportStartChange);
    connect(TreeView4, &ReportOptionTree::TreeView4ChangeCheck, this, &ReportOrderPage::optionChanged);
    connect(TreeView4, &ReportOptionTree::thresholdEdited, this, &ReportOrderPage::optionChanged);
    // An edit in the schedule list goes straight to saving, while the option tree's changes pass
    // through optionChanged first, because the tree is also used when a single report is being
    // ordered.
    connect(lbReportScheduler, &ReportScheduleList::edited, this, &ReportOrderPage::SaveReportSchedule);
    // The answer can come after the user has moved to another farm, so the saver names the farm it
    // saved for. The label beside the email edit appears only if that farm is still the current
    // one; the status text is set either way.
    connect(m_saver, &ScheduleSaver::saveFailed, this, [this](const QString& groep, const QString& plaas) {
        const SignInState& state = m_services.signIn();
        if (state.sCurrentGroep == groep && state.sCurrentPlaas == plaas)
            lbReportScheduler->showSaveFailed(true);
        m_services.sStatusText().set(translated(u"Schedule not saved"_s));
    });
    connect(m_saver, &ScheduleSaver::saved, this, [this](const QString& groep, const QString& plaas) {
        const SignInState& state = m_services.signIn();
        if (state.sCurrentGroep == groep && state.sCurrentPlaas == plaas)
            lbReportScheduler->showSaveFailed(false);
    });
}

// Reads the sign-in state anew at each call. A request therefore takes the place once and uses
// that result throughout, so that its parts cannot name different farms.
ReportPlace ReportOrderPage::place() const
{
    const SignInState& state = m_services.signIn();
    return {state.sCurrentUser, state.sCurrentPassword, state.sCurrentGroep, state.sCurrentPlaas};
}

void ReportOrderPage::resetFor(const QStringList& fieldNames)
{
    lbReportFieldName->clear();
    for (const QString& name : fieldNames) {
        auto* item = new QListWidgetItem(name, lbReportFieldName);
        // Setting the flags explicitly leaves out selection and editing, so the user can tick a
        // field but not rename it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    const QDate today = QDate::currentDate();
    // A setDate that changes the date runs dteReportStartChange at once. After the first one the
    // handler may see the new start with the old end; if the end then changes too, it runs again
    // and settles the monthly totals on the final period.
    TreeView4->dteReportStart->setDate(reportStartFor(today));
    TreeView4->dteReportEnd->setDate(today);
    fieldOrSchedule->setCurrentWidget(lbReportFieldName);
    // A schedule loading for the farm the user came from no longer applies.
    m_scheduleLoads.next({}, {}, {});
    // The warning belongs to the farm shown before, so it is taken down here.
    lbReportScheduler->showSaveFailed(false);
}

// Returns the names in list order, whichever order they were ticked in.
QStringList ReportOrderPage::tickedFields() const
{
    QStringList names;
    forEachField(lbReportFieldName, [&names](QListWidgetItem* item) {
        if (item->checkState() == Qt::Checked)
            names << item->text();
    });
    return names;
}

void ReportOrderPage::Label74Click()
{
    forEachField(lbReportFieldName, [](QListWidgetItem* item) { item->setCheckState(Qt::Checked); });
}

void ReportOrderPage::Label75Click()
{
    forEachField(lbReportFieldName, [](QListWidgetItem* item) { item->setCheckState(Qt::Unchecked); });
}

void ReportOrderPage::Label76Click()
{
    forEachField(lbReportFieldName, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

// Runs for either date. Both total boxes follow the length of the period, which overwrites what
// the user had ticked there for the earlier dates.
void ReportOrderPage::dteReportStartChange()
{
    const bool monthly = wantsMonthlyTotals(TreeView4->dteReportStart->date(), TreeView4->dteReportEnd->date());
    TreeView4->cbReportFlowTotal->setChecked(monthly);
    TreeView4->cbReportRainTotal->setChecked(monthly);
}

// Checks that a field is ticked and that the same order is not running already, then starts the
// request on the pool. Both checks come before the wait form is made, so a refused press opens
// none.
void ReportOrderPage::btnReports2Click()
{
    const QStringList fields = tickedFields();
    if (fields.isEmpty()) {
        ShowPlainMessage(u"Please select at least 1 field to run a report."_s, {}, this);
        return;
    }
    const ReportPlace where = place();
    const FormFields pairs = reportOrderFields(where, fields, TreeView4->dteReportStart->date(),
                                               TreeView4->dteReportEnd->date(), TreeView4->options());
    // The encoded pairs serve as the order's identity. Changing a field, date or option that goes
    // into them makes a different order, which may run beside the first.
    const QByteArray order = pairs.encoded();
    if (m_running.contains(order))
        return;
    // Each end of the request has to take this entry out again: ReportDone does so for a reply and
    // onDropped for a request given up. An entry left behind would make the page ignore this order
    // from then on.
    m_running.insert(order);

    auto thread = std::make_shared<TMyThreadReport>();
    thread->MyAction = u"report2.0"_s;
    thread->MyPostData = pairs;
    thread->frmToFree = LoadWaitForm(u"Generating your reports!"_s, window());
    thread->sServiceRoot = m_services.NetHTTPClient1().serviceRoot();
    thread->sUserAgent = m_services.NetHTTPClient1().userAgent();
    thread->abortFlag = m_services.NetHTTPClient1().abortFlag();
    thread->httpOptions = reportOptions;
    const SessionStamp stamp = m_services.signIn().stamp();
    // The scope is the sign-in, not the farm: a user who has gone on to another farm still gets
    // the report.
    thread->stillWanted = [this, stamp] { return m_services.signIn().isCurrent(stamp, StampScope::SignIn); };
    // A plain pointer is captured because a shared one, held by the thread's own callback, would
    // keep the thread object alive for good.
    TMyThreadReport* run = thread.get();
    // The file is named after the farm the report was ordered for, wherever the user is when it arrives.
    thread->ReportDone = [this, run, order, groep = where.groep, plaas = where.plaas](const QByteArray& reply) {
        // Removed before ReportPdfDone, which may put up a message or a save dialog, so the same
        // order can be placed again from then on.
        m_running.remove(order);
        ReportPdfDone(reply, run->replyStatus(), groep, plaas);
    };
    // The page may be gone by the time a request is dropped, hence the guarded pointer.
    thread->onDropped = [page = QPointer(this), order] {
        if (page)
            page->m_running.remove(order);
    };
    thread->Start(this, m_services.pool());
}

// Status 0 stands for no answer at all and gives the connection message. Any other status whose
// reply isPdfReply refuses, even 200, gives the message that the report could not be created.
void ReportOrderPage::ReportPdfDone(const QByteArray& reply, long status, const QString& groep, const QString& plaas)
{
    HttpResult result;
    result.transportOk = status != 0;
    result.status = status;
    result.body = reply;
    if (!isPdfReply(result)) {
        qCInfo(lcReportOrder) << "report not received, status" << status << "bytes" << reply.size();
        ShowMessageTranslated(status == 0 ? u"Problem with connection"_s
                                          : u"The report could not be created, please try again later"_s,
                              {}, this);
        return;
    }
    SaveRequest request;
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    request.proposedName = reportFileName(groep, plaas) + u".pdf"_s;
    request.title = u"Save to PDF"_s;
    request.filter = u"PDF Documents (*.pdf)"_s;
    request.pathFor = [](const QString& chosen) { return withExtension(chosen, u".pdf"_s); };
    request.open = open;
    // The reply is captured by value, so the bytes remain available to the writer however long the
    // user takes to choose a name.
    saveAndOpen(request, this, [reply](const QString& path) { return writeFileBytes(path, reply); });
}

// The visible widget is the only record of the mode; there is no separate flag to keep in step.
bool ReportOrderPage::scheduleShown() const
{
    return fieldOrSchedule->currentWidget() == lbReportScheduler;
}

void ReportOrderPage::btnReportScheduleClick()
{
    fieldOrSchedule->setCurrentWidget(scheduleShown() ? static_cast<QWidget*>(lbReportFieldName)
                                                      : static_cast<QWidget*>(lbReportScheduler));
    // Asked again after the switch, so this is the new state: the schedule is fetched each time it
    // comes into view, and not when the field list returns.
    if (scheduleShown())
        UpdateReportSchedule();
}

// Taking a new token makes any earlier load outdated, so when the button is pressed quickly
// several times only the newest load is still wanted.
void ReportOrderPage::UpdateReportSchedule()
{
    const ReportPlace where = place();
    const LoadToken token = m_scheduleLoads.next(where.groep, where.plaas, {});
    auto thread = std::make_shared<TMyThreadReport>();
    thread->MyAction = u"loadschedule"_s;
    thread->MyPostData = scheduleLoadFields(where);
    thread->frmToFree = LoadWaitForm(u"Loading"_s, window());
    thread->sServiceRoot = m_services.NetHTTPClient1().serviceRoot();
    thread->sUserAgent = m_services.NetHTTPClient1().userAgent();
    thread->abortFlag = m_services.NetHTTPClient1().abortFlag();
    thread->httpOptions = scheduleLoadOptions;
    const SessionStamp stamp = m_services.signIn().stamp();
    // A schedule of a farm the user has left must never land in the controls, or the next change would save it
    // onto the new farm.
    thread->stillWanted = [this, token, stamp] {
        return m_scheduleLoads.isNewest(token) && m_services.signIn().isCurrent(stamp, StampScope::Farm);
    };
    thread->ReportDone = [this](const QByteArray& reply) { LoadReportSchedule(reply); };
    thread->Start(this, m_services.pool());
}

// An unreadable reply leaves the controls as they were. The schedule choice and the options are
// applied independently, as a reply may hold just one of them.
void ReportOrderPage::LoadReportSchedule(const QByteArray& reply)
{
    const ScheduleReply schedule = parseScheduleReply(reply);
    if (!schedule.readable)
        return;
    // Stays set while the controls are filled, so that signals they send do not save the loaded
    // schedule back. A return added before the reset below would stop all further saving.
    m_applyingSchedule = true;
    if (schedule.saved)
        lbReportScheduler->setChoice(*schedule.saved);
    if (schedule.options) {
        // Starts from the options on screen, so whatever applyScheduleOptions does not touch keeps
        // its present value.
        ReportOptions options = TreeView4->options();
        applyScheduleOptions(*schedule.options, options);
        TreeView4->setOptions(options);
    }
    m_applyingSchedule = false;
}

// With the field list showing, a tick concerns only the next order and must not alter the farm's
// schedule.
void ReportOrderPage::optionChanged()
{
    if (scheduleShown() && !m_applyingSchedule)
        SaveReportSchedule();
}

void ReportOrderPage::SaveReportSchedule()
{
    // Needed here as well as in optionChanged, because the schedule list's edited signal is
    // connected directly to this method.
    if (m_applyingSchedule)
        return;
    const ReportPlace where = place();
    // Returns only when both names are empty; one of them is enough to go on.
    if (where.groep.isEmpty() && where.plaas.isEmpty())
        return;
    m_saver->save(where, scheduleSaveFields(where, lbReportScheduler->choice(), TreeView4->dteReportStart->date(),
                                            TreeView4->dteReportEnd->date(), TreeView4->options()));
}

} // namespace ovira

#include "moc_report_order_page.cpp"
