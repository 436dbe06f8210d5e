/*
 * Two background jobs that post a signed-in user's forms to the service: one asks for a number's
 * latest readings, the other mails or downloads raw readings. In each, Execute sends the request
 * through retryRequest and keeps the outcome in a member, and Synchronized hands that member to
 * the starter's callback.
 */
#include "dashboards/last_readings_threads.h"

#include "core/net/requests.h"

namespace ovira {

using namespace Qt::StringLiterals;

FormFields lastSentForm(const QString& user, const QString& password, const QString& number, const QString& limit,
                        int id)
{
    return {{u"username"_s, user}, {u"password"_s, password}, {u"SoekNommer"_s, number},
            {u"lim"_s, limit},     {u"v"_s, u"1"_s},          {u"id"_s, QString::number(id)}};
}

void TMyThreadGetlastreadings::Execute()
{
    if (!client)
        return;
    const QString url = WhichURL(client->url(u"/actcode/apps/getLastSent.php"_s));
    // Built once, outside the retried lambda, so all the tries of one search send the same id.
    const FormFields form = lastSentForm(sUser, sPW, sfilter, slimiet, randomId());
    const HttpResult result = retryRequest([&] { return client->postForm(url, form, options); }, kTries);
    // Leaving here keeps m_reply as it was constructed, which is what LastReadingsDone then gets
    // for a failed search.
    if (!result.transportOk)
        return;
    // Called before the parsing, for a reply with whatever content.
    if (LastReadingsAlmostDone)
        synchronize(LastReadingsAlmostDone);
    m_reply = parseLastSentReply(result.body);
}

void TMyThreadGetlastreadings::Synchronized()
{
    if (LastReadingsDone)
        LastReadingsDone(m_reply);
}

FormFields TMyThreadEmailReadings::form(int id) const
{
    FormFields fields{{u"us"_s, sUser}, {u"pw"_s, sPW}};
    // These go between the sign-in and the readings fields, so a download's form has ten fields
    // and an e-mail's six.
    if (bDownload)
        fields.add(u"groepnaam"_s, sGroep)
            .add(u"plaasnaam"_s, sPlaas)
            .add(u"land"_s, sLandnaam)
            .add(u"download"_s, u"1"_s);
    fields.add(u"n"_s, sNommer).add(u"s"_s, sdte).add(u"t"_s, sT).add(u"id"_s, QString::number(id));
    return fields;
}

void TMyThreadEmailReadings::Execute()
{
    if (!client)
        return;
    if (status)
        status->set(u"Busy, please wait..."_s);
    const QString url =
        WhichURL(client->url(bDownload ? u"/actcode/apps/downloadprobe.php"_s : u"/actcode/apps/sendreadings.php"_s));
    const FormFields fields = form(randomId());
    m_result = retryRequest([&] { return client->postForm(url, fields, options); }, bDownload ? kDownloadTries : 1);
}

void TMyThreadEmailReadings::Synchronized()
{
    if (EmailReadingsThreadDone)
        EmailReadingsThreadDone(m_result);
}

} // namespace ovira
