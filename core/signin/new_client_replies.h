#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace ovira {

// The regions of a "getClients.php" reply (its member "region"), in reply order; texts that cannot be read are
// skipped, and an unreadable reply gives none.
QStringList readRegionList(const QByteArray& reply);

// The choices a new field is made from: the texts of the rows of "gebied", "cf" and "irrisys".
struct NewFieldChoices {
    QStringList forecastAreas;
    QStringList crops;
    QStringList irrigationSystems;
};

// Each member is read on its own: a missing or malformed one leaves only its list empty. A reply that is not a
// JSON object gives nothing.
std::optional<NewFieldChoices> readNewFieldChoices(const QByteArray& reply);

} // namespace ovira
