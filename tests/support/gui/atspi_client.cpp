/*
 * Reads and works a running program's interface over the accessibility bus, the way a screen
 * reader does, from a thread of its own. Bus calls go through onWorker(), which blocks the worker
 * for the answer while a calling test thread turns its event loop, since the program answers from
 * there. Construction starts the thread, opens the bus, subscribes to focus changes and finds the
 * program; the queries and searches then start from that application or from a given object. Focus
 * signals take the other way: the listener passes them to heard(), which stores what was focused
 * under m_mutex for spoken(), focused() and waitForFocus().
 */
#include "tests/support/gui/atspi_client.h"

#include "tests/support/event_loop.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <deque>

namespace ovira::test {

namespace {

constexpr auto kRegistry = "org.a11y.atspi.Registry";
constexpr auto kAccessible = "org.a11y.atspi.Accessible";
constexpr auto kProperties = "org.freedesktop.DBus.Properties";
// A reader waits this long for one answer; the program answers from its event loop, which the test keeps turning.
constexpr int kCallMs = 10000;
// A list answers for every row it holds. A reader takes a parent's children in one call up to this many (a long list of
// fields, each with its cells, runs past a thousand)...
constexpr int kChildrenInOneCall = 5000;
// ...and of a larger one (a table of thousands of probes) looks at no more than this, one by one.
constexpr int kChildrenLooked = 400;

// Unpacks an array of (service, path) structures, the shape of a GetChildren answer. The reads
// must follow the wire order, with each structure opened and closed around its two fields.
std::vector<AtspiClient::Object> objectList(const QDBusArgument& argument)
{
    std::vector<AtspiClient::Object> objects;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        objects.push_back({service, path.path()});
    }
    argument.endArray();
    return objects;
}

// The single-structure counterpart of objectList(), for answers that carry one reference, such as
// GetChildAtIndex and GetAccessibleAt.
AtspiClient::Object objectReference(const QVariant& value)
{
    QString service;
    QDBusObjectPath path;
    const auto argument = value.value<QDBusArgument>();
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    return {service, path.path()};
}

} // namespace

// Lives on the worker thread with its event loop: the program's focus signals come to it there, and it asks the
// program for the focused object's name and role at once, while the object still stands.
class AtspiListener : public QObject {
    Q_OBJECT
public:
    // The callback runs on whichever thread the listener lives on, so it may make blocking bus
    // calls without holding up the test's event loop.
    explicit AtspiListener(std::function<void(const QString&, const QString&)> heard) : m_heard(std::move(heard)) {}

public Q_SLOTS:
    // The first argument names the state and the second tells whether it was gained or lost:
    // ("focused", 1) is passed on, ("focused", 0) is dropped. The sender's service and path
    // together address the focused object.
    void stateChanged(const QDBusMessage& message)
    {
        const QVariantList args = message.arguments();
        if (args.size() >= 2 && args.at(0).toString() == QLatin1String("focused") && args.at(1).toInt() == 1)
            m_heard(message.service(), message.path());
    }

private:
    std::function<void(const QString&, const QString&)> m_heard;
};

// The order matters: connectToBus() posts its work to m_listener, so the thread must be running
// and the listener moved there first. The listener has no parent because Qt refuses to move an
// object that has one.
AtspiClient::AtspiClient()
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("screen reader"));
    m_thread->start();
    m_listener = new AtspiListener([this](const QString& service, const QString& path) { heard(service, path); });
    m_listener->moveToThread(m_thread);
    connectToBus();
}

AtspiClient::~AtspiClient()
{
    // m_bus is still null when the bus address could not be had.
    if (m_bus)
        QDBusConnection::disconnectFromBus(m_bus->name());
    QMetaObject::invokeMethod(m_listener, &QObject::deleteLater);
    m_thread->quit();
    // A QThread must not be destroyed while it runs, so the delete waits for the event loop to
    // end.
    m_thread->wait();
    delete m_thread;
}

// Runs the work on the worker thread and returns once it has finished. Work that is already there
// runs directly, so queries can call one another inside one piece of work; posting it and waiting
// would have the worker wait for itself.
void AtspiClient::onWorker(const std::function<void()>& work) const
{
    if (QThread::currentThread() == m_thread) {
        work();
        return;
    }
    // Shared between the caller and the posted lambda, so the flag outlives whichever of them ends
    // first.
    auto done = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(m_listener, [work, done] {
        work();
        *done = true;
    });
    // Far beyond one answer: a walk of a long list is many answers.
    processEventsUntil([&] { return done->load(); }, kWaitCeilingMs * 2);
    // The work usually writes to the caller's local variables by reference, so returning before it
    // is done would leave it writing to a dead stack frame. This holds even when the wait above
    // has run out.
    while (!done->load())
        QThread::msleep(5);
}

