#pragma once

#include "core/reports/report_forms.h"

#include <QHash>
#include <QObject>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ovira {

class ProgramServices;

// The farm's schedule: which fields, which past period, how often and where the report goes.
class ReportScheduleList : public QWidget {
    Q_OBJECT
public:
    explicit ReportScheduleList(QWidget* parent = nullptr);

    ScheduleChoice choice() const;
    // Selects the items whose texts match (none where nothing matches) without announcing a change.
    void setChoice(const ScheduleChoice& choice);
    // "Schedule not saved" under the list, or nothing; no message box, the user keeps editing.
    void showSaveFailed(bool failed);

    QComboBox* cbReportScheduleFields = nullptr;
    QComboBox* cbReportSchedulePeriod = nullptr;
    QComboBox* cbReportScheduleSchedule = nullptr;
    QComboBox* cbReportScheduleOutput = nullptr;
    QLineEdit* edtReportScheduleEmail = nullptr;
    QLabel* lblScheduleNotSaved = nullptr;

Q_SIGNALS:
    // A combo changed, or the e-mail edit finished with a change.
    void edited();

private:
    bool m_quiet = false;
};

// Sends schedule saves so that the service ends with the last change: one save in flight per farm; changes made
// meanwhile wait as one save of the whole state, each replacing the one before.
class ScheduleSaver : public QObject {
    Q_OBJECT
public:
    explicit ScheduleSaver(ProgramServices& services, QObject* parent = nullptr);

    void save(const ReportPlace& place, const FormFields& fields);
    bool isBusy(const ReportPlace& place) const;

    RequestOptions options;

Q_SIGNALS:
    // The last save of a farm failed (no answer after its tries, or an error status), with none waiting after it.
    void saveFailed(const QString& groep, const QString& plaas);
    void saved(const QString& groep, const QString& plaas);

private:
    struct FarmSaves {
        bool inFlight = false;
        std::optional<FormFields> pending;
    };
    void start(const QString& key, const FormFields& fields);
    void finished(const QString& key, bool ok);

    ProgramServices& m_services;
    QHash<QString, FarmSaves> m_farms;
};

} // namespace ovira
