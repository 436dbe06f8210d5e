/*
 * Answers the picture and photo requests from the sample data alone. Nothing posted is kept, so an
 * upload, a comment or a deletion changes no later answer. The handlers for a field's photos sign
 * the user in and then look for the farm among that user's own and other farms before they reply.
 * A picture asked for by name is one of six embedded files, chosen by a hash of the name. Refusals
 * also go out with status 200, so a caller has to tell them apart by body or content type.
 */
#include "standin/photo_scripts.h"

#include "standin/random.h"
#include "standin/graph_scripts.h"
#include "standin/standin.h"

#include <QFile>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// 40 x 30 pixels of one colour each, so a picture names its colour; the files are named after their colours.
constexpr std::array<quint32, 6> photoColours{0xC0392B, 0x27AE60, 0x2980B9, 0x8E44AD, 0xF39C12, 0x16A085};

QByteArray jpegOf(quint32 colour)
{
    // The embedded files have six capital hex digits as their names, while QString::number gives
    // small letters and drops leading zeros: 0x00AB12 would become "ab12" without the padding and
    // toUpper.
    QFile file(u":/standin/pictures/"_s + QString::number(colour, 16).toUpper().rightJustified(6, u'0') + u".jpg"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 colourFor(const QString& name)
{
    // The remainder picks one of the six entries, so adding or moving a colour changes the picture
    // of existing names.
    return photoColours[hashName(name.toUtf8()) % photoColours.size()];
}

Reply jpegReply(quint32 colour)
{
    return Reply{200, jpegOf(colour), "image/jpeg"};
}

// What the service sends for a picture it cannot give: a page, not a picture.
Reply errorPage()
{
    return Reply{200, "<html><body><h1>Image not found</h1></body></html>", "text/html; charset=UTF-8"};
}

Reply plain(QByteArray text)
{
    return Reply{200, std::move(text), "text/html; charset=UTF-8"};
}

const Field* visibleField(const SampleData& data, const User* user, const QString& groep, const QString& plaas,
                          const QString& land)
{
    if (!user)
        return nullptr;
    // The farm must be in the user's own list before the field is looked up; asking the sample
    // data directly would also find fields of farms the user may not see.
    for (const Farm* farm : data.farmsOf(user->ownFarms + user->otherFarms))
        if (farm->groepnaam == groep && farm->plaasnaam == plaas)
            return data.field(groep, plaas, land);
    return nullptr;
}

// The field a photo post names with "us" and "pw", when the user may edit it.
const Field* editableField(const SampleData& data, const JournalEntry& r)
{
    const User* user = signedInUser(data, r, u"us"_s, u"pw"_s);
    // Failed sign-in, missing right and unseen farm all end in nullptr, so callers cannot tell
    // them apart and answer the same "Denied".
    if (!user || !user->rights.editData)
        return nullptr;
    return visibleField(data, user, r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s), r.value(u"land"_s));
}

Reply showImage(const SampleData& data, const JournalEntry& r)
{
    const User* user = signedInUser(data, r, u"username"_s, u"password"_s);
    if (!user)
        return errorPage();
    // Decided before the image name is looked at, because this request is judged by its field; the
    // map has one fixed colour for every field.
    if (r.value(u"getwhat"_s) == u"augermap"_s)
        return visibleField(data, user, r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s), r.value(u"land"_s))
                   ? jpegReply(kAugerMapColour)
                   : errorPage();
    const QString name = r.value(u"image"_s);
    if (!name.endsWith(u".jpg"_s, Qt::CaseInsensitive) && !name.endsWith(u".jpeg"_s, Qt::CaseInsensitive))
        return errorPage();
    return jpegReply(colourFor(name));
}

Reply uploadImage(const SampleData& data, const JournalEntry& r)
{
    const User* user = signedInUser(data, r, u"user"_s, u"password"_s);
    const QStringList db = r.value(u"db"_s).split(u" - "_s);
    // The size test has to come before db[0] and db[1] are read. "North - Hill" gives the two
    // parts needed; a name that itself holds " - " gives three and is denied.
    if (!user || !user->rights.editData || db.size() != 2 ||
        !visibleField(data, user, db[0], db[1], r.value(u"field"_s)))
        return plain("Denied");
    const auto file = std::find_if(r.parts.begin(), r.parts.end(),
                                   [](const MultipartPart& p) { return p.name == u"file"_s; });
    if (file == r.parts.end() || file->data.isEmpty())
        return plain("No file");
    // The number comes from the file's bytes, so the same photo under the same name gets the same
    // answer again. A hash ending in 04217 with "my photo.jpg" gives "up_4217_my_photo.jpg".
    const QString stored = u"up_"_s + QString::number(hashName(file->data) % 100000) + u"_"_s +
                           r.value(u"filename"_s).replace(u' ', u'_');
    return plain(stored.toUtf8());
}

Reply photoPost(const SampleData& data, const JournalEntry& r)
{
    // Shared by the comment and delete scripts: the answer depends on the user and the field, not
    // on the photo named.
    return plain(editableField(data, r) ? "sukses" : "Denied");
}

Reply setCoordinates(const SampleData& data, const JournalEntry& r)
{
    if (!editableField(data, r))
        return plain("Denied");
    // Only whether both values parse counts, and the numbers are dropped. An empty value or a
    // decimal comma, as in "-33,9", fails to parse and gives "Problem".
    bool latOk = false, lonOk = false;
    r.value(u"latitude"_s).toDouble(&latOk);
    r.value(u"longitude"_s).toDouble(&lonOk);
    return plain(latOk && lonOk ? "sukses" : "Problem");
}

Reply farmPhotoMap(const SampleData& data, const JournalEntry& r)
{
    const User* user = signedInUser(data, r, u"username"_s, u"password"_s);
    if (!user || !data.farm(r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s)))
        return errorPage();
    // Both values come straight from the request, so they are escaped before they go into the
    // page.
    const QString page = u"<html><body style=\"background:#cfe3c0\"><h2>"_s +
                         r.value(u"plaasnaam"_s).toHtmlEscaped() + u"</h2><p>Geo-images of "_s +
                         r.value(u"dte"_s).toHtmlEscaped() + u"</p></body></html>"_s;
    return plain(page.toUtf8());
}

} // namespace

quint32 photoColourFor(const QString& name)
{
    // Goes through the same function as the replies, so a test's expected colour cannot drift from
    // the picture sent.
    return colourFor(name);
}

void registerPhotoScripts(StandIn& service)
{
    // The handlers keep a reference to this data, so it must stay in place for as long as the
    // service answers.
    const SampleData& data = service.sampleData();
    service.answer(u"/actcode/apps/showimage.php"_s, [&data](const JournalEntry& r) { return showImage(data, r); });
    service.answer(u"/actcode/apps/uploadimage.php"_s, [&data](const JournalEntry& r) { return uploadImage(data, r); });
    service.answer(u"/actcode/apps/setphotocomment.php"_s,
                   [&data](const JournalEntry& r) { return photoPost(data, r); });
    service.answer(u"/actcode/apps/deletephoto.php"_s, [&data](const JournalEntry& r) { return photoPost(data, r); });
    service.answer(u"/actcode/apps/setcoordinates.php"_s,
                   [&data](const JournalEntry& r) { return setCoordinates(data, r); });
    service.answer(u"/actcode/apps/getmapfarm.php"_s, [&data](const JournalEntry& r) { return farmPhotoMap(data, r); });
}

} // namespace ovira::standin
