/*
 * Builds three context menus from static tables and keeps one record per entry, which ties the
 * action to its table row. Preparing a menu walks those records to decide what is visible and
 * ticked, from rights read at that moment. A click goes back through the same record to a period
 * callback, a view callback or a named action. The lower charts' menu must be prepared with its
 * chart before it opens, because that call sets where most views draw.
 */
#include "graphs/chart_menus.h"

#include "graphs/moisture_charts.h"
#include "ui/list_pictures.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// A menu's look with a small "new" badge at the right end of one entry, in the room the style keeps for a
// sub-menu's arrow; the entry's text, its keys and its name to a screen reader stay as they are.
class BadgedEntryStyle : public QProxyStyle {
public:
    explicit BadgedEntryStyle(QAction* entry) : m_entry(entry) {}

    // The base style paints first, so the badge lies on top of the finished entry.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_MenuItem || !isBadged(option))
            return;
        drawListPicture(*painter, u"newicon"_s, badgeRect(option->rect));
    }

    // Widens the badged entry by the badge and a gap on both sides, so the text is not covered. At
    // a height of 22 the badge is 18 and the entry grows by 18 + 8 = 26 pixels.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem && isBadged(option))
            s.rwidth() += badgeSide(s.height()) + 2 * kBadgeGap;
        return s;
    }

    // QRect::right() is the last pixel inside, hence the + 1. For an entry at 0,0 of 100 by 22,
    // the side is 18 and x is 99 - 4 - 18 + 1 = 78, so the badge covers 78 to 95 and leaves 4
    // pixels free.
    static QRect badgeRect(const QRect& item)
    {
        const int side = badgeSide(item.height());
        return QRect(item.right() - kBadgeGap - side + 1, item.center().y() - side / 2, side, side);
    }

private:
    static constexpr int kBadgeGap = 4;
    // Two pixels stay free above and below, but the badge never gets smaller than 12.
    static int badgeSide(int itemHeight) { return std::max(12, itemHeight - 4); }

    // A style option carries no action, so the entry is recognised by its text, read from the
    // action each time. Separators and entries that open a sub-menu are ruled out by their type.
    bool isBadged(const QStyleOption* option) const
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        return item && m_entry && item->menuItemType == QStyleOptionMenuItem::Normal &&
               item->text == m_entry->text();
    }

    // Goes null if the action is deleted before the style; no entry is badged then.
    QPointer<QAction> m_entry;
};

} // namespace

QRect ChartMenus::badgeRect(const QRect& entry)
{
    return BadgedEntryStyle::badgeRect(entry);
}

// The target starts on the first lower chart, so a view has somewhere to draw before the menu has
// ever been prepared. All menus must be built before entry() is called, since it searches the
// records build() leaves.
ChartMenus::ChartMenus(MoistureCharts& charts, QWidget* owner) : QObject(owner), m_charts(charts)
{
    m_target = charts.chartRegs3;
    popChartLinks = build(u"popChartLinks"_s, popChartLinksEntries(), owner);
    popChartRegs = build(u"popChartRegs"_s, popChartRegsEntries(), owner);
    popChartRegs3 = build(u"popChartRegs3"_s, popChartRegs3Entries(), owner);
    mnuAutoSimulate = entry(u"mnuAutoSimulate"_s);
    mnuAutoSimulate->setChecked(true);
    // The draw-factor entry is marked as new with a badge on its right.
    auto* badged = new BadgedEntryStyle(entry(u"mnuShowDrawFromBottom"_s));
    // setStyle() does not take ownership, so the menu is made the parent and deletes the style
    // with itself.
    badged->setParent(popChartRegs3);
    popChartRegs3->setStyle(badged);
}

// Turns one table into a menu in a single pass. Depths 0, 1, 1, 0 give an entry with a sub-menu,
// two entries inside it, and one back in the main menu. Only depth 0 leads back out, so the tables
// can nest a single level. The records point into the table, which must therefore outlive this
// object.
QMenu* ChartMenus::build(const QString& name, std::span<const ChartMenuEntry> entries, QWidget* owner)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(name);
    const bool lowerCharts = name == u"popChartRegs3"_s;
    QMenu* into = menu;
    QAction* parent = nullptr;
    for (const ChartMenuEntry& e : entries) {
        if (e.depth == 0) {
            into = menu;
            parent = nullptr;
        }
        const QString caption = QString::fromUtf8(e.caption);
        QAction* action = nullptr;
        if (caption == u"-"_s) {
            action = into->addSeparator();
        } else {
            action = into->addAction(translated(caption));
            action->setObjectName(QString::fromLatin1(e.name));
            action->setEnabled(!e.disabled);
            // The lower charts' view entries show which view was chosen last.
            action->setCheckable(e.checkable || (lowerCharts && e.depth == 0 && e.view != ChartView::None));
        }
        Built built{action, &e, nullptr, parent};
        // An entry followed by deeper ones opens them as its sub-menu.
        const bool hasChildren = &e + 1 < entries.data() + entries.size() && (&e + 1)->depth > e.depth;
        if (hasChildren) {
            auto* sub = new QMenu(menu);
            sub->setObjectName(QString::fromLatin1(e.name) + u"Menu"_s);
            action->setMenu(sub);
            built.submenu = sub;
            into = sub;
            parent = action;
        }
        m_built.push_back(built);
        if (!e.disabled && !hasChildren && caption != u"-"_s) {
            // The lambda keeps an index, not a reference: later push_back calls can move the
            // records in memory.
            const size_t index = m_built.size() - 1;
            connect(action, &QAction::triggered, this, [this, index] { chosen(m_built[index]); });
        }
    }
    return menu;
}

