#include "core/convert/dates.h"
#include "graphs/field_photos.h"
#include "graphs/moisture_charts.h"
#include "graphs/photo_viewer.h"
#include "standin/graph_reply.h"
#include "standin/graph_scripts.h"
#include "standin/photo_scripts.h"
#include "tests/graphs/graphs_page_fixture.h"
#include "tests/support/gui/widget_checks.h"
#include "ui/charts/time_chart.h"
#include "ui/pictures/overlays.h"
#include "ui/pictures/picture_box.h"
#include "ui/window_slot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QUrlQuery>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kUpload = u"/actcode/apps/uploadimage.php"_s;
const QString kComment = u"/actcode/apps/setphotocomment.php"_s;
const QString kFieldPhotosDelete = u"/actcode/apps/deletephoto.php"_s;
const QString kCoordinates = u"/actcode/apps/setcoordinates.php"_s;
const QString kImage = u"/actcode/apps/showimage.php"_s;

using test::closeMessages;
using test::shownMessage;
using test::showsColour;

// Answers the open question with Yes.
void answerYes()
{
    // A failing ASSERT only returns from this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
}

using test::messageText;

// Every member is text because it goes into tblPhotos as it stands; ts is parsed only when a test
// needs the time as a number.
struct Photo {
    QString ts, file, coordinates, distance, comment;
};

// The open field's photos, replaced by three known ones a day apart.
const Photo kPhotos[] = {
    {u"2025/01/10 09:00:00"_s, u"first.jpg"_s, u"-33.61,19.41"_s, u"5"_s, u"Dry top"_s},
    {u"2025/01/11 09:00:00"_s, u"second.jpg"_s, u"-33.62,19.42"_s, u"12"_s, u"Wet & muddy"_s},
    {u"2025/01/12 09:00:00"_s, u"third.jpg"_s, u"'"_s, u"30"_s, u""_s},
};

// Gives each test an open field, a FieldPhotos on its page and three photos in the table. The
// helpers read the database and the chart separately, because a stored or deleted photo has to
// show in both.
class FieldPhotosTest : public test::GraphsPageTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns only from there; without the wrapper this one
        // would carry on with a page that was not built.
        ASSERT_NO_FATAL_FAILURE(GraphsPageTest::SetUp());
        const standin::Field* f = field(false);
        ASSERT_TRUE(f);
        // The delete, comment and coordinate tests depend on this right; the test of a user
        // without it switches it off before opening the viewer.
        services->signIn().bMayEditFields = true;
        ASSERT_NO_FATAL_FAILURE(open(*f));
        photos = new FieldPhotos(*page, *services, mainWindow.get());
        const SignInState& state = services->signIn();
        // Empties the whole table, not just the open field's rows, which is why a later count
        // without any condition can expect exactly 3.
        services->memory().exec(u"delete from tblPhotos"_s, {});
        for (const Photo& p : kPhotos)
            services->memory().exec(u"insert into tblPhotos (Groepnaam, Plaasnaam, Land, ts, file, user, "
                                    u"coordinates, distance, comment) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                                    {state.sCurrentGroep, state.sCurrentPlaas, state.sCurrentLand, p.ts, p.file,
                                     u"demo"_s, p.coordinates, p.distance, p.comment});
        // Requests made while the field opened would spoil the exact counts in the tests, so the
        // journal starts empty here.
        service.clearJournal();
    }

    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its message open, so messages are
        // closed before the base class takes the page down.
        closeMessages();
        GraphsPageTest::TearDown();
    }

    PhotoViewer& viewer() { return *photos->mvPhoto; }
    // The result is dereferenced unchecked, so ts must be a form parseDateTime accepts. Times
    // count in days: adding 0.25 to a photo's time means six hours later.
    double timeOf(const Photo& p) { return *parseDateTime(p.ts); }

    // Counts by file name alone, across all fields, so a name has to be unique in the table for 1
    // to mean that the photo is still there.
    int photoRows(const QString& file)
    {
        int count = 0;
        services->memory().select(u"select count(*) from tblPhotos where file = ?"_s, {file},
                                  [&](const sql::Statement& row) { count = int(row.integer(0)); });
        return count;
    }

    // Can be null, so callers test it before use and treat a missing series as one without points.
    ChartSeries* photoSeries() { return page->charts->chartRegs1->series(MoistureCharts::Photo); }
    bool hasPointAt(double time)
    {
        // Compares within half a second, 0.5 / 86400 of a day, because times are doubles and an
        // exact match could fail on rounding. A missing series ends the loop at once and gives
        // false.
        ChartSeries* s = photoSeries();
        for (int i = 0; s && i < s->pointCount(); ++i)
            if (std::abs(s->timeAt(i) - time) < 0.5 / 86400)
                return true;
        return false;
    }

    // Writes a real, small JPEG into the test's own folder. The space in its name is deliberate
    // input: the upload test expects the name to reach the service unchanged.
    QString jpegFile()
    {
        const QString path = dir.filePath(u"field photo.jpg"_s);
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(path, "JPG");
        return path;
    }

    FieldPhotos* photos = nullptr;
};

