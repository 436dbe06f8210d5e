/*
 * Shows one photo of a field at a time with its details, and turns the user's edits into posts to
 * the server. Opening by time and stepping both run through showFirst, which reads one row of
 * tblPhotos and hands it to fill; from then on m_shown is the photo that the buttons act on.
 * Comment, delete and coordinate actions work on a copy of that photo, because the user may step
 * on before a question or a post is answered. The tblPhotos row is changed or removed after the
 * server has accepted the change, so a failed post leaves it as it was.
 */
#include "graphs/photo_viewer.h"

#include "core/convert/dates.h"
#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/util/files.h"
#include "ui/ask_yes_no.h"
#include "ui/net/post_once.h"
#include "ui/pictures/overlays.h"
#include "ui/pictures/picture_box.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Plain text is forced because QLabel would otherwise guess the format and could render a value
// from a photo row as rich text. The text can be selected with the mouse so that a user can copy,
// say, the coordinates.
QLabel* detailLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

// The four photo buttons are half see-through until the mouse is over them.
void fadeUntilHovered(QPushButton* button)
{
    // An alpha of 153 out of 255 leaves the white background 60 percent opaque.
    button->setStyleSheet(u"QPushButton { background: rgba(255,255,255,153); border: 1px solid #9aa; padding: 3px 8px; }"
                          u"QPushButton:hover { background: white; }"_s);
    button->setCursor(Qt::PointingHandCursor);
}

// Builds the part shared by the comment, delete and coordinate posts: the signed-in user and the
// three names that identify the photo's field. Each caller adds its own fields after these. The
// names come from the photo passed in, not from m_shown, so a queued post still goes to the field
// it was made for.
FormFields photoForm(const SignInState& state, const PhotoDetails& photo)
{
    FormFields fields;
    fields.add(u"us"_s, state.sCurrentUser)
        .add(u"pw"_s, state.sCurrentPassword)
        .add(u"groepnaam"_s, photo.groep)
        .add(u"plaasnaam"_s, photo.plaas)
        .add(u"land"_s, photo.land);
    return fields;
}

} // namespace

