#pragma once

#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/store/fault_log.h"
#include "core/store/memory_db.h"
#include "core/store/settings_store.h"
#include "core/thread/my_thread.h"

#include <memory>

namespace ovira {

class ValueSetter;

// What the main window owns for the whole run: the shared HTTP client, both databases, the fault
// log, the status text of running requests and the sign-in state.
class ProgramServices {
public:
    // secrets may be null: then the password is not remembered.
    ProgramServices(QString dataFolder, QString serviceRoot, std::unique_ptr<SecretStore> secrets,
                    RequestPool& pool = RequestPool::global());
    ~ProgramServices();

    // Opens the settings file and the memory database. The settings file that cannot be opened is
    // moved aside and created afresh; movedAside then names where the old one went.
    bool openDatabases(QString* movedAside = nullptr);
    // The two steps of openDatabases, for a start that makes the memory tables once its window has shown.
    bool openSettings(QString* movedAside = nullptr);
    bool connectMemory();
    // Stops every running request and waits for every worker to end, however long that takes (saying so once
    // `sayStillWaitingAfterMs` have gone by), then closes both databases; no result step runs afterwards.
    void shutdown(int sayStillWaitingAfterMs = 10000);

    void faultlog(const QString& reason) { m_faultLog.faultlog(reason); }

    QString dataFolder() const { return m_dataFolder; }
    const HttpClient& NetHTTPClient1() const { return m_http; }
    SettingsStore& settings() { return m_settings; }
    MemoryDatabase& memory() { return m_memory; }
    StatusText& sStatusText() { return m_status; }
    SignInState& signIn() { return m_signIn; }
    RequestPool& pool() { return m_pool; }
    // The one poster of settings, so that writes of one cell stay in order whichever page makes them.
    ValueSetter& valueSetter();

    QString ReadSetting(const QString& name) { return m_settings.ReadSetting(name); }
    void WriteSetting(const QString& name, const QString& value) { m_settings.WriteSetting(name, value); }
    bool cnMemoryExec(const QString& statement) { return m_memory.cnMemoryExec(statement); }

private:
    QString m_dataFolder;
    RequestPool& m_pool;
    std::unique_ptr<SecretStore> m_secrets;
    HttpClient m_http;
    SettingsStore m_settings;
    FaultLog m_faultLog;
    MemoryDatabase m_memory;
    StatusText m_status;
    SignInState m_signIn;
    std::unique_ptr<ValueSetter> m_valueSetter;
};

} // namespace ovira
