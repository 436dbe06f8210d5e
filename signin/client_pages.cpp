#include "signin/client_pages.h"

namespace ovira {

using namespace Qt::StringLiterals;

CreateFieldPage::CreateFieldPage(QWidget* parent) : TabPage(u"Create Field"_s, parent) {}

NewClientPage::NewClientPage(QWidget* parent) : TabPage(u"New Client"_s, parent) {}

} // namespace ovira
