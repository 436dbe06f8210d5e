#pragma once

#include <QString>

namespace ovira::standin {

class StandIn;

// The report scripts, stateful per client database and farm for the life of the stand-in:
// - "/actcode/reporting/report2.php": a small PDF after a short delay for a farm the user may see with at least
//   one "fieldname"; "Denied" otherwise. Faults (refuse, stall, 500, garbage, redirect) are set on the path.
// - "/actcode/apps/generateReport.php" (multipart "listreports" = "1"; form "action" = "savereport" or
//   "downloadreport"): the first farm lists three reports (one kept, one with mixed-case keys, one whose display
//   name is "../x/y"), the second none, the third 300. "savereport" stores "waarde" and answers "sukses", except
//   that the first change of kReportRefusedOnce is refused. "downloadreport" answers a PDF, an empty body for
//   kReportEmpty and HTTP 500 for kReportBroken.
// - "/actcode/apps/uploadpdf.php" (multipart "file", "user", "pass", "groepnaam", "plaasnaam", "pdfname"): a file
//   that starts with "%PDF" joins the farm's list under "pdfname" and the reply is "sukses"; else "Not a PDF".
// - "/actcode/apps/reportsSchedule.php" ("action" = "loadschedule" / "saveschedule"): the first farm starts with
//   a schedule whose options spell "topssoil"; other farms have none (a reply without "options") until saved.
//   A save whose "email" holds "slow" is answered after kSlowScheduleSaveMs.
void registerReportScripts(StandIn& service);

inline constexpr char16_t kReportRefusedOnce[] = u"rep_refused_once.pdf";
inline constexpr char16_t kReportEmpty[] = u"rep_empty.pdf";
inline constexpr char16_t kReportBroken[] = u"rep_broken.pdf";
inline constexpr int kSlowScheduleSaveMs = 1500;

} // namespace ovira::standin
