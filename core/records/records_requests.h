#pragma once

#include "core/net/form.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace ovira {

inline constexpr char kCaptureScript[] = "/actcode/apps/captBespr.php";
inline constexpr char kIrrigationListScript[] = "/actcode/apps/getIrrigation.php";
inline constexpr char kFlowMeterScript[] = "/actcode/apps/getFlowMeter.php";

// Who asks and for which farm; copied when a request starts.
struct RecordsCredentials {
    QString user;
    QString password;
    QString groep;
    QString plaas;
};

enum class RecordKind { Irrigation, Rainfall, Note };

// "Irrigation", "Rainfall" or "Note", as the service spells the kinds.
QString recordKindName(RecordKind kind);
// The kind of a list entry's "tipe", letter case ignored; nullopt for anything else.
std::optional<RecordKind> recordKindOf(const QString& tipe);

// The value as it is sent, exactly as typed ("3,5" stays "3,5"). An amount must read as a number, blanks around it
// and "," or "." as separator allowed; a note is free text. Nullopt for a blank value and for an amount that is not
// a number.
std::optional<QString> recordValue(RecordKind kind, const QString& typed);

// "yyyy/mm/dd hh:mm", the time of a capture.
QString captureTimeText(const QDateTime& time);

// Capturing one entry ("captBespr.php"): the pairs in the order the script reads them.
FormFields captureForm(const RecordsCredentials& who, const QString& land, RecordKind kind, const QString& value,
                       const QString& dte, int id);
// Changing the value of the entry of that field and time: the service knows an entry only by both.
FormFields editEntryForm(const RecordsCredentials& who, const QString& land, const QString& value,
                         const QString& dte, int id);
// A field's entries ("getIrrigation.php").
FormFields irrigationListForm(const RecordsCredentials& who, const QString& land, int id);

// Agent notes: the list, a new note (or an edited one replacing the note `replaces`), and a deletion.
FormFields agentNotesListForm(const RecordsCredentials& who, const QString& land, const QString& screen, int id);
FormFields agentNoteSaveForm(const RecordsCredentials& who, const QString& land, const QString& text,
                             const QString& dte, const QString& screen, const QString& replaces, int id);
FormFields agentNoteDeleteForm(const RecordsCredentials& who, const QString& land, const QString& noteId,
                               const QString& screen, int id);

// The flow meter report of a field ("getFlowMeter.php" with "report" = "1"); this script names the field "field".
FormFields flowReportForm(const RecordsCredentials& who, const QString& field, int id);

} // namespace ovira
