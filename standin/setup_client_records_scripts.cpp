/*
 * Answers the scripts that manage a farm's logins and message recipients, and one that returns a
 * login's viewing history. A handler first checks that the user may use the farm, then turns form
 * fields into one call on a shared ClientRecordsStore, whose reply text goes back as it is. The
 * store holds logins and recipients per farm and passwords per login, so a change shows in later
 * requests. Its request methods and accessors take the mutex, while the helpers farm(), find() and
 * recipientsOf() do not and must be called with it held.
 */
#include "standin/setup_client_records_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

// The status is 200 for failures too: a caller learns of "Unknown user" from the body alone.
Reply clientRecordsText(const QByteArray& body)
{
    return Reply{200, body, "text/html; charset=UTF-8"};
}

namespace {

Reply text(const QByteArray& body)
{
    return clientRecordsText(body);
}

} // namespace

// Creates the farm with three starting logins on first use, even when the caller just reads. The
// line break in the key keeps "ab" + "c" apart from "a" + "bc". The reference points into m_farms,
// so use it only while the mutex is held.
QList<ClientRecordsStore::Login>& ClientRecordsStore::farm(const QString& groep, const QString& plaas)
{
    const QString key = groep + u'\n' + plaas;
    auto it = m_farms.find(key);
    if (it == m_farms.end())
        it = m_farms.insert(key, {{u"demo"_s, true, true, false, u"14,0,1,0,3,0,0,2,5,0,1,0,0,4,2"_s},
                                  {u"viewer"_s, true, false, true, u"7,0,0,0,0,0,0,0"_s},
                                  {u"AGRI"_s, false, false, false, u"3,1,1,1"_s}});
    return *it;
}

// The pointer goes into the list given, so it is no longer good once a login is added or removed.
// Null means no such login.
ClientRecordsStore::Login* ClientRecordsStore::find(QList<Login>& logins, const QString& name)
{
    for (Login& login : logins)
        if (login.name.compare(name, Qt::CaseInsensitive) == 0)
            return &login;
    return nullptr;
}

QList<ClientRecordsStore::Login> ClientRecordsStore::logins(const QString& groep, const QString& plaas)
{
    // The copy is made before the lock is released, so the caller can read it while requests
    // change the store.
    QMutexLocker lock(&m_mutex);
    return farm(groep, plaas);
}

QStringList ClientRecordsStore::known() const
{
    QMutexLocker lock(&m_mutex);
    return m_known;
}

QString ClientRecordsStore::password(const QString& login) const
{
    QMutexLocker lock(&m_mutex);
    return m_passwords.value(login);
}

QByteArray ClientRecordsStore::setSwitch(const QString& groep, const QString& plaas, const QString& login,
                                         bool battery, bool on)
{
    QMutexLocker lock(&m_mutex);
    Login* found = find(farm(groep, plaas), login);
    if (!found)
        return "Unknown user";
    (battery ? found->battery : found->alerts) = on;
    return "sukses";
}

QByteArray ClientRecordsStore::remove(const QString& groep, const QString& plaas, const QString& login)
{
    QMutexLocker lock(&m_mutex);
    QList<Login>& logins = farm(groep, plaas);
    Login* found = find(logins, login);
    if (!found)
        return "Unknown user";
    // The flag belongs to the login being removed, not to the user who asks. "AGRI" starts with
    // all its flags off and so cannot be removed.
    if (!found->mayManage)
        return "You may not remove this user";
    // `found` points into this list and must not be used after this step. The comparison has to
    // match the one in find(), or a login could be found and yet stay.
    logins.removeIf([&](const Login& l) { return l.name.compare(login, Qt::CaseInsensitive) == 0; });
    return "sukses";
}

QByteArray ClientRecordsStore::resetPassword(const QString& login, const QString& password)
{
    QMutexLocker lock(&m_mutex);
    if (!m_known.contains(login, Qt::CaseInsensitive))
        return "Unknown user";
    m_passwords.insert(login, password);
    return "sukses";
}

QByteArray ClientRecordsStore::add(const QString& groep, const QString& plaas, const QString& login)
{
    QMutexLocker lock(&m_mutex);
    QList<Login>& logins = farm(groep, plaas);
    // A login must be known before it can be given a farm, and this is tested first: an unknown
    // name gets "Unknown user" whatever the farm's list holds.
    if (!m_known.contains(login, Qt::CaseInsensitive))
        return "Unknown user";
    if (find(logins, login))
        return "User already has access";
    logins.append({login, true, false, false, u"0"_s});
    return "sukses";
}

