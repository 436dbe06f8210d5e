#pragma once

#include "fieldsetup/setup_grid_model.h"
#include "fieldsetup/setup_page_parts.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace ovira {

class FieldSetupPage;
class ProgramServices;

// A recipient entry as it is sent: trimmed, and a ten-digit number starting with "0" in its international form
// ("0821234567" becomes "27821234567"). Only digits are rewritten; an e-mail address stays as typed.
QString recipientNumber(const QString& typed);

// The Send Recommendations page: one row per "sms" line with a switch per weekday, Delete, and the Add row.
SetupPageContent recipientsPageContent(const QByteArray& reply, const QString& farm);

// The recipients' weekday switches, Delete and Add. Every write runs on a worker and counts only on "sukses".
class RecipientsPageActions : public SetupPageActions {
    Q_OBJECT
public:
    using SetupPageActions::SetupPageActions;
    void cellClicked(int row, const QString& key);

private:
    void toggleDay(int row, const QString& key);
    void deleteRecipient(int row);
    void addRecipient();
    void reload();

};

void installRecipientsPage(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
