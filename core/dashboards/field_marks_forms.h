#pragma once

#include "core/net/form.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ovira {

// The field a mark belongs to: the row's or card's own client database and farm, never whatever is current.
struct MarkTarget {
    QString groep;
    QString plaas;
    QString land;
};

inline constexpr int kMarkerCount = 6; // 0 plain, 1 orange, 2 blue, 3 green, 4 red, 5 pink

// The double-click's next marker: 0 to 4 step on, anything else (5, or a value no picture has) goes back to 0.
int nextMarker(double current);

// The marker and review-flag forms of the field setter ("veld" "authvarmeasure" or "comment").
FormFields markerForm(const QString& user, const QString& password, const MarkTarget& target, int marker, int id);
FormFields commentForm(const QString& user, const QString& password, const MarkTarget& target,
                       const QString& comment, int id);
// The viewed mark of the birds-eye script.
FormFields viewedForm(const QString& user, const QString& password, const MarkTarget& target, int id);

// The farm's marker as the service computes it after a marker or flag post; empty unless the reply is a whole
// number (an error text, an empty reply).
std::optional<int> readFarmMarker(const QByteArray& reply);

} // namespace ovira
