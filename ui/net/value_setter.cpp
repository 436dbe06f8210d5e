/*
 * Posts settings to the service so that two writes of one keyed cell do not overlap, while
 * different cells go out independently. A post leaves at once through send or waits behind the
 * running one of its cell. When the answer comes, finished judges it, tells the caller, sends the
 * waiting value or frees the cell, and last releases whatever waits on the farm. The maps are
 * changed without locks, so all of this has to run on one thread.
 */
#include "ui/net/value_setter.h"

#include "core/net/requests.h"
#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

namespace ovira {

using namespace Qt::StringLiterals;

ValueSetter::ValueSetter(ProgramServices& services, QObject* parent) : QObject(parent), m_services(services) {}

QString ValueSetter::farmKey(const QString& groep, const QString& plaas)
{
    // The separator keeps apart pairs that would otherwise join alike: "ab" with "c" and "a" with
    // "bc" give different keys.
    return groep + QChar(0x1f) + plaas;
}

void ValueSetter::post(SetterPost post, QObject* context, Done done)
{
    // hasContext records whether a context was given, because a QPointer that is null later cannot
    // tell a destroyed context from one that was not passed.
    Queued queued{std::move(post), context, context != nullptr, std::move(done)};
    const QString cell = queued.post.cellKey;
    if (!cell.isEmpty() && m_waiting.contains(cell)) {
        // One is in flight: this value waits, replacing any older one still waiting.
        std::optional<Queued>& slot = m_waiting[cell];
        if (slot) {
            Queued older = std::move(*slot);
            const QString olderFarm = farmKey(older.post.groep, older.post.plaas);
            // The older value will not reach finished, so its share of the farm count is given
            // back here.
            --m_inFlightPerFarm[olderFarm];
            tell(older, SetOutcome::Superseded, {});
        }
        // A waiting value counts as a pending write too, so afterPendingWrites holds until it has
        // been answered or replaced.
        ++m_inFlightPerFarm[farmKey(queued.post.groep, queued.post.plaas)];
        slot = std::move(queued);
        return;
    }
    if (!cell.isEmpty()) {
        m_waiting.insert(cell, std::nullopt);
        // Only the first post's before becomes the baseline. With 5 shown, then 6 and 7 posted:
        // both refused puts back 5; 6 saved and 7 refused puts back 6.
        m_held.insert(cell, queued.post.before);
    }
    ++m_inFlightPerFarm[farmKey(queued.post.groep, queued.post.plaas)];
    send(std::move(queued));
}

void ValueSetter::setValue(SetterLevel level, const SetterTarget& target, const QString& key, const QString& value,
                           QObject* context, Done done, bool reportFailure)
{
    SetterPost post = settingPost(level, target, key, value);
    post.reportFailure = reportFailure;
    this->post(std::move(post), context, std::move(done));
}

SetterPost ValueSetter::settingPost(SetterLevel level, const SetterTarget& target, const QString& key,
                                    const QString& value) const
{
    const SignInState& state = m_services.signIn();
    SetterPost post;
    post.scriptPath = setterScript(level);
    post.fields = setterForm(level, state.sCurrentUser, state.sCurrentPassword, target, key, value, randomId());
    // Level, whole target and key together name the cell, so the same key at another level or
    // target queues on its own.
    post.cellKey = QStringList{QString::number(int(level)), target.groep, target.plaas, target.land, target.probe,
                               target.diepte, target.dnp, key}
                       .join(QChar(0x1f));
    post.groep = target.groep;
    post.plaas = target.plaas;
    post.accepted = [level](const QByteArray& reply) { return setterAccepted(level, reply); };
    post.value = value;
    return post;
}

void ValueSetter::send(Queued queued)
{
    m_services.sStatusText().set(u"Busy, please wait..."_s);
    const QString scriptPath = queued.post.scriptPath;
    const FormFields fields = queued.post.fields;
    auto sent = std::make_shared<Queued>(std::move(queued));
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, scriptPath, fields,
             [this, sent](const HttpResult& result) { finished(sent->post.cellKey, *sent, result); });
}

void ValueSetter::finished(const QString& cellKey, Queued& sent, const HttpResult& result)
{
    SetOutcome outcome = SetOutcome::NoConnection;
    if (result.transportOk) {
        const bool accepted = sent.post.accepted ? sent.post.accepted(result.body) : result.body == "sukses";
        outcome = accepted ? SetOutcome::Saved : SetOutcome::Refused;
    }
    m_services.sStatusText().set(result.transportOk ? u"Done"_s : u"Problem with connection"_s);
    if (outcome != SetOutcome::Saved && sent.post.reportFailure)
        ShowMessageTranslated(u"Problem setting value"_s);

    const QString farm = farmKey(sent.post.groep, sent.post.plaas);
    // Lowered before tell, so a done callback that asks hasPendingWrites no longer counts this
    // post.
    --m_inFlightPerFarm[farm];
    if (outcome == SetOutcome::Saved && !cellKey.isEmpty())
        m_held.insert(cellKey, sent.post.value);
    tell(sent, outcome, result);

    // The newest value chosen meanwhile goes next; the cell is free once nothing waits, and shows what the service
    // holds when the last value was not taken.
    if (cellKey.isEmpty()) {
        if (outcome != SetOutcome::Saved)
            putBack(sent, sent.post.before);
    } else if (auto it = m_waiting.find(cellKey); it != m_waiting.end()) {
        if (it.value()) {
            Queued next = std::move(*it.value());
            it.value().reset();
            // Its farm count was raised when it was queued, so send does not raise it again; the
            // emptied slot keeps the cell marked busy.
            send(std::move(next));
        } else {
            // Freed before putBack runs, so a control that posts again from there starts the cell
            // afresh instead of waiting behind nothing.
            m_waiting.erase(it);
            const QString held = m_held.take(cellKey);
            if (outcome != SetOutcome::Saved)
                putBack(sent, held);
        }
    }
    if (m_inFlightPerFarm.value(farm) <= 0) {
        m_inFlightPerFarm.remove(farm);
        releaseWaiters(farm);
    }
}

void ValueSetter::tell(Queued& queued, SetOutcome outcome, const HttpResult& result)
{
    if (!queued.done || (queued.hasContext && !queued.context))
        return;
    queued.done(outcome, result);
}

void ValueSetter::putBack(const Queued& queued, const QString& held)
{
    if (queued.post.putBack && (!queued.hasContext || queued.context))
        queued.post.putBack(held);
}

bool ValueSetter::hasPendingWrites(const QString& groep, const QString& plaas) const
{
    return m_inFlightPerFarm.value(farmKey(groep, plaas)) > 0;
}

void ValueSetter::afterPendingWrites(const QString& groep, const QString& plaas, QObject* context,
                                     std::function<void()> fn)
{
    if (!hasPendingWrites(groep, plaas)) {
        fn();
        return;
    }
    m_waiters[farmKey(groep, plaas)].push_back({context, context != nullptr, std::move(fn)});
}

void ValueSetter::releaseWaiters(const QString& farm)
{
    // Taken out of the map first, so a waiter that registers again lands in a new list and not in
    // the one being walked.
    const std::vector<Waiter> waiters = m_waiters.take(farm);
    for (const Waiter& waiter : waiters)
        if (!waiter.hasContext || waiter.context)
            waiter.fn();
}

} // namespace ovira

#include "moc_value_setter.cpp"
