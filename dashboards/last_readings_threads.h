#pragma once

#include "core/dashboards/last_readings_reply.h"
#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <QString>

#include <functional>

namespace ovira {

class StatusText;

// The form of "getLastSent.php", in the service's order.
FormFields lastSentForm(const QString& user, const QString& password, const QString& number, const QString& limit,
                        int id);

// Asks "getLastSent.php" for a number's latest readings, up to five tries, and reads the reply on the worker. The
// starter fills every field; LastReadingsAlmostDone hears that a reply came, LastReadingsDone gets it read (a failed
// search after five failures).
class TMyThreadGetlastreadings : public MyThread {
public:
    static constexpr int kTries = 5;

    QString sUser, sPW;
    QString sfilter; // sent as "SoekNommer"
    QString slimiet; // sent as "lim"
    const HttpClient* client = nullptr;
    RequestOptions options;
    std::function<void()> LastReadingsAlmostDone;
    std::function<void(const LastSentReply&)> LastReadingsDone;

protected:
    void Execute() override;
    void Synchronized() override;

private:
    LastSentReply m_reply;
};

// E-mails a probe's readings ("sendreadings.php") or downloads a field's raw readings ("downloadprobe.php"). The
// e-mail is sent once: a time-out after the service acted would otherwise send it twice. The download is a plain
// read and keeps the usual five tries.
class TMyThreadEmailReadings : public MyThread {
public:
    static constexpr int kDownloadTries = 5;

    QString sUser, sPW;
    QString sNommer, sdte, sT;
    QString sGroep, sPlaas, sLandnaam;
    bool bDownload = false;
    const HttpClient* client = nullptr;
    StatusText* status = nullptr; // sStatusText
    RequestOptions options;
    std::function<void(const HttpResult&)> EmailReadingsThreadDone;

    FormFields form(int id) const;

protected:
    void Execute() override;
    void Synchronized() override;

private:
    HttpResult m_result;
};

} // namespace ovira
