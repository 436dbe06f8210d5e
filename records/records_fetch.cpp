/*
 * Posts a form to a records script on a pool thread and hands the reply to a callback. The helpers
 * below settle whose log-in and which field a request carries, and how long its answer is still
 * wanted.
 */
#include "records/records_fetch.h"

#include "core/net/requests.h"
#include "ui/program_services.h"

namespace ovira {

void RecordsFetch::Execute()
{
    m_result = postWithRetry(*client, url, fields, status);
}

void RecordsFetch::Synchronized()
{
    if (done)
        done(m_result);
}

void RecordsFetch::Dropped()
{
    if (dropped)
        dropped();
}

// The members are filled before Start, as Execute reads them on the worker. Client and status text
// are borrowed from services, which has to outlive the fetch.
std::shared_ptr<RecordsFetch> fetchRecords(ProgramServices& services, QObject* receiver, const QString& scriptPath,
                                           const FormFields& fields, std::function<bool()> stillWanted,
                                           std::function<void(const HttpResult&)> done)
{
    auto fetch = std::make_shared<RecordsFetch>();
    fetch->client = &services.NetHTTPClient1();
    fetch->url = WhichURL(fetch->client->url(scriptPath));
    fetch->fields = fields;
    fetch->status = &services.sStatusText();
    fetch->done = std::move(done);
    fetch->stillWanted = std::move(stillWanted);
    fetch->Start(receiver, services.pool());
    return fetch;
}

RecordsCredentials recordsCredentials(ProgramServices& services)
{
    return recordsCredentials(services, services.signIn().stamp());
}

RecordsCredentials recordsCredentials(ProgramServices& services, const SessionStamp& field)
{
    const SignInState& state = services.signIn();
    return {state.sCurrentUser, state.sCurrentPassword, field.groep, field.plaas};
}

// A source that returns nothing is passed on as no field; the sign-in's field does not step in.
std::optional<SessionStamp> recordsField(ProgramServices& services, const RecordsFieldSource& source)
{
    return source ? source() : std::optional(services.signIn().stamp());
}

// The number is copied now and the state read at each call: taken at 3, the answer turns false
// once signInNumber() gives 4.
std::function<bool()> wantedWhileSignedIn(ProgramServices& services)
{
    const SignInState& state = services.signIn();
    return [&state, number = state.signInNumber()] { return state.signInNumber() == number; };
}

} // namespace ovira
