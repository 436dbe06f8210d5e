#include "ui/scrolling_page.h"

#include <QEvent>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ovira {

namespace {

// Sizes the content to the view, never below its minimum: a page taller than the view scrolls with every part at
// its least height, where the scroll area's own resizing would give a content with wrapped texts its preferred
// height and push the lower parts out of sight.
class ContentFitter : public QObject {
public:
    ContentFitter(QScrollArea* scroll, QWidget* content) : QObject(scroll), m_viewport(scroll->viewport()), m_content(content)
    {
        m_viewport->installEventFilter(this);
        content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event's kind first and the receiver only as a pointer: while the area is torn down its children's
        // events still come here, from an object that is no longer a scroll area.
        const QEvent::Type type = event->type();
        if ((type == QEvent::Resize && watched == m_viewport) || (type == QEvent::LayoutRequest && watched == m_content))
            fit();
        return false;
    }

private:
    void fit()
    {
        if (!m_viewport || !m_content)
            return;
        const QSize room = m_viewport->size();
        const QSize least = m_content->minimumSizeHint().expandedTo(m_content->minimumSize());
        m_content->resize(std::max(room.width(), least.width()), std::max(room.height(), least.height()));
    }

    QPointer<QWidget> m_viewport;
    QPointer<QWidget> m_content;
};

} // namespace

QWidget* scrollingContent(QWidget* page)
{
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page's own background shows through, as if the content lay on it.
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll->viewport());
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    new ContentFitter(scroll, content);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return content;
}

} // namespace ovira
