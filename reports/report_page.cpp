#include "reports/report_page.h"

#include "ui/translation.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

ReportPage::ReportPage(QWidget* parent) : TabPage(u"Reports"_s, parent)
{
    auto* column = new QVBoxLayout(this);
    btnStartReporting = new QPushButton(this);
    btnStartReporting->setObjectName(u"btnStartReporting"_s);
    setTranslatableText(btnStartReporting, u"Reports"_s);
    column->addWidget(btnStartReporting, 0, Qt::AlignLeft);
    column->addStretch(1);
}

} // namespace ovira
