#pragma once

#include "standin/sample_data.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

namespace ovira::standin {

class StandIn;

// What the creating scripts made on one stand-in, for its whole life; scripts run on several threads at once.
class CreatedClients {
public:
    // False when a client database of that name (compared without regard to case) was made before.
    bool addDatabase(const QString& user, const Farm& farm);
    bool hasDatabase(const QString& groepnaam) const;
    // The client databases the user made, each with its one farm, oldest first.
    QList<Farm> databasesOf(const QString& user) const;

    // A farm deleted with "deleteThisclient": the lists leave it out from then on.
    void deleteFarm(const QString& groepnaam, const QString& plaasnaam);
    bool isDeleted(const QString& groepnaam, const QString& plaasnaam) const;

    // False when the farm has a field of that name already.
    bool addField(const QString& groepnaam, const QString& plaasnaam, const QString& land);
    bool hasField(const QString& groepnaam, const QString& plaasnaam, const QString& land) const;

private:
    mutable QMutex m_mutex;
    QList<QPair<QString, Farm>> m_databases; // lower-cased user, the database's farm
    QSet<QString> m_fields;                  // "groep - plaas - land", lower case
    QSet<QString> m_deleted;                 // "groep - plaas", lower case
};

// The regions "getClients.php" offers: the service areas of the sample farms, in the order first met.
QStringList clientRegions(const SampleData& data);

// "/actcode/apps/getClients.php" ({"region": [...]}), "/actcode/apps/addClient.php" and
// "/actcode/apps/addfield.php". Wrong credentials, or a user without the data-edit right, get "Denied".
//
// "addClient.php" with "deleteThisclient" "1" deletes one of the user's own farms (the farm lists and the Overview
// leave it out from then on) and answers "sukses". Otherwise it answers "sukses" and the new client database then appears under "OWN" in the farm list of
// that user, holding one farm named after the client (the database name when the client name is blank). A
// database name already in use answers "Database already exists"; a missing field "Missing details".
//
// "addfield.php" answers "sukses" for a farm the user may see. A field name the farm already has (from the
// sample or made earlier) answers "Field already exists"; a field name starting with "Legacy" answers
// "sukses " with a trailing blank, as an older version of the script did.
void registerClientScripts(StandIn& service);

} // namespace ovira::standin
