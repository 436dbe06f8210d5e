/*
 * Lays a panel over the right edge of its parent widget and switches it between two record pages.
 * A page asks to be seen through its showRequested signal, which leads to openOn. An event filter
 * on the parent keeps the open panel fitted to it.
 */
#include "records/records_drawer.h"

#include "records/agent_notes_page.h"
#include "records/irrigation_records.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {
constexpr int kDrawerWidth = 320;
}

RecordsDrawer::RecordsDrawer(ProgramServices& services, QWidget* over) : QFrame(over)
{
    setObjectName(u"recordsDrawer"_s);
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(u"#recordsDrawer { background: #f4f6f4; border-left: 1px solid #b0bec5; }"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnClose = new QToolButton(this);
    btnClose->setObjectName(u"btnCloseRecords"_s);
    btnClose->setText(u"\u2715"_s);
    btnClose->setAutoRaise(true);
    bar->addWidget(btnClose);
    column->addLayout(bar);
    tcPhoto = new QStackedWidget(this);
    tabIrrigations = new IrrigationRecordsPage(services, tcPhoto);
    tabAgentNotes = new AgentNotesPage(services, tcPhoto);
    tcPhoto->addWidget(tabIrrigations);
    tcPhoto->addWidget(tabAgentNotes);
    column->addWidget(tcPhoto, 1);
    connect(btnClose, &QToolButton::clicked, this, &QWidget::hide);
    connect(tabIrrigations, &IrrigationRecordsPage::showRequested, this, [this] { openOn(tabIrrigations); });
    connect(tabAgentNotes, &AgentNotesPage::showRequested, this, [this] { openOn(tabAgentNotes); });
    if (over)
        over->installEventFilter(this);
    // Without an explicit hide the drawer would appear together with its parent.
    hide();
}

// The geometry is set before showing, because parent resizes are ignored while the drawer is
// hidden.
void RecordsDrawer::openOn(QWidget* page)
{
    tcPhoto->setCurrentWidget(page);
    place();
    show();
    raise();
}

// On a parent of 1000 by 700 with top() at 40 the drawer takes x 680, y 40, width 320 and height
// 660. A parent narrower than 320 is covered over its whole width.
void RecordsDrawer::place()
{
    if (QWidget* over = parentWidget()) {
        const int width = std::min(kDrawerWidth, over->width());
        const int y = top ? std::clamp(top(), 0, over->height()) : 0;
        setGeometry(over->width() - width, y, width, over->height() - y);
    }
}

bool RecordsDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}

} // namespace ovira

#include "moc_records_drawer.cpp"
