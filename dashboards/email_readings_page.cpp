/*
 * Asks the service for probe readings in two ways, both through TMyThreadEmailReadings. The page
 * sends a probe number and a start date, and the service e-mails the readings; its button stays
 * locked from the click until EmailReadingsDone has the result. The free function at the end names
 * a field instead of a number, sets bDownload and opens the reply as a CSV file. Both take the
 * user and password from the sign-in state when the request is made.
 */
#include "dashboards/email_readings_page.h"

#include "core/net/requests.h"
#include "core/util/csv_writer.h"
#include "dashboards/last_readings_threads.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Takes the English text and leaves its translation to setTranslatableText. The parent owns the
// label.
QLabel* caption(QWidget* parent, const QString& english)
{
    auto* label = new QLabel(parent);
    setTranslatableText(label, english);
    return label;
}

} // namespace

// The services are kept as a reference, so they have to outlive the page.
EmailReadingsPage::EmailReadingsPage(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(u"tabEmailReadingsPage"_s);
    // A narrow window cuts the page rather than the page widening the window.
    setMinimumSize(1, 1);
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(8);
    outer->addLayout(form);
    outer->addStretch(1);

    edtEmailProbeNommer = new QLineEdit(this);
    edtEmailProbeNommer->setObjectName(u"edtEmailProbeNommer"_s);
    edtEmailProbeNommer->setFixedWidth(185);
    setTranslatableText(edtEmailProbeNommer, u"Probe or Solquin number"_s);
    setTranslatableAccessibleName(edtEmailProbeNommer, u"Probe or Solquin number"_s);
    form->addRow(caption(this, u"Probe or Solquin number"_s), edtEmailProbeNommer);

    dteEmailStartDate = new QDateEdit(this);
    dteEmailStartDate->setObjectName(u"dteEmailStartDate"_s);
    dteEmailStartDate->setDisplayFormat(u"yyyy/MM/dd"_s);
    dteEmailStartDate->setCalendarPopup(true);
    dteEmailStartDate->setFixedWidth(185);
    QLabel* startCaption = caption(this, u"Start Date:"_s);
    // QFormLayout makes the buddy link itself only when it is given the caption as a string. With
    // a ready-made label it has to be set here, and it is what ties the caption to the date field
    // for a screen reader.
    startCaption->setBuddy(dteEmailStartDate);
    form->addRow(startCaption, dteEmailStartDate);

    cbEmailRawFiles = new QCheckBox(this);
    cbEmailRawFiles->setObjectName(u"cbEmailRawFiles"_s);
    setTranslatableText(cbEmailRawFiles, u"Include raw data files (please be patient if you select this option)"_s);
    form->addRow(caption(this, u"Solquins:"_s), cbEmailRawFiles);

    auto* sendRow = new QHBoxLayout;
    btnSendEmail = new QPushButton(this);
    btnSendEmail->setObjectName(u"btnSendEmail"_s);
    setTranslatableText(btnSendEmail, u"Send readings"_s);
    btnSendEmail->setFixedSize(185, 33);
    btnSendEmail->setStyleSheet(u"QPushButton { background: #2E9E44; color: white; border: none; border-radius: 3px; }"
                                " QPushButton:disabled { background: #9CCBA6; }"_s);
    AniIndicator3 = new QProgressBar(this);
    AniIndicator3->setObjectName(u"AniIndicator3"_s);
    // An empty range makes the bar show endless movement, as the progress of the request is not
    // known.
    AniIndicator3->setRange(0, 0);
    AniIndicator3->setTextVisible(false);
    AniIndicator3->setFixedWidth(50);
    AniIndicator3->hide();
    sendRow->addWidget(btnSendEmail);
    sendRow->addWidget(AniIndicator3);
    sendRow->addStretch(1);
    form->addRow(QString(), sendRow);

    resetStartDate();
    connect(btnSendEmail, &QPushButton::clicked, this, &EmailReadingsPage::btnSendEmailClick);
}

void EmailReadingsPage::resetStartDate()
{
    // Goes back 1440 hours, which is 60 days, from the present moment and keeps only the date.
    dteEmailStartDate->setDate(QDateTime::currentDateTime().addSecs(-1440LL * 3600).date());
}

// Fills in a number chosen elsewhere and puts the start date back to its default. Nothing is sent
// until the user presses the button.
void EmailReadingsPage::Button7Click(const QString& number)
{
    edtEmailProbeNommer->setText(number);
    resetStartDate();
}

