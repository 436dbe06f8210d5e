#pragma once

#include "core/net/http_client.h"
#include "core/session/sign_in_state.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ovira {

class ProgramServices;

// "Email Readings": the service e-mails a probe's or unit's readings from a start date to the user.
class EmailReadingsPage : public QWidget {
    Q_OBJECT
public:
    explicit EmailReadingsPage(ProgramServices& services, QWidget* parent = nullptr);

    QLineEdit* edtEmailProbeNommer = nullptr;
    QDateEdit* dteEmailStartDate = nullptr;
    QCheckBox* cbEmailRawFiles = nullptr;
    QPushButton* btnSendEmail = nullptr;
    QProgressBar* AniIndicator3 = nullptr;

    // "Send raw readings by email" on Find Last Readings: its number, from 60 days ago.
    void Button7Click(const QString& number);
    // The start date 60 days (1440 hours) before now, as when the probe monitor opens.
    void resetStartDate();
    void btnSendEmailClick();
    // Ends the request on the page and tells the user what the service said.
    void EmailReadingsDone(const HttpResult& result);

Q_SIGNALS:
    // The request ended and its message is shown.
    void emailFinished();

private:
    ProgramServices& m_services;
};

// "Download Raw Readings" of the graphs' probe menu: the raw readings of the field whose graphs are drawn from the
// service, saved unchanged through a save dialog (proposing the field's name) and opened. No reply, an HTTP error or
// an empty reply offers no dialog and says so.
void mnuDownloadRawReadingsClick(ProgramServices& services, const SessionStamp& field, QWidget* parent);

} // namespace ovira
