#pragma once

#include <QString>

namespace ovira {

// Where the user was when a request started; a result for another place is dropped.
struct SessionStamp {
    quint64 signIn = 0;
    QString groep;
    QString plaas;
    QString land;

    bool operator==(const SessionStamp&) const = default;
};

enum class StampScope { SignIn, Farm, Field };

// The sign-in state the main window keeps for the whole run and hands to every page.
// Lives on the main thread; requests copy what they need when they start.
class SignInState {
public:
    QString sCurrentUser;
    QString sCurrentPassword;
    QString sCurrentGroep;
    QString sCurrentPlaas;
    QString sCurrentLand;
    QString sLengthUnit = QStringLiteral("mm");
    QString sImperial = QStringLiteral("0");
    QString sHistorySeason;
    QString sReturnTo;
    // The screen shown: "recommendations", "graphs", "soiltemperatures" or "coldunits".
    QString sCurrentView;

    bool bMayEditData = false;
    bool bMayEditFields = false;
    bool bMaySeeAccounting = false;
    bool bMayCaptureStock = false;
    bool bMaySeeQuotes = false;
    bool bMaySeeReports = false;
    bool bMaySeeSensors = false;
    bool bMustAcceptConditions = false;
    bool bHistoryMode = false;
    bool bLoginBusy = false;
    bool bVersionOK = false;
    bool bBigPictureShown = false;
    // The recommendation lists show the blocks of every split field under it.
    bool bSplitView = false;
    int iClientCount = 0;

    // A new sign-in or a log-out: forget the previous user's rights and places, and make every
    // request still running for them stale.
    void beginNewSignIn();
    quint64 signInNumber() const { return m_signIn; }

    SessionStamp stamp() const { return {m_signIn, sCurrentGroep, sCurrentPlaas, sCurrentLand}; }
    bool isCurrent(const SessionStamp& stamp, StampScope scope) const;

private:
    quint64 m_signIn = 1;
};

} // namespace ovira
