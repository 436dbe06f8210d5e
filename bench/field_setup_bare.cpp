#include "bench/bare_reads.h"

#include "core/convert/dates.h"

#include <rapidjson/document.h>

namespace ovira::bench {

BareRows bareSetupRead(const QByteArray& reply, const std::vector<const char*>& columns, int dateColumn)
{
    const int count = int(columns.size());
    rapidjson::Document doc;
    doc.Parse(reply.constData(), size_t(reply.size()));
    BareRows rows;
    const auto lande = doc.IsObject() ? doc.FindMember("lande") : doc.MemberEnd();
    if (!doc.IsObject() || lande == doc.MemberEnd() || !lande->value.IsArray())
        return rows;
    rows.reserve(lande->value.Size());
    for (const rapidjson::Value& field : lande->value.GetArray()) {
        std::vector<QString> row(static_cast<size_t>(count));
        for (auto m = field.MemberBegin(); m != field.MemberEnd(); ++m) {
            for (int c = 0; c < count; ++c) {
                if (qstricmp(m->name.GetString(), columns[size_t(c)]) == 0) {
                    row[size_t(c)] = QString::fromUtf8(m->value.GetString(), m->value.GetStringLength());
                    break;
                }
            }
        }
        if (dateColumn >= 0)
            row[size_t(dateColumn)] = readableDate(row[size_t(dateColumn)]);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace ovira::bench
