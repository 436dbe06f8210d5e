/*
 * Reads the job card replies into structs and classifies the statuses and numbers that go with
 * them. Each JSON reader parses the reply, gives back a default result when the root is no object,
 * and otherwise fills the parts it finds; summaryOf and itemOf are the shared row builders.
 * jobCardStage maps a status text to a stage, which readJobCardDetail uses while it walks the
 * reply. The remaining functions check a single number, either answered by the service or typed by
 * the user.
 */
#include "core/business/jobcard_replies.h"

#include "core/business/reply_reading.h"
#include "core/json/json.h"
#include "core/util/reply_text.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// The texts are matched to the fields of JobCardSummary by position alone. All are QStrings, so a
// swapped pair would still compile; change the struct and this list together.
JobCardSummary summaryOf(const JsonValue& v)
{
    return {textOf(v, "jobcard"),    textOf(v, "tsCreated"),   textOf(v, "tsCompleted"), textOf(v, "collectfrom"),
            textOf(v, "collectto"),  textOf(v, "deliverfrom"), textOf(v, "status")};
}

JobCardItem itemOf(const JsonValue& v)
{
    return {textOf(v, "id"),           textOf(v, "jobcard"),       textOf(v, "tsCreated"),
            textOf(v, "groepnaam"),    textOf(v, "plaasnaam"),     textOf(v, "description"),
            textOf(v, "serialnumber"), textOf(v, "problem"),       textOf(v, "quotecomment"),
            textOf(v, "solution"),     textOf(v, "status"),        textOf(v, "returncomment"),
            textOf(v, "customerinvoice")};
}

} // namespace

bool JobCardSummary::closed() const
{
    return sameWord(status, u"closed"_s);
}

JobCardListReply readJobCardList(const QByteArray& reply)
{
    JobCardListReply out;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    if (const JsonValue part = root.member("addresses"); part.isObject()) {
        std::vector<JobCardAddress> list;
        for (const JsonValue a : part)
            if (a.isObject())
                list.push_back({textOf(a, "disp"), sameWord(textOf(a, "user"), u"default"_s)});
        // Assigned even when no row was usable: an empty "addresses" object gives an empty list,
        // which differs from the nullopt of a missing part.
        out.addresses = std::move(list);
    }
    if (const JsonValue part = root.member("users"); part.isObject()) {
        QStringList names;
        for (const JsonValue u : part)
            names << u.text();
        out.users = names;
    }
    if (const JsonValue part = root.member("jobcards"); part.isObject()) {
        std::vector<JobCardSummary> list;
        for (const JsonValue j : part)
            if (j.isObject())
                list.push_back(summaryOf(j));
        out.jobcards = std::move(list);
    }
    return out;
}

// The result holds plain vectors, so a missing part, an empty part and an unreadable reply look
// the same to the caller: empty() is true when both lists end up without rows.
JobCardSearchReply readJobCardSearch(const QByteArray& reply)
{
    JobCardSearchReply out;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    if (const JsonValue part = root.member("header"); part.isObject())
        for (const JsonValue j : part)
            if (j.isObject())
                out.cards.push_back(summaryOf(j));
    if (const JsonValue part = root.member("detail"); part.isObject())
        for (const JsonValue j : part)
            if (j.isObject())
                out.units.push_back(itemOf(j));
    return out;
}

// "new" and "opened" share one stage. A status not listed here, an empty one included, gives
// Unknown.
JobCardStage jobCardStage(const QString& status)
{
    if (sameWord(status, u"new"_s) || sameWord(status, u"opened"_s))
        return JobCardStage::Editable;
    if (sameWord(status, u"Agent Submitted"_s))
        return JobCardStage::AgentSubmitted;
    if (sameWord(status, u"Feedback received"_s))
        return JobCardStage::FeedbackReceived;
    if (sameWord(status, u"Feedback from agent"_s))
        return JobCardStage::FeedbackFromAgent;
    if (sameWord(status, u"closed"_s))
        return JobCardStage::Closed;
    return JobCardStage::Unknown;
}

JobCardDetail readJobCardDetail(const QByteArray& reply)
{
    JobCardDetail out;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    out.readable = true;
    // Members in reply order: only a header read before the rows shapes them.
    JobCardStage current = JobCardStage::Unknown;
    // With a "new" header followed by items, stage becomes Editable. With items first, stage stays
    // Unknown although the header is still stored; a parcels part after that header would then set
    // it to Editable. The stage is taken even from a part without rows, and a second header
    // replaces the first.
    for (const JsonValue part : root) {
        const QString name = part.name();
        if (sameWord(name, u"header"_s) && part.isObject()) {
            JobCardHeader h{textOf(part, "Status"), textOf(part, "created"), textOf(part, "collectfrom"),
                            textOf(part, "collectto"), textOf(part, "comment"),
                            textOf(part, "allow_jobcard_submit") == u"1"_s};
            current = jobCardStage(h.status);
            out.header = h;
        } else if (sameWord(name, u"items"_s) && part.isObject()) {
            out.stage = current;
            for (const JsonValue i : part)
                if (i.isObject())
                    out.items.push_back(itemOf(i));
        } else if (sameWord(name, u"parcels"_s) && part.isObject()) {
            out.stage = current;
            for (const JsonValue p : part)
                if (p.isObject())
                    out.parcels.push_back({textOf(p, "id"), textOf(p, "parcelcnt"), textOf(p, "sizedisplay"),
                                           textOf(p, "volumeactual"), textOf(p, "volumetric"),
                                           textOf(p, "billactual") == u"1"_s});
        }
    }
    return out;
}

std::optional<QString> newJobCardNumber(const QByteArray& reply)
{
    // Trimming comes first because $ also matches before a final line break. Up to 18 digits
    // always fit a qint64, yet the number is returned as text, so "0042" keeps its zeros.
    static const QRegularExpression whole(u"^[0-9]{1,18}$"_s);
    const QString number = replyText(reply).trimmed();
    if (!whole.match(number).hasMatch())
        return std::nullopt;
    return number;
}

bool isPositiveParcelNumber(const QString& typed)
{
    QString text = typed.trimmed();
    // "1,5" becomes "1.5" and passes, while "1,234.5" becomes "1.234.5" and fails to convert.
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) && value > 0;
}

} // namespace ovira
