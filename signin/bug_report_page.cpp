/*
 * Lets the user write feedback, keeps it as a stored draft and posts it once. Submitting goes from
 * btnSubmitReportClick through a confirmation box to sendReport, and the reply comes back to
 * reportDone. An accepted report starts a countdown that ends by asking for the page the user came
 * from; a refused one keeps the draft and offers another try. The submit button shows the state in
 * its caption and, while disabled, blocks a second submission; m_submitting marks the time the
 * post is under way.
 */
#include "signin/bug_report_page.h"

#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcBugReport, "ovira.bugreport")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Drafts are stored under this key, so changing it would leave existing ones unread; the same
// holds for the address key below.
const QString kDraftSetting = u"Feedback Form"_s;
const QString kEmailSetting = u"email address"_s;
// Shared by the constructor and resetSubmitButton, so the button returns to the caption it started
// with.
const QString kSubmitCaption = u"Click here to submit this feedback to Hydrovale"_s;

// One second needs its own sentence for the singular; 3 gives "in 3 seconds...".
QString countdownCaption(int seconds)
{
    if (seconds == 1)
        return u"Thank you for your feedback. This form will close by itself in 1 second..."_s;
    return u"Thank you for your feedback. This form will close by itself in %1 seconds..."_s.arg(seconds);
}

} // namespace

// The parameters hide the inherited members of the same name, hence the this-> throughout. The
// client is kept by address and must outlive the post. The wrapper reduces the result to a body:
// without an answer it is empty, while an HTTP error that did arrive still hands over its text.
TMyThreadBugReport::TMyThreadBugReport(const HttpClient& client, QString url, FormFields fields,
                                       std::function<void(const QByteArray&)> done)
{
    this->client = &client;
    this->url = std::move(url);
    this->fields = std::move(fields);
    this->done = [done = std::move(done)](const HttpResult& result) {
        done(result.transportOk ? result.body : QByteArray());
    };
}

