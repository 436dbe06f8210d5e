#pragma once

#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace ovira::test {

// A screen reader that follows the focus: at each focus notice it reads the item it was told of, by name, as a
// reader speaks it, and keeps the accessibility warnings Qt prints meanwhile (an item asked for that is not there).
// Qt's own bridge still hears every event. Told only while a screen reader is on (QAccessible::isActive()).
class ToldFocus {
public:
    ToldFocus()
    {
        s_self = this;
        QAccessible::installUpdateHandler(&ToldFocus::told);
        s_before = qInstallMessageHandler(&ToldFocus::message);
    }
    ~ToldFocus()
    {
        qInstallMessageHandler(s_before);
        QAccessible::installUpdateHandler(nullptr);
        s_self = nullptr;
    }
    ToldFocus(const ToldFocus&) = delete;
    ToldFocus& operator=(const ToldFocus&) = delete;

    // The names told at each focus notice, oldest first.
    const QStringList& names() const { return m_names; }
    QString last() const { return m_names.isEmpty() ? QString() : m_names.constLast(); }
    void clear() { m_names.clear(); }
    const QStringList& warnings() const { return m_warnings; }

    // What a reader that asks (rather than listens) finds focused: the window's focused child, and its focused child
    // in turn, as far as it goes.
    static QAccessibleInterface* askedFocus()
    {
        QWidget* window = QApplication::activeWindow();
        QAccessibleInterface* at = window ? QAccessible::queryAccessibleInterface(window) : nullptr;
        for (int depth = 0; at && depth < 30; ++depth) {
            QAccessibleInterface* next = at->focusChild();
            if (!next || next == at)
                return at;
            at = next;
        }
        return at;
    }

private:
    static void told(QAccessibleEvent* event)
    {
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(&ToldFocus::told);
        if (!s_self || event->type() != QAccessible::Focus)
            return;
        QAccessibleInterface* item = event->accessibleInterface();
        s_self->m_names << (item ? item->text(QAccessible::Name) : QStringLiteral("<nothing>"));
    }
    static void message(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_self && (text.contains(u"accessible") || text.contains(u"QAccessible")))
            s_self->m_warnings << text;
        if (s_before)
            s_before(type, context, text);
    }

    static inline ToldFocus* s_self = nullptr;
    static inline QtMessageHandler s_before = nullptr;
    QStringList m_names;
    QStringList m_warnings;
};

} // namespace ovira::test
