/*
 * Registers the handlers that rename, copy, delete and recolour a field. Field requests run
 * through the write wrapper, which checks the credentials and then runs one store action on the
 * farm the form names; the store's answer becomes the reply body. registerSetupScripts has to run
 * earlier, because the probe scripts registered at the end take over the depth setter it installs.
 */
#include "standin/setup_general_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/setup_probe_scripts.h"
#include "standin/setup_store.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

Reply generalText(const QByteArray& text)
{
    return Reply{200, text, "text/html; charset=UTF-8"};
}

} // namespace

void registerSetupGeneralScripts(StandIn& service, std::shared_ptr<SetupStore> store)
{
    const SampleData* data = &service.sampleData();
    // The credential names are parameters because copyfield.php sends username and password where
    // the other forms send us and pw. A failed check returns before the action runs, so the store
    // stays as it was.
    auto write = [data, store](const QString& user, const QString& password, auto action) {
        return [data, store, user, password, action](const JournalEntry& r) {
            if (!mayUseFarm(*data, r, user, password))
                return deniedReply();
            return generalText(action(*store, r, r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s)));
        };
    };
    service.answer(u"/actcode/apps/renameField.php"_s,
                   write(u"us"_s, u"pw"_s, [](SetupStore& s, const JournalEntry& r, const QString& g, const QString& p) {
                       return s.renameField(g, p, r.value(u"on"_s), r.value(u"nn"_s));
                   }));
    service.answer(u"/actcode/apps/copyfield.php"_s, write(u"username"_s, u"password"_s,
                                                           [](SetupStore& s, const JournalEntry& r, const QString& g,
                                                              const QString& p) {
                                                               return s.copyField(g, p, r.value(u"ouland"_s),
                                                                                  r.value(u"nuweland"_s),
                                                                                  r.value(u"probe"_s), r.value(u"ha"_s));
                                                           }));
    service.answer(u"/actcode/apps/deleteField.php"_s,
                   write(u"us"_s, u"pw"_s, [](SetupStore& s, const JournalEntry& r, const QString& g, const QString& p) {
                       return s.deleteField(g, p, r.value(u"land"_s));
                   }));
    // Taken before the path is answered anew below; otherwise there would be no earlier script to
    // hand a request without a land to.
    const Script farmColour = service.script(u"/actcode/apps/setNextColor.php"_s);
    const Script fieldColour =
        write(u"us"_s, u"pw"_s, [](SetupStore& s, const JournalEntry& r, const QString& g, const QString& p) {
            return s.nextColour(g, p, r.value(u"land"_s));
        });
    service.answer(u"/actcode/apps/setNextColor.php"_s, [farmColour, fieldColour](const JournalEntry& r) {
        // The presence of land decides, not its value: an empty land still goes to the field
        // action, which then looks for a field with an empty name.
        if (r.fieldNames().contains(u"land"_s) || !farmColour)
            return fieldColour(r);
        return farmColour(r);
    });
    registerSetupProbeScripts(service, store);
}

} // namespace ovira::standin