PhotoViewer::PhotoViewer(ProgramServices& services, QWidget* parent) : QFrame(parent), m_services(services)
{
    setObjectName(u"mvPhoto"_s);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The #mvPhoto selector matches the object name set above and keeps the background on the
    // frame itself; a rule without a selector would also reach the child widgets.
    setStyleSheet(u"#mvPhoto { background: #f4f6f4; }"_s);
    auto* column = new QVBoxLayout(this);

    auto* heading = new QHBoxLayout;
    lbShowPhoto = new QLabel(translated(u"Photos taken during season"_s), this);
    lbShowPhoto->setObjectName(u"lbShowPhoto"_s);
    lbShowPhoto->setStyleSheet(u"font-weight: bold; font-size: 11pt;"_s);
    heading->addWidget(lbShowPhoto, 1);
    btnClosePhoto = new QPushButton(u"\u2715"_s, this);
    btnClosePhoto->setFlat(true);
    btnClosePhoto->setToolTip(translated(u"Close"_s));
    heading->addWidget(btnClosePhoto);
    column->addLayout(heading);

    auto* items = new QGridLayout;
    int row = 0;
    // The lambda captures row by reference and moves it on after each pair, and the rows added by
    // hand use the same counter. The grid comes out as 0 date, 1 coordinates, 2 the coordinates
    // button, 3 distance, 4 taken by, 5 comment. A row added without advancing the counter would
    // share cells with the next one.
    auto item = [&](const QString& caption, QLabel* detail) {
        items->addWidget(new QLabel(translated(caption), this), row, 0, Qt::AlignTop);
        items->addWidget(detail, row++, 1);
    };
    item(u"Date Taken:"_s, lbPhotoTS = detailLabel(this, u"lbPhotoTS"_s));
    item(u"Coordinates:"_s, lbPhotoCoordinates = detailLabel(this, u"lbPhotoCoordinates"_s));
    // The button sits in a wrapper widget, and fill shows or hides that wrapper according to the
    // right to edit.
    btnSavecoordinates = new QWidget(this);
    btnSavecoordinates->setObjectName(u"btnSavecoordinates"_s);
    auto* coordinatesRow = new QHBoxLayout(btnSavecoordinates);
    coordinatesRow->setContentsMargins(0, 0, 0, 0);
    CornerButton2 = new QPushButton(translated(u"Save coordinates to field setup"_s), btnSavecoordinates);
    CornerButton2->setObjectName(u"CornerButton2"_s);
    coordinatesRow->addWidget(CornerButton2);
    coordinatesRow->addStretch();
    items->addWidget(btnSavecoordinates, row++, 1);
    item(u"Distance from Probe:"_s, lbPhotoDistanceFromProbe = detailLabel(this, u"lbPhotoDistanceFromProbe"_s));
    item(u"Taken By:"_s, lbPhotoUser = detailLabel(this, u"lbPhotoUser"_s));
    // Added by hand instead of through item, because this caption has to be kept: it later tells
    // how saving the comment goes.
    lbPhotoComment = new QLabel(translated(u"Comment:"_s), this);
    lbPhotoComment->setObjectName(u"lbPhotoComment"_s);
    items->addWidget(lbPhotoComment, row, 0, Qt::AlignTop);
    memphotocomment = new QPlainTextEdit(this);
    memphotocomment->setObjectName(u"memphotocomment"_s);
    memphotocomment->setFixedHeight(60);
    items->addWidget(memphotocomment, row++, 1);
    items->setColumnStretch(1, 1);
    column->addLayout(items);

    imgPhoto = new PictureBox(this);
    imgPhoto->setObjectName(u"imgPhoto"_s);
    imgPhoto->setCursor(Qt::PointingHandCursor);
    imgPhoto->setToolTip(translated(u"Click to enlarge"_s));
    imgPhoto->setMinimumHeight(200);
    column->addWidget(imgPhoto, 1);

    AniIndicator1 = new QProgressBar(this);
    // A range of 0 to 0 makes QProgressBar show a moving busy indicator instead of a percentage.
    // Its visibility follows the picture box's loadingChanged signal, connected below.
    AniIndicator1->setRange(0, 0);
    AniIndicator1->setTextVisible(false);
    AniIndicator1->setFixedHeight(6);
    AniIndicator1->hide();
    column->addWidget(AniIndicator1);

    auto* bar = new QHBoxLayout;
    CornerButton3 = new QPushButton(translated(u"<< Prev"_s), this);
    CornerButton1 = new QPushButton(translated(u"Download photo"_s), this);
    CornerButton4 = new QPushButton(translated(u"Next >>"_s), this);
    Image19 = new QToolButton(this);
    Image19->setText(translated(u"Copy"_s));
    Image19->setToolTip(translated(u"Click to copy this chart to clipboard"_s));
    for (QPushButton* button : {CornerButton3, CornerButton1, CornerButton4})
        fadeUntilHovered(button);
    bar->addWidget(CornerButton3);
    bar->addWidget(CornerButton1);
    bar->addWidget(Image19);
    bar->addWidget(CornerButton4);
    column->addLayout(bar);
    btnDeletePhoto = new QPushButton(translated(u"Delete this photo"_s), this);
    btnDeletePhoto->setObjectName(u"btnDeletePhoto"_s);
    fadeUntilHovered(btnDeletePhoto);
    column->addWidget(btnDeletePhoto);

    connect(CornerButton4, &QPushButton::clicked, this, [this] { CornerButton4Click(); });
    connect(CornerButton3, &QPushButton::clicked, this, [this] { btnPrevPhotoClick(); });
    connect(CornerButton1, &QPushButton::clicked, this, &PhotoViewer::CornerButton1Click);
    connect(CornerButton2, &QPushButton::clicked, this, &PhotoViewer::CornerButton2Click);
    connect(btnDeletePhoto, &QPushButton::clicked, this, &PhotoViewer::btnDeletePhotoClick);
    connect(Image19, &QToolButton::clicked, this, &PhotoViewer::Image19Click);
    connect(imgPhoto, &PictureBox::clicked, this, &PhotoViewer::imgPhotoClick);
    connect(btnClosePhoto, &QPushButton::clicked, this, &PhotoViewer::closeViewer);
    connect(imgPhoto, &PictureBox::loadingChanged, AniIndicator1, &QWidget::setVisible);
    connect(memphotocomment, &QPlainTextEdit::textChanged, this, &PhotoViewer::memphotocommentChange);
    // An explicit hide keeps the viewer closed when its parent is shown; fill opens it once there
    // is a photo to show.
    hide();
}

