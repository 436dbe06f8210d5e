#include "fieldsetup/field_setup_page.h"

namespace ovira {

using namespace Qt::StringLiterals;

FieldSetupPage::FieldSetupPage(QWidget* parent) : TabPage(u"Field Setup"_s, parent) {}

} // namespace ovira
