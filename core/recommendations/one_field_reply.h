#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace ovira {

// One field's recommendations as "getaanbevelings.php?kryeenland=true" answers them: nine text lines, the
// field's two soil colours and then one line per day.
struct OneFieldReply {
    struct Day {
        QString heading;
        QString value; // as received; "0" means nothing to irrigate that day
    };
    quint32 topColour = 0;    // ARGB; 0 (fully transparent) when line 1 is not "kleurbo,<colour>"
    quint32 bottomColour = 0; // the same for line 2 and "kleuronder"
    // The day lines that have exactly a heading and a value, in order; any other day line is left out.
    QList<Day> days;
};

// The trimmed text must have exactly nine lines; otherwise, or when a colour line names its key but not a
// readable colour, nothing of it is used (nullopt).
std::optional<OneFieldReply> parseOneFieldReply(const QByteArray& body);

} // namespace ovira