// Reads the right from the sign-in state at each call. The edit actions ask again even though fill
// has already hidden their buttons, so a right that changed while a photo was open counts from the
// next action.
bool PhotoViewer::mayEdit() const
{
    return m_services.signIn().bMayEditFields;
}

// Time is in days, so 1.0 / 86400.0 is one second. For a point at 10:00:05 the search starts from
// 10:00:04 and takes the earliest photo later than that, which is the one at 10:00:05. Returns
// false, leaving the viewer as it is, when no field is drawn or no photo follows.
bool PhotoViewer::showPhotoAt(double time)
{
    const SessionStamp* drawn = shownField ? shownField() : nullptr;
    if (!drawn)
        return false;
    // The point's time is rounded to the second; one second earlier finds the photo itself first.
    return showFirst(drawn->groep, drawn->plaas, drawn->land, u">"_s, u"asc"_s, formatDateTime(time - 1.0 / 86400.0));
}

// Next takes the earliest photo after the shown one, Prev the latest before it, within the shown
// photo's own field rather than the field now drawn. An empty ts means that nothing has been shown
// yet.
bool PhotoViewer::step(int direction)
{
    if (m_shown.ts.isEmpty())
        return false;
    // These references reach into m_shown, which fill overwrites. That works because showFirst has
    // finished with them when it calls fill; code added after that call would see the new photo's
    // values.
    const PhotoDetails& at = m_shown;
    return direction > 0 ? showFirst(at.groep, at.plaas, at.land, u">"_s, u"asc"_s, at.ts)
                         : showFirst(at.groep, at.plaas, at.land, u"<"_s, u"desc"_s, at.ts);
}

// Finds the nearest row on one side of a time and shows it. The comparison and order must be fixed
// SQL words, since they are joined into the statement, while the names and the time are bound as
// values. They also have to agree: ">" with "asc" or "<" with "desc", or limit 1 would pick the
// far end of the season instead of the neighbour. The strict comparison keeps a step from finding
// the shown photo again.
bool PhotoViewer::showFirst(const QString& groep, const QString& plaas, const QString& land, const QString& comparison,
                            const QString& order, const QString& from)
{
    std::optional<PhotoDetails> found;
    m_services.memory().select(
        u"select Groepnaam, Plaasnaam, Land, ts, file, user, coordinates, distance, comment from tblPhotos "
        u"where Groepnaam = ? and Plaasnaam = ? and Land = ? and ts "_s +
            comparison + u" ? order by ts "_s + order + u" limit 1"_s,
        {groep, plaas, land, from}, [&](const sql::Statement& row) {
            // The members are filled by position, so the column order in the select must match the
            // order of declaration in PhotoDetails.
            found = PhotoDetails{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4),
                                 row.text(5), row.text(6), row.text(7), row.text(8)};
        });
    if (!found)
        return false;
    fill(*found);
    return true;
}

void PhotoViewer::fill(const PhotoDetails& photo)
{
    // setPlainText below emits textChanged at once. Without this flag memphotocommentChange would
    // take the loaded comment for typing and post it back.
    bLoadingPhoto = true;
    m_shown = photo;
    show();
    raise();
    lbPhotoTS->setText(photo.ts);
    lbPhotoCoordinates->setText(photo.coordinates);
    m_coordinatesTag = photo.coordinates;
    CornerButton2->setText(translated(u"Copy to field setup"_s));
    CornerButton2->setEnabled(true);
    btnSavecoordinates->setVisible(mayEdit());
    lbPhotoDistanceFromProbe->setText(photo.distance);
    lbPhotoUser->setText(photo.user);
    // While comment posts are waiting or under way the heading keeps its saving state, even though
    // another photo is now shown; commentAnswered sets it later.
    if (m_commentQueue.isEmpty() && !m_commentInFlight)
        lbPhotoComment->setText(translated(u"Comment:"_s));
    btnDeletePhoto->setVisible(mayEdit());
    memphotocomment->setPlainText(photo.comment);
    memphotocomment->setReadOnly(!mayEdit());
    imgPhoto->TagString = photo.file;
    // Cleared before the new picture is requested, so the previous photo doesn't stay beside the
    // new details while loading.
    imgPhoto->clearToWhite();
    ShowImage(m_services, photo.file, imgPhoto, {});
    bLoadingPhoto = false;
}

// Hides the viewer without resetting anything: m_shown stays, and queued comments go on being
// sent.
void PhotoViewer::closeViewer()
{
    hide();
}

