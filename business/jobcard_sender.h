#pragma once

#include "ui/net/business_starter.h"
#include "ui/net/business_thread.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ovira {

class ProgramServices;

// Sends the job-card requests through the business request thread. Each request brings its own result step, so
// a reply always meets the card, list or search it was made for; a post that never left this machine goes again
// (up to twice), one that may have reached the service never does. `lock` stays disabled while it runs.
class JobCardSender {
public:
    JobCardSender(ProgramServices& services, QObject* receiver);

    using Done = std::function<void(const BusinessResult& result)>;

    // A request with the stored credentials and the order flag, as every job-card request carries.
    BusinessRequest request(const QString& action) const;
    // The "username" and "password" lines that lead every job-card request's extra lines.
    QStringList credentialLines(const BusinessRequest& request) const;
    void send(const BusinessRequest& request, QPointer<QWidget> lock, Done done, int attempt = 0) const;

    ProgramServices& services() const { return m_services; }

private:
    ProgramServices& m_services;
    QObject* m_receiver;
    BusinessReplies m_replies; // none: every reply goes to its own result step
    BusinessStarter m_starter;
};

} // namespace ovira
