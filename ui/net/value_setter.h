#pragma once

#include "core/net/http_client.h"
#include "core/net/value_setting.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>

namespace ovira {

class ProgramServices;

// How one setting post ended.
enum class SetOutcome {
    Saved,        // the script took the value
    Refused,      // it answered, but not with its success text
    NoConnection, // no answer came
    Superseded,   // a newer value for the same cell was chosen before this one was sent; it was not posted
};

// One post that sets a value on the service.
struct SetterPost {
    QString scriptPath;
    FormFields fields;
    // Posts of one cell go one at a time in the order chosen; while one is in flight only the newest waiting
    // value is kept, so the service ends up holding what the screen shows.
    QString cellKey;
    // The farm written to: a page load of that farm can wait for its writes.
    QString groep;
    QString plaas;
    // The script's success test; exactly "sukses" when not given.
    std::function<bool(const QByteArray&)> accepted;
    // "Problem setting value" for a refusal or a lost post.
    bool reportFailure = true;
    // The value posted and what its control showed before the change. With putBack set, a value the service does not
    // take is put back on the control once no newer value of the cell waits or runs: the last value of the cell the
    // service took, else what the control showed before the first of those changes. Runs while the context lives.
    QString value;
    QString before;
    std::function<void(const QString& held)> putBack;
};

// Posts settings on a worker, never blocking the window, and reports every failed one. Each post's done hears
// its outcome once, on the main thread, while its context lives.
class ValueSetter : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(SetOutcome, const HttpResult&)>;

    explicit ValueSetter(ProgramServices& services, QObject* parent = nullptr);

    void post(SetterPost post, QObject* context, Done done = {});

    // A setting at one of the service's levels, with the signed-in user's credentials and a fresh id. A caller
    // that says so itself passes reportFailure false, so that one failure gives one message.
    void setValue(SetterLevel level, const SetterTarget& target, const QString& key, const QString& value,
                  QObject* context, Done done = {}, bool reportFailure = true);
    // The post setValue sends, for a caller that adds to it (a control to put back) before posting it.
    SetterPost settingPost(SetterLevel level, const SetterTarget& target, const QString& key,
                           const QString& value) const;

    bool hasPendingWrites(const QString& groep, const QString& plaas) const;
    // Runs fn (while context lives) once no write of the farm is in flight or waiting; at once when none is.
    void afterPendingWrites(const QString& groep, const QString& plaas, QObject* context, std::function<void()> fn);

private:
    struct Queued {
        SetterPost post;
        QPointer<QObject> context;
        bool hasContext = false;
        Done done;
    };
    struct Waiter {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void()> fn;
    };

    void send(Queued queued);
    void finished(const QString& cellKey, Queued& sent, const HttpResult& result);
    static void tell(Queued& queued, SetOutcome outcome, const HttpResult& result);
    static void putBack(const Queued& queued, const QString& held);
    static QString farmKey(const QString& groep, const QString& plaas);
    void releaseWaiters(const QString& farm);

    ProgramServices& m_services;
    // Per cell: is a post in flight, and the newest value waiting behind it.
    QHash<QString, std::optional<Queued>> m_waiting;
    // Per cell with a post in flight: the value the service holds as far as its answers tell.
    QHash<QString, QString> m_held;
    QHash<QString, int> m_inFlightPerFarm;
    QHash<QString, std::vector<Waiter>> m_waiters;
};

} // namespace ovira
