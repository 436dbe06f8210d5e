#include "standin/photo_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/support/gui/widget_checks.h"
#include "ui/pictures/overlays.h"
#include "ui/pictures/picture_box.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kImageScript = u"/actcode/apps/showimage.php"_s;

using test::showsColour;

// Names whose pictures the stand-in colours differently, so each control's picture says whose it is.
QStringList namesOfDistinctColours(int count)
{
    QStringList names;
    QList<quint32> colours;
    for (int i = 0; names.size() < count; ++i) {
        const QString name = u"field %1 & rows.jpg"_s.arg(i);
        if (!colours.contains(standin::photoColourFor(name))) {
            colours.append(standin::photoColourFor(name));
            names.append(name);
        }
    }
    return names;
}

class PictureBoxTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT inside a helper leaves only that helper. The wrapper makes SetUp stop
        // too, before services is used below.
        ASSERT_NO_FATAL_FAILURE(startServices());
        SignInState& state = services->signIn();
        state.sCurrentUser = u"MixedCase"_s;
        // The "&", "=", "+" and "%" would break or change a query value that is not escaped, and
        // "%1" would be replaced if the address were filled in with QString::arg.
        state.sCurrentPassword = u"Pa&ss=w+rd %1"_s;
    }
    // Requests still running are brought to an end here, so that none reaches into the next test.
    void TearDown() override { test::finishRequests(pool); }

    void slowFor(const QString& name, int delayMs)
    {
        standin::Fault stall{standin::Fault::Stall};
        stall.delayMs = delayMs;
        // The stall applies only to requests whose image field equals the name, so other pictures
        // from the same script are not held back by it.
        stall.whenField = u"image"_s;
        stall.whenValue = name;
        service.setFault(kImageScript, stall);
    }
};

TEST_F(PictureBoxTest, PicturesArrivingInAnyOrderLandInTheControlsThatAskedForThem)
{
    const QStringList names = namesOfDistinctColours(3);
    // The first asked arrives last, the last asked first.
    slowFor(names[0], 900);
    slowFor(names[1], 400);
    // The boxes are children of the main window but owned by these pointers. They are destroyed
    // first, which takes them off the parent's list, so nothing is deleted twice.
    std::vector<std::unique_ptr<PictureBox>> boxes;
    for (const QString& name : names) {
        boxes.push_back(std::make_unique<PictureBox>(mainWindow.get()));
        ShowImage(*services, name, boxes.back().get());
    }
    ASSERT_TRUE(test::finishRequests(pool));
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(showsColour(*boxes[size_t(i)], standin::photoColourFor(names[i]))) << names[i].toStdString();
        EXPECT_FALSE(boxes[size_t(i)]->isLoading());
    }

    // Every value of the address arrives intact: the name with its blank and "&", and the credentials.
    const auto requests = service.journalFor(kImageScript);
    ASSERT_EQ(requests.size(), 3);
    QStringList asked;
    for (const auto& r : requests) {
        EXPECT_EQ(r.value(u"username"_s), u"MixedCase"_s);
        EXPECT_EQ(r.value(u"password"_s), u"Pa&ss=w+rd %1"_s);
        EXPECT_EQ(r.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"image"_s, u"getwhat"_s, u"id"_s}));
        asked.append(r.value(u"image"_s));
    }
    // Only the set of names matters here, not the order in which the requests reached the service,
    // so both lists are sorted before they are compared.
    asked.sort();
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(asked, sorted);
}

TEST_F(PictureBoxTest, OnlyTheNewestRequestOfAControlMayFillIt)
{
    const QStringList names = namesOfDistinctColours(2);
    slowFor(names[0], 700);
    PictureBox box(mainWindow.get());
    ShowImage(*services, names[0], &box);
    ShowImage(*services, names[1], &box);
    // Loading has to end with the second request although the first is still stalled. The colour
    // is therefore checked twice: now, and again after the late reply has come in.
    ASSERT_TRUE(test::processEventsUntil([&] { return !box.isLoading(); }));
    EXPECT_TRUE(showsColour(box, standin::photoColourFor(names[1])));
    // The slow picture of the first request comes later and is dropped.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(showsColour(box, standin::photoColourFor(names[1])));
}

TEST_F(PictureBoxTest, AReplyThatIsNoPictureLeavesTheControlAsItWas)
{
    PictureBox box(mainWindow.get());
    // A known picture is set first, so that a control left alone can be told from one that was
    // cleared.
    QImage before(8, 6, QImage::Format_RGB32);
    before.fill(Qt::black);
    box.setPicture(before);
    // An unknown name gives an error page; a kind other than a field photo does not clear the control first.
    ShowImage(*services, u"no such picture"_s, &box, u"icon"_s);
    // Shows that a request is really under way; without this the later check that loading ended
    // would prove little.
    EXPECT_TRUE(box.isLoading());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_FALSE(box.isLoading());
    EXPECT_EQ(box.picture(), before);

    // Nor does a field photo: a control waiting with the placeholder keeps it when the photo cannot come.
    box.clearToPlaceholder();
    ShowImage(*services, u"missing"_s, &box);
    ASSERT_TRUE(test::finishRequests(pool));
    // The placeholder reads as a null picture(), so null after the failed reply means that it
    // stayed.
    EXPECT_TRUE(box.picture().isNull());
}

