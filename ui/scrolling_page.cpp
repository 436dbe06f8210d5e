#include "ui/scrolling_page.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ovira {

namespace {

// Sizes the content to the view, never below its minimum: a page taller than the view scrolls with every part at
// its least height, where the scroll area's own resizing would give a content with wrapped texts its preferred
// height and push the lower parts out of sight.
class ContentFitter : public QObject {
public:
    ContentFitter(QScrollArea* scroll, QWidget* content) : QObject(scroll), m_scroll(scroll), m_content(content)
    {
        scroll->viewport()->installEventFilter(this);
        content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((watched == m_scroll->viewport() && event->type() == QEvent::Resize) ||
            (watched == m_content && event->type() == QEvent::LayoutRequest))
            fit();
        return false;
    }

private:
    void fit()
    {
        const QSize room = m_scroll->viewport()->size();
        const QSize least = m_content->minimumSizeHint().expandedTo(m_content->minimumSize());
        m_content->resize(std::max(room.width(), least.width()), std::max(room.height(), least.height()));
    }

    QScrollArea* m_scroll;
    QWidget* m_content;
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
