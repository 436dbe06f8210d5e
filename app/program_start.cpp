#include "app/program_start.h"

#include "app/program_font.h"
#include "app/tfrm_main.h"
#include "app/update/version_gate.h"
#include "ui/focus_mark.h"
#include "ui/freed_memory_return.h"
#include "ui/modal_on_top.h"
#include "ui/press_sequence.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/table_tab_stop.h"

#include <QApplication>
#include <QLocale>
#include <QLoggingCategory>

namespace ovira {

void prepareProgramProcess()
{
    // Numbers and dates are converted by the program's own rules, never the desktop's locale.
    QLocale::setDefault(QLocale::c());
    // Debug lines (one per request among them) only when asked for: QT_LOGGING_RULES overrides this rule.
    QLoggingCategory::setFilterRules(QStringLiteral("ovira.*.debug=false"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void prepareProgramApplication()
{
    QApplication::setOrganizationName(QStringLiteral("Hydrovale"));
    QApplication::setApplicationName(QStringLiteral("Ovira"));
    QApplication::setApplicationDisplayName(QStringLiteral("Hydrovale Ovira"));
    QApplication::setFont(programFont());
    installKeyStateTracker();
    // A message or dialog that is open stays over whatever of the program shows after it.
    installModalsOnTop();
    // A double-click acts once, on what lay under the pointer at its first press.
    installPressSequence();
    // Every table and list is one Tab stop: the arrows move inside it, Tab leaves it.
    installTableTabStop();
    installFocusMark(); // a control reached by keys shows it has the focus
    // The version gate's first step, started while the window is made.
    startPictureSelfTest();
}

void wireProgramWindow(TfrmMain& window, ProgramServices& services)
{
    // What the loads freed goes back to the system once the program has settled; it lives as long as the window.
    new FreedMemoryReturn(services.pool(), &window);
    window.quitProgram = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    window.versionGate = [&services, &window](const std::function<void(bool)>& done) {
        CheckLatestVersion(services, &window, done, window.quitProgram);
    };
}

} // namespace ovira