QByteArray ClientRecordsStore::create(const QString& login, const QString& password, const QString& email)
{
    QMutexLocker lock(&m_mutex);
    // The address needs no more than an "@" and is not kept. The new login has no farm yet; add()
    // gives it one.
    if (login.isEmpty() || password.isEmpty() || !email.contains(u'@'))
        return "Invalid details";
    if (m_known.contains(login, Qt::CaseInsensitive))
        return "Username already taken";
    m_known.append(login);
    m_passwords.insert(login, password);
    return "sukses";
}

QByteArray ClientRecordsStore::page(const QString& groep, const QString& plaas)
{
    QMutexLocker lock(&m_mutex);
    QStringList lines;
    // The days text holds commas itself, so it fills the rest of the row: "AGRI" starts as
    // "logins3,AGRI,0,x,0,0,3,1,1,1". One arg() call with all the values fills the places in a
    // single pass, so a "%2" inside a name is left alone.
    for (const Login& login : farm(groep, plaas))
        lines << u"logins3,%1,%2,x,%3,%4,%5"_s.arg(login.name, login.mayManage ? u"1"_s : u"0"_s,
                                                   login.battery ? u"1"_s : u"0"_s, login.alerts ? u"1"_s : u"0"_s,
                                                   login.days);
    // The first of these rows stops after five cells, short of the full form above.
    lines << u"logins3,short,1,x,1"_s << u"configmydb,0"_s << u"configmydb,1,Demo Admin"_s
          << u"text,Client database %1"_s.arg(groep) << u"text,Farm %1"_s.arg(plaas);
    return lines.join(u'\n').toUtf8();
}

// Works like farm(), with the same key and the same need for the mutex. A recipient must have
// seven flags, Monday first, because setRecipientDay() uses the day's position as index; the first
// one here starts with Monday, Tuesday and Friday on.
QList<QPair<QString, QList<bool>>>& ClientRecordsStore::recipientsOf(const QString& groep, const QString& plaas)
{
    const QString key = groep + u'\n' + plaas;
    auto it = m_recipients.find(key);
    if (it == m_recipients.end())
        it = m_recipients.insert(key, {{u"27820000003"_s, {true, true, false, false, true, false, false}},
                                       {u"manager@farm.test"_s, {false, false, false, false, false, false, false}}});
    return *it;
}

QList<QPair<QString, QList<bool>>> ClientRecordsStore::recipients(const QString& groep, const QString& plaas)
{
    QMutexLocker lock(&m_mutex);
    return recipientsOf(groep, plaas);
}

QByteArray ClientRecordsStore::recipientsPage(const QString& groep, const QString& plaas)
{
    QMutexLocker lock(&m_mutex);
    QStringList lines;
    // Flips at each day that is on and carries over from one recipient to the next. The first
    // starting recipient gives SEND, send, off, off, SEND, off, off.
    bool upper = false;
    for (const auto& [number, days] : recipientsOf(groep, plaas)) {
        QStringList f{u"sms"_s, number};
        // "send" comes in either case, as the service writes it.
        for (bool on : days)
            f << (on ? ((upper = !upper) ? u"SEND"_s : u"send"_s) : u"off"_s);
        lines << f.join(u',');
    }
    lines << u"sms,short"_s;
    return lines.join(u'\n').toUtf8();
}

QByteArray ClientRecordsStore::setRecipientDay(const QString& groep, const QString& plaas, const QString& number,
                                               const QString& day, bool on)
{
    static const QStringList days{u"Monday"_s, u"Tuesday"_s, u"Wednesday"_s, u"Thursday"_s,
                                  u"Friday"_s, u"Saturday"_s, u"Sunday"_s};
    QMutexLocker lock(&m_mutex);
    // Day names must match exactly. Testing them first means that indexOf() below cannot give -1,
    // and that a request with both a wrong day and a wrong number gets "Unknown day".
    if (!days.contains(day))
        return "Unknown day";
    for (auto& [n, list] : recipientsOf(groep, plaas))
        if (n == number) {
            list[days.indexOf(day)] = on;
            return "sukses";
        }
    return "Unknown number";
}

