/*
 * Builds the form fields for capturing, editing, listing and deleting a field's records, and
 * prepares the values that go into them; nothing is sent from here. A capture takes its value from
 * recordValue and its time from captureTimeText, then hands both to a form function, which does no
 * checks of its own. Forms that change data start with captureHead and log in with "us" and "pw",
 * while the list and report forms use "username" and "password".
 */
#include "core/records/records_requests.h"

#include "core/convert/numbers.h"

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

FormFields captureHead(const RecordsCredentials& who, const QString& land)
{
    return FormFields{{u"us"_s, who.user},
                      {u"pw"_s, who.password},
                      {u"groepnaam"_s, who.groep},
                      {u"plaasnaam"_s, who.plaas},
                      {u"land"_s, land}};
}

} // namespace

// Note leaves the switch and shares the final return, so a kind without a case of its own would
// also be named "Note".
QString recordKindName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Irrigation:
        return u"Irrigation"_s;
    case RecordKind::Rainfall:
        return u"Rainfall"_s;
    case RecordKind::Note:
        break;
    }
    return u"Note"_s;
}

// Compares against recordKindName, so each spelling is kept in one place; a new kind must be added
// to this list as well. "rainfall" is found, but blanks around the word are not removed and give
// nullopt.
std::optional<RecordKind> recordKindOf(const QString& tipe)
{
    for (RecordKind kind : {RecordKind::Irrigation, RecordKind::Rainfall, RecordKind::Note})
        if (tipe.compare(recordKindName(kind), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

std::optional<QString> recordValue(RecordKind kind, const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    // Notes leave here, before the number check, with their outer blanks kept.
    if (kind == RecordKind::Note)
        return typed;
    // Checked with either decimal separator, and sent as the user typed it: the service reads both.
    QString amount = typed.trimmed();
    // Only this copy is changed: " 3,5 " is checked as "3.5", yet " 3,5 " is what the caller gets
    // back.
    amount.replace(u',', u'.');
    if (!parseNumber(amount))
        return std::nullopt;
    return typed;
}

QString captureTimeText(const QDateTime& time)
{
    // Letter case matters in this format: MM is the month, mm the minutes and HH the 24-hour
    // clock, so five past two in the afternoon ends in "14:05". An invalid time gives an empty
    // text.
    return time.toString(u"yyyy/MM/dd HH:mm"_s);
}

FormFields captureForm(const RecordsCredentials& who, const QString& land, RecordKind kind, const QString& value,
                       const QString& dte, int id)
{
    return captureHead(who, land)
        .add(u"type"_s, recordKindName(kind))
        .add(u"irr"_s, value)
        .add(u"dte"_s, dte)
        .add(u"id"_s, QString::number(id));
}

// No "type" is sent, unlike captureForm. The entry is found by land and dte, so dte must be the
// text received in the list, not a time formatted again.
FormFields editEntryForm(const RecordsCredentials& who, const QString& land, const QString& value,
                         const QString& dte, int id)
{
    return captureHead(who, land).add(u"irr"_s, value).add(u"dte"_s, dte).add(u"id"_s, QString::number(id));
}

FormFields irrigationListForm(const RecordsCredentials& who, const QString& land, int id)
{
    return FormFields{{u"username"_s, who.user},      {u"password"_s, who.password}, {u"groepnaam"_s, who.groep},
                      {u"plaasnaam"_s, who.plaas},    {u"land"_s, land},             {u"id"_s, QString::number(id)}};
}

FormFields agentNotesListForm(const RecordsCredentials& who, const QString& land, const QString& screen, int id)
{
    return FormFields{{u"username"_s, who.user}, {u"password"_s, who.password}, {u"groepnaam"_s, who.groep},
                      {u"plaasnaam"_s, who.plaas}, {u"land"_s, land}, {u"type"_s, u"agent"_s},
                      {u"screen"_s, screen}, {u"id"_s, QString::number(id)}};
}

FormFields agentNoteSaveForm(const RecordsCredentials& who, const QString& land, const QString& text,
                             const QString& dte, const QString& screen, const QString& replaces, int id)
{
    FormFields fields = captureHead(who, land);
    fields.add(u"type"_s, u"agent"_s).add(u"irr"_s, text).add(u"dte"_s, dte).add(u"screen"_s, screen);
    // A new note has no "delete" pair at all. For an edit, the old note's id travels in the same
    // request as the new text.
    if (!replaces.isEmpty())
        fields.add(u"delete"_s, replaces);
    return fields.add(u"id"_s, QString::number(id));
}

// The note to remove goes in "deleteid"; the "id" pair carries the separate number passed as id.
FormFields agentNoteDeleteForm(const RecordsCredentials& who, const QString& land, const QString& noteId,
                               const QString& screen, int id)
{
    return captureHead(who, land)
        .add(u"type"_s, u"agent"_s)
        .add(u"action"_s, u"delete"_s)
        .add(u"deleteid"_s, noteId.trimmed())
        .add(u"screen"_s, screen)
        .add(u"id"_s, QString::number(id));
}

FormFields flowReportForm(const RecordsCredentials& who, const QString& field, int id)
{
    return FormFields{{u"username"_s, who.user}, {u"password"_s, who.password}, {u"groepnaam"_s, who.groep},
                      {u"plaasnaam"_s, who.plaas}, {u"field"_s, field}, {u"report"_s, u"1"_s},
                      {u"id"_s, QString::number(id)}};
}

} // namespace ovira
