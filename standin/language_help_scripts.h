#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace ovira::standin {

class StandIn;

// The language dictionaries ("/actcode/apps/getLanguage.php"), the help pages ("/actcode/apps/help.php") and
// the new-features page ("/actcode/apps/latest.php").
void registerLanguageAndHelpScripts(StandIn& service);

// The Spanish dictionary the stand-in serves: English caption = translation, in the reply's order.
const QList<QPair<QString, QString>>& spanishDictionary();

} // namespace ovira::standin