QString AtspiClient::lastError() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

// On failure the reason is left in m_error and m_connected is not set. The whole sequence runs as
// one piece of work, so the children() and name() calls within it run directly on the worker.
void AtspiClient::connectToBus()
{
    onWorker([this] {
        const auto fail = [this](const QString& why) {
            std::lock_guard lock(m_mutex);
            m_error = why;
        };
        const QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
            QStringLiteral("GetAddress"));
        // The accessibility bus is separate from the session bus, which is asked only for its
        // address.
        const QDBusReply<QString> address = QDBusConnection::sessionBus().call(ask, QDBus::Block, kCallMs);
        if (!address.isValid())
            return fail(QStringLiteral("no accessibility bus: ") + address.error().message());
        // Qt hands back the existing connection when a name is already in use, so the destructor's
        // disconnect is what frees this name for the next client.
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address.value(), QStringLiteral("ovira-test-reader")));
        if (!m_bus->isConnected())
            return fail(QStringLiteral("cannot connect to the accessibility bus: ") + m_bus->lastError().message());

        // Asks the toolkit for focus events as a reader does, then listens for them.
        for (const char* event : {"object:state-changed:focused", "Object:StateChanged:Focused", "focus:"}) {
            QDBusMessage subscribe = QDBusMessage::createMethodCall(
                QLatin1String(kRegistry), QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
            subscribe << QString::fromLatin1(event);
            // The reply is ignored: a spelling of the event that is refused does not stop the
            // others from being registered.
            m_bus->call(subscribe, QDBus::Block, kCallMs);
        }
        // Empty service and path match signals from any sender and object. The slot runs on the
        // worker thread, where m_listener lives.
        m_bus->connect({}, {}, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"),
                       m_listener, SLOT(stateChanged(QDBusMessage)));

        // The program among the registry's applications.
        const QString program = QGuiApplication::applicationDisplayName();
        // The program may take a moment to appear in the registry, so the list is read again every
        // 20 ms until the deadline. It is recognised by its display name, which must therefore be
        // set before the client is made.
        QDeadlineTimer deadline(kCallMs);
        while (!deadline.hasExpired()) {
            const std::vector<Object> apps = children({QLatin1String(kRegistry),
                                                       QStringLiteral("/org/a11y/atspi/accessible/root")});
            for (const Object& app : apps)
                if (name(app) == program) {
                    m_application = app;
                    m_connected = true;
                    return;
                }
            QThread::msleep(20);
        }
        fail(QStringLiteral("the registry lists no application named ") + program);
    });
}

