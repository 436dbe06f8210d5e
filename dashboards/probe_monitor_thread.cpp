/*
 * Posts the probe status request, trying up to kTries times, and hands the outcome to the starter:
 * Execute() leaves it in m_result, and Synchronized() passes that to Done.
 */
#include "dashboards/probe_monitor_thread.h"

#include "core/net/requests.h"

namespace ovira {

using namespace Qt::StringLiterals;

FormFields probeMonitorForm(const QString& user, const QString& password, const QString& filter, const QString& sort,
                            const QString& onlyBehind, bool showDfm, bool kml, bool lastViewed, int id)
{
    FormFields form;
    form.add(u"username"_s, user);
    form.add(u"password"_s, password);
    form.add(u"filter"_s, filter);
    form.add(u"sorteer"_s, sort);
    form.add(u"onlybehind"_s, onlyBehind);
    form.add(u"dfm"_s, showDfm ? u"yes"_s : u"no"_s);
    // The list and the CSV export both ask for csvPC; only kml changes the format.
    form.add(u"format"_s, kml ? u"kml"_s : u"csvPC"_s);
    form.add(u"id"_s, QString::number(id));
    if (lastViewed)
        form.add(u"lastviewed"_s, u"yes"_s);
    return form;
}

void TMyThreadGetPRobeMonitor::Execute()
{
    if (!client)
        return;
    // bRecent wins over bShowDFM: with both set, the form carries dfm "no" and lastviewed "yes".
    const FormFields form =
        probeMonitorForm(scons, spass, sfilter, sSort, sOnlyBehind, bShowDFM && !bRecent, bKML, bRecent, randomId());
    const QString url = WhichURL(client->url(kProbeStatusScript));
    m_result = retryRequest([&] { return client->postForm(url, form, options); }, kTries);
}

void TMyThreadGetPRobeMonitor::Synchronized()
{
    if (Done)
        Done(m_result);
}

} // namespace ovira
