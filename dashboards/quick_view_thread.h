#pragma once

#include "core/dashboards/quick_view_reply.h"
#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ovira {

// The two kinds of quick view: a field card ("getquickview2.php") or a probe's latest readings
// ("getquickviewlastreadings.php").
inline const QString kFieldSummary = QStringLiteral("fieldsummary");
inline const QString kLastReadings = QStringLiteral("lastreadings");

bool isLastReadings(const QString& tipeQuickView);
// The script of a view type.
QString quickViewScript(const QString& tipeQuickView);
// The form of one quick-view request, in the service's order.
FormFields quickViewForm(const QString& user, const QString& password, const QString& groep, const QString& plaas,
                         const QString& land, const QString& tipeQuickView, int id);

// Fetches one quick view, up to five tries, and hands the reply of the try that completed to QuickViewDone
// (empty after five failures). The starter fills every field; the card it draws into is the receiver given to
// Start, so a card closed meanwhile gets nothing.
class TMyThreadQuickView : public MyThread {
public:
    static constexpr int kTries = 5;

    QString sUser, sPassword;
    QString Groep, Plaas, Land, TipeQuickView;
    const HttpClient* client = nullptr; // NetHTTPClient1
    RequestOptions options;
    // The reply, and for a field card the reply read (on the worker: a year of hourly records is read in longer
    // than the window may wait).
    std::function<void(const QByteArray& reply, std::shared_ptr<const std::optional<QuickViewFieldReply>> read)>
        QuickViewDone;

protected:
    void Execute() override;
    void Synchronized() override;

private:
    QByteArray m_reply;
    std::shared_ptr<const std::optional<QuickViewFieldReply>> m_read;
};

} // namespace ovira