TEST_F(PictureBoxTest, AControlFreedBeforeItsPictureArrivesIsNeverTouched)
{
    const QString name = namesOfDistinctColours(1)[0];
    slowFor(name, 300);
    auto* box = new PictureBox(mainWindow.get());
    ShowImage(*services, name, box);
    // The 300 ms stall puts this delete between the request and its reply. Deleting the control
    // does not withdraw the request: the journal must still hold one entry.
    delete box;
    EXPECT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(kImageScript).size(), 1);
}

TEST_F(PictureBoxTest, OneBigPictureAtATimeAndAClickFreesIt)
{
    SignInState& state = services->signIn();
    QPointer<BigPicture> big = BigPicture::open(mainWindow.get(), state);
    ASSERT_TRUE(big);
    EXPECT_TRUE(state.bBigPictureShown);
    // While bBigPictureShown is set, a second open() gives null instead of another overlay.
    EXPECT_EQ(BigPicture::open(mainWindow.get(), state), nullptr);
    big->img2click();
    EXPECT_FALSE(state.bBigPictureShown);
    // No event loop is running that would carry out a deleteLater(), so the deferred deletes are
    // delivered by hand. The flag above has to fall at the click, before the object is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(big.isNull());
    EXPECT_TRUE(BigPicture::open(mainWindow.get(), state));
}

// The enlarged picture takes the keyboard from what opened it; Escape closes it as a click does and gives it back.
TEST_F(PictureBoxTest, TheBigPictureHasTheKeyboardAndEscapeClosesIt)
{
    auto* opener = new QPushButton(u"Photo"_s, mainWindow.get());
    mainWindow->show();
    mainWindow->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks below need the main window active first.
    ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::activeWindow() == mainWindow.get(); }));
    opener->setFocus(Qt::TabFocusReason);
    SignInState& state = services->signIn();
    QPointer<BigPicture> big = BigPicture::open(mainWindow.get(), state);
    ASSERT_TRUE(big);
    EXPECT_EQ(QApplication::focusWidget(), big.data());
    // The key goes to whatever holds the focus, as a real key press would, rather than straight to
    // the overlay.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(state.bBigPictureShown);
    // Checked before the deferred delete runs: closing itself must hand the focus back, not the
    // later destruction.
    EXPECT_EQ(QApplication::focusWidget(), opener);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(big.isNull());
}

TEST_F(PictureBoxTest, TheSlideUpPhotoShowsItsPictureAndFreesItselfAfterSlidingAway)
{
    mainWindow->resize(800, 600);
    mainWindow->show();
    const QString name = namesOfDistinctColours(1)[0];
    QPointer<SlidingOverlay> overlay = showSlideUpPhoto(mainWindow.get(), *services, name,
                                                        u"2025/01/02 10:15:00 (Click here to view)"_s);
    ASSERT_TRUE(overlay);
    // The overlay starts just below the visible area, at y = 600 in a window 600 high, and has
    // arrived when y is 0.
    EXPECT_EQ(overlay->y(), 600);
    ASSERT_TRUE(test::processEventsUntil([&] { return overlay->y() == 0; }));
    auto* picture = overlay->findChild<PictureBox*>(u"imgSlideUpPhoto"_s);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->isVisible());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(showsColour(*picture, standin::photoColourFor(name)));
    // The trailing hint is removed whatever its letter case, together with the blank after it,
    // which leaves only the date and time.
    EXPECT_EQ(photoCaption(u"2025/01/02 10:15:00 (click HERE to view) "_s), u"2025/01/02 10:15:00"_s);

    // A second call while the overlay slides away must do no harm. The object still exists right
    // after both calls and goes only once events have run.
    overlay->imgfree();
    overlay->imgfree();
    EXPECT_TRUE(overlay);
    ASSERT_TRUE(test::processEventsUntil([&] { return overlay.isNull(); }));
}

// A photo that cannot be downloaded leaves the slide-up with its placeholder, never a blank panel.
TEST_F(PictureBoxTest, TheSlideUpPhotoKeepsItsPlaceholderWhenThePhotoCannotCome)
{
    mainWindow->resize(800, 600);
    mainWindow->show();
    QPointer<SlidingOverlay> overlay = showSlideUpPhoto(mainWindow.get(), *services, u"no such photo"_s, {});
    ASSERT_TRUE(overlay);
    auto* picture = overlay->findChild<PictureBox*>(u"imgSlideUpPhoto"_s);
    ASSERT_TRUE(picture);
    // Null before the reply and null after it: the placeholder is there from the start and the
    // failed download does not replace it.
    EXPECT_TRUE(picture->picture().isNull());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_FALSE(picture->isLoading());
    EXPECT_TRUE(picture->picture().isNull());
    overlay->imgfree();
    ASSERT_TRUE(test::processEventsUntil([&] { return overlay.isNull(); }));
}

} // namespace
} // namespace ovira
