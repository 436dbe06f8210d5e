/*
 * Registers the handlers that add, replace, delete and reset a probe. Each of these actions checks
 * the credentials, then calls the store, whose answer is the reply body; a depth request that is
 * no reset goes on to the handler registered before.
 */
#include "standin/setup_probe_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/setup_general_scripts.h"
#include "standin/setup_store.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

void registerSetupProbeScripts(StandIn& service, std::shared_ptr<SetupStore> store)
{
    const SampleData* data = &service.sampleData();
    auto write = [data, store](auto action) {
        return [data, store, action](const JournalEntry& r) {
            if (!mayUseFarm(*data, r, u"username"_s, u"password"_s))
                return deniedReply();
            return Reply{200, action(*store, r, r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s))};
        };
    };
    service.answer(u"/actcode/apps/addanotherprobe.php"_s,
                   write([](SetupStore& s, const JournalEntry& r, const QString& g, const QString& p) {
                       return s.addProbe(g, p, r.value(u"land"_s), r.value(u"nn"_s));
                   }));
    service.answer(u"/actcode/apps/replaceprobe.php"_s,
                   write([](SetupStore& s, const JournalEntry& r, const QString& g, const QString& p) {
                       return s.replaceProbe(g, p, r.value(u"land"_s), r.value(u"on"_s), r.value(u"nn"_s));
                   }));
    service.answer(u"/actcode/apps/deleteProbe.php"_s,
                   write([](SetupStore& s, const JournalEntry& r, const QString& g, const QString& p) {
                       return s.deleteProbe(g, p, r.value(u"land"_s), r.value(u"probe"_s));
                   }));
    // Read before the path is answered anew. registerSetupScripts must have put its depth setter
    // there already, otherwise every request on this path is taken as a reset.
    const Script depthSetter = service.script(u"/actcode/apps/setValueDiepte.php"_s);
    const Script reset = write([](SetupStore& s, const JournalEntry& r, const QString& g, const QString& p) {
        // A setlengte of 1 becomes keepValues, so depths that remain under the new length keep
        // their values; without it they all return to the defaults.
        return s.resetProbe(g, p, r.value(u"probe"_s), r.value(u"resetmm"_s), r.value(u"setlengte"_s) == u"1"_s);
    });
    service.answer(u"/actcode/apps/setValueDiepte.php"_s, [depthSetter, reset](const JournalEntry& r) {
        // The choice comes before the credential check because the forms differ: a reset sends
        // username and password, a depth value us and pw.
        if (r.value(u"reset"_s) == u"1"_s || !depthSetter)
            return reset(r);
        return depthSetter(r);
    });
}

} // namespace ovira::standin