QByteArray ClientRecordsStore::removeRecipient(const QString& groep, const QString& plaas, const QString& number)
{
    QMutexLocker lock(&m_mutex);
    auto& list = recipientsOf(groep, plaas);
    // removeIf() returns how many entries went, so 0 means that the number was not listed.
    const auto removed = list.removeIf([&](const auto& r) { return r.first == number; });
    return removed ? "sukses" : "Unknown number";
}

QByteArray ClientRecordsStore::addRecipient(const QString& groep, const QString& plaas, const QString& number)
{
    QMutexLocker lock(&m_mutex);
    auto& list = recipientsOf(groep, plaas);
    for (const auto& r : list)
        if (r.first == number)
            return "Number already added";
    // A new recipient starts with all seven days on. The round brackets make seven flags of one
    // value.
    list.append({number, QList<bool>(7, true)});
    return "sukses";
}

std::shared_ptr<ClientRecordsStore> registerSetupClientRecordsScripts(StandIn& service)
{
    // The handlers hold this pointer, so the sample data must outlive them. The store is shared
    // between two handlers and the caller and lives until the last of them lets go.
    const SampleData* data = &service.sampleData();
    auto store = std::make_shared<ClientRecordsStore>();
    service.answer(u"/actcode/apps/newuser.php"_s, [data, store](const JournalEntry& r) {
        if (!mayUseFarm(*data, r))
            return deniedReply();
        const QString groep = r.value(u"groepnaam"_s);
        const QString plaas = r.value(u"plaasnaam"_s);
        // The actions are tried in this order and the first whose field is "1" is carried out, so
        // a request with both "list" and "del" only lists.
        if (r.value(u"list"_s) == u"1"_s)
            return text(store->page(groep, plaas));
        if (r.value(u"listusers"_s) == u"1"_s)
            return text(store->known().join(u',').toUtf8());
        // Both switches use the fields "batteryuser" and "batteryicon" for the login and the new
        // state. Whether "setbattery" is present, not its value, decides which switch is set.
        if (r.value(u"setnotifications"_s) == u"1"_s || r.value(u"setbattery"_s) == u"1"_s)
            return text(store->setSwitch(groep, plaas, r.value(u"batteryuser"_s), r.hasField(u"setbattery"_s),
                                         r.value(u"batteryicon"_s) == u"1"_s));
        if (r.value(u"del"_s) == u"1"_s)
            return text(store->remove(groep, plaas, r.value(u"ouuser"_s)));
        if (r.value(u"pw"_s) == u"1"_s)
            return text(store->resetPassword(r.value(u"ouuser"_s), r.value(u"nuwepw"_s)));
        if (r.value(u"add"_s) == u"1"_s)
            return text(store->add(groep, plaas, r.value(u"newuser"_s)));
        if (r.value(u"c"_s) == u"1"_s)
            return text(store->create(r.value(u"newlogin"_s), r.value(u"newpassword"_s), r.value(u"newemail"_s)));
        return text("Unknown action");
    });
    service.answer(u"/actcode/apps/smsconfigure.php"_s, [data, store](const JournalEntry& r) {
        if (!mayUseFarm(*data, r))
            return deniedReply();
        const QString groep = r.value(u"groepnaam"_s);
        const QString plaas = r.value(u"plaasnaam"_s);
        if (r.value(u"list"_s) == u"1"_s)
            return text(store->recipientsPage(groep, plaas));
        // "aan" must be "1" to turn the day on; another value turns it off.
        if (r.value(u"set"_s) == u"1"_s)
            return text(store->setRecipientDay(groep, plaas, r.value(u"number"_s), r.value(u"dag"_s),
                                               r.value(u"aan"_s) == u"1"_s));
        if (r.value(u"del"_s) == u"1"_s)
            return text(store->removeRecipient(groep, plaas, r.value(u"number"_s)));
        if (r.value(u"add"_s) == u"1"_s)
            return text(store->addRecipient(groep, plaas, r.value(u"number"_s)));
        return text("Unknown action");
    });
    // A login's viewing history; a cell that a spreadsheet would run as a formula is part of it.
    service.answer(u"/actcode/apps/statsClient.php"_s, [data](const JournalEntry& r) {
        if (!mayUseFarm(*data, r))
            return deniedReply();
        return text(u"Date,Viewed\n2026-12-01,3\n2026-12-02,-2\n=HYPERLINK(\"x\"),%1"_s.arg(r.value(u"getUser"_s))
                        .toUtf8());
    });
    // Handed back so that the caller can look at what the requests changed.
    return store;
}

} // namespace ovira::standin
