/*
 * Exercises the strip that InPlaceCapture opens beside a row to enter irrigation, rainfall or a
 * note. A button click checks the typed value, sends one capture request for the row's field and
 * reports progress through capturePictureChanged. An accepted capture removes the strip, while a
 * failed one leaves it open with its text. The last date and value live in the InPlaceCapture
 * object, so they carry over from one strip to the next.
 */
#include "records/capture_strip.h"
#include "tests/records/records_fixture.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

class CaptureStripTest : public test::RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        capture = std::make_unique<InPlaceCapture>(*services);
        // Nine o'clock differs from the noon a fresh strip shows, so the tests can tell the
        // default time from the clock.
        capture->now = [] { return QDateTime(QDate(2025, 3, 10), QTime(9, 0)); };
        // Each signal becomes one string of land, picture and hint joined by bars, so a test can
        // compare the whole sequence at once. The first two arguments are left out.
        QObject::connect(capture.get(), &InPlaceCapture::capturePictureChanged,
                         [this](const QString&, const QString&, const QString& land, const QString& picture,
                                const QString& hint) { pictures << land + u'|' + picture + u'|' + hint; });
        // The row's field, which is not the current one.
        ASSERT_GT(farm->fields.size(), 1);
        land = farm->fields.last().land;
    }
    // Left to the member destructor, capture would go only after TearDown, and after pictures,
    // which its signal handler writes to.
    void tearDownWidgets() override { capture.reset(); }

    CaptureStrip* open()
    {
        return capture->lblCaptureNewIrrigationClick(mainWindow.get(), QRect(200, 40, 35, 28), farm->groepnaam,
                                                     farm->plaasnaam, land);
    }

    std::unique_ptr<InPlaceCapture> capture;
    QString land;
    QStringList pictures;
};

TEST_F(CaptureStripTest, ACaptureGoesToTheRowsFieldAndIsRememberedForTheNextStrip)
{
    // QPointer turns null when the strip is deleted, which is how the tests notice that it has
    // gone.
    QPointer<CaptureStrip> strip = open();
    ASSERT_TRUE(strip);
    // With no earlier capture to recall, the strip starts at noon today and not at the current
    // time.
    EXPECT_EQ(strip->dateEdit->dateTime(), QDateTime(QDate(2025, 3, 10), QTime(12, 0)));
    EXPECT_EQ(strip->valueEdit->text(), QString());
    // Left, top and height come from the rectangle given to open(); the width of 35 is not used,
    // and the strip is 600 wide.
    EXPECT_EQ(strip->geometry(), QRect(200, 40, 600, 28));

    strip->dateEdit->setDateTime(QDateTime(QDate(2025, 3, 8), QTime(6, 30)));
    // Typed with a decimal comma, it is sent as typed.
    QTest::keyClicks(strip->valueEdit, u"12,5"_s);
    strip->btnIrrigation->click();
    ASSERT_TRUE(waitFor(test::kCapture, 1));
    ASSERT_TRUE(test::processEventsUntil([&] { return strip.isNull(); }));

    const standin::JournalEntry sent = last(test::kCapture);
    EXPECT_EQ(sent.fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                              u"type"_s, u"irr"_s, u"dte"_s, u"id"_s}));
    EXPECT_EQ(sent.value(u"land"_s), land);
    EXPECT_EQ(sent.value(u"type"_s), u"Irrigation"_s);
    EXPECT_EQ(sent.value(u"irr"_s), u"12,5"_s);
    EXPECT_EQ(sent.value(u"dte"_s), u"2025/03/08 06:30"_s);
    // Two changes are expected: one when the request starts and one when it is accepted. The
    // second hint is built from the type, the value as typed and the date as sent.
    EXPECT_EQ(pictures, (QStringList{land + u"|iconcapturing|Capturing..."_s,
                                     land + u"|capturegreen|Captured irrigation: 12,5 (2025/03/08 06:30)"_s}));
    EXPECT_TRUE(test::shownMessages().isEmpty());

    CaptureStrip* again = open();
    EXPECT_EQ(again->dateEdit->dateTime(), QDateTime(QDate(2025, 3, 8), QTime(6, 30)));
    EXPECT_EQ(again->valueEdit->text(), u"12,5"_s);
}

TEST_F(CaptureStripTest, TheLastDateIsKeptForThirtyDays)
{
    const QDateTime now = capture->now();
    const struct {
        // A negative number lies in the future: -30 becomes 9 April, 30 becomes 8 February. Both
        // limits are still kept, while 31 days ago falls back to noon today.
        int daysAgo;
        QDateTime shown;
    } cases[] = {{30, now.addDays(-30)}, {-30, now.addDays(30)}, {31, QDateTime(now.date(), QTime(12, 0))}};
    for (const auto& c : cases) {
        // Set before open(), because a strip takes its date from here when it is opened.
        capture->dLastCaptureTime = now.addDays(-c.daysAgo);
        EXPECT_EQ(open()->dateEdit->dateTime(), c.shown) << c.daysAgo;
    }
}

