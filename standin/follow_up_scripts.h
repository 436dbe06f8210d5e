#pragma once

#include "standin/sample_data.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ovira::standin {

class StandIn;
struct JournalEntry;
struct Reply;

// What "setValue.php" keeps of field marks: each field's marker ("authvarmeasure") and review comment ("comment").
// Its own class so that any script answering "setValue.php" can hand these two settings to it.
class FieldMarkStore {
public:
    // The answer to a marker or comment post: the farm's marker (the highest of its fields) as a whole number, or
    // "Unknown field" for a field of no sample farm. Empty for any other setting, which is not this store's.
    std::optional<QByteArray> apply(const SampleData& data, const JournalEntry& request);

    int marker(const QString& groep, const QString& plaas, const QString& land) const;
    QString comment(const QString& groep, const QString& plaas, const QString& land) const;

private:
    static QString key(const QString& groep, const QString& plaas, const QString& land);

    mutable QMutex m_mutex;
    QHash<QString, int> m_markers;
    QHash<QString, QString> m_comments;
};

// The Overview's reply variants for tests and the demo.
enum class OverviewQuirk {
    None,
    ZeroMaxFields,    // "mymaxnumberoffields" is "0"
    MissingMaxFields, // no "mymaxnumberoffields"
    NotJson,          // a body that is no JSON
};

// "calcOneView.php" ("username", "password", "getwhat" 0-4): every sample farm of the user and 45 more, the
// biggest with 200 fields; colour words outside the four, an empty "tmon", and one malformed farm among them.
// A farm for which `gone` is true is left out, and so is a client database left without farms.
QByteArray overviewReply(const SampleData& data, int question, OverviewQuirk quirk = OverviewQuirk::None,
                         const std::function<bool(const QString& groep, const QString& plaas)>& gone = {});

// "assistDisplay.php" "index" replies.
enum class AssistantVariant { TwoFarms, Null, Empty, NoWarnings };
QByteArray assistantIndexReply(const SampleData& data, AssistantVariant variant);
// An issue id that the stand-in refuses to dismiss, and one it answers "SUKSES" for; above 16,777,216 both.
inline constexpr qint64 kRefusedIssueId = 98765432101;
inline constexpr qint64 kShoutedIssueId = 16777217;

// "setValue.php" (marks through FieldMarkStore, any other setting "sukses"; the setup scripts take it over and hand
// marks on to the store returned here), "assistDisplay.php" (index: two farms with mixed-case member
// names; dismiss: "sukses", "SUKSES" for kShoutedIssueId, a refusal for kRefusedIssueId) and "calcOneView.php".
// Wrong credentials give "Denied". Returns the store of marks the scripts keep (a test that registers them again
// holds a fresh one).
std::shared_ptr<FieldMarkStore> registerFollowUpScripts(StandIn& service);

} // namespace ovira::standin