namespace {

// Blocks the calling thread without turning its event loop, so it belongs inside onWorker(). A
// failure or timeout comes back as an error message, not as a reply.
QDBusMessage call(const QDBusConnection& bus, const AtspiClient::Object& object, const QString& interface,
                  const QString& method, const QVariantList& args = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    message.setArguments(args);
    return bus.call(message, QDBus::Block, kCallMs);
}

// Get wraps the value in a D-Bus variant, which is unwrapped here. On failure the result is an
// invalid QVariant, which callers turn into an empty string or 0.
QVariant property(const QDBusConnection& bus, const AtspiClient::Object& object, const QString& interface,
                  const QString& name)
{
    const QDBusMessage reply = call(bus, object, QLatin1String(kProperties), QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// An error or an empty reply gives an invalid QVariant, so toBool() on it reads false and
// canConvert() fails.
QVariant firstAnswer(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().first()
                                                                                       : QVariant();
}

} // namespace

QString AtspiClient::name(const Object& object) const
{
    QString result;
    onWorker([&] { result = property(*m_bus, object, QLatin1String(kAccessible), QStringLiteral("Name")).toString(); });
    return result;
}

QString AtspiClient::roleName(const Object& object) const
{
    QString result;
    onWorker([&] { result = firstAnswer(call(*m_bus, object, QLatin1String(kAccessible), QStringLiteral("GetRoleName"))).toString(); });
    return result;
}

// For a parent of 6000 children the result holds at most the first 400. A child whose call fails
// is left out, so positions in the result need not equal child indexes there. A failed ChildCount
// reads as 0 and still leads to GetChildren.
std::vector<AtspiClient::Object> AtspiClient::children(const Object& object) const
{
    std::vector<Object> result;
    onWorker([&] {
        const int count = property(*m_bus, object, QLatin1String(kAccessible), QStringLiteral("ChildCount")).toInt();
        if (count <= kChildrenInOneCall) {
            const QVariant all = firstAnswer(call(*m_bus, object, QLatin1String(kAccessible), QStringLiteral("GetChildren")));
            if (all.canConvert<QDBusArgument>())
                result = objectList(all.value<QDBusArgument>());
            return;
        }
        for (int i = 0; i < kChildrenLooked; ++i) {
            const QVariant child = firstAnswer(
                call(*m_bus, object, QLatin1String(kAccessible), QStringLiteral("GetChildAtIndex"), {i}));
            if (child.canConvert<QDBusArgument>())
                result.push_back(objectReference(child));
        }
    });
    return result;
}

bool AtspiClient::hasState(const Object& object, State state) const
{
    bool result = false;
    onWorker([&] {
        const QVariant states = firstAnswer(call(*m_bus, object, QLatin1String(kAccessible), QStringLiteral("GetState")));
        if (!states.canConvert<QDBusArgument>())
            return;
        QList<uint> words;
        states.value<QDBusArgument>() >> words;
        // The states come as a bit set in 32-bit words: state 37 is bit 5 of word 1. A word the
        // answer lacks counts as the state being off.
        const int word = int(state) / 32;
        result = word < words.size() && (words.at(word) >> (int(state) % 32) & 1u);
    });
    return result;
}

// Searches breadth first, so the match nearest the root wins. An empty name or role fits anything;
// `contains` also makes the name test ignore case. A given root is never returned itself, but
// without one the application can be.
std::optional<AtspiClient::Object> AtspiClient::find(const QString& name, const QString& role, const Object& root,
                                                     bool contains) const
{
    std::optional<Object> found;
    onWorker([&] {
        std::deque<Object> queue{root.valid() ? root : m_application};
        int looked = 0;
        // Bounds the walk in case the tree is huge or changes as it is read.
        while (!queue.empty() && looked < 20000) {
            const Object object = queue.front();
            queue.pop_front();
            ++looked;
            // Skipping here, before the children are queued, leaves out everything beneath an
            // object that is not showing. The starting point is exempt.
            if (object != m_application && object != root && !hasState(object, Showing))
                continue;
            const QString itsName = this->name(object);
            const bool nameFits = name.isEmpty() || (contains ? itsName.contains(name, Qt::CaseInsensitive)
                                                              : itsName == name);
            // The role is asked for only once the name fits, which saves a bus call for most
            // objects when a name is given.
            if (nameFits && (role.isEmpty() || roleName(object) == role) && object != root) {
                found = object;
                return;
            }
            for (const Object& child : children(object))
                queue.push_back(child);
        }
    });
    return found;
}

// Looks at least once, even with a timeout of 0. The deadline is checked between searches, so a
// long walk can run past it.
std::optional<AtspiClient::Object> AtspiClient::waitFor(const QString& name, const QString& role, const Object& root,
                                                        bool contains, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (auto found = find(name, role, root, contains))
            return found;
        if (deadline.hasExpired())
            return std::nullopt;
        // The condition never holds, so this simply turns the event loop for 100 ms, letting the
        // program change before the next search.
        processEventsUntil([] { return false; }, 100);
    }
}

// Matches are searched too, so an object of the role nested in another is also listed. The walk
// ends at 2000 matches.
std::vector<AtspiClient::Object> AtspiClient::findAll(const QString& role, const Object& root) const
{
    std::vector<Object> found;
    onWorker([&] {
        std::deque<Object> queue{root.valid() ? root : m_application};
        while (!queue.empty() && found.size() < 2000) {
            const Object object = queue.front();
            queue.pop_front();
            if (object != m_application && object != root && !hasState(object, Showing))
                continue;
            if (object != root && roleName(object) == role)
                found.push_back(object);
            for (const Object& child : children(object))
                queue.push_back(child);
        }
    });
    return found;
}

// Writes one line per object, indented two spaces per level. The root is written even when not
// showing; other objects not showing are left out with all beneath them. A maxDepth of 0 gives the
// root alone.
QString AtspiClient::describe(const Object& root, int maxDepth) const
{
    QString text;
    onWorker([&] {
        std::function<void(const Object&, int)> walk = [&](const Object& object, int depth) {
            if (depth > 0 && !hasState(object, Showing))
                return;
            text += QString(depth * 2, u' ') + name(object) + QStringLiteral(" [") + roleName(object) +
                    (hasState(object, Focused) ? QStringLiteral("] *focused*\n") : QStringLiteral("]\n"));
            if (depth < maxDepth)
                for (const Object& child : children(object))
                    walk(child, depth + 1);
        };
        walk(root.valid() ? root : m_application, 0);
    });
    return text;
}

// Unlike the searches, an invalid table does not fall back to the application. A reference whose
// path ends in "/null" is how the bus says there is no such cell.
std::optional<AtspiClient::Object> AtspiClient::cellAt(const Object& table, int row, int column) const
{
    std::optional<Object> cell;
    if (!table.valid())
        return cell;
    onWorker([&] {
        const QVariant found = firstAnswer(call(*m_bus, table, QStringLiteral("org.a11y.atspi.Table"),
                                                QStringLiteral("GetAccessibleAt"), {row, column}));
        if (found.canConvert<QDBusArgument>())
            if (const Object object = objectReference(found); object.valid() && !object.path.endsWith(u"/null"))
                cell = object;
    });
    return cell;
}

// Keeps the order of the answer, because doAction() uses a name's position as the action's index.
// An object without actions gives an empty list.
QStringList AtspiClient::actions(const Object& object) const
{
    QStringList names;
    onWorker([&] {
        const QVariant all = firstAnswer(call(*m_bus, object, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions")));
        if (!all.canConvert<QDBusArgument>())
            return;
        const auto argument = all.value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString name, description, keys;
            argument.beginStructure();
            // All three strings must be read to get past the structure, though only the name is
            // kept.
            argument >> name >> description >> keys;
            argument.endStructure();
            names << name;
        }
        argument.endArray();
    });
    return names;
}

// The bus takes an index, not a name: with actions "Press" and "SetFocus", asking for "SetFocus"
// sends 1. An unknown name returns false and sends nothing.
bool AtspiClient::doAction(const Object& object, const QString& action) const
{
    const int index = int(actions(object).indexOf(action));
    if (index < 0)
        return false;
    bool done = false;
    onWorker([&] {
        done = firstAnswer(call(*m_bus, object, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index})).toBool();
    });
    return done;
}

// The result is the object's own answer; a failed call counts as false.
bool AtspiClient::setText(const Object& object, const QString& text) const
{
    bool done = false;
    onWorker([&] {
        done = firstAnswer(call(*m_bus, object, QStringLiteral("org.a11y.atspi.EditableText"),
                                QStringLiteral("SetTextContents"), {text})).toBool();
    });
    return done;
}

// Setting a property returns no value, so true means only that the call was not refused. Read the
// value back to know what the object made of it.
bool AtspiClient::setValue(const Object& object, double value) const
{
    bool done = false;
    onWorker([&] {
        const QDBusMessage reply = call(*m_bus, object, QLatin1String(kProperties), QStringLiteral("Set"),
                                        {QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue"),
                                         QVariant::fromValue(QDBusVariant(value))});
        done = reply.type() == QDBusMessage::ReplyMessage;
    });
    return done;
}

// True is the object's answer to the request. The focus change itself arrives separately as a
// signal, which waitForFocus() can wait for.
bool AtspiClient::grabFocus(const Object& object) const
{
    bool done = false;
    onWorker([&] {
        done = firstAnswer(call(*m_bus, object, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GrabFocus"))).toBool();
    });
    return done;
}

void AtspiClient::heard(const QString& service, const QString& path)
{
    // On the worker thread, from the listener.
    const Object object{service, path};
    // Asked before the lock is taken: the test thread also locks m_mutex while waiting for focus,
    // and if it blocked there it could not turn the event loop that these two calls need for their
    // answers.
    const Spoken said{name(object), roleName(object)};
    std::lock_guard lock(m_mutex);
    m_spoken.push_back(said);
    m_focused = object;
}

std::vector<AtspiClient::Spoken> AtspiClient::spoken() const
{
    std::lock_guard lock(m_mutex);
    return m_spoken;
}

// The last object heard to gain focus, or empty if none was. clearSpoken() leaves it as it is.
std::optional<AtspiClient::Object> AtspiClient::focused() const
{
    std::lock_guard lock(m_mutex);
    return m_focused;
}

void AtspiClient::clearSpoken()
{
    // Focus signals already sent are heard first.
    onWorker([] { QCoreApplication::processEvents(); });
    // Locked only after onWorker() has returned, since heard() takes the same mutex on the worker
    // and would otherwise block it.
    std::lock_guard lock(m_mutex);
    m_spoken.clear();
}

// Looks at the latest focus heard, not at earlier ones, and one heard before the call counts; call
// clearSpoken() first to wait for a new one. Unlike in find(), an empty name without `contains`
// fits only an object with no name.
bool AtspiClient::waitForFocus(const QString& name, const QString& role, bool contains, int timeoutMs) const
{
    const auto fits = [&](const Spoken& said) {
        return (contains ? said.name.contains(name, Qt::CaseInsensitive) : said.name == name) &&
               (role.isEmpty() || said.role == role);
    };
    return processEventsUntil(
        [&] {
            std::lock_guard lock(m_mutex);
            return !m_spoken.empty() && fits(m_spoken.back());
        },
        timeoutMs);
}

// Gives the focus history oldest first, in a form such as "Save [button], Name [text]", which
// suits a failure message.
QString AtspiClient::spokenText() const
{
    QStringList lines;
    for (const Spoken& said : spoken())
        lines << said.name + QStringLiteral(" [") + said.role + u']';
    return lines.join(QStringLiteral(", "));
}

} // namespace ovira::test

#include "atspi_client.moc"
