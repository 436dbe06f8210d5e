#include "ui/program_services.h"

#include "ui/net/value_setter.h"
#include "ui/shared_helpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcProgram, "ovira.program")

namespace ovira {

using namespace Qt::StringLiterals;

ProgramServices::ProgramServices(QString dataFolder, QString serviceRoot, std::unique_ptr<SecretStore> secrets,
                                 RequestPool& pool)
    : m_dataFolder(std::move(dataFolder)), m_pool(pool), m_secrets(std::move(secrets)), m_http(std::move(serviceRoot)),
      m_settings(m_secrets.get()), m_faultLog(m_http, m_pool, [this] { return m_settings.ReadSetting(u"username"_s); }),
      m_memory([this](const QString& reason) { m_faultLog.faultlog(reason); })
{
    m_settings.setWriteFailureReport([] {
        // Queued: the write may come from a worker thread, and the box must not open in the middle of one.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [] { ShowMessageTranslated(u"Ovira could not save your settings. Changes will not be kept."_s); },
                Qt::QueuedConnection);
    });
}

ValueSetter& ProgramServices::valueSetter()
{
    if (!m_valueSetter)
        m_valueSetter = std::make_unique<ValueSetter>(*this);
    return *m_valueSetter;
}

ProgramServices::~ProgramServices()
{
    shutdown();
}

bool ProgramServices::openDatabases(QString* movedAside)
{
    return openSettings(movedAside) && connectMemory();
}

bool ProgramServices::connectMemory()
{
    return m_memory.connect();
}

bool ProgramServices::openSettings(QString* movedAside)
{
    const QString path = QDir(m_dataFolder).filePath(QString::fromLatin1(SettingsStore::kFileName));
    try {
        m_settings.open(path);
    } catch (const sql::Error& e) {
        // An unreadable settings file is kept for the user to look at, and a new one takes its place.
        qCWarning(lcProgram) << "settings file cannot be opened:" << e.what();
        const QString aside = path + u".broken-"_s + QDateTime::currentDateTime().toString(u"yyyyMMddhhmmss"_s);
        if (!QFile::rename(path, aside))
            return false;
        if (movedAside)
            *movedAside = aside;
        try {
            m_settings.open(path);
        } catch (const sql::Error& again) {
            qCWarning(lcProgram) << "new settings file cannot be created:" << again.what();
            return false;
        }
    }
    return true;
}

void ProgramServices::shutdown(int sayStillWaitingAfterMs)
{
    m_http.abortAll();
    // Every worker ends before anything it may use goes: the stores closed below, what main destroys as it returns,
    // and the function-local statics (the spare shelves among them) destroyed after that. The pool is one of those
    // statics, made before the others: its own wait would come only once they were gone.
    if (!m_pool.shutdown(sayStillWaitingAfterMs)) {
        qCWarning(lcProgram) << "a worker is still running after" << sayStillWaitingAfterMs << "ms; waiting for it";
        m_pool.waitForDone(-1);
    }
    m_settings.close();
    m_memory.close();
}

} // namespace ovira