TEST_F(FieldPhotosTest, TheViewerStepsThroughTheFieldsPhotosByTime)
{
    // A click on the middle photo's point opens the viewer on it.
    page->Series3Click(timeOf(kPhotos[1]));
    ASSERT_TRUE(viewer().isVisible());
    EXPECT_EQ(viewer().lbPhotoTS->text(), kPhotos[1].ts);

    // The walk starts on photo 1 of 0 to 2. Next goes to 2, next again returns false and stays on
    // 2, then back goes to 1 and to 0, and a last back returns false on 0. So both ends are tried,
    // and there is no wrapping round.
    struct Step {
        bool next;
        bool moves;
        int shown;
    } steps[] = {{true, true, 2}, {true, false, 2}, {false, true, 1}, {false, true, 0}, {false, false, 0}};
    for (const Step& s : steps) {
        // The return value says whether the viewer moved; the labels below are read straight away
        // because they do not wait for the picture.
        EXPECT_EQ(s.next ? viewer().CornerButton4Click() : viewer().btnPrevPhotoClick(), s.moves);
        const Photo& p = kPhotos[s.shown];
        EXPECT_EQ(viewer().lbPhotoTS->text(), p.ts);
        EXPECT_EQ(viewer().lbPhotoDistanceFromProbe->text(), p.distance);
        EXPECT_EQ(viewer().lbPhotoCoordinates->text(), p.coordinates);
        EXPECT_EQ(viewer().memphotocomment->toPlainText(), p.comment);
        EXPECT_EQ(viewer().imgPhoto->TagString, p.file);
    }
    // Pictures come over the network, so the colour is checked only after all requests of the walk
    // have ended. The viewer stands on the first photo by then, and an earlier photo's reply must
    // not have replaced its picture.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(showsColour(*viewer().imgPhoto, standin::photoColourFor(kPhotos[0].file)));
    // Opening and stepping post nothing.
    EXPECT_TRUE(service.journalFor(kComment).isEmpty());
}

