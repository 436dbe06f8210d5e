/*
 * Turns the comma-separated text replies of the archive scripts into rows and builds the forms
 * posted to them. Both readers decode the body with replyText, cut it into lines and then into
 * pieces, and skip lines that are too short, so an empty or unreadable reply yields an empty list,
 * not an error. Nothing is kept between calls.
 */
#include "core/archive/archive_replies.h"

#include "core/util/text.h"
#include "core/util/reply_text.h"

namespace ovira {

using namespace Qt::StringLiterals;

std::vector<ArchiveQueueLine> readArchiveQueue(const QByteArray& reply)
{
    std::vector<ArchiveQueueLine> lines;
    QString previous;
    bool first = true;
    for (const QString& line : SplitLines(replyText(reply))) {
        const QStringList fields = SplitComma(line);
        if (fields.size() < 8)
            continue;
        const QString& status = fields.at(0);
        // The first flag is needed because previous starts empty: without it, a first entry with
        // an empty status would get no heading. Statuses "Busy", "busy", "Done" give five lines:
        // heading, two entries, heading, entry. A status that returns later gets a second heading,
        // since only neighbours are compared.
        if (first || status.compare(previous, Qt::CaseInsensitive) != 0)
            lines.push_back({true, status, {}});
        first = false;
        previous = status;
        // Takes pieces 1 to 7; anything after the eighth piece is dropped.
        lines.push_back({false, {}, fields.mid(1, 7)});
    }
    return lines;
}

std::vector<ArchivedSeason> readArchivedSeasons(const QByteArray& reply)
{
    std::vector<ArchivedSeason> seasons;
    for (const QString& line : SplitLines(replyText(reply))) {
        const QStringList f = SplitComma(line);
        if (f.size() < 6)
            continue;
        seasons.push_back({f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5)});
    }
    return seasons;
}

FormFields archiveAdditionForm(const ArchiveAddition& a)
{
    return {{u"username"_s, a.user},   {u"password"_s, a.password},
            {u"groepnaam"_s, a.groep}, {u"plaasnaam"_s, a.plaas},
            {u"land"_s, a.land},       {u"seisoen"_s, a.season.trimmed()},
            {u"comment"_s, a.comment}, {u"reportalso"_s, a.reportAlso ? u"1"_s : u"0"_s}};
}

FormFields archiveQueueForm(const QString& user, const QString& password)
{
    return {{u"username"_s, user}, {u"password"_s, password}, {u"lys"_s, u"j"_s}};
}

FormFields listArchivedForm(const QString& user, const QString& password, const QString& groep, const QString& plaas,
                            int ida)
{
    return {{u"username"_s, user},   {u"password"_s, password}, {u"groepnaam"_s, groep},
            {u"plaasnaam"_s, plaas}, {u"c"_s, u"1"_s},          {u"ida"_s, QString::number(ida)}};
}

} // namespace ovira
