#include "signin/client_pages.h"

namespace ovira {

using namespace Qt::StringLiterals;

CreateArchivePage::CreateArchivePage(QWidget* parent) : TabPage(u"Create Archive"_s, parent) {}

CreateFieldPage::CreateFieldPage(QWidget* parent) : TabPage(u"Create Field"_s, parent) {}

NewClientPage::NewClientPage(QWidget* parent) : TabPage(u"New Client"_s, parent) {}

} // namespace ovira
