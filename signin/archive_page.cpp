/*
 * Queues a field's season for archiving and shows the service's queue in a list. The button
 * handlers check and copy the input, then give a TaskThread a work part that does the HTTP calls
 * and a done part that updates the widgets from the shared result. A successful addition leads
 * straight into a queue read, and both buttons stay disabled until that read ends. Queue reads may
 * overlap, so they are numbered. Neither button does anything until setServices has supplied the
 * services.
 */
#include "signin/archive_page.h"

#include "core/archive/archive_replies.h"
#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/thread/task_thread.h"
#include "ui/cell_rows_list.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcArchive, "ovira.archive")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr auto kArchiveScript = u"/actcode/apps/archiveField.php";
constexpr auto kArchiveJob = u"/actcode/apps/cronjobs/seisoenBackups.php";
// A cell's position in its line picks its width here, so the table has to cover as many cells as
// readArchiveQueue puts in a line.
constexpr int kQueueWidths[] = {100, 100, 120, 120, 150, 150, 160};

// Kept untranslated; readQueue translates it at the moment it is shown.
const QString kNoQueue = u"Unable to get updated queue from server at the moment."_s;

} // namespace

CreateArchivePage::CreateArchivePage(QWidget* parent) : TabPage(u"Create Archive"_s, parent)
{
    auto* column = new QVBoxLayout(this);
    tcArchive = new QTabWidget(this);
    tcArchive->setObjectName(u"tcArchive"_s);
    column->addWidget(tcArchive);
    tabMaakRugsteun = new QWidget(tcArchive);
    tabMaakRugsteun->setObjectName(u"tabMaakRugsteun"_s);
    tcArchive->addTab(tabMaakRugsteun, translated(u"Archive"_s));

    auto* layout = new QVBoxLayout(tabMaakRugsteun);
    auto* form = new QFormLayout;
    // The edit is taken by reference to the member pointer, so each call both creates the widget
    // and sets the page's own field.
    auto field = [this, form](QLineEdit*& edit, const char* name, const QString& caption) {
        edit = new QLineEdit(tabMaakRugsteun);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(400);
        auto* label = new QLabel(tabMaakRugsteun);
        setTranslatableText(label, caption);
        // The caption names the field to a screen reader.
        label->setBuddy(edit);
        form->addRow(label, edit);
    };
    field(edtArchiveLand, "edtArchiveLand", u"Field to archive:"_s);
    field(edtArchiveSeisoen, "edtArchiveSeisoen", u"Give the season a name:"_s);
    field(edtArchiveComment, "edtArchiveComment", u"Enter a comment:"_s);
    cbArchiveAndReport = new QCheckBox(tabMaakRugsteun);
    cbArchiveAndReport->setObjectName(u"cbArchiveAndReport"_s);
    setTranslatableText(cbArchiveAndReport, u"Create Report Also (coming soon)"_s);
    // The empty label puts the box in the column of the edits instead of across the form.
    form->addRow(QString(), cbArchiveAndReport);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    btnQueueArchive = new QPushButton(tabMaakRugsteun);
    btnQueueArchive->setObjectName(u"btnQueueArchive"_s);
    setTranslatableText(btnQueueArchive, u"Add to queue to be archived"_s);
    btnLoadArchiveQueue = new QPushButton(tabMaakRugsteun);
    btnLoadArchiveQueue->setObjectName(u"btnLoadArchiveQueue"_s);
    setTranslatableText(btnLoadArchiveQueue, u"Reload Queue"_s);
    buttons->addWidget(btnQueueArchive);
    buttons->addWidget(btnLoadArchiveQueue);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    lbArchiveQueue = new CellRowsList(tabMaakRugsteun);
    lbArchiveQueue->setObjectName(u"lbArchiveQueue"_s);
    setTranslatableAccessibleName(lbArchiveQueue, u"Archive queue"_s);
    // The stretch of 1 gives the list the height the form and the buttons leave over.
    layout->addWidget(lbArchiveQueue, 1);

    connect(btnQueueArchive, &QPushButton::clicked, this, &CreateArchivePage::btnQueueArchiveClick);
    connect(btnLoadArchiveQueue, &QPushButton::clicked, this, &CreateArchivePage::btnLoadArchiveQueueClick);
}

