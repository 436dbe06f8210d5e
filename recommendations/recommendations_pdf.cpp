/*
 * Gets the current farm's recommendations as a PDF, or has the service mail them, with a single
 * background post. start() copies the credentials, the farm and the options into a request object;
 * its Execute() builds the form and then lets the base class post it; the done callback leads to
 * LoadPDFDone, which reports on the mail or saves and opens the file. An empty address is what
 * selects the PDF path, in the form as well as in the handling of the reply.
 */
#include "recommendations/recommendations_pdf.h"

#include "core/net/requests.h"
#include "core/recommendations/recommendation_tools.h"
#include "recommendations/recommendations_loader.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QInputDialog>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRecommendationsPdf, "ovira.recommendations.pdf")

namespace ovira {

using namespace Qt::StringLiterals;

void TMyThreadLoadPDF::Execute()
{
    if (sAction != u"dl"_s)
        return;
    fields = recommendationsPdfForm({sUser, sPW, sGroep, sPlaas}, sEmail, sOnePage, randomId());
    PostOnce::Execute();
}

RecommendationsPdf::RecommendationsPdf(ProgramServices& services, QWidget* window)
    : QObject(window), m_services(services), m_window(window)
{}

void RecommendationsPdf::start(const QString& email, const QString& onePage)
{
    SignInState& state = m_services.signIn();
    auto thread = std::make_shared<TMyThreadLoadPDF>();
    std::tie(thread->sUser, thread->sPW) = storedCredentials(m_services);
    state.sCurrentUser = thread->sUser;
    state.sCurrentPassword = thread->sPW;
    thread->sGroep = state.sCurrentGroep;
    thread->sPlaas = state.sCurrentPlaas;
    thread->sEmail = email;
    thread->sOnePage = onePage;
    thread->client = &m_services.NetHTTPClient1();
    thread->url = WhichURL(thread->client->url(QString::fromLatin1(kRecommendationsPdfScript)));
    const SessionStamp stamp = state.stamp();
    thread->stillWanted = [this, stamp] { return m_services.signIn().isCurrent(stamp, StampScope::SignIn); };
    // The farm's name is copied when the request starts, so the file is named after the farm asked
    // for even if the user has moved to another one since. Capturing the shared pointer itself
    // would make the request own itself through its own callback.
    thread->done = [this, email, plaas = thread->sPlaas](const HttpResult& result) {
        LoadPDFDone(result, email, plaas);
    };
    thread->Start(this, m_services.pool());
}

void RecommendationsPdf::LoadPDFDone(const HttpResult& result, const QString& email, const QString& plaas)
{
    if (!email.isEmpty()) {
        // "Done" only for a mail the service took on; a lost post or another answer says so instead.
        if (!result.isHttpOk())
            ShowMessageTranslated(u"Problem with connection"_s, {}, m_window);
        else if (isSukses(result))
            ShowMessageTranslated(u"Done"_s, {}, m_window);
        else
            ShowMessageTranslated(u"Problem with data received, please try again."_s, {}, m_window);
        return;
    }
    // Only a PDF is saved: an error page or an empty reply would make a file no reader opens.
    if (!result.isHttpOk() || !isPdfReply(result.body)) {
        qCInfo(lcRecommendationsPdf) << "no PDF in the reply, status" << result.status << "bytes" << result.body.size();
        ShowMessageTranslated(u"Problem with data received, please try again."_s, {}, m_window);
        return;
    }
    saveandopenpdf(result.body, u"Hydrovale Recommendations "_s + plaas, m_window);
}

void RecommendationsPdf::btnEmailAanbevelingsClick()
{
    // A second click brings the open box forward, keeping what was typed. The box deletes itself
    // on closing, which clears the QPointer, so the next click after that builds a new one.
    if (m_emailBox && m_emailBox->isVisible()) {
        m_emailBox->raise();
        return;
    }
    auto* box = new QInputDialog(m_window);
    box->setObjectName(u"emailAanbevelingsBox"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(translated(u"Email Recommendations"_s));
    box->setLabelText(translated(u"Email addresses (seperate by comma)"_s));
    box->setInputMode(QInputDialog::TextInput);
    box->setTextValue(m_services.ReadSetting(u"emailaanbevelings"_s));
    connect(box, &QInputDialog::textValueSelected, this, [this](const QString& answer) {
        const QString addresses = answer.trimmed();
        if (addresses.isEmpty())
            return;
        // Stored before the post goes out, so the addresses are offered again next time even when
        // the mail fails.
        m_services.WriteSetting(u"emailaanbevelings"_s, addresses);
        start(addresses, {});
    });
    m_emailBox = box;
    box->open();
}

} // namespace ovira

#include "moc_recommendations_pdf.cpp"
