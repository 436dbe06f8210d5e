/*
 * Posts the signed-in user, group and farm to a report script and, when the reply is a PDF file,
 * passes its bytes to saveAndOpen together with a folder, a proposed name and a writer. The answer
 * comes after the click has returned, so the reply handler reaches the page and the wait window
 * only through guarded pointers.
 */
#include "reports/accuracy_analysis.h"

#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/util/files.h"
#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QDir>
#include <QPointer>
#include <QWidget>

namespace ovira {

using namespace Qt::StringLiterals;

void imgAccuracyClick(ProgramServices& services, QWidget* page)
{
    const SignInState& state = services.signIn();
    const FormFields fields{{u"username"_s, state.sCurrentUser},   {u"password"_s, state.sCurrentPassword},
                            {u"groepnaam"_s, state.sCurrentGroep}, {u"plaasnaam"_s, state.sCurrentPlaas},
                            {u"action"_s, u"downloadpdf"_s},       {u"id"_s, QString::number(randomId())}};
    QPointer<TfrmWait> wait = LoadWaitForm(u"Downloading report"_s, page->window());
    // A QPointer turns null when its widget is deleted, so an answer that outlives the page ends
    // quietly instead of using a dead parent.
    QPointer<QWidget> owner = page;
    const QString folder = QDir(services.dataFolder()).filePath(u"Reports"_s);
    postOnce(services.NetHTTPClient1(), services.pool(), page, u"/actcode/apps/getbesproeireport.php"_s, fields,
             [wait, owner, folder](const HttpResult& result) {
                 // This comes before every return, so no outcome leaves the wait window open;
                 // deleting a null pointer is harmless if it has already gone.
                 delete wait.data();
                 if (!owner)
                     return;
                 // An error page, an empty answer or a PDF cut short is no report.
                 if (!isPdfFileReply(result)) {
                     ShowMessageTranslated(u"Problem getting report, please try again"_s, {}, owner);
                     return;
                 }
                 if (!QDir().mkpath(folder)) {
                     ShowMessageTranslated(u"Could not write to drive, please check permissions"_s, {}, owner);
                     return;
                 }
                 SaveRequest request;
                 request.folder = folder;
                 request.proposedName = u"Analysis Report"_s;
                 request.title = translated(u"Save Accuracy Analysis"_s);
                 request.filter = u"PDF Files (*.pdf)"_s;
                 // A bare name gets the extension: "Analysis Report" becomes "Analysis
                 // Report.pdf".
                 request.pathFor = [](const QString& chosen) {
                     return chosen.contains(u".pdf"_s) ? chosen : chosen + u".pdf"_s;
                 };
                 // The writer holds its own reference to the bytes, so they last until a path is
                 // chosen, even after the result is gone.
                 const QByteArray pdf = result.body;
                 saveAndOpen(request, owner, [pdf](const QString& path) { return writeFileBytes(path, pdf); });
             });
}

} // namespace ovira
