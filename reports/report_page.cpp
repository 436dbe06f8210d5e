#include "reports/report_page.h"

namespace ovira {

using namespace Qt::StringLiterals;

ReportPage::ReportPage(QWidget* parent) : TabPage(u"Reports"_s, parent) {}

} // namespace ovira