// Only a photo that came whole is offered for saving: a cut-off reply fails at the transport and a reply that is no
// picture leaves the white the viewer cleared to, which must not become a file.
TEST_F(FieldPhotosTest, DownloadPhotoSavesOnlyAPhotoThatCameWhole)
{
    // The save dialog opens in the Downloads folder: one of the test's own, never the machine's.
    const QByteArray savedHome = qgetenv("HOME");
    // On Linux Qt looks up the Downloads folder through a file in the configuration folder, so
    // moving HOME alone could still lead to the machine's own folder.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", dir.filePath(u"home"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath(u"home/.config"_s).toLocal8Bit());
    // A guard rather than code at the end, because a failing ASSERT returns early and later tests
    // would inherit the changed variables. A variable that was not set is removed again instead of
    // being left as an empty one.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", savedHome);
        if (savedConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
    });

    const struct {
        const char* what;
        standin::Fault::Kind fault;
        bool saved;
    } cases[] = {
        {"cut off", standin::Fault::Truncated, false},
        {"no picture", standin::Fault::Garbage, false},
        {"whole", standin::Fault::None, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults stay on the service until they are cleared, so the one from the last round would
        // otherwise hit this round too.
        service.clearFaults();
        if (c.fault != standin::Fault::None)
            service.setFault(kImage, standin::Fault{c.fault});
        // Closing first makes each round a new opening of the same photo, with a new request that
        // meets this round's fault.
        viewer().closeViewer();
        page->Series3Click(timeOf(kPhotos[1]));
        ASSERT_TRUE(test::finishRequests(pool));
        // The end of the request and the end of the picture's loading state are awaited
        // separately, since the save button is judged by what the picture box holds.
        ASSERT_TRUE(test::processEventsUntil([&] { return !viewer().imgPhoto->isLoading(); }));

        viewer().CornerButton1Click();
        // Null when no save dialog was opened, which is the expected result for the two bad
        // replies; they give a message instead.
        auto* dialog = mainWindow->findChild<QFileDialog*>();
        if (!c.saved) {
            EXPECT_EQ(dialog, nullptr);
            EXPECT_EQ(messageText(), u"Problem with data received, please try again."_s);
            closeMessages();
            continue;
        }
        ASSERT_TRUE(dialog);
        const QString target = dir.filePath(u"photo.jpg"_s);
        // The name is picked without a suffix while the file is awaited as photo.jpg, so this also
        // checks that the suffix gets added.
        dialog->selectFile(dir.filePath(u"photo"_s));
        // QFileDialog declares accept as protected, but it is public in QDialog; through the cast
        // the call still runs the file dialog's own override.
        static_cast<QDialog*>(dialog)->accept();
        ASSERT_TRUE(test::processEventsUntil([&] { return QFileInfo::exists(target); }));
        QImage written;
        ASSERT_TRUE(written.load(target, "JPG"));
        const QColor want = QColor::fromRgb(standin::photoColourFor(kPhotos[1].file));
        const QColor got = written.pixelColor(written.width() / 2, written.height() / 2);
        // JPEG is lossy, so the centre pixel may differ a little. The differences of the three
        // channels are summed: 10, 12 and 13 give 35 and pass, 12 on each gives 36 and fails.
        EXPECT_LT(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                      std::abs(got.blue() - want.blue()),
                  36);
    }
}

TEST_F(FieldPhotosTest, SteppingQuicklyNeverShowsAPictureUnderAnotherPhotosDetails)
{
    // Only requests whose image field names the middle photo are held back, for 800 ms. The
    // pictures of the first and third photos come at normal speed, so the middle one is still
    // outstanding when the viewer has moved past it.
    standin::Fault stall{standin::Fault::Stall};
    stall.delayMs = 800;
    stall.whenField = u"image"_s;
    stall.whenValue = kPhotos[1].file;
    service.setFault(kImage, stall);

    page->Series3Click(timeOf(kPhotos[0]));
    // Lets the first picture arrive before stepping, so the only request still open during the two
    // quick steps is the stalled one and the one after it.
    ASSERT_TRUE(test::processEventsUntil([&] { return !viewer().imgPhoto->isLoading(); }));
    viewer().CornerButton4Click();
    viewer().CornerButton4Click();
    // Also waits out the stalled request. Checking sooner would miss the case where its late reply
    // paints over the third photo or leaves AniIndicator1 showing.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(viewer().lbPhotoTS->text(), kPhotos[2].ts);
    EXPECT_TRUE(showsColour(*viewer().imgPhoto, standin::photoColourFor(kPhotos[2].file)));
    EXPECT_TRUE(viewer().AniIndicator1->isHidden());
}

