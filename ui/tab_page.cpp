/*
 * Gives a page its caption, which also becomes its object name.
 */
#include "ui/tab_page.h"

namespace ovira {

TabPage::TabPage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption)
{
    setObjectName(caption);
}

} // namespace ovira

#include "moc_tab_page.cpp"