// Returns null when no entry has that name.
QAction* ChartMenus::entry(const QString& name) const
{
    for (const Built& b : m_built)
        if (b.action && b.action->objectName() == name)
            return b.action;
    return nullptr;
}

// Setting a name again replaces its action. An entry that was hidden for want of one appears when
// its menu is next prepared.
void ChartMenus::setAction(const QString& name, std::function<void()> action)
{
    m_actions.insert(name, std::move(action));
}

// Without a rights callback the default-constructed rights apply. Records of the other menus are
// left untouched.
void ChartMenus::applyVisibility(QMenu* menu)
{
    const ChartMenuRights now = rights ? rights() : ChartMenuRights{};
    // A separator, enabled or not, only divides: its rule alone shows it.
    auto divides = [](const ChartMenuEntry& e) { return qstrcmp(e.caption, "-") == 0; };
    // An entry shows only if something would respond to it: a period, a view or a registered
    // action. Disabled entries and separators need no response.
    auto answered = [this, divides](const Built& b) {
        const ChartMenuEntry& e = *b.entry;
        return e.disabled || e.period || divides(e) || e.view != ChartView::None ||
               m_actions.contains(QString::fromLatin1(e.name));
    };
    // What acts on the field needs its graphs drawn; the period entries and the tick only change the view.
    auto offered = [&now, answered, divides](const Built& b) {
        const ChartMenuEntry& e = *b.entry;
        const bool acts = !e.disabled && !e.period && !e.checkable && !divides(e);
        return isShown(e.rule, now) && answered(b) && (now.fieldShown || !acts);
    };
    // Climbs the parents because an entry of a sub-menu belongs to that sub-menu, which in turn
    // belongs to the main menu.
    auto inMenu = [menu](const Built& b) {
        for (QObject* o = b.action ? b.action->parent() : nullptr; o; o = o->parent())
            if (o == menu)
                return true;
        return false;
    };
    // Sub-menu entries first, so a sub-menu with nothing to offer hides its parent entry.
    for (const Built& b : m_built)
        if (b.parent && inMenu(b))
            b.action->setVisible(offered(b));
    for (const Built& b : m_built) {
        if (b.parent || !inMenu(b))
            continue;
        bool shown = isShown(b.entry->rule, now);
        // A parent entry needs its own rule and at least one visible child. Separators do not
        // count, so a sub-menu left with nothing but dividing lines is hidden as well.
        if (b.submenu) {
            bool any = false;
            for (QAction* child : b.submenu->actions())
                any = any || (child->isVisible() && !child->isSeparator());
            shown = shown && any;
        } else {
            shown = offered(b);
        }
        b.action->setVisible(shown);
    }
}

// A chart other than the two lower ones leaves the previous target in place.
void ChartMenus::popChartRegs3Popup(TimeChart* chart)
{
    if (chart == m_charts.chartRegs3 || chart == m_charts.chartregs4)
        m_target = chart;
    // A click toggles a checkable action by itself, so the ticks are set anew at every opening.
    // setChecked() does not emit triggered, so no view is chosen by this.
    for (const Built& b : m_built) {
        if (!b.action || !b.action->isCheckable() || b.parent || b.entry->view == ChartView::None)
            continue;
        if (b.action->parent() != popChartRegs3)
            continue;
        // With nothing remembered "Deficit / ETo" carries the tick. A remembered entry of the sub-menu ticks none.
        b.action->setChecked(b.action == m_remembered ||
                             (b.entry->view == ChartView::DeficitEto && m_remembered.isNull()));
    }
    applyVisibility(popChartRegs3);
}

void ChartMenus::popChartRegsPopup()
{
    applyVisibility(popChartRegs);
}

void ChartMenus::popChartLinksPopup()
{
    applyVisibility(popChartLinks);
}

// Sends a click to exactly one receiver, tried in the order period, view, named action. A period
// or view entry never reaches the named actions, even when its callback is not set.
void ChartMenus::chosen(const Built& built)
{
    const ChartMenuEntry& e = *built.entry;
    if (e.period) {
        // The caption passed on is the table's own text, not the translation shown in the menu.
        if (periodChosen)
            periodChosen(QString::fromUtf8(e.caption));
        return;
    }
    if (e.view != ChartView::None) {
        // Remembered before the callback runs, so rememberedEntry() already gives the new entry
        // inside it.
        if (e.remembers)
            m_remembered = built.action;
        // Some views are tied to the first lower chart wherever the menu was opened; the rest use
        // the target. The target is null once its chart is destroyed, and then nothing is drawn.
        TimeChart* chart = chartViewSpec(e.view).target == ViewTarget::FirstLower ? m_charts.chartRegs3 : m_target.data();
        if (viewChosen && chart)
            viewChosen(e.view, chart);
        return;
    }
    // Calling an empty std::function throws, so a name registered with one is skipped here.
    if (const auto it = m_actions.constFind(QString::fromLatin1(e.name)); it != m_actions.constEnd() && *it)
        (*it)();
}

} // namespace ovira

#include "moc_chart_menus.cpp"