TEST_F(FieldPhotosTest, EachCommentChangeIsPostedOnceInOrderWithTheNewestTextLast)
{
    page->Series3Click(timeOf(kPhotos[1]));
    QPlainTextEdit* memo = viewer().memphotocomment;
    // Letters go in at the cursor, so it is moved to the end for them to follow the stored text.
    memo->moveCursor(QTextCursor::End);
    // Each insertion is a change of its own, and no events run between them, so three texts have
    // to queue up. Together with the & in the stored comment, + and = are characters with a
    // meaning in form-encoded data, so they show that values arrive unaltered.
    for (const QString& letter : {u"!"_s, u"+"_s, u"="_s})
        memo->insertPlainText(letter);
    // One post at a time: each next one starts once the one before was answered.
    ASSERT_TRUE(test::processEventsUntil([&] { return viewer().commentPostsWaiting() == 0; }));

    const auto posts = service.journalFor(kComment);
    ASSERT_EQ(posts.size(), 3);
    // Each post carries the whole text as it was at that change, not the added letter. The last
    // one therefore leaves the newest text on the service, provided that the order is kept.
    const QStringList texts{u"Wet & muddy!"_s, u"Wet & muddy!+"_s, u"Wet & muddy!+="_s};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(posts[i].fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                                      u"fn"_s, u"nc"_s, u"id"_s}));
        EXPECT_EQ(posts[i].value(u"fn"_s), kPhotos[1].file);
        EXPECT_EQ(posts[i].value(u"nc"_s), texts[i]);
        EXPECT_EQ(posts[i].value(u"land"_s), services->signIn().sCurrentLand);
    }
    EXPECT_EQ(viewer().lbPhotoComment->text(), u"Comment:"_s);
    EXPECT_EQ(viewer().commentPostsWaiting(), 0);
    // Stepping away and back shows the text saved.
    viewer().CornerButton4Click();
    // This returns to the middle photo from the third. The memo is the same widget throughout, so
    // its text must have been filled in again from what was saved rather than from the comment in
    // kPhotos.
    viewer().btnPrevPhotoClick();
    EXPECT_EQ(memo->toPlainText(), texts[2]);
}

