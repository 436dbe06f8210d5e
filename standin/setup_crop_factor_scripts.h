#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace ovira::standin {

class SetupStore;
class StandIn;

// The crop-factor sets the stand-in keeps: those of every client database ("This database") and those each user
// saved ("Saved"), each a list of stages by their setting keys; and the agents "listagents.php" names.
struct CropFactorSets {
    using Stage = QList<QPair<QString, QString>>;
    QMutex mutex;
    QList<QPair<QString, QList<Stage>>> thisDatabase;
    QHash<QString, QList<QPair<QString, QList<Stage>>>> saved; // by user
    QStringList agents;
};

// The Cropfactors pages and their actions under "/actcode/apps/", kept in the setup store:
// "getlandopstelling.php" g = "cf" (the field list; the farm's last field's group comes back after the others,
// the third field needs attention, the second is in lucerne mode) and g = "cfdet" (one field's stages, "err" "1"
// for the third field; a field without stages, such as the last, gets no "err"); "insertGewasstadia.php", "setValueGewas.php" with "copydown", "setAdjustDNP.php" ("OK"),
// "saveGewas.php" (with "kons": saved for that agent), "listagents.php", "copyGewasFaktore.php" (clone or merge),
// "getgfdata.php" ("lys", "detLand"), "changeGewas.php", "deleteCropFactors.php". Other pages go on to the setup
// scripts. Wrong credentials or a farm the user may not see give "Denied".
std::shared_ptr<CropFactorSets> registerSetupCropFactorScripts(StandIn& service, std::shared_ptr<SetupStore> store);

} // namespace ovira::standin
