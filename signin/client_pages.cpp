/*
 * Gives the bug report page one text box and the archive page no widgets; their other widget
 * pointers keep the headers' null.
 */
#include "signin/client_pages.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

BugReportPage::BugReportPage(QWidget* parent) : TabPage(u"Bug Report"_s, parent)
{
    auto* layout = new QVBoxLayout(this);
    wwMemoEdit1 = new QPlainTextEdit(this);
    layout->addWidget(wwMemoEdit1);
}

CreateArchivePage::CreateArchivePage(QWidget* parent) : TabPage(u"Create Archive"_s, parent) {}

} // namespace ovira