TEST_F(FieldPhotosTest, RefusedOrLostDeletesAndCommentsKeepThePhotoAndSaySo)
{
    // The two kinds of failure are told apart. A reply that makes no sense changes the comment
    // heading and opens no message, while a dropped connection opens a message for each action and
    // puts the heading back to its normal text.
    struct Case {
        const char* what;
        standin::Fault::Kind fault;
        QString message;      // empty: none
        QString commentLabel; // the comment heading after the post
        QString commentMessage;
    } cases[] = {
        {"refused", standin::Fault::Garbage, {}, u"Problem saving"_s, {}},
        {"connection dropped", standin::Fault::Refuse, u"Unable to delete photo"_s, u"Comment:"_s,
         u"Unable to set new comment"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearFaults();
        // Both scripts get the fault, as each round tries a delete and then a comment on the same
        // photo.
        service.setFault(kFieldPhotosDelete, standin::Fault{c.fault});
        service.setFault(kComment, standin::Fault{c.fault});
        page->Series3Click(timeOf(kPhotos[0]));
        viewer().btnDeletePhotoClick();
        ASSERT_NO_FATAL_FAILURE(answerYes());
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(messageText(), c.message);
        closeMessages();
        EXPECT_TRUE(viewer().isVisible());
        // The row may go only once the service has confirmed the delete; the enabled button below
        // lets the user try again.
        EXPECT_EQ(photoRows(kPhotos[0].file), 1);
        EXPECT_TRUE(viewer().btnDeletePhoto->isEnabled());

        viewer().memphotocomment->setPlainText(u"new text"_s);
        // The queue has to empty after a failure too. A lost post that kept its place would hold
        // up every later comment, and this wait would run out.
        ASSERT_TRUE(test::processEventsUntil([&] { return viewer().commentPostsWaiting() == 0; }));
        EXPECT_EQ(viewer().lbPhotoComment->text(), c.commentLabel);
        EXPECT_EQ(messageText(), c.commentMessage);
        closeMessages();
    }
}

TEST_F(FieldPhotosTest, AUserWhoMayNotEditFieldsSeesNoEditingAndPostsNothing)
{
    // Set before the click, because the viewer decides on opening which controls it shows.
    services->signIn().bMayEditFields = false;
    page->Series3Click(timeOf(kPhotos[0]));
    EXPECT_TRUE(viewer().btnDeletePhoto->isHidden());
    EXPECT_TRUE(viewer().btnSavecoordinates->isHidden());
    EXPECT_TRUE(viewer().memphotocomment->isReadOnly());
    // Read-only stops typing, not setPlainText, so this reaches the change handling itself. The
    // two clicks below likewise call the handlers of hidden buttons: the right has to be checked
    // there as well, not just in what is visible.
    viewer().memphotocomment->setPlainText(u"changed"_s);
    viewer().btnDeletePhotoClick();
    viewer().CornerButton2Click();
    EXPECT_EQ(shownMessage(), nullptr);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(service.journalFor(kComment).isEmpty());
}

TEST_F(FieldPhotosTest, CoordinatesGoToTheFieldSetupOrSayWhyNot)
{
    page->Series3Click(timeOf(kPhotos[0]));
    viewer().CornerButton2Click();
    ASSERT_NO_FATAL_FAILURE(answerYes());
    ASSERT_TRUE(test::finishRequests(pool));
    auto posts = service.journalFor(kCoordinates);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                                  u"latitude"_s, u"longitude"_s, u"id"_s}));
    // The stored text "-33.61,19.41" is split at its comma, the first half going out as latitude
    // and the second as longitude.
    EXPECT_EQ(posts[0].value(u"latitude"_s), u"-33.61"_s);
    EXPECT_EQ(posts[0].value(u"longitude"_s), u"19.41"_s);
    EXPECT_EQ(viewer().CornerButton2->text(), u"Saved"_s);

    // The service cannot be reached: the button comes back and the user is told.
    service.setFault(kCoordinates, standin::Fault{standin::Fault::Refuse});
    // Moves on to the middle photo, whose coordinates are well formed, so the failure that follows
    // can only come from the refused connection.
    viewer().CornerButton4Click();
    viewer().CornerButton2Click();
    ASSERT_NO_FATAL_FAILURE(answerYes());
    ASSERT_TRUE(test::processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Unable to set coordinates"_s);
    EXPECT_EQ(viewer().CornerButton2->text(), u"Copy to field setup"_s);
    EXPECT_TRUE(viewer().CornerButton2->isEnabled());
    // The journal adds up over the whole test and records the refused request as well, hence 2:
    // one saved, one refused.
    EXPECT_EQ(service.journalFor(kCoordinates).size(), 2);
    closeMessages();

    // Coordinates without a comma are never sent.
    viewer().CornerButton4Click();
    // The third photo holds a lone apostrophe in place of coordinates. The question is still asked
    // for it; the refusal comes after the Yes.
    EXPECT_EQ(viewer().coordinatesTag(), u"'"_s);
    viewer().CornerButton2Click();
    ASSERT_NO_FATAL_FAILURE(answerYes());
    ASSERT_TRUE(test::processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Unable to set coordinates"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    // Still 2, so the bad text was stopped before any request was made, although the user reads
    // the same message as for a lost connection.
    EXPECT_EQ(service.journalFor(kCoordinates).size(), 2);
}

TEST_F(FieldPhotosTest, AnUploadedPhotoBecomesARowAndAPointAndGoesOnDelete)
{
    // Six hours after the third photo, 2025/01/12 15:00:00, which makes the upload the newest of
    // the four.
    const double when = timeOf(kPhotos[2]) + 0.25;
    photos->uploadPhoto(jpegFile(), when);
    // The flag is up as soon as uploadPhoto returns, before any event has run; a second upload can
    // be held off from that moment.
    EXPECT_TRUE(photos->uploadInFlight());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_FALSE(photos->uploadInFlight());

    const auto uploads = service.journalFor(kUpload);
    ASSERT_EQ(uploads.size(), 1);
    const standin::JournalEntry& up = uploads[0];
    EXPECT_EQ(up.fieldNames(), (QStringList{u"file"_s, u"user"_s, u"password"_s, u"db"_s, u"field"_s, u"viewer"_s,
                                            u"filename"_s, u"timetaken"_s, u"comment"_s, u"id"_s}));
    const SignInState& state = services->signIn();
    // Group and farm travel joined in one db field, while the land has a field of its own.
    EXPECT_EQ(up.value(u"db"_s), state.sCurrentGroep + u" - "_s + state.sCurrentPlaas);
    EXPECT_EQ(up.value(u"field"_s), state.sCurrentLand);
    EXPECT_EQ(up.value(u"filename"_s), u"field photo.jpg"_s);
    EXPECT_EQ(up.value(u"timetaken"_s), formatDateTime(when));
    EXPECT_EQ(up.value(u"comment"_s), u"Uploaded via Viewer"_s);
    EXPECT_EQ(up.parts[0].contentType, "image/jpg");
    EXPECT_FALSE(up.parts[0].data.isEmpty());

    const QString stored = u"up_"_s; // the stand-in's names begin so
    QString file;
    // The row is looked up by time because its file name is given by the service, not by the
    // uploader. If no row matched, the checks in the callback would not run, but file would stay
    // empty and the check on its beginning would fail.
    services->memory().select(u"select file, coordinates, comment from tblPhotos where ts = ?"_s,
                              {formatDateTime(when)}, [&](const sql::Statement& row) {
                                  file = row.text(0);
                                  EXPECT_EQ(row.text(1), u"'"_s);
                                  EXPECT_EQ(row.text(2), u"Uploaded via Viewer"_s);
                              });
    EXPECT_TRUE(file.startsWith(stored));
    EXPECT_TRUE(hasPointAt(when));

    // The new photo is the last one; deleting it asks first, then removes its row and point.
    page->Series3Click(when);
    EXPECT_EQ(viewer().imgPhoto->TagString, file);
    viewer().btnDeletePhotoClick();
    ASSERT_NO_FATAL_FAILURE(answerYes());
    ASSERT_TRUE(test::finishRequests(pool));
    const auto deletes = service.journalFor(kFieldPhotosDelete);
    ASSERT_EQ(deletes.size(), 1);
    // The delete names the file as the service stored it; the local name "field photo.jpg" would
    // mean nothing there.
    EXPECT_EQ(deletes[0].value(u"fn"_s), file);
    EXPECT_EQ(photoRows(file), 0);
    EXPECT_FALSE(hasPointAt(when));
    EXPECT_FALSE(viewer().isVisible());
    // The button's caption has to be the normal one again, since the same viewer serves the next
    // photo.
    EXPECT_EQ(viewer().btnDeletePhoto->text(), u"Delete this photo"_s);
}

TEST_F(FieldPhotosTest, AnUploadThatIsNotStoredAddsNothingAndIsNeverSentTwice)
{
    // The first four cases arrive with status 200, so only the body can reveal that nothing was
    // stored. The last two fail by status or connection, and their body plays no part.
    struct Case {
        const char* what;
        standin::Fault fault;
        QByteArray body;
    } cases[] = {
        {"empty reply", {}, ""},
        {"two lines", {}, "a.jpg\nb.jpg"},
        {"refusal word", {}, "Denied"},
        {"error page", {}, "<html><body>Error</body></html>"},
        {"server error", {standin::Fault::Http500}, {}},
        {"connection dropped", {standin::Fault::Refuse}, {}},
    };
    const QString path = jpegFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearFaults();
        // Cleared in every round, so the count of one upload below applies to this case alone.
        service.clearJournal();
        const QByteArray body = c.body;
        // The lambda holds its own copy of the body, because the service keeps the answer after
        // this round's variables are gone.
        service.answer(kUpload, [body](const standin::JournalEntry&) { return standin::Reply{200, body}; });
        if (c.fault.kind != standin::Fault::None)
            service.setFault(kUpload, c.fault);
        // Taken before the upload, with 0 for a missing series, so the check holds whether or not
        // the chart has photo points yet.
        const int pointsBefore = photoSeries() ? photoSeries()->pointCount() : 0;
        photos->uploadPhoto(path, timeOf(kPhotos[0]) + 0.5);
        ASSERT_TRUE(test::processEventsUntil([] { return shownMessage() != nullptr; }));
        EXPECT_EQ(messageText(), u"Unable to upload photo"_s);
        closeMessages();
        ASSERT_TRUE(test::finishRequests(pool));
        // Exactly one, even after a dropped connection: the sender cannot know whether the photo
        // was stored before the line broke, and sending it again could store it twice.
        EXPECT_EQ(service.journalFor(kUpload).size(), 1);
        EXPECT_EQ(photoSeries() ? photoSeries()->pointCount() : 0, pointsBefore);
        int rows = 0;
        services->memory().select(u"select count(*) from tblPhotos"_s, {},
                                  [&](const sql::Statement& row) { rows = int(row.integer(0)); });
        // The three rows from the set-up, counted without a condition so that a stray row under
        // any name would show.
        EXPECT_EQ(rows, 3);
    }
}

