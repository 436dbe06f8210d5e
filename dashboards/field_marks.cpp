#include "dashboards/field_marks.h"

#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/store/memory_db.h"
#include "ui/net/value_setter.h"
#include "ui/program_services.h"

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kSetValueScript = u"/actcode/apps/setValue.php"_s;
const QString kMarksBirdsEyeScript = u"/actcode/reporting/birdseyeview2.php"_s;

} // namespace

FieldMarks::FieldMarks(ProgramServices& services, QObject* parent) : QObject(parent), m_services(services) {}

QString FieldMarks::chainKey(Mark mark, const MarkTarget& target)
{
    return QStringList{mark == Mark::Marker ? u"marker"_s : u"comment"_s, target.groep, target.plaas, target.land}
        .join(QChar(0x1f));
}

int FieldMarks::imgQuickViewLandDblClick(const MarkTarget& target, double current)
{
    const int next = nextMarker(current);
    const int shown = std::isfinite(current) ? int(std::nearbyint(current)) : 0;
    postMark(Mark::Marker, target, QString::number(next), QString::number(shown), true);
    return next;
}

void FieldMarks::setAuthvarMeasure(const MarkTarget& target, int marker, int current)
{
    postMark(Mark::Marker, target, QString::number(marker), QString::number(current), false);
}

QString FieldMarks::imgChangecomment(const MarkTarget& target, const QString& comment)
{
    const QString next = comment.isEmpty() ? u"check"_s : QString();
    postMark(Mark::Flag, target, next, comment, false);
    return next;
}

void FieldMarks::imgChangeSmartie(const MarkTarget& target)
{
    Q_EMIT viewedShown(target.groep, target.plaas, target.land);
    const SignInState& state = m_services.signIn();
    SetterPost post;
    post.scriptPath = kMarksBirdsEyeScript;
    post.fields = viewedForm(state.sCurrentUser, state.sCurrentPassword, target, randomId(0, 99998));
    post.groep = target.groep;
    post.plaas = target.plaas;
    // The answer is not read: only a lost post is worth a word.
    post.accepted = [](const QByteArray&) { return true; };
    m_services.valueSetter().post(std::move(post), this);
}

void FieldMarks::cycleMarker(const QString& groep, const QString& plaas, const QString& land, int current)
{
    imgQuickViewLandDblClick({groep, plaas, land}, current);
}

void FieldMarks::toggleFlag(const QString& groep, const QString& plaas, const QString& land, const QString& comment)
{
    imgChangecomment({groep, plaas, land}, comment);
}

void FieldMarks::markViewed(const QString& groep, const QString& plaas, const QString& land)
{
    imgChangeSmartie({groep, plaas, land});
}

void FieldMarks::show(Mark mark, const MarkTarget& target, const QString& value)
{
    if (mark == Mark::Marker)
        Q_EMIT markerShown(target.groep, target.plaas, target.land, value.toInt());
    else
        Q_EMIT flagShown(target.groep, target.plaas, target.land, value);
}

void FieldMarks::writeMarkerRow(const MarkTarget& target, const QString& marker)
{
    m_services.memory().exec(
        u"update tblAanbevelings set authvar = ? where groepnaam = ? and plaasnaam = ? and land = ?"_s,
        {marker, target.groep, target.plaas, target.land});
}

void FieldMarks::postMark(Mark mark, const MarkTarget& target, const QString& value, const QString& previous,
                          bool writeTable)
{
    const QString key = chainKey(mark, target);
    auto it = m_chains.find(key);
    if (it == m_chains.end())
        it = m_chains.insert(key, Chain{previous, 0});
    const quint64 sequence = ++m_sequence;
    it->newest = sequence;

    show(mark, target, value);
    if (writeTable)
        writeMarkerRow(target, value);

    const SignInState& state = m_services.signIn();
    SetterPost post;
    post.scriptPath = kSetValueScript;
    const int id = randomId(0, 99998);
    post.fields = mark == Mark::Marker
                      ? markerForm(state.sCurrentUser, state.sCurrentPassword, target, value.toInt(), id)
                      : commentForm(state.sCurrentUser, state.sCurrentPassword, target, value, id);
    post.cellKey = key;
    post.groep = target.groep;
    post.plaas = target.plaas;
    // The marker's answer is the farm's marker, the flag's any text: only an empty answer is a failure.
    post.accepted = [](const QByteArray& reply) { return !reply.trimmed().isEmpty(); };
    ++m_pending;
    m_services.valueSetter().post(
        std::move(post), this,
        [this, mark, target, value, key, sequence, writeTable](SetOutcome outcome, const HttpResult& result) {
            --m_pending;
            if (outcome == SetOutcome::Superseded)
                return;
            auto chain = m_chains.find(key);
            if (chain == m_chains.end())
                return;
            const bool newest = chain->newest == sequence;
            if (outcome == SetOutcome::Saved) {
                chain->confirmed = value;
                Q_EMIT authvarReplied(target.groep, target.plaas, result.body);
            } else if (newest) {
                // Nothing newer is on its way: the screen goes back to what the service holds.
                show(mark, target, chain->confirmed);
                if (writeTable)
                    writeMarkerRow(target, chain->confirmed);
            }
            if (newest)
                m_chains.erase(chain);
        });
}

} // namespace ovira

#include "moc_field_marks.cpp"
