#pragma once

#include <QObject>
#include <QTimer>

namespace ovira {

// Waits for the user to be quiet: a wait that starts again at each key press, mouse-button press and wheel turn
// anywhere in the program (and each pointer move, where moves count) while it runs, so that `quiet` comes only once
// the input has stopped for its length. `input` tells of each such event, the wait running or not, while this
// lives. It watches the whole application and judges an event by its type alone.
class UserQuiet : public QObject {
    Q_OBJECT
public:
    enum class Moves { Ignored, Counted };

    UserQuiet(int ms, Moves moves, QObject* parent = nullptr);
    ~UserQuiet() override;

    void setQuietMs(int ms) { m_wait.setInterval(ms); }
    // Starts the wait, or starts it again.
    void start() { m_wait.start(); }
    void stop() { m_wait.stop(); }
    bool waiting() const { return m_wait.isActive(); }

Q_SIGNALS:
    void quiet();
    void input();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer m_wait;
    Moves m_moves;
};

} // namespace ovira