void CreateArchivePage::openForField(const QString& land)
{
    edtArchiveLand->setText(land);
    lbArchiveQueue->clearRows();
    for (const QString& line : {u"Archives is created in a queue system."_s, u"When the server is busy creating another "_s,
                                u"archive your request will be placed "_s,
                                u"in a queue and processed as soon as possible."_s})
        lbArchiveQueue->addLine(translated(line));
    Q_EMIT pageRequested();
}

// Turns the addition's busy state on or off. The wait form is created by the caller but deleted
// here; m_wait is a QPointer, so it turns null with the deletion and a second call with false
// finds nothing to delete.
void CreateArchivePage::setAdding(bool adding)
{
    btnQueueArchive->setEnabled(!adding);
    btnLoadArchiveQueue->setEnabled(!adding);
    if (!adding && m_wait)
        delete m_wait.data();
}

void CreateArchivePage::btnQueueArchiveClick()
{
    // The handler is public and can be called without a click, so the disabled button is checked
    // here too; it marks an addition that is still running.
    if (!m_services || !btnQueueArchive->isEnabled())
        return;
    SignInState& state = m_services->signIn();
    // The typed field becomes the session's current one, and the addition below reads it back from
    // there.
    state.sCurrentLand = edtArchiveLand->text();
    if (state.sCurrentLand.isEmpty()) {
        ShowMessageTranslated(u"No field chosen."_s, {}, this);
        return;
    }
    // Trimming serves only this check: a name of two spaces is refused, while " 2024 " is sent
    // with its spaces.
    if (edtArchiveSeisoen->text().trimmed().isEmpty()) {
        ShowMessageTranslated(u"Name required for season."_s, {}, this);
        return;
    }
    // Filled by position, so the order must match the members of ArchiveAddition. The values are
    // copied before the task starts, so the worker reads neither the widgets nor the sign-in
    // state.
    const ArchiveAddition addition{
        state.sCurrentUser, state.sCurrentPassword,    state.sCurrentGroep,       state.sCurrentPlaas,
        state.sCurrentLand, edtArchiveSeisoen->text(), edtArchiveComment->text(), cbArchiveAndReport->isChecked()};
    m_wait = LoadWaitForm(u"Please wait"_s, window());
    setAdding(true);
    lbArchiveQueue->clearRows();
    lbArchiveQueue->addLine(translated(u"Adding to queue"_s));

    // Carries the result from the worker to the done part. An answer that refuses the addition
    // gives answered true and sukses false: the list gets no connection line, but the message
    // appears and the queue is not read again.
    struct Outcome {
        bool answered = false;
        bool sukses = false;
    };
    auto outcome = std::make_shared<Outcome>();
    auto thread = std::make_shared<TaskThread>();
    // The worker keeps this bare pointer, so the client has to outlive the task.
    const HttpClient* client = &m_services->NetHTTPClient1();
    // An addition creates an entry: it goes once, since a post that timed out may still have reached the service.
    thread->work = [client, addition, outcome, options = httpOptions] {
        const HttpResult result =
            client->postForm(client->url(QString::fromUtf16(kArchiveScript)), archiveAdditionForm(addition), options);
        outcome->answered = result.transportOk;
        outcome->sukses = isSukses(result);
        if (!outcome->answered) {
            qCInfo(lcArchive) << "archive addition got no answer:" << result.error;
            return;
        }
        // The service's archive job is nudged after every answered addition; what it says does not matter.
        client->get(client->url(QString::fromUtf16(kArchiveJob)), options);
    };
    // A dropped task may outlast the page; the QPointer is then null and the busy state is left
    // alone.
    QPointer<CreateArchivePage> self(this);
    thread->dropped = [self] {
        if (self)
            self->setAdding(false);
    };
    thread->done = [this, outcome] {
        if (!outcome->answered)
            lbArchiveQueue->addLine(translated(u"Error adding to queue. Check connection and try again"_s));
        if (!outcome->sukses) {
            // The wait ends before the message appears, because no queue read follows on this path
            // to end it.
            setAdding(false);
            ShowMessageTranslated(
                u"There was a problem doing the archive. Try changing the season or comment and try again"_s, {}, this);
            return;
        }
        lbArchiveQueue->addLine(translated(u"Success. Getting new updated queue..."_s));
        // Passed on as the finishing step, so the buttons come back whether the queue read
        // succeeds, fails or is overtaken by a newer one.
        readQueue(true, [this] { setAdding(false); });
    };
    thread->Start(this, m_services->pool());
}

