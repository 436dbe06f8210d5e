#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

namespace ovira::standin {

class StandIn;

// The KML file of each farm, as last uploaded. Every call locks.
class KmlStore {
public:
    QByteArray kml(const QString& groep, const QString& plaas) const;
    void setKml(const QString& groep, const QString& plaas, const QByteArray& kml);

private:
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_files;
};

// "uploadkml.php" (multipart: "file", "user", "pass", "groepnaam", "plaasnaam", "id"; "sukses", or "No KML file
// received" for a missing or empty file part) and "downloadkml.php" ("user", "pass", "groepnaam", "plaasnaam",
// "id", "kml"; the farm's file, empty when none was uploaded). Wrong credentials or a farm the user may not see
// give "Denied". Returns the store for tests.
std::shared_ptr<KmlStore> registerSetupKmlScripts(StandIn& service);

} // namespace ovira::standin
