#pragma once

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace ovira::test {

// A screen reader walking a list as it changes: whenever the list's scroll bars or rows signal (a range shrinking
// under its value signals at once, in the middle of a change), and at every accessibility event Qt sends while a
// screen reader is on, it asks what the item it kept is called and walks the list's items by name, as a reader does
// when a list scrolls or reorders under it. Qt's own bridge still hears every event.
class AskingReader {
public:
    AskingReader()
    {
        s_reader = this;
        QAccessible::installUpdateHandler(&AskingReader::told);
    }
    ~AskingReader()
    {
        QAccessible::installUpdateHandler(nullptr);
        s_reader = nullptr;
    }
    AskingReader(const AskingReader&) = delete;
    AskingReader& operator=(const AskingReader&) = delete;

    void follow(QWidget* list, int keptChild)
    {
        m_list = list;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface* kept = iface ? iface->child(keptChild) : nullptr;
        m_keptId = kept ? QAccessible::uniqueId(kept) : 0;
        const auto ask = [this] { this->ask(); };
        if (auto* area = qobject_cast<QAbstractScrollArea*>(list))
            for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
                QObject::connect(bar, &QScrollBar::valueChanged, &m_context, ask);
                QObject::connect(bar, &QScrollBar::rangeChanged, &m_context, ask);
            }
        if (auto* view = qobject_cast<QAbstractItemView*>(list)) {
            QAbstractItemModel* model = view->model();
            QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &m_context, ask);
            QObject::connect(model, &QAbstractItemModel::modelReset, &m_context, ask);
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_context, ask);
            QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context, ask);
            QObject::connect(model, &QAbstractItemModel::dataChanged, &m_context, ask);
        }
    }
    // The kept item as the accessibility cache holds it now (null once it has been let go).
    QAccessibleInterface* kept() const { return m_keptId ? QAccessible::accessibleInterface(m_keptId) : nullptr; }
    int asked() const { return m_asked; }

private:
    static void told(QAccessibleEvent* event)
    {
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(&AskingReader::told);
        if (s_reader)
            s_reader->ask();
    }
    void ask()
    {
        if (!m_list)
            return;
        ++m_asked;
        if (QAccessibleInterface* kept = this->kept())
            (void)kept->text(QAccessible::Name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m_list);
        for (int i = 0; iface && i < iface->childCount(); ++i)
            if (QAccessibleInterface* child = iface->child(i))
                (void)child->text(QAccessible::Name);
    }

    static inline AskingReader* s_reader = nullptr;
    QObject m_context;
    QPointer<QWidget> m_list;
    QAccessible::Id m_keptId = 0;
    int m_asked = 0;
};

} // namespace ovira::test
