/*
 * Serves a farm map, a newsletter question and the newsletter itself as small HTML or plain-text
 * replies built on request. The first two handlers identify the caller through signedInUser and
 * hold a reference to the service, so the service has to outlive them; no state is kept between
 * requests. The question's reply is an address made from the service's root and the same path
 * constant the newsletter handler is registered under, so the two stay in step.
 */
#include "standin/map_newsletter_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

bool maySee(const SampleData& data, const User& user, const Farm* farm)
{
    // A null farm counts as not visible, so farmMap can pass its lookup result straight in and use
    // the farm once this check has passed.
    if (!farm)
        return false;
    const QList<const Farm*> own = data.farmsOf(user.ownFarms);
    const QList<const Farm*> other = data.farmsOf(user.otherFarms);
    return own.contains(farm) || other.contains(farm);
}

Reply page(const QString& title, const QString& body)
{
    // The title is escaped here but the body goes in as ready HTML, so callers escape the data
    // they put into it.
    const QString html = u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>"_s + title.toHtmlEscaped() +
                         u"</title></head><body style=\"font-family: sans-serif\">"_s + body + u"</body></html>"_s;
    return Reply{200, html.toUtf8()};
}

Reply farmMap(const SampleData& data, const JournalEntry& request)
{
    const User* user = signedInUser(data, request);
    if (!user)
        return page(u"Map"_s, u"<p>Access denied.</p>"_s);
    const Farm* farm = data.farm(request.value(u"groepnaam"_s), request.value(u"plaasnaam"_s));
    // An unknown farm and one outside the user's own and other farms get the same answer.
    if (!maySee(data, *user, farm))
        return page(u"Map"_s, u"<p>No such farm.</p>"_s);
    QString probes;
    for (const Field& field : farm->fields)
        probes += u"<li>"_s + field.land.toHtmlEscaped() + u": "_s + field.probes.join(u", "_s).toHtmlEscaped() +
                  u"</li>"_s;
    // The title is passed unescaped because page() escapes it; escaping it here too would show
    // "&amp;" for a plain "&".
    return page(u"Map of "_s + farm->plaasnaam,
                u"<h1>Map of "_s + farm->plaasnaam.toHtmlEscaped() + u"</h1><p>"_s + farm->groepnaam.toHtmlEscaped() +
                    u"</p><ul>"_s + probes + u"</ul>"_s);
}

} // namespace

void registerMapAndNewsletterScripts(StandIn& service)
{
    service.answer(u"/actcode/apps/getmapfarm.php"_s,
                   [&service](const JournalEntry& request) { return farmMap(service.sampleData(), request); });
    service.answer(u"/actcode/apps/getNewsletter.php"_s, [&service](const JournalEntry& request) {
        const User* user = signedInUser(service.sampleData(), request);
        if (!user)
            return Reply{200, "failed", "text/plain; charset=UTF-8"};
        // A signed-in user without a newsletter gets status 200 with an empty body, distinct from
        // the "failed" of a caller who is not signed in.
        const QString address = user->name == u"demo"_s ? service.rootUrl() + QString::fromUtf16(kNewsletterPagePath)
                                                         : QString();
        return Reply{200, address.toUtf8(), "text/plain; charset=UTF-8"};
    });
    service.answer(u"/"_s + QString::fromUtf16(kNewsletterPagePath), [](const JournalEntry&) {
        return page(u"Hydrovale newsletter"_s,
                    u"<h1>December 2026</h1><p>Irrigation tips for the hot months: check your probes after every "
                    u"heat wave, and let the recommendations guide the length of each irrigation.</p>"_s);
    });
}

} // namespace ovira::standin
