#pragma once

#include "core/net/form.h"
#include "core/net/http_client.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ovira {

// Who asks and for which farm, captured when a report request starts.
struct ReportPlace {
    QString user;
    QString password;
    QString groep;
    QString plaas;
};

// The sections and thresholds of a report, as the option tree shows them (design defaults).
struct ReportOptions {
    bool topsoil = true;
    bool simulationTop = false;
    bool augerTop = true;
    bool bottomsoil = true;
    bool simulationBottom = false;
    bool augerBottom = true;
    bool automaticDates = false;
    bool etc = true;
    bool eto = true;
    bool depths = true;
    bool soilTemps = true;
    QString soilBelow = QStringLiteral("16");
    QString soilAbove = QStringLiteral("32");
    bool canopyTemp = true;
    QString canopyBelow = QStringLiteral("2");
    QString canopyAbove = QStringLiteral("28");
    bool canopyHum = true;
    QString humBelow = QStringLiteral("40");
    QString humAbove = QStringLiteral("80");
    bool ec = true;
    bool flowmeter = true;
    bool flowTotal = false;
    bool rain = true;
    bool rainTotal = false;
    bool vpd = true;
    bool comments = true;
    bool photos = true;
    bool coldUnits = true;
    QDate coldStart = QDate(2022, 4, 1);
    bool heatUnits = true;
    QString heatBase = QStringLiteral("10");

    bool operator==(const ReportOptions&) const = default;
};

// What a schedule runs: the four combo texts and the e-mail addresses, sent as shown.
struct ScheduleChoice {
    QString fields;
    QString period;
    QString schedule;
    QString output;
    QString email;

    bool operator==(const ScheduleChoice&) const = default;
};

inline constexpr char kReport2Script[] = "/actcode/reporting/report2.php";
inline constexpr char kScheduleScript[] = "/actcode/apps/reportsSchedule.php";
inline constexpr char kGenerateReportScript[] = "/actcode/apps/generateReport.php";
inline constexpr char kUploadPdfScript[] = "/actcode/apps/uploadpdf.php";

QString reportDate(const QDate& date);

// The default period start: thirty calendar days back, so a daylight-saving change cannot move it a day.
QDate reportStartFor(const QDate& today);
// Whole months of 30.4375 days between the two dates; more than six asks for monthly totals only.
int wholeReportMonths(const QDate& start, const QDate& end);
bool wantsMonthlyTotals(const QDate& start, const QDate& end);

// The order of a report: credentials, "fieldname1".."fieldnameN", "fieldcount", the period and the options.
FormFields reportOrderFields(const ReportPlace& place, const QStringList& fields, const QDate& start,
                             const QDate& end, const ReportOptions& options);
FormFields scheduleLoadFields(const ReportPlace& place);
// The whole schedule: a later save replaces an earlier one on the service.
FormFields scheduleSaveFields(const ReportPlace& place, const ScheduleChoice& choice, const QDate& start,
                              const QDate& end, const ReportOptions& options);

// An uploaded file is a PDF when it starts with "%PDF"; a report reply only when it is a whole PDF sent with a
// 2xx status.
bool isPdf(const QByteArray& bytes);
bool isPdfReply(const HttpResult& result);

// "Report <client database - farm>" with the characters a file name must not hold made blanks.
QString reportFileName(const QString& groep, const QString& plaas);

// A "loadschedule" reply. Keys are found without regard to case.
struct ScheduleReply {
    bool readable = false;
    std::optional<ScheduleChoice> saved;
    // Lower-case key -> value of "options", first of each name; absent when the reply held no options.
    std::optional<QHash<QString, QString>> options;
};
ScheduleReply parseScheduleReply(const QByteArray& body);
// Sets every option the schedule holds, a missing key giving its default; the ETc item, the boxes inside the
// tree's rows and a cold-units start that is no date stay as they were.
void applyScheduleOptions(const QHash<QString, QString>& loaded, ReportOptions& options);

// One report of the farm's list; the member name is the report's file name on the service.
struct ReportListEntry {
    QString fileName;
    QString displayName;
    QString display;
    QString tsStart;
    QString tsEnd;
    QString fieldCount;
    QString landNames;
    bool saved = false;
};

struct ReportListReply {
    bool readable = false;
    std::vector<ReportListEntry> rows;
};
ReportListReply parseReportList(const QByteArray& body);

QList<MultipartPart> reportListParts(const ReportPlace& place, int id);
FormFields keepReportFields(const ReportPlace& place, const QString& fileName, bool keep, int id);
FormFields downloadReportFields(const ReportPlace& place, const QString& fileName, int id);
QList<MultipartPart> uploadPdfParts(const QByteArray& file, const QString& fileName, const ReportPlace& place,
                                    const QString& pdfName, int id);

} // namespace ovira
