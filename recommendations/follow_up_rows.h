#pragma once

#include <QString>

namespace ovira {

class AanbevelingsModel;
class MemoryDatabase;

// A field's marker changed: its row of that client database and farm shows the new picture. Rows of other farms
// with a field of the same name (Interactive results) keep theirs.
void setRowMarker(AanbevelingsModel& model, const QString& groep, const QString& plaas, const QString& land,
                  int marker);

// The service answered a dismissal of that issue: when it took it, the field's row shows the field's next open
// issue from tblAssistant (or none); when it did not, the description and the button come back.
void answerIssueDismissal(AanbevelingsModel& model, MemoryDatabase& db, bool mayEditData, const QString& groep,
                          const QString& plaas, const QString& land, qint64 id, bool dismissed);

} // namespace ovira
