#include "bench/bare_reads.h"

#include <rapidjson/document.h>

#include <QDate>

namespace ovira::bench {

namespace {

// "yyyy-MM-dd" as "yyyy/MM/dd" when it is a day of the calendar, else nothing: the digits read in place.
QString bareDate(const QString& text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const auto number = [&text](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    if (!QDate(number(0, 4), number(5, 2), number(8, 2)).isValid())
        return {};
    QString out = text;
    out[4] = out[7] = u'/';
    return out;
}

} // namespace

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
            row[size_t(dateColumn)] = bareDate(row[size_t(dateColumn)]);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace ovira::bench
