#pragma once

#include "core/json/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace ovira {

class MemoryDatabase;
class SignInState;

// The six rights a sign-in reply grants.
struct Rights {
    bool mayEditData = false;      // "OVIRA_mag_ek_data_edit"
    bool maySeeAccounting = false; // "OVIRA_mag_ek_acc_sien"
    bool mayCaptureStock = false;  // "OVIRA_mag_ek_stockcapture"
    bool maySeeQuotes = false;     // "OVIRA_mag_ek_quote_sien"
    bool maySeeReports = false;    // "OVIRA_mag_ek_report_sien"
    bool maySeeSensors = false;    // "OVIRA_mag_ek_sensors_sien"

    friend bool operator==(const Rights&, const Rights&) = default;
};

// Gives the sign-in state the six rights (the field-edit right is not one of them).
void grantRights(SignInState& state, const Rights& rights);

// A right is granted only by a member of exactly its name whose value is exactly "true" (as text or literal).
Rights readRights(const JsonValue& reply);

// The member of a reply named after the user. The service names it after the stored (lower-case) name while the
// user may have typed capitals or blanks, so an exact match is taken first, then one that differs only in case
// and surrounding blanks.
JsonValue userMember(const JsonValue& reply, const QString& userName);

enum class ReplyStatus {
    Unreadable, // not one JSON object, or no "sukses"
    Refused,    // "sukses" holds the service's message
    Accepted,
};

// The reply of the log-in check ("getDatabaseList.php").
struct LoginReply {
    ReplyStatus status = ReplyStatus::Unreadable;
    QString message; // the refusal
    Rights rights;
    // Farms under the user's member; none when the reply has no such member.
    std::optional<int> clientCount;
};
LoginReply readLoginReply(const QByteArray& body, const QString& userName);

// One farm the user may see, as stored in tblClients.
struct ClientRow {
    QString groepnaam;
    QString plaasnaam;
    QString tipe; // "OWN" or "OTHER"
    QString kleur;
    QString authvar = QStringLiteral("0");
    QString server;
    QString fieldcount;
    QString authvarcomment;
    QString servicearea;
};

// The reply of the farm-list reload ("getDatabaseList_new.php").
struct ClientListReply {
    ReplyStatus status = ReplyStatus::Unreadable;
    QString message;
    bool mustAcceptConditions = false;
    Rights rights;
    QList<QPair<QString, QString>> urls;
    // Every farm in the reply's order, OWN first; a farm met twice is kept twice here (it counts twice) and
    // stored once.
    QList<ClientRow> rows;
    bool userMemberMissing = false;
    int farmCount = 0;
};
// serviceRoot is the server a farm without its own "server" is on.
ClientListReply readClientListReply(const QByteArray& body, const QString& userName, const QString& serviceRoot);

// Replaces tblClients (first occurrence of a client database and farm wins) and tblURL in one transaction.
// False, with both tables as they were, when the memory database fails.
bool storeClientList(MemoryDatabase& db, const ClientListReply& reply);

// The list colour of a farm: the service's colour words, compared without regard to case; any other word is
// maroon on an own farm and black on another's.
quint32 farmListColour(const QString& kleur, bool own);
// The colour of a farm after a colour step: the reply word, black for any other.
quint32 steppedFarmColour(const QString& kleur);

} // namespace ovira
