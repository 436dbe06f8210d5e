/*
 * Turns the JSON body of an accounts list into one row of texts per member of "ToInvoice", plus
 * one case-folded search line per row, so that rows[i] and search[i] describe the same entry.
 */
#include "bench/bare_reads.h"

#include <rapidjson/document.h>

#include <QStringList>

#include <iterator>

namespace ovira::bench {

void bareAccountsRead(const QByteArray& body, BareRows& rows, std::vector<QString>& search)
{
    static const char* const keys[] = {"consultant", "groepnaam",      "plaasnaam",   "land",
                                       "probeno",    "perm",           "plantdatum",  "oesdatum",
                                       "installasietyd", "invoicedate", "invoiceComment"};
    rapidjson::Document doc;
    doc.Parse(body.constData(), size_t(body.size()));
    rows.clear();
    search.clear();
    const auto probes = doc.FindMember("ToInvoice");
    // Both outputs are already cleared here, so a body without a "ToInvoice" object leaves them
    // empty.
    if (probes == doc.MemberEnd() || !probes->value.IsObject())
        return;
    rows.reserve(probes->value.MemberCount());
    for (auto p = probes->value.MemberBegin(); p != probes->value.MemberEnd(); ++p) {
        std::vector<QString> row;
        row.reserve(std::size(keys));
        for (const char* key : keys) {
            const auto v = p->value.FindMember(key);
            // A missing or non-string value becomes an empty text, which keeps each column at its
            // key's index.
            row.push_back(v != p->value.MemberEnd() && v->value.IsString()
                              ? QString::fromUtf8(v->value.GetString(), v->value.GetStringLength())
                              : QString());
        }
        // Copied before row is moved from below.
        QStringList parts(row.begin(), row.end());
        search.push_back(parts.join(u',').toCaseFolded());
        rows.push_back(std::move(row));
    }
}

} // namespace ovira::bench
