/*
 * Takes a farm's KML file from an upload, keeps it in memory and hands it back on download. Both
 * handlers check the credentials through mayUseKmlFarm and then meet in one KmlStore, which the
 * returned pointer shares with them.
 */
#include "standin/setup_kml_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/setup_client_records_scripts.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

QString farmKey(const QString& groep, const QString& plaas)
{
    // The line break keeps the two names apart: without it "AB" with "C" and "A" with "BC" would
    // share one file.
    return groep + u'\n' + plaas;
}

// The KML scripts name their credentials "user" and "pass".
bool mayUseKmlFarm(const SampleData& data, const JournalEntry& r)
{
    // The names are changed on a copy, so the request the handler goes on reading keeps its own.
    JournalEntry renamed = r;
    for (auto& [name, value] : renamed.fields) {
        if (name == u"user"_s)
            name = u"username"_s;
        else if (name == u"pass"_s)
            name = u"password"_s;
    }
    return mayUseFarm(data, renamed);
}

} // namespace

QByteArray KmlStore::kml(const QString& groep, const QString& plaas) const
{
    QMutexLocker lock(&m_mutex);
    return m_files.value(farmKey(groep, plaas));
}

void KmlStore::setKml(const QString& groep, const QString& plaas, const QByteArray& kml)
{
    QMutexLocker lock(&m_mutex);
    m_files.insert(farmKey(groep, plaas), kml);
}

std::shared_ptr<KmlStore> registerSetupKmlScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    auto store = std::make_shared<KmlStore>();
    service.answer(u"/actcode/apps/uploadkml.php"_s, [data, store](const JournalEntry& r) {
        if (!mayUseKmlFarm(*data, r))
            return deniedReply();
        // The first file part with both a file name and data wins and replaces the farm's earlier
        // file; a refused upload leaves that file in place.
        for (const MultipartPart& part : r.parts)
            if (part.name == u"file"_s && !part.fileName.isEmpty() && !part.data.isEmpty()) {
                store->setKml(r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s), part.data);
                return clientRecordsText("sukses");
            }
        return clientRecordsText("No KML file received");
    });
    service.answer(u"/actcode/apps/downloadkml.php"_s, [data, store](const JournalEntry& r) {
        if (!mayUseKmlFarm(*data, r))
            return deniedReply();
        return Reply{200, store->kml(r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s)),
                     "application/vnd.google-earth.kml+xml"};
    });
    return store;
}

} // namespace ovira::standin