TEST_F(FieldPhotosTest, AStalledUploadIsSentOnceAndASecondAskWaitsForIt)
{
    standin::Fault stall{standin::Fault::Stall};
    stall.delayMs = 600;
    service.setFault(kUpload, stall);
    const QString path = jpegFile();
    photos->uploadPhoto(path, timeOf(kPhotos[0]) + 0.5);
    // Comes while the first upload is held for 600 ms. It has to be dropped, not queued, as the
    // count is taken after all requests have ended and is still 1.
    photos->uploadPhoto(path, timeOf(kPhotos[0]) + 0.5);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(kUpload).size(), 1);
}

TEST_F(FieldPhotosTest, TheAugerMapOpensOnceOverTheWindow)
{
    photos->mnuShowPhotosOnMapClick();
    // The second click finds the picture already open and must not ask the service again, which
    // the single journal entry confirms.
    photos->mnuShowPhotosOnMapClick();
    ASSERT_TRUE(photos->bigPicture());
    ASSERT_TRUE(test::finishRequests(pool));
    const auto requests = service.journalFor(kImage);
    ASSERT_EQ(requests.size(), 1);
    // A reference, so the checks of bBigPictureShown further down see the flag change when the
    // picture opens and closes.
    const SignInState& state = services->signIn();
    EXPECT_EQ(requests[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                     u"land"_s, u"getwhat"_s, u"id"_s}));
    EXPECT_EQ(requests[0].value(u"getwhat"_s), u"augermap"_s);
    EXPECT_EQ(requests[0].value(u"land"_s), state.sCurrentLand);
    EXPECT_TRUE(showsColour(*photos->bigPicture()->picture(), standin::kAugerMapColour));
    EXPECT_TRUE(state.bBigPictureShown);
    photos->bigPicture()->img2click();
    EXPECT_FALSE(state.bBigPictureShown);
}

