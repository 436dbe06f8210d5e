#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QByteArray>

namespace ovira {

class FieldSetupPage;
class ProgramServices;

// The Billing page: one row per probe with its installation date and the month it is invoiced until. Only a user
// with the accounting right may change the month; a month the list does not hold is put first and shown. A missing
// or unreadable installation date leaves its cell empty and the page goes on.
SetupPageContent billingPageRows(const QByteArray& reply, bool maySeeAccounting);

void installBillingPage(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