// Runs on each change of the text, so typing "abc" key by key queues "a", "ab" and "abc". Each
// entry takes its own copy of the photo, which keeps a late post from landing on the photo stepped
// to meanwhile.
void PhotoViewer::memphotocommentChange()
{
    if (bLoadingPhoto || !mayEdit() || m_shown.file.isEmpty())
        return;
    m_commentQueue.append({m_shown, memphotocomment->toPlainText()});
    lbPhotoComment->setText(translated(u"Saving"_s));
    if (!m_commentInFlight)
        sendNextComment();
}

// Must be called with no post in flight: memphotocommentChange checks the flag first, and
// commentAnswered clears it before calling here. The two together drain the queue one answer at a
// time.
void PhotoViewer::sendNextComment()
{
    if (m_commentQueue.isEmpty())
        return;
    const CommentPost next = m_commentQueue.takeFirst();
    m_commentInFlight = true;
    FormFields fields = photoForm(m_services.signIn(), next.photo);
    fields.add(u"fn"_s, next.photo.file).add(u"nc"_s, next.text).add(u"id"_s, QString::number(randomId()));
    // The row keeps the text that was sent, so stepping back to the photo shows it.
    const PhotoDetails photo = next.photo;
    const QString text = next.text;
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/setphotocomment.php"_s, fields,
             [this, photo, text](const HttpResult& result) {
                 // The row is updated before commentAnswered starts the next post. It is found by
                 // field and file from the captured copy, since m_shown may be another photo by
                 // now.
                 if (isSukses(result))
                     m_services.memory().exec(u"update tblPhotos set comment = ? where Groepnaam = ? and "
                                              u"Plaasnaam = ? and Land = ? and file = ?"_s,
                                              {text, photo.groep, photo.plaas, photo.land, photo.file});
                 commentAnswered(result);
             });
}

// Frees the slot and sends the next text whatever the result; a text that failed is not put back
// in the queue. With "a" answered and "ab" still waiting, an answer that came through leaves the
// heading at "Saving", and the answer to "ab" settles it.
void PhotoViewer::commentAnswered(const HttpResult& result)
{
    m_commentInFlight = false;
    if (!result.transportOk) {
        ShowMessageTranslated(u"Unable to set new comment"_s, {}, this);
        lbPhotoComment->setText(translated(u"Comment:"_s));
    } else if (m_commentQueue.isEmpty()) {
        lbPhotoComment->setText(translated(isSukses(result) ? u"Comment:"_s : u"Problem saving"_s));
    }
    sendNextComment();
}

void PhotoViewer::btnDeletePhotoClick()
{
    if (!mayEdit() || m_shown.file.isEmpty())
        return;
    // Copied before the question is asked, so that a yes applies to the photo it was asked about.
    const PhotoDetails photo = m_shown;
    askYesNo(u"Really delete this photo?"_s, this, [this, photo] { deletePhoto(photo); }, true);
}

void PhotoViewer::deletePhoto(const PhotoDetails& photo)
{
    btnDeletePhoto->setText(translated(u"Saving"_s));
    // Disabled until the answer comes, so a second click can't post the same deletion again. The
    // callback restores the button before it looks at the result, which covers every outcome.
    btnDeletePhoto->setEnabled(false);
    FormFields fields = photoForm(m_services.signIn(), photo);
    fields.add(u"fn"_s, photo.file).add(u"id"_s, QString::number(randomId()));
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/deletephoto.php"_s, fields,
             [this, photo](const HttpResult& result) {
                 btnDeletePhoto->setText(translated(u"Delete this photo"_s));
                 btnDeletePhoto->setEnabled(true);
                 if (!result.transportOk) {
                     ShowMessageTranslated(u"Unable to delete photo"_s, {}, this);
                     return;
                 }
                 // When the server answered without success, the row and the viewer stay as they
                 // are.
                 if (!isSukses(result))
                     return;
                 m_services.memory().exec(u"delete from tblPhotos where Groepnaam = ? and Plaasnaam = ? and "
                                          u"Land = ? and file = ?"_s,
                                          {photo.groep, photo.plaas, photo.land, photo.file});
                 // Closes the viewer if it still shows the deleted photo; a user who has stepped
                 // on keeps the current one. The signal goes out in either case, after the row is
                 // gone, so a listener that reads tblPhotos no longer finds it.
                 if (m_shown.file == photo.file && m_shown.land == photo.land)
                     closeViewer();
                 Q_EMIT photoDeleted(photo);
             });
}

