/*
 * Turns a consultant's choice of a mark into a signal that updates the pictures at once and a post
 * that tells the service. Markers and flags share postMark, which counts each as pending until its
 * outcome arrives and passes a saved reply on with the farm it was posted for. The viewed dot has
 * its own script and is neither counted nor given a cell key. The three-name slots pack their
 * names into a target and call the matching method.
 */
#include "dashboards/field_marks.h"

#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/store/memory_db.h"
#include "ui/net/value_setter.h"
#include "ui/program_services.h"

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kSetValueScript = u"/actcode/apps/setValue.php"_s;
const QString kMarksBirdsEyeScript = u"/actcode/reporting/birdseyeview2.php"_s;

} // namespace

FieldMarks::FieldMarks(ProgramServices& services, QObject* parent) : QObject(parent), m_services(services) {}

// Marker and flag of one field get different keys, so a flag post is not taken for a newer marker
// post. The separator 0x1f is a control character: joined without one, groep "ab" with plaas "c"
// would give the same key as "a" with "bc".
QString FieldMarks::cellKey(Mark mark, const MarkTarget& target)
{
    return QStringList{mark == Mark::Marker ? u"marker"_s : u"comment"_s, target.groep, target.plaas, target.land}
        .join(QChar(0x1f));
}

int FieldMarks::imgQuickViewLandDblClick(const MarkTarget& target, double current)
{
    const int next = nextMarker(current);
    // tblAanbevelings follows the double-click (not the strip); a failed update is of no consequence.
    m_services.memory().exec(
        u"update tblAanbevelings set authvar = ? where groepnaam = ? and plaasnaam = ? and land = ?"_s,
        {QString::number(next), target.groep, target.plaas, target.land});
    // The one post of these marks whose id is drawn from 0 to 9998.
    postMark(Mark::Marker, target, QString::number(next), randomId(0, 9998));
    return next;
}

void FieldMarks::setAuthvarMeasure(const MarkTarget& target, int marker)
{
    postMark(Mark::Marker, target, QString::number(marker), randomId(0, 99998));
}

QString FieldMarks::imgChangecomment(const MarkTarget& target, const QString& comment)
{
    // Any text counts as set, so "check" and any other remark both become empty; only an empty
    // comment becomes "check".
    const QString next = comment.isEmpty() ? u"check"_s : QString();
    postMark(Mark::Flag, target, next, randomId(0, 99998));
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

void FieldMarks::postMark(Mark mark, const MarkTarget& target, const QString& value, int id)
{
    // The signal goes out before the post, so the pictures do not wait for the service. For a
    // marker, value holds digits and is turned back into the number: "3" is shown and posted as 3.
    if (mark == Mark::Marker)
        Q_EMIT markerShown(target.groep, target.plaas, target.land, value.toInt());
    else
        Q_EMIT flagShown(target.groep, target.plaas, target.land, value);

    const SignInState& state = m_services.signIn();
    SetterPost post;
    post.scriptPath = kSetValueScript;
    post.fields = mark == Mark::Marker
                      ? markerForm(state.sCurrentUser, state.sCurrentPassword, target, value.toInt(), id)
                      : commentForm(state.sCurrentUser, state.sCurrentPassword, target, value, id);
    post.cellKey = cellKey(mark, target);
    post.groep = target.groep;
    post.plaas = target.plaas;
    // The marker's answer is the farm's marker, the flag's any text: only an empty answer is a failure.
    post.accepted = [](const QByteArray& reply) { return !reply.trimmed().isEmpty(); };
    ++m_pending;
    m_services.valueSetter().post(std::move(post), this,
                                  [this, target](SetOutcome outcome, const HttpResult& result) {
                                      // Every outcome lowers the count, but only a saved one is
                                      // announced. The target is held as a copy, because the slots
                                      // pass in a temporary that is gone by the time an answer
                                      // comes.
                                      --m_pending;
                                      if (outcome == SetOutcome::Saved)
                                          Q_EMIT authvarReplied(target.groep, target.plaas, result.body);
                                  });
}

} // namespace ovira

#include "moc_field_marks.cpp"
