#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QObject;
class QThread;

namespace ovira::test {

// A screen reader of the tests' own: it reaches the program's window only through AT-SPI, over a connection of its
// own to the accessibility bus, as a separate reader process would. Every call runs on a worker thread while the
// calling (main) thread keeps its event loop turning, since the program's accessibility bridge answers from the main
// thread: a blocking call made there would wait for itself.
class AtspiClient {
public:
    // One accessible object: the bus name of the application it lives in and its object path.
    struct Object {
        QString service;
        QString path;
        bool valid() const { return !service.isEmpty() && !path.isEmpty(); }
        bool operator==(const Object&) const = default;
    };

    // What a reader says at a focus move.
    struct Spoken {
        QString name;
        QString role;
    };

    // AT-SPI state numbers the tests ask about.
    enum State { Checked = 4, Editable = 7, Enabled = 8, Focusable = 11, Focused = 12, Selected = 23, Showing = 25 };

    AtspiClient();
    ~AtspiClient();
    AtspiClient(const AtspiClient&) = delete;
    AtspiClient& operator=(const AtspiClient&) = delete;

    // Connected to the accessibility bus and the program found among the registry's applications.
    bool connected() const { return m_connected; }
    const Object& application() const { return m_application; }
    QString lastError() const;

    // The tree.
    QString name(const Object& object) const;
    QString roleName(const Object& object) const;
    std::vector<Object> children(const Object& object) const;
    bool hasState(const Object& object, State state) const;
    // The first showing object under `root` (the application when not given) whose role is `role` and whose name is
    // `name` (or, with `contains`, holds it), looked for breadth first; an empty role or name matches any.
    std::optional<Object> find(const QString& name, const QString& role, const Object& root = {},
                               bool contains = false) const;
    // As find, until it is there or the time is up.
    std::optional<Object> waitFor(const QString& name, const QString& role, const Object& root = {},
                                  bool contains = false, int timeoutMs = 10000) const;
    // Every showing object under `root` with `role` (names and roles, for messages).
    std::vector<Object> findAll(const QString& role, const Object& root = {}) const;
    // "name [role]" of each object under `root`, indented by depth: what a failed step prints.
    QString describe(const Object& root = {}, int maxDepth = 6) const;

    // The cell of a table at a row and column, as the table hands it out.
    std::optional<Object> cellAt(const Object& table, int row, int column) const;

    // Acting.
    QStringList actions(const Object& object) const;
    bool doAction(const Object& object, const QString& action) const;
    bool setText(const Object& object, const QString& text) const;
    bool setValue(const Object& object, double value) const;
    bool grabFocus(const Object& object) const;

    // Focus as a reader follows it: every "focused" state change the program sends, spoken as name and role.
    std::vector<Spoken> spoken() const;
    std::optional<Object> focused() const;
    void clearSpoken();
    // Until the focus moves to an object with this name (or holding it, with `contains`) and role (any when empty).
    bool waitForFocus(const QString& name, const QString& role = {}, bool contains = false,
                      int timeoutMs = 10000) const;
    // "name [role]" of each focus move so far, for messages.
    QString spokenText() const;

private:
    // Runs `work` on the worker thread; the caller's event loop turns until it has ended.
    void onWorker(const std::function<void()>& work) const;
    void connectToBus();
    void heard(const QString& service, const QString& path);

    QThread* m_thread = nullptr;
    QObject* m_listener = nullptr; // receives the focus signals on the worker thread
    std::unique_ptr<QDBusConnection> m_bus;
    Object m_application;
    bool m_connected = false;

    mutable std::mutex m_mutex;
    std::vector<Spoken> m_spoken;
    std::optional<Object> m_focused;
    mutable QString m_error;
};

} // namespace ovira::test
