#pragma once

#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "core/records/records_requests.h"
#include "core/session/sign_in_state.h"
#include "core/thread/my_thread.h"

#include <functional>
#include <memory>
#include <optional>

namespace ovira {

class ProgramServices;

// A read of the records on a worker: up to `tries` posts until one is answered, with the shared status texts.
// `done` hears the result on the main thread while the receiver lives and stillWanted holds.
class RecordsFetch : public MyThread {
public:
    QString url;
    FormFields fields;
    int tries = 5;
    const HttpClient* client = nullptr;
    StatusText* status = nullptr;
    std::function<void(const HttpResult&)> done;
    std::function<void()> dropped;

protected:
    void Execute() override;
    void Synchronized() override;
    void Dropped() override;

private:
    HttpResult m_result;
};

std::shared_ptr<RecordsFetch> fetchRecords(ProgramServices& services, QObject* receiver, const QString& scriptPath,
                                           const FormFields& fields, std::function<bool()> stillWanted,
                                           std::function<void(const HttpResult&)> done);

// The signed-in user and the current client database and farm, as the records scripts take them.
RecordsCredentials recordsCredentials(ProgramServices& services);
// The signed-in user and the client database and farm of `field`.
RecordsCredentials recordsCredentials(ProgramServices& services, const SessionStamp& field);

// Where a records screen learns which field it acts on: the screen that hosts it hands its own (the moisture graphs
// the field they draw, none while they draw none). Without a source the sign-in's current field is meant.
using RecordsFieldSource = std::function<std::optional<SessionStamp>()>;
std::optional<SessionStamp> recordsField(ProgramServices& services, const RecordsFieldSource& source);

// Wanted while the same user stays signed in (a write's outcome is shown even after moving on).
std::function<bool()> wantedWhileSignedIn(ProgramServices& services);

} // namespace ovira
