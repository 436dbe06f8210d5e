/*
 * Runs one quick-view request on a worker and hands the reply back. Execute builds the form and
 * address from the fields the starter filled, posts with retries and keeps the body in m_reply;
 * Synchronized then passes it to QuickViewDone. The view type picks the script and decides whether
 * the reply is also parsed on the worker.
 */
#include "dashboards/quick_view_thread.h"

#include "core/net/requests.h"

namespace ovira {

using namespace Qt::StringLiterals;

bool isLastReadings(const QString& tipeQuickView)
{
    return tipeQuickView.compare(kLastReadings, Qt::CaseInsensitive) == 0;
}

QString quickViewScript(const QString& tipeQuickView)
{
    return isLastReadings(tipeQuickView) ? u"/actcode/apps/getquickviewlastreadings.php"_s
                                         : u"/actcode/apps/getquickview2.php"_s;
}

FormFields quickViewForm(const QString& user, const QString& password, const QString& groep, const QString& plaas,
                         const QString& land, const QString& tipeQuickView, int id)
{
    FormFields form;
    form.add(u"username"_s, user);
    form.add(u"password"_s, password);
    form.add(u"groepnaam"_s, groep);
    form.add(u"plaasnaam"_s, plaas);
    form.add(u"field"_s, land);
    form.add(u"tipequickview"_s, tipeQuickView);
    form.add(u"id"_s, QString::number(id));
    return form;
}

void TMyThreadQuickView::Execute()
{
    // Without a client nothing is sent: m_reply stays empty and m_read stays null.
    if (!client)
        return;
    const FormFields form = quickViewForm(sUser, sPassword, Groep, Plaas, Land, TipeQuickView, randomId(0, 99998));
    const QString url = WhichURL(client->url(quickViewScript(TipeQuickView)));
    // Each try starts afresh: only the body of the try that completed is kept.
    const HttpResult result =
        retryRequest([&] { return client->postForm(url, form, options); }, kTries);
    m_reply = result.transportOk ? result.body : QByteArray();
    // Last readings leave m_read null, so their receiver gets only the raw body. A field card
    // whose tries all failed is still parsed, from an empty body.
    if (!isLastReadings(TipeQuickView))
        m_read = std::make_shared<const std::optional<QuickViewFieldReply>>(parseQuickViewFieldReply(m_reply));
}

void TMyThreadQuickView::Synchronized()
{
    if (QuickViewDone)
        QuickViewDone(m_reply, m_read);
}

} // namespace ovira