void EmailReadingsPage::btnSendEmailClick()
{
    // A blank number sends nothing and puts the cursor in the field. Trimming serves this check
    // only; the number goes out as typed.
    if (edtEmailProbeNommer->text().trimmed().isEmpty()) {
        edtEmailProbeNommer->setFocus();
        return;
    }
    // The e-mail goes once; a second click while it is on its way would send a second one.
    btnSendEmail->setEnabled(false);
    btnSendEmail->setText(translated(u"busy..."_s));
    AniIndicator3->show();

    const SignInState& state = m_services.signIn();
    auto thread = std::make_shared<TMyThreadEmailReadings>();
    thread->sUser = state.sCurrentUser;
    thread->sPW = state.sCurrentPassword;
    thread->sNommer = edtEmailProbeNommer->text();
    // The format is spelled out for the request and does not depend on the display format of the
    // date field, so the two can be changed separately.
    thread->sdte = dteEmailStartDate->date().toString(u"yyyy/MM/dd"_s);
    // The service takes "files" whatever the box says.
    thread->sT = u"files"_s;
    // Client and status text belong to the services and are only pointed to, so both have to stay
    // alive while the request runs.
    thread->client = &m_services.NetHTTPClient1();
    thread->status = &m_services.sStatusText();
    thread->EmailReadingsThreadDone = [this](const HttpResult& result) { EmailReadingsDone(result); };
    thread->Start(this, m_services.pool());
}

void EmailReadingsPage::EmailReadingsDone(const HttpResult& result)
{
    // The busy state is undone first and whatever the result, so a failed request can be tried
    // again.
    AniIndicator3->hide();
    btnSendEmail->setText(translated(u"Send readings"_s));
    btnSendEmail->setEnabled(true);
    // The service always says something: silence or an error page is a failed request, never a message to show.
    const std::optional<QString> reply = messageReply(result);
    // Three outcomes: no usable reply, the service's word for success, or a text of its own that
    // is shown as it came. Case and outer spaces do not matter, so " FoundReadings " counts as
    // success.
    if (!reply)
        ShowMessageTranslated(u"Problem with connection"_s, {}, this);
    else if (reply->trimmed().compare(u"foundreadings"_s, Qt::CaseInsensitive) == 0)
        ShowMessageTranslated(u"Readings has been emailled to you"_s, {}, this);
    else
        ShowMessageTranslated(*reply, {}, this);
    // Sent after a failure too: it says that the request has ended, not that an e-mail is on its
    // way.
    Q_EMIT emailFinished();
}

// The field comes from the caller's stamp and not from the current selection, so the download
// stays with the field it was asked for.
void mnuDownloadRawReadingsClick(ProgramServices& services, const SessionStamp& field, QWidget* parent)
{
    const SignInState& state = services.signIn();
    auto thread = std::make_shared<TMyThreadEmailReadings>();
    thread->sUser = state.sCurrentUser;
    thread->sPW = state.sCurrentPassword;
    thread->sGroep = field.groep;
    thread->sPlaas = field.plaas;
    thread->sLandnaam = field.land;
    thread->bDownload = true;
    thread->client = &services.NetHTTPClient1();
    thread->status = &services.sStatusText();
    // The sign-in number is copied now and compared with the live one later. Moving to another
    // field does not cancel the download, but a changed sign-in number does.
    thread->stillWanted = [&state, signIn = state.signInNumber()] { return state.signInNumber() == signIn; };
    // The field name is copied, as the caller's stamp may be gone by the time the reply arrives.
    // It is passed on to SaveAndOpenCSV with the readings.
    thread->EmailReadingsThreadDone = [parent, land = field.land](const HttpResult& result) {
        // An error page is no file of readings; an empty reply is the service's way of saying there are none.
        if (!isTextReply(result))
            ShowMessageTranslated(u"Problem with connection"_s, {}, parent);
        else if (result.body.isEmpty())
            ShowMessageTranslated(u"No raw readings were received for this field."_s, {}, parent);
        else // as received, but no cell of it runs as a formula in a spreadsheet
            SaveAndOpenCSV(neutraliseFormulaCells(result.body), land, parent);
    };
    thread->Start(parent, services.pool());
}

} // namespace ovira

#include "moc_email_readings_page.cpp"