TEST_F(CaptureStripTest, ValuesThatCannotBeSentStayInTheStrip)
{
    const struct {
        // A pointer to member lets the table name a button before any strip exists; it is applied
        // to the strip opened in each pass.
        QPushButton* CaptureStrip::*button;
        QString typed;
        QString message;
    } cases[] = {{&CaptureStrip::btnRainfall, u"lots"_s, u"Please enter a number"_s},
                 {&CaptureStrip::btnIrrigation, u"  "_s, u"Nothing entered"_s},
                 {&CaptureStrip::btnNote, QString(), u"Nothing entered"_s}};
    for (const auto& c : cases) {
        CaptureStrip* strip = open();
        strip->valueEdit->setText(c.typed);
        (strip->*c.button)->click();
        EXPECT_EQ(test::messageText(), c.message);
        test::closeMessages();
        EXPECT_TRUE(strip->isVisible());
    }
    EXPECT_TRUE(service.journalFor(test::kCapture).isEmpty());
    // Rejected input must not even cause the "Capturing..." picture, so the row keeps the one it
    // had.
    EXPECT_TRUE(pictures.isEmpty());
}

TEST_F(CaptureStripTest, ARefusedOrLostCaptureSaysSoAndKeepsWhatWasTyped)
{
    const struct {
        standin::Fault::Kind fault;
        QPushButton* CaptureStrip::*button;
        // Messages are compared exactly, including the capital C that only the note's text has.
        QString message;
        // An unreadable answer puts the normal picture back. A refused connection leaves the
        // orange one, since the outcome is uncertain.
        QString picture;
    } cases[] = {
        {standin::Fault::Garbage, &CaptureStrip::btnRainfall, u"Problem capturing"_s,
         u"iconcapture|Click to capture irrigation, rainfall or a note"_s},
        {standin::Fault::Garbage, &CaptureStrip::btnNote, u"Problem Capturing"_s,
         u"iconcapture|Click to capture irrigation, rainfall or a note"_s},
        {standin::Fault::Refuse, &CaptureStrip::btnIrrigation, u"Problem with capturing. Possibly not captured"_s,
         u"captureorange|Problem with capturing. Possibly not captured"_s},
    };
    int sent = 0;
    for (const auto& c : cases) {
        service.setFault(test::kCapture, {c.fault});
        // Cleared in each pass so that last() belongs to this case, whereas sent keeps counting
        // because the journal goes on growing.
        pictures.clear();
        QPointer<CaptureStrip> strip = open();
        strip->valueEdit->setText(u"7"_s);
        (strip->*c.button)->click();
        ASSERT_TRUE(waitFor(test::kCapture, ++sent));
        ASSERT_TRUE(test::processEventsUntil([] { return !test::messageText().isEmpty(); }));
        EXPECT_EQ(test::messageText(), c.message);
        test::closeMessages();
        // The strip must have survived the failure; stopping here avoids using a null pointer
        // below.
        ASSERT_TRUE(strip);
        EXPECT_TRUE(strip->isVisible());
        EXPECT_EQ(strip->valueEdit->text(), u"7"_s);
        EXPECT_TRUE((strip->*c.button)->isEnabled());
        EXPECT_EQ(pictures.last(), land + u'|' + c.picture);
    }
}

TEST_F(CaptureStripTest, AStalledCaptureIsSentOnce)
{
    service.setFault(test::kCapture, {standin::Fault::Stall, -1, 1500});
    QPointer<CaptureStrip> strip = open();
    strip->valueEdit->setText(u"9"_s);
    strip->btnIrrigation->click();
    EXPECT_FALSE(strip->btnIrrigation->isEnabled());
    EXPECT_FALSE(strip->valueEdit->isEnabled());
    // click() does nothing on a disabled button, and the rainfall button must not send a second
    // request either. The strip disappears once the delayed answer arrives, with one request in
    // the journal.
    strip->btnIrrigation->click();
    strip->btnRainfall->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return strip.isNull(); }));
    EXPECT_EQ(service.journalFor(test::kCapture).size(), 1);
}

TEST_F(CaptureStripTest, CancelAndANewListCloseTheStrips)
{
    QPointer<CaptureStrip> cancelled = open();
    cancelled->btnCancel->click();
    QPointer<CaptureStrip> first = open();
    QPointer<CaptureStrip> second = open();
    capture->closeStrips();
    EXPECT_TRUE(test::processEventsUntil([&] {
        // Deletions requested with deleteLater() from the test body, outside an event loop, may
        // not be carried out by processing events alone, so they are delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !cancelled && !first && !second;
    }));
    EXPECT_TRUE(service.journalFor(test::kCapture).isEmpty());
}

} // namespace
} // namespace ovira
