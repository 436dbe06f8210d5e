#pragma once

#include <QString>

namespace ovira::standin {

class StandIn;

// "/actcode/app/bugreport.php" (form fields "username", "email", "msg", "id"): "SUCCESS" for a report of a sample
// user with a message; "Denied" for an unknown user, "No message" for a blank one, and the service's mail failure
// for a message holding kBugReportFailureMarker. Transport failures are Fault modes on the path.
void registerBugReportScripts(StandIn& service);

// A message holding this text is refused as though the service's mail could not be sent.
inline constexpr char16_t kBugReportFailureMarker[] = u"[standin:mail-fails]";

} // namespace ovira::standin