TEST(UploadedFileName, OnlyASingleLineFileNameCounts)
{
    // Surrounding blanks and the line ending are trimmed, so "  IMG 1.jpeg\r\n" becomes "IMG
    // 1.jpeg" with its inner space kept. A second line, a word without a suffix, markup or a path
    // gives nothing. The last two rows have a good name in the body, so status and transport alone
    // must reject them.
    struct Case {
        bool transportOk;
        long status;
        QByteArray body;
        const char* expected; // null: not stored
    } cases[] = {
        {true, 200, "IMG_20250110_0900.jpg", "IMG_20250110_0900.jpg"},
        {true, 200, "  IMG 1.jpeg\r\n", "IMG 1.jpeg"},
        {true, 200, "", nullptr},
        {true, 200, "a.jpg\nb.jpg", nullptr},
        {true, 200, "Denied", nullptr},
        {true, 200, "<b>Warning</b> x.jpg", nullptr},
        {true, 200, "../up/x.jpg", nullptr},
        {true, 500, "x.jpg", nullptr},
        {false, 0, "x.jpg", nullptr},
    };
    for (const Case& c : cases) {
        HttpResult result;
        result.transportOk = c.transportOk;
        result.status = c.status;
        result.body = c.body;
        const auto name = uploadedFileName(result);
        if (c.expected)
            EXPECT_EQ(name, std::optional<QString>(QString::fromUtf8(c.expected))) << c.body.constData();
        else
            EXPECT_FALSE(name) << c.body.constData();
    }
}

