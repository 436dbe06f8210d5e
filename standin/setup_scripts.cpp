/*
 * Registers the handlers behind the setup pages, all working on one SetupStore made here. Reads go
 * through pageScript and writes through setter; both check the credentials against the sample data
 * and then pass the farm named in the form to the store. The store's refusals travel as text with
 * status 200, so a caller tells them from success by the body. The returned pointer shares the
 * store, so the general and probe scripts can work on the same rows.
 */
#include "standin/setup_scripts.h"

#include "standin/follow_up_scripts.h"
#include "standin/graph_scripts.h"
#include "standin/setup_store.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

Reply setupText(const QByteArray& text)
{
    return Reply{200, text, "text/html; charset=UTF-8"};
}

} // namespace

std::shared_ptr<SetupStore> registerSetupScripts(StandIn& service, std::shared_ptr<FieldMarkStore> marks)
{
    const SampleData* data = &service.sampleData();
    // The store copies what it needs out of the sample data here; later writes change the store,
    // not the data the credentials are checked against.
    auto store = std::make_shared<SetupStore>(*data);

    auto pageScript = [data, store](const QString& page) {
        return [data, store, page](const JournalEntry& request) {
            if (!mayUseFarm(*data, request, u"username"_s, u"password"_s))
                return deniedReply();
            const QString groep = request.value(u"groepnaam"_s);
            const QString plaas = request.value(u"plaasnaam"_s);
            // An empty page name marks getlandopstelling.php, whose form names the page in g and
            // the field in f; the other scripts have their page fixed below.
            const QString g = page.isEmpty() ? request.value(u"g"_s) : page;
            if (page.isEmpty())
                return jsonReply(store->pageReply(groep, plaas, g, request.value(u"f"_s)));
            const QByteArray list = store->listReply(groep, plaas, g);
            // listReply gives the users and SMS lists as comma-separated lines and the rest as
            // JSON objects, so the first character decides the content type. An empty list goes
            // out as text.
            return list.startsWith('{') ? jsonReply(list) : setupText(list);
        };
    };
    service.answer(u"/actcode/apps/getlandopstelling.php"_s, pageScript({}));
    service.answer(u"/actcode/apps/newuser.php"_s, pageScript(u"users"_s));
    service.answer(u"/actcode/apps/smsconfigure.php"_s, pageScript(u"smssending"_s));
    service.answer(u"/actcode/apps/smswarnings.php"_s, pageScript(u"smswarning"_s));
    service.answer(u"/actcode/apps/pushwarnings.php"_s, pageScript(u"pushwarning"_s));
    // registerSetupSplitValveScripts answers this path too, from a SplitValveStore of its own; the
    // rows listed here come from SetupStore, and a change in one does not reach the other.
    service.answer(u"/actcode/apps/splitlande.php"_s, pageScript(u"fieldssplit"_s));
    service.answer(u"/actcode/apps/getForecastCreate.php"_s, pageScript(u"mlforecasts"_s));

    // The setters: the farm's row named by the form, or a refusal.
    auto setter = [data, store](auto write) {
        return [data, store, write](const JournalEntry& r) {
            if (!mayUseFarm(*data, r, u"us"_s, u"pw"_s))
                return deniedReply();
            return setupText(write(*store, r, r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s)));
        };
    };
    // setValue.php also carries the follow-up marks (veld "authvarmeasure", "comment"); those are kept by the
    // marks store, every other setting here.
    service.answer(u"/actcode/apps/setValue.php"_s,
                   [data, marks, write = setter([](SetupStore& s, const JournalEntry& r, const QString& groep,
                                                   const QString& plaas) {
                        // With all set to yes the value goes to the fields of every farm in the
                        // group, and land is not looked at.
                        if (r.value(u"all"_s) == u"yes"_s)
                            return s.setEveryField(groep, r.value(u"veld"_s), r.value(u"waarde"_s));
                        return s.setField(groep, plaas, r.value(u"land"_s), r.value(u"veld"_s), r.value(u"waarde"_s));
                    })](const JournalEntry& r) {
                       // An empty optional means the marks store did not take the request, which
                       // then falls through to the setup store. Failed credentials skip the marks
                       // as well, and write gives the denial.
                       if (marks && mayUseFarm(*data, r, u"us"_s, u"pw"_s))
                           if (std::optional<QByteArray> answer = marks->apply(*data, r))
                               return Reply{200, *answer};
                       return write(r);
                   });
    service.answer(u"/actcode/apps/setValueProbe.php"_s,
                   setter([](SetupStore& s, const JournalEntry& r, const QString& groep, const QString& plaas) {
                       return s.setProbe(groep, plaas, r.value(u"land"_s), r.value(u"probe"_s), r.value(u"veld"_s),
                                         r.value(u"waarde"_s));
                   }));
    service.answer(u"/actcode/apps/setValueDiepte.php"_s,
                   setter([](SetupStore& s, const JournalEntry& r, const QString& groep, const QString& plaas) {
                       return s.setDepth(groep, plaas, r.value(u"land"_s), r.value(u"probe"_s),
                                         r.value(u"diepte"_s), r.value(u"veld"_s), r.value(u"waarde"_s));
                   }));
    service.answer(u"/actcode/apps/setValueGewas.php"_s,
                   setter([](SetupStore& s, const JournalEntry& r, const QString& groep, const QString& plaas) {
                       return s.setStage(groep, plaas, r.value(u"land"_s), r.value(u"dnp"_s), r.value(u"veld"_s),
                                         r.value(u"waarde"_s));
                   }));
    service.answer(u"/actcode/apps/accSetValue.php"_s,
                   setter([](SetupStore& s, const JournalEntry& r, const QString& groep, const QString&) {
                       // Client settings are held per group, so the farm's name is left unused
                       // here.
                       return s.setClient(groep, r.value(u"veld"_s), r.value(u"waarde"_s));
                   }));
    service.answer(u"/actcode/apps/deleteGewasstadia.php"_s,
                   setter([](SetupStore& s, const JournalEntry& r, const QString& groep, const QString& plaas) {
                       return s.deleteStage(groep, plaas, r.value(u"land"_s), r.value(u"dnp"_s));
                   }));
    return store;
}

} // namespace ovira::standin