void PhotoViewer::CornerButton1Click()
{
    // Until the photo came whole, the control shows the white it was cleared to: that is no photo to save.
    if (imgPhoto->isLoading() || !imgPhoto->showsDownload()) {
        ShowMessageTranslated(u"Problem with data received, please try again."_s, {}, this);
        return;
    }
    // The writer below captures this image by value, so it saves the picture shown at the click.
    const QImage picture = imgPhoto->picture();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    SaveRequest request;
    request.folder = folder;
    // The folder travels separately in the request, so just the file name is kept as the proposal,
    // based on the field's land name.
    request.proposedName = QFileInfo(safeChildPath(folder, m_shown.land + u".jpg"_s)).fileName();
    request.title = u"Save image"_s;
    request.filter = u"Jpeg Images (*.jpg)"_s;
    request.pathFor = [](const QString& chosen) { return withExtension(chosen, u".jpg"_s); };
    request.open = {};
    // Made whole in memory and written as one file: QImage::save writes into the chosen file itself, and a disk that
    // filled half-way would leave a cut picture where the old one was.
    saveAndOpen(request, this, [picture](const QString& path) {
        // The picture is encoded anew as JPEG, so the file is not byte for byte what was
        // downloaded. The chain stops at the first failure: if encoding fails, writeFileBytes
        // isn't called and the chosen path is left alone.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        return buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPG") && writeFileBytes(path, jpeg);
    });
}

void PhotoViewer::CornerButton2Click()
{
    if (!mayEdit() || m_shown.file.isEmpty())
        return;
    const PhotoDetails photo = m_shown;
    const QString tag = m_coordinatesTag;
    askYesNo(u"Copy these coordinates to field setup?"_s, this, [this, photo, tag] {
        // "1.5, 2.5" gives "1.5" and "2.5" once trimmed, latitude first. Empty coordinates split
        // into a single empty piece, so they end in the message instead of a post. Pieces after
        // the second are ignored.
        const QStringList pieces = tag.split(u',');
        if (pieces.size() < 2) {
            ShowMessageTranslated(u"Unable to set coordinates"_s, {}, this);
            return;
        }
        setCoordinates(photo, pieces[0].trimmed(), pieces[1].trimmed());
    });
}

// Posts the two values for the photo's field and reports progress in two places, the program's
// status text and the button's caption. tblPhotos isn't touched, since the photo's own coordinates
// don't change.
void PhotoViewer::setCoordinates(const PhotoDetails& photo, const QString& latitude, const QString& longitude)
{
    m_services.sStatusText().set(u"Busy, please wait..."_s);
    CornerButton2->setText(translated(u"Saving..."_s));
    CornerButton2->setEnabled(false);
    FormFields fields = photoForm(m_services.signIn(), photo);
    fields.add(u"latitude"_s, latitude).add(u"longitude"_s, longitude).add(u"id"_s, QString::number(randomId()));
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/setcoordinates.php"_s, fields,
             [this](const HttpResult& result) {
                 CornerButton2->setEnabled(true);
                 if (!result.isHttpOk()) {
                     m_services.sStatusText().set(translated(u"Problem with connection"_s));
                     restoreCoordinatesButton();
                     ShowMessageTranslated(u"Unable to set coordinates"_s, {}, this);
                     return;
                 }
                 m_services.sStatusText().set(u"Done"_s);
                 // "Done" in the status text means that an answer came; this caption tells whether
                 // the server accepted the values. It stays until fill resets it for the next
                 // photo.
                 CornerButton2->setText(translated(isSukses(result) ? u"Saved"_s : u"Problem saving"_s));
             });
}

void PhotoViewer::restoreCoordinatesButton()
{
    CornerButton2->setText(translated(u"Copy to field setup"_s));
    CornerButton2->setEnabled(true);
}

void PhotoViewer::Image19Click()
{
    Image19->hide();
    // The clipboard gets the picture already held by the control, so nothing is downloaded again.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(imgPhoto->picture());
    Image19->show();
}

void PhotoViewer::imgPhotoClick()
{
    // The large view reuses the loaded picture as well. If open returns null, the click does
    // nothing.
    if (BigPicture* big = BigPicture::open(window(), m_services.signIn()))
        big->picture()->setPicture(imgPhoto->picture());
}

} // namespace ovira

#include "moc_photo_viewer.cpp"
