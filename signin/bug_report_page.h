#pragma once

#include "core/net/form.h"
#include "ui/net/post_once.h"
#include "ui/tab_page.h"
#include "ui/tabs.h"

#include <QTimer>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ovira {

class HttpClient;
class ProgramServices;

// Sends one bug report; the reply body goes to `done` on the main thread, empty when no answer came. Never
// retried: a report whose answer was lost may still have reached the service.
class TMyThreadBugReport final : public PostOnce {
public:
    TMyThreadBugReport(const HttpClient& client, QString url, FormFields fields,
                       std::function<void(const QByteArray&)> done);
};

// The page on which the user writes a problem report or other feedback and sends it to the service. The draft
// and the reply address are settings, so an unsent report survives a restart.
class BugReportPage : public TabPage {
    Q_OBJECT
public:
    explicit BugReportPage(QWidget* parent = nullptr);

    // The services the page keeps its settings in and posts through; set once by the main window.
    void setServices(ProgramServices* services) { m_services = services; }

    // Header "Report Problem" and its "?" picture: remembers the page to return to, then fills the page from
    // the stored draft and address. The main window shows the page on pageRequested.
    void btnReportBugClick(Tab activePage);
    // The draft as typed, kept for the next start.
    QString feedbackText() const;
    void btnSubmitReportClick();
    void btnFeedbackCancelClick();

    // "username", "email", "msg", "id" as one encoded form.
    static FormFields reportFields(const QString& user, const QString& email, const QString& message);

    QLabel* lblReport1 = nullptr;
    // The unsent feedback text, kept as the setting "Feedback Form" on every change.
    QPlainTextEdit* wwMemoEdit1 = nullptr;
    QLineEdit* edtEmailAddress = nullptr;
    QPushButton* btnFeedbackCancel = nullptr;
    QPushButton* btnSubmitReport = nullptr;
    // Steps the closing countdown after a report was accepted, once a second.
    QTimer tmrFeedbackCountdown;

    Tab returnPage() const { return m_returnPage; }
    bool isSubmitting() const { return m_submitting; }

Q_SIGNALS:
    // The page wants to be shown.
    void pageRequested();
    // The page is done (Cancel, or the end of the countdown): the page it was opened from should show again.
    void returnRequested(Tab page);

private:
    void wwMemoEdit1Change();
    void edtEmailAddressChange();
    void sendReport();
    void reportDone(const QByteArray& reply);
    void countdownStep();
    void resetSubmitButton();

    ProgramServices* m_services = nullptr;
    Tab m_returnPage = Tab::tabAanbevelings;
    bool m_submitting = false;
    int m_secondsLeft = 0;
};

} // namespace ovira
