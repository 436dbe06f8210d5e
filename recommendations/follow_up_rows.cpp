/*
 * Updates rows already on show after the service has answered, without rebuilding the list. Both
 * functions walk the whole model and change every row that sameField() matches.
 */
#include "recommendations/follow_up_rows.h"

#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_rows.h"

namespace ovira {

namespace {

bool sameField(const ListRow& row, const QString& groep, const QString& plaas, const QString& land)
{
    // A row without field data never matches. Database and farm ignore case, the field name does
    // not: "North" and "north" are two fields.
    const FieldData* field = row.field();
    return field && field->land == land && row.groep.compare(groep, Qt::CaseInsensitive) == 0 &&
           row.plaas.compare(plaas, Qt::CaseInsensitive) == 0;
}

} // namespace

void setRowMarker(AanbevelingsModel& model, const QString& groep, const QString& plaas, const QString& land,
                  int marker)
{
    for (int i = 0; i < int(model.rows().size()); ++i)
        if (sameField(model.row(i), groep, plaas, land))
            model.updateRow(i, [marker](ListRow& row) { row.field()->authvar = QString::number(marker); });
}

void answerIssueDismissal(AanbevelingsModel& model, MemoryDatabase& db, bool mayEditData, const QString& groep,
                          const QString& plaas, const QString& land, qint64 id, bool dismissed)
{
    for (int i = 0; i < int(model.rows().size()); ++i) {
        const ListRow& row = model.row(i);
        if (!sameField(row, groep, plaas, land))
            continue;
        const std::optional<AssistantIssue>& shown = row.field()->issue;
        // The row may show another issue by now; an answer for an older one leaves it alone.
        if (!shown || shown->idNumber != id)
            continue;
        if (!dismissed) {
            model.updateRow(i, [](ListRow& r) { r.field()->issue->dismissing = false; });
            continue;
        }
        // Stays empty for a user who may not edit data, so the row then shows no issue.
        std::optional<AssistantIssue> next;
        if (mayEditData)
            next = newestAssistantIssue(db, row.groep, row.plaas, land);
        model.updateRow(i, [&next](ListRow& r) { r.field()->issue = next; });
    }
}

} // namespace ovira
