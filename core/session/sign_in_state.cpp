/*
 * Clears what belonged to the previous sign-in and tells whether a request's stamp still matches
 * the present one.
 */
#include "core/session/sign_in_state.h"

namespace ovira {

void SignInState::beginNewSignIn()
{
    // Stamps taken earlier now fail isCurrent at every scope, even if the same farm is opened
    // again.
    ++m_signIn;
    sCurrentGroep.clear();
    sCurrentPlaas.clear();
    sCurrentLand.clear();
    sHistorySeason.clear();
    sReturnTo.clear();
    bMayEditData = bMayEditFields = bMaySeeAccounting = bMayCaptureStock = false;
    bMaySeeQuotes = bMaySeeReports = bMaySeeSensors = bMustAcceptConditions = false;
    bHistoryMode = false;
    iClientCount = 0;
}

bool SignInState::isCurrent(const SessionStamp& stamp, StampScope scope) const
{
    if (stamp.signIn != m_signIn)
        return false;
    if (scope == StampScope::SignIn)
        return true;
    if (stamp.groep != sCurrentGroep || stamp.plaas != sCurrentPlaas)
        return false;
    // The field counts for Field scope only.
    return scope == StampScope::Farm || stamp.land == sCurrentLand;
}

} // namespace ovira
