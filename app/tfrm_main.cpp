#include "app/tfrm_main.h"

#include "app/program_services.h"
#include "app/ui/shared_helpers.h"

#include <QLabel>

namespace ovira {

using namespace Qt::StringLiterals;

TfrmMain::TfrmMain(ProgramServices& services, QWidget* parent) : QMainWindow(parent), m_services(services)
{
    setWindowTitle(u"Hydrovale Ovira"_s);
    resize(1180, 732);
    auto* placeholder = new QLabel(translated(u"Loading"_s), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

void TfrmMain::showPlainMessage(const QString& text)
{
    ShowPlainMessage(text, {}, this);
}

} // namespace ovira
