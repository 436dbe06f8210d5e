#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ovira {

// One address the courier may use; a delivery address is head office's own ("user" "default").
struct JobCardAddress {
    QString disp;
    bool delivery = false;
};

// One job card of the "listjobcards" or "jobsearch" reply; every member as text, as received.
struct JobCardSummary {
    QString jobcard, tsCreated, tsCompleted, collectfrom, collectto, deliverfrom, status;
    // "closed" in any case; every other status, an empty one too, is still open.
    bool closed() const;
};

// The "listjobcards" reply. A part the reply lacks is nullopt, so its controls keep what they show.
struct JobCardListReply {
    std::optional<std::vector<JobCardAddress>> addresses;
    std::optional<QStringList> users;
    std::optional<std::vector<JobCardSummary>> jobcards;
};
JobCardListReply readJobCardList(const QByteArray& reply);

// One unit of a "jobsearch" or "loadjobcard" reply.
struct JobCardItem {
    QString id, jobcard, tsCreated, groepnaam, plaasnaam, description, serialnumber, problem, quotecomment, solution,
        status, returncomment, customerinvoice;
};

struct JobCardSearchReply {
    std::vector<JobCardSummary> cards;
    std::vector<JobCardItem> units;
    bool empty() const { return cards.empty() && units.empty(); }
};
JobCardSearchReply readJobCardSearch(const QByteArray& reply);

// What a job card's status lets the page show and offer.
enum class JobCardStage { Unknown, Editable, AgentSubmitted, FeedbackReceived, FeedbackFromAgent, Closed };
JobCardStage jobCardStage(const QString& status);

struct JobCardHeader {
    QString status, created, collectfrom, collectto, comment;
    bool allowSubmit = false; // "allow_jobcard_submit" exactly "1"
};

struct JobCardParcel {
    QString id, parcelcnt, sizedisplay, volumeactual, volumetric;
    bool billActual = false; // "billactual" exactly "1": the courier bills the actual weight
};

// The "loadjobcard" reply; the items and parcels take the stage of a header that came before them.
struct JobCardDetail {
    bool readable = false;
    std::optional<JobCardHeader> header;
    JobCardStage stage = JobCardStage::Unknown; // of the header read before the items and parcels
    std::vector<JobCardItem> items;
    std::vector<JobCardParcel> parcels;
};
JobCardDetail readJobCardDetail(const QByteArray& reply);

// The number a "newjobcard" answers: a whole number, trimmed; nullopt for anything else (an error page, say).
std::optional<QString> newJobCardNumber(const QByteArray& reply);

// A number typed for a parcel is a number above zero, "," read as "." (it is sent as typed).
bool isPositiveParcelNumber(const QString& typed);

} // namespace ovira