TEST_F(FieldPhotosTest, TheFarmMapOpensOnAClickInAWindowOfItsOwnAndLeavesTheMainWindowAsItWas)
{
    // The field's graphs come with a farm map of one of their days.
    const standin::Field* shown = field(false);
    // The field pointer is captured by value since the lambda runs later, once for each request
    // for the graphs.
    service.answer(kGraphScript, [shown](const standin::JournalEntry&) {
        standin::GraphReplyShape shape;
        shape.farmMap = true;
        return standin::jsonReply(standin::graphReply(*shown, shape));
    });
    // The set-up has opened the field already, but before this answer was in place; opening it
    // again brings in the reply with the farm map.
    ASSERT_NO_FATAL_FAILURE(open(*shown));
    mainWindow->resize(1200, 800);
    mainWindow->show();
    ASSERT_TRUE(test::processEventsUntil([this] { return page->charts->chartRegs1->isVisible(); }));
    // Remembered before the click, because a native window that Qt makes anew gets a different id.
    const WId nativeWindow = mainWindow->winId();
    TimeChart* top = page->charts->chartRegs1;
    ChartSeries* maps = top->series(MoistureCharts::GeoImage);
    ASSERT_TRUE(maps && maps->pointCount() > 0);
    // Where a farm-map point is drawn: down the column of its time until the chart says the map point is there.
    std::optional<QPoint> at;
    for (int i = 0; i < maps->pointCount() && !at; ++i) {
        // The day of the map in view, as the end-date bar would bring it.
        view.SetViewEndDate(std::floor(maps->timeAt(i)) + 3);
        // The chart follows the new end date through events, and the pixel position is worth
        // computing only once the range includes the point.
        ASSERT_TRUE(test::processEventsUntil([&] { return top->timeRange().contains(maps->timeAt(i)); }));
        const int x = top->timeToPixel(maps->timeAt(i));
        // A point on the very edge of the range can land outside the plot area; then the next map
        // point is tried.
        if (x < top->axisRect()->left() || x > top->axisRect()->right())
            continue;
        // Only the column is known from the time, so each row is tried. The chart's own hit test
        // decides, and a hit on another series in the same column is passed over.
        for (int y = top->axisRect()->top(); y <= top->axisRect()->bottom() && !at; ++y)
            if (const auto hit = top->pointAt(QPointF(x, y)); hit && hit->position == MoistureCharts::GeoImage)
                at = QPoint(x, y);
    }
    ASSERT_TRUE(at);
    // A real mouse event, unlike the direct handler calls elsewhere, so the path from the chart's
    // hit test to the map is covered too.
    QTest::mouseClick(top, Qt::LeftButton, {}, *at);

    ASSERT_TRUE(photos->geoImageMap());
    auto* browser = photos->geoImageMap()->findChild<QWidget*>(u"geoMapSlot"_s);
    ASSERT_TRUE(browser);
    QWidget* content = static_cast<WindowSlot*>(browser)->content();
    ASSERT_TRUE(test::processEventsUntil([content] { return content->isVisible(); }));
    // A browser draws through OpenGL; inside the main window it would make Qt remake the main window's native
    // window, and a message open over it would stay behind.
    EXPECT_NE(content->window(), mainWindow.get());
    EXPECT_EQ(mainWindow->winId(), nativeWindow);
    EXPECT_EQ(mainWindow->windowHandle()->surfaceType(), QSurface::RasterSurface);
    // The content is a separate window laid exactly over its slot, so its top left corner in
    // screen coordinates has to match the slot's.
    EXPECT_EQ(content->window()->geometry().topLeft(), browser->mapToGlobal(QPoint(0, 0)));

    auto* close = photos->geoImageMap()->findChild<QPushButton*>();
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(photos->geoImageMap());
    ASSERT_TRUE(test::processEventsUntil([content = QPointer(content)] { return !content || !content->isVisible(); }));
}

TEST_F(FieldPhotosTest, TheFarmMapAddressEncodesEveryValue)
{
    SignInState& state = services->signIn();
    // Each of these characters would harm an address if left raw: the & would end the value,
    // leaving just "p", and a + can be read as a space. The fully decoded value has to be the
    // password again.
    state.sCurrentPassword = u"p&w=1 +"_s;
    const QUrl address(photos->geoMapAddress(*parseDate(u"2025/02/03")));
    const QUrlQuery query(address);
    EXPECT_EQ(address.path(), u"/actcode/apps/getmapfarm.php"_s);
    EXPECT_EQ(query.queryItemValue(u"password"_s, QUrl::FullyDecoded), u"p&w=1 +"_s);
    EXPECT_EQ(query.queryItemValue(u"dte"_s, QUrl::FullyDecoded), u"2025/02/03"_s);
    EXPECT_EQ(query.queryItemValue(u"map"_s), u"large"_s);
    EXPECT_EQ(query.queryItemValue(u"plaasnaam"_s, QUrl::FullyDecoded), state.sCurrentPlaas);
}

} // namespace
} // namespace ovira