BugReportPage::BugReportPage(QWidget* parent) : TabPage(u"Bug Report"_s, parent)
{
    setObjectName(u"tabReportFault"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->setSpacing(12);

    lblReport1 = new QLabel(this);
    lblReport1->setObjectName(u"lblReport1"_s);
    lblReport1->setWordWrap(true);
    setTranslatableText(lblReport1,
                        u"Even though we try to test every function in Hydrovale Ovira before releasing a new "
                        u"version, sometimes problems sneak in. Please feel free to let us know using the form below "
                        u"and we will try to resolve them as soon as possible"_s);
    layout->addWidget(lblReport1);

    wwMemoEdit1 = new QPlainTextEdit(this);
    wwMemoEdit1->setObjectName(u"wwMemoEdit1"_s);
    setTranslatableAccessibleName(wwMemoEdit1, u"Feedback"_s);
    layout->addWidget(wwMemoEdit1, 1);

    auto* emailLabel = new QLabel(this);
    emailLabel->setWordWrap(true);
    setTranslatableText(emailLabel,
                        u"Please provide an email address where we can send replies on this feedback if required:"_s);
    layout->addWidget(emailLabel);
    edtEmailAddress = new QLineEdit(this);
    edtEmailAddress->setObjectName(u"edtEmailAddress"_s);
    emailLabel->setBuddy(edtEmailAddress);
    layout->addWidget(edtEmailAddress);

    auto* buttons = new QHBoxLayout();
    btnFeedbackCancel = new QPushButton(this);
    btnFeedbackCancel->setObjectName(u"btnFeedbackCancel"_s);
    setTranslatableText(btnFeedbackCancel, u"Cancel Feedback"_s);
    btnSubmitReport = new QPushButton(this);
    btnSubmitReport->setObjectName(u"btnSubmitReport"_s);
    setTranslatableText(btnSubmitReport, kSubmitCaption);
    for (QPushButton* button : {btnFeedbackCancel, btnSubmitReport})
        button->setMinimumHeight(36);
    buttons->addWidget(btnFeedbackCancel);
    buttons->addWidget(btnSubmitReport, 1);
    layout->addLayout(buttons);

    // The timer repeats every second until stopped, so each way out of the countdown has to stop
    // it.
    tmrFeedbackCountdown.setInterval(1000);
    connect(&tmrFeedbackCountdown, &QTimer::timeout, this, &BugReportPage::countdownStep);
    // textChanged also fires when code sets the text, which is why btnReportBugClick blocks the
    // signals while it fills the page.
    connect(wwMemoEdit1, &QPlainTextEdit::textChanged, this, &BugReportPage::wwMemoEdit1Change);
    connect(edtEmailAddress, &QLineEdit::textChanged, this, &BugReportPage::edtEmailAddressChange);
    connect(btnSubmitReport, &QPushButton::clicked, this, &BugReportPage::btnSubmitReportClick);
    connect(btnFeedbackCancel, &QPushButton::clicked, this, &BugReportPage::btnFeedbackCancelClick);
}

// A form like every other request: each value is encoded, so a report with "&" or "=" reaches the service whole,
// as typed, instead of cutting the body at the first of them.
FormFields BugReportPage::reportFields(const QString& user, const QString& email, const QString& message)
{
    // The id is drawn anew on each call; the other values go in as given, so any trimming is up to
    // the caller.
    return FormFields{{u"username"_s, user},
                      {u"email"_s, email},
                      {u"msg"_s, message},
                      {u"id"_s, QString::number(randomId(0, 999998))}};
}

void BugReportPage::btnReportBugClick(Tab activePage)
{
    // Opened again from its own page, it still returns to where the user came from.
    if (activePage != Tab::tabReportFault)
        m_returnPage = activePage;
    // A countdown left from an earlier report is stopped, or it would close the page while the
    // user is writing. During a post the button keeps its disabled state, so reopening the page
    // does not allow a second one.
    if (!m_submitting) {
        tmrFeedbackCountdown.stop();
        resetSubmitButton();
    }
    Q_EMIT pageRequested();
    if (!m_services)
        return;
    // Loading the stored values must not count as typing: without the blockers, filling the fields
    // would write the same settings straight back. They hold until the method returns.
    const QSignalBlocker quietEmail(edtEmailAddress);
    const QSignalBlocker quietMemo(wwMemoEdit1);
    edtEmailAddress->setText(m_services->ReadSetting(kEmailSetting));
    wwMemoEdit1->setPlainText(m_services->ReadSetting(kDraftSetting));
}

void BugReportPage::wwMemoEdit1Change()
{
    // Stored as typed, so the draft survives a crash and is what the page shows when it opens again.
    if (m_services)
        m_services->WriteSetting(kDraftSetting, wwMemoEdit1->toPlainText());
}

void BugReportPage::edtEmailAddressChange()
{
    const QString address = edtEmailAddress->text().trimmed();
    if (m_services && address.contains(u'@') && address.contains(u'.'))
        m_services->WriteSetting(kEmailSetting, address);
}

void BugReportPage::btnSubmitReportClick()
{
    // Covers direct calls as well as clicks; the button is also disabled while the question is
    // open and during the countdown.
    if (m_submitting || !btnSubmitReport->isEnabled())
        return;
    if (m_services)
        m_services->WriteSetting(kDraftSetting, wwMemoEdit1->toPlainText());
    if (wwMemoEdit1->toPlainText().trimmed().isEmpty()) {
        ShowMessageTranslated(u"No feedback has been entered yet"_s, {}, this);
        return;
    }
    // No second question or post while this one is open.
    btnSubmitReport->setEnabled(false);
    // The box is opened without waiting for it: open() returns at once, the answer arrives through
    // finished, and the box deletes itself on closing.
    auto* box = new QMessageBox(QMessageBox::Question, QApplication::applicationDisplayName(),
                                translated(u"Submit this feedback to Hydrovale?"_s),
                                QMessageBox::Yes | QMessageBox::No, window());
    box->setObjectName(u"askSubmitFeedback"_s);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // Closing the box with Escape also ends here with an answer other than Yes, so the button is
    // usable again.
    connect(box, &QMessageBox::finished, this, [this](int answer) {
        if (answer == QMessageBox::Yes)
            sendReport();
        else
            btnSubmitReport->setEnabled(true);
    });
    box->open();
}

void BugReportPage::sendReport()
{
    // The button was disabled before the question, so leaving without a post has to enable it
    // again.
    if (!m_services) {
        btnSubmitReport->setEnabled(true);
        return;
    }
    // Stays set until reportDone, whatever page the user goes to in the meantime.
    m_submitting = true;
    btnSubmitReport->setEnabled(false);
    setTranslatableText(btnSubmitReport, u"Submitting feedback..."_s);

    const HttpClient& client = m_services->NetHTTPClient1();
    // The memo and address are read now, after the question was answered, and copied into the
    // form; later edits do not change the report being sent.
    auto thread = std::make_shared<TMyThreadBugReport>(
        client, WhichURL(client.url(u"/actcode/app/bugreport.php"_s)),
        reportFields(m_services->signIn().sCurrentUser, edtEmailAddress->text().trimmed(),
                     wwMemoEdit1->toPlainText()),
        [this](const QByteArray& reply) { reportDone(reply); });
    thread->Start(this, m_services->pool());
}

void BugReportPage::reportDone(const QByteArray& reply)
{
    m_submitting = false;
    // Only the exact body counts as accepted: "SUCCESS" followed by a line break would be a
    // failure, as is the empty body that stands for no answer. The memo is left untouched here, so
    // the draft is still there for the next try.
    if (reply != "SUCCESS") {
        qCInfo(lcBugReport) << "bug report not accepted; reply of" << reply.size() << "bytes";
        setTranslatableText(btnSubmitReport, u"Problem with submitting your feedback. Try again?"_s);
        btnSubmitReport->setEnabled(true);
        ShowMessageTranslated(
            u"Problem with submitting your feedback. Please check your internet connection and try again."_s, {},
            this);
        return;
    }
    // Clearing the memo also stores the empty draft.
    wwMemoEdit1->clear();
    // The caption starts at 3 and the ticks bring 2, 1 and 0, so the page closes after about three
    // seconds. The button stays disabled from sendReport until then.
    m_secondsLeft = 3;
    setTranslatableText(btnSubmitReport, countdownCaption(m_secondsLeft));
    tmrFeedbackCountdown.start();
}

// Lowers the count first, so the tick that reaches 0 shows no caption but stops the timer,
// restores the button and leaves the page.
void BugReportPage::countdownStep()
{
    --m_secondsLeft;
    if (m_secondsLeft > 0) {
        setTranslatableText(btnSubmitReport, countdownCaption(m_secondsLeft));
        return;
    }
    tmrFeedbackCountdown.stop();
    resetSubmitButton();
    Q_EMIT returnRequested(m_returnPage);
}

// During the countdown this closes the page early. During a post it only leaves the page: the
// request goes on, and reportDone still handles its reply. The draft stays stored.
void BugReportPage::btnFeedbackCancelClick()
{
    if (tmrFeedbackCountdown.isActive()) {
        tmrFeedbackCountdown.stop();
        resetSubmitButton();
    }
    Q_EMIT returnRequested(m_returnPage);
}

void BugReportPage::resetSubmitButton()
{
    setTranslatableText(btnSubmitReport, kSubmitCaption);
    btnSubmitReport->setEnabled(true);
}

QString BugReportPage::feedbackText() const
{
    return wwMemoEdit1->toPlainText();
}

} // namespace ovira

#include "moc_bug_report_page.cpp"