void CreateArchivePage::btnLoadArchiveQueueClick()
{
    if (!m_services)
        return;
    // This handler leaves the buttons enabled, so several reads can be under way at once;
    // readQueue sorts out their replies.
    lbArchiveQueue->clearRows();
    lbArchiveQueue->addLine(translated(u"Getting updated list"_s));
    readQueue(false, {});
}

// Numbers each read and lets only the newest one touch the list. With two quick reloads the reads
// are 1 and 2; when reply 1 arrives m_queueReads is already 2, so it is ignored, whichever reply
// comes first. An empty finished is allowed.
void CreateArchivePage::readQueue(bool translateCells, const std::function<void()>& finished)
{
    const SignInState& state = m_services->signIn();
    const quint64 read = ++m_queueReads;
    auto reply = std::make_shared<HttpResult>();
    auto thread = std::make_shared<TaskThread>();
    const HttpClient* client = &m_services->NetHTTPClient1();
    // The form is built here, while the capture is made, so the worker gets finished values and
    // not a reference to the sign-in state.
    thread->work = [client, reply, form = archiveQueueForm(state.sCurrentUser, state.sCurrentPassword),
                    options = httpOptions] {
        *reply = client->postForm(client->url(QString::fromUtf16(kArchiveScript)), form, options);
    };
    QPointer<CreateArchivePage> self(this);
    // Here finished may refer to the page, as the one from btnQueueArchiveClick does, so it runs
    // only while the page exists.
    thread->dropped = [self, finished] {
        if (self && finished)
            finished();
    };
    thread->done = [this, read, reply, translateCells, finished] {
        if (read == m_queueReads) {
            // A failed read adds its line below what the list already shows; only a good reply
            // clears the list first, in showQueue.
            if (reply->isHttpOk())
                showQueue(reply->body, translateCells);
            else
                lbArchiveQueue->addLine(translated(kNoQueue));
        }
        // Outside the number check on purpose: an overtaken read must still end the busy state of
        // the addition that started it.
        if (finished)
            finished();
    };
    thread->Start(this, m_services->pool());
}

// Replaces the whole list with the reply's lines. A heading carries a status and becomes a group
// title; its status text is shown as received, and translateCells affects only the ordinary rows.
void CreateArchivePage::showQueue(const QByteArray& reply, bool translateCells)
{
    lbArchiveQueue->clearRows();
    for (const ArchiveQueueLine& line : readArchiveQueue(reply)) {
        if (line.heading) {
            lbArchiveQueue->addHeading(translated(u"Status: "_s) + line.status);
            continue;
        }
        std::vector<RowCell> cells;
        for (int i = 0; i < line.cells.size(); ++i) {
            RowCell cell;
            cell.text = translateCells ? translated(line.cells.at(i)) : line.cells.at(i);
            cell.width = kQueueWidths[i];
            cells.push_back(cell);
        }
        lbArchiveQueue->addRow(std::move(cells));
    }
}

} // namespace ovira

#include "moc_archive_page.cpp"
