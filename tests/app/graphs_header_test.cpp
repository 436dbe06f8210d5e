#include "graphs/field_list_panel.h"
#include "graphs/graphs_page.h"
#include "graphs/period_controls.h"
#include "recommendations/recommendations_page.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/window_mouse.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <QTest>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The bar above the moisture charts in the window size most users have, with everything it can carry: the
// field list open, a field with comments (its "Notes, Irrigations, Rainfall" button), agent notes for a data
// editor, and a long total-rain text as the service may send it.
class GraphsHeaderTest : public test::SignedInWindowTest {
protected:
    GraphsPage* page() const { return window->graphsPage(); }

    // Opens the first field of the farm whose graphs carry comments.
    bool openFieldWithComments()
    {
        for (const standin::Field& field : service.sampleData().farms.first().fields) {
            bool loaded = false;
            auto done = QObject::connect(page(), &GraphsPage::graphsLoaded, [&loaded](bool) { loaded = true; });
            Q_EMIT window->recommendationsPage()->fieldGraphsRequested(field.groepnaam, field.plaasnaam, field.land);
            const bool ready = test::processEventsUntil([&] { return loaded; }) && test::finishRequests(pool);
            QObject::disconnect(done);
            // A field whose reply brings no graph data says so; the user closes the message and goes on.
            test::closeShownMessages();
            if (ready && page()->bHasComments)
                return true;
        }
        return false;
    }

    static QString textOf(const QWidget* w)
    {
        const auto* label = qobject_cast<const QLabel*>(w);
        return label ? label->text() : static_cast<const QAbstractButton*>(w)->text();
    }

    // The width a widget's style leaves for its caption.
    static int captionRoom(QWidget* w)
    {
        if (const auto* label = qobject_cast<QLabel*>(w))
            return label->contentsRect().width() - 2 * label->margin() - 2 * std::max(label->indent(), 0);
        QStyleOptionButton option;
        option.initFrom(w);
        option.rect = w->rect();
        if (const auto* push = qobject_cast<QPushButton*>(w)) {
            option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
            return w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w).width();
        }
        return w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w).width();
    }

    // The header's captions as the user sees them: shown widgets with a text, above the charts.
    QList<QWidget*> captions() const
    {
        const int chartsTop = page()->pnlLinks->mapTo(page(), QPoint(0, 0)).y();
        QList<QWidget*> shown;
        for (QWidget* w : page()->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<QLabel*>(w);
            const auto* button = qobject_cast<QAbstractButton*>(w);
            if ((!label && !button) || !w->isVisibleTo(page()) || w->mapTo(page(), QPoint(0, 0)).y() >= chartsTop)
                continue;
            if (textOf(w).isEmpty())
                continue;
            shown << w;
        }
        return shown;
    }
};

TEST_F(GraphsHeaderTest, EveryCaptionStaysWholeAt1366x768)
{
    window->resize(1366, 768);
    services->signIn().bMayEditData = true;
    services->WriteSetting(u"quickview"_s, u"1"_s);
    ASSERT_TRUE(openFieldWithComments());
    if (page()->fieldList().panel()->isHidden())
        page()->btnFieldsQuickView->click();
    page()->lblReen->setText(u"Total rain: 1234.5 mm"_s);
    // A new size goes up the nested layouts (label, its group, the bar, the page) one round of events a level.
    for (int level = 0; level < 4; ++level)
        QApplication::processEvents();
    ASSERT_FALSE(page()->fieldList().panel()->isHidden());
    const auto* notes = page()->findChild<QPushButton*>(u"btnShowIrrigations"_s);
    ASSERT_TRUE(notes && notes->isVisibleTo(page()));

    const QList<QWidget*> shown = captions();
    QStringList texts;
    for (QWidget* w : shown)
        texts << textOf(w);
    for (const QString& caption :
         {u"Comments"_s, u"Hide Rain"_s, u"Auto show when not empty"_s, u"Analyze"_s, u"Total rain: 1234.5 mm"_s,
          u"Agent Notes"_s, u"Notes, Irrigations, Rainfall"_s, u"Fields"_s, u"All readings"_s})
        EXPECT_TRUE(texts.contains(caption)) << caption.toStdString();
    const QRect pageRect = page()->rect();
    for (QWidget* w : shown) {
        const QString text = textOf(w);
        SCOPED_TRACE(text.toStdString());
        const QRect at(w->mapTo(page(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(pageRect.contains(at));
        // A caption needs the room its own font asks for.
        EXPECT_GE(captionRoom(w), w->fontMetrics().horizontalAdvance(text));
        EXPECT_GE(w->height(), w->fontMetrics().height());
        for (QWidget* other : shown) {
            if (other != w && !other->isAncestorOf(w) && !w->isAncestorOf(other)) {
                EXPECT_FALSE(at.intersects(QRect(other->mapTo(page(), QPoint(0, 0)), other->size())))
                    << textOf(other).toStdString();
            }
        }
    }
}

// The field-step buttons stay where the pointer found them when the next field brings its own buttons: a second click
// on "next" steps once more, never onto "Agent Notes" or "Notes, Irrigations, Rainfall".
TEST_F(GraphsHeaderTest, TheFieldStepButtonsStayPutWhenAFieldBringsItsButtons)
{
    // Wide enough for the bar to keep to one row whatever the fields' names and rain totals.
    window->resize(1920, 1080);
    services->signIn().bMayEditData = false;
    const standin::Field& plain = service.sampleData().farms.first().fields.first();
    bool loaded = false;
    auto done = QObject::connect(page(), &GraphsPage::graphsLoaded, [&loaded](bool) { loaded = true; });
    Q_EMIT window->recommendationsPage()->fieldGraphsRequested(plain.groepnaam, plain.plaasnaam, plain.land);
    ASSERT_TRUE(test::processEventsUntil([&] { return loaded; }) && test::finishRequests(pool));
    QObject::disconnect(done);
    for (int level = 0; level < 4; ++level)
        QApplication::processEvents();
    const auto* agentNotes = page()->findChild<QPushButton*>(u"imgAgentNotesShow"_s);
    ASSERT_TRUE(agentNotes && agentNotes->isHidden());
    const QPoint next = page()->SpeedButton4->mapTo(window.get(), page()->SpeedButton4->rect().center());
    const QPoint previous = page()->SpeedButton5->mapTo(window.get(), page()->SpeedButton5->rect().center());

    services->signIn().bMayEditData = true;
    ASSERT_TRUE(openFieldWithComments());
    for (int level = 0; level < 4; ++level)
        QApplication::processEvents();
    ASSERT_FALSE(agentNotes->isHidden());
    EXPECT_EQ(page()->SpeedButton4->mapTo(window.get(), page()->SpeedButton4->rect().center()), next);
    EXPECT_EQ(page()->SpeedButton5->mapTo(window.get(), page()->SpeedButton5->rect().center()), previous);

    // A click where "next" stood asks for the next field.
    int steps = 0;
    auto stepped = QObject::connect(page(), &GraphsPage::fieldStepRequested, [&steps](int d) { steps += d; });
    test::windowClick(window.get(), next);
    QObject::disconnect(stepped);
    EXPECT_EQ(steps, 1);
    ASSERT_TRUE(test::finishRequests(pool));
}

// The period buttons stand where the pointer found them whatever the length of the next field's name: a second click
// at the same place asks for the same period, never the one beside it.
TEST_F(GraphsHeaderTest, TheQuickPeriodButtonsStayPutFromFieldToField)
{
    const QList<standin::Field>& fields = service.sampleData().farms.first().fields;
    const auto byLength = [](const standin::Field& a, const standin::Field& b) {
        return a.land.size() < b.land.size();
    };
    const standin::Field& shortest = *std::min_element(fields.begin(), fields.end(), byLength);
    const standin::Field& longest = *std::max_element(fields.begin(), fields.end(), byLength);
    ASSERT_GE(longest.land.size(), shortest.land.size() + 6);
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768), QSize(1180, 732)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        window->resize(size);
        ASSERT_TRUE(test::processEventsUntil([&] { return window->size() == size; }));
        QList<QList<QPoint>> places;
        for (const standin::Field* field : {&shortest, &longest, &shortest}) {
            bool loaded = false;
            auto done = QObject::connect(page(), &GraphsPage::graphsLoaded, [&loaded](bool) { loaded = true; });
            Q_EMIT window->recommendationsPage()->fieldGraphsRequested(field->groepnaam, field->plaasnaam, field->land);
            ASSERT_TRUE(test::processEventsUntil([&] { return loaded; }) && test::finishRequests(pool));
            QObject::disconnect(done);
            test::closeShownMessages();
            ASSERT_EQ(page()->lblCaption->text(), field->land);
            // Where they stand once the window is still and the bar's nested layouts have taken the new name.
            QList<QPoint> at;
            QList<QPoint> before;
            ASSERT_TRUE(test::processEventsUntil([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                before = std::exchange(at, {});
                for (const QPushButton* button : page()->periodControls().quickPeriodButtons)
                    at << button->mapTo(window.get(), button->rect().center());
                at << page()->periodControls().cmbZoomdaeGrafieke->mapTo(window.get(), QPoint(0, 0));
                // The farm pane may still be sliding shut: that moves the whole page, whatever the name.
                for (const QVariantAnimation* slide : window->findChildren<QVariantAnimation*>())
                    if (slide->state() == QAbstractAnimation::Running)
                        return false;
                return at == before;
            }));
            places << at;
        }
        EXPECT_EQ(places[1], places[0]) << longest.land.toStdString() << " after " << shortest.land.toStdString();
        EXPECT_EQ(places[2], places[1]);
    }
}

// "Notes, Irrigations, Rainfall" and "Agent Notes" act on the field drawn: they go as soon as the next field starts to
// load, slow as its readings may be, and come back with its graphs.
TEST_F(GraphsHeaderTest, TheDrawnFieldsNotesButtonsGoAsTheNextFieldStartsToLoad)
{
    services->signIn().bMayEditData = true;
    ASSERT_TRUE(openFieldWithComments());
    const auto* notes = page()->findChild<QPushButton*>(u"btnShowIrrigations"_s);
    const auto* agentNotes = page()->findChild<QPushButton*>(u"imgAgentNotesShow"_s);
    ASSERT_TRUE(notes && agentNotes);
    ASSERT_TRUE(notes->isVisibleTo(page()) && agentNotes->isVisibleTo(page()));
    const SessionStamp* shown = page()->shownField();
    ASSERT_NE(shown, nullptr);
    // The farm's first and fourth fields draw (its second and third bring no readings).
    const QList<standin::Field>& fields = service.sampleData().farms.first().fields;
    const standin::Field* next = &fields.at(shown->land == fields.at(3).land ? 0 : 3);

    const QString graphs = u"/actcode/apps/getgrafieke.php"_s;
    service.setFault(
        graphs,
        {.kind = standin::Fault::Stall, .times = 1, .delayMs = 1500, .whenField = u"field"_s, .whenValue = next->land});
    service.clearJournal();
    bool loaded = false;
    auto done = QObject::connect(page(), &GraphsPage::graphsLoaded, [&loaded](bool) { loaded = true; });
    Q_EMIT window->recommendationsPage()->fieldGraphsRequested(next->groepnaam, next->plaasnaam, next->land);
    ASSERT_TRUE(service.waitForRequests(graphs, 1, 10000));
    EXPECT_FALSE(notes->isVisibleTo(page()));
    EXPECT_FALSE(agentNotes->isVisibleTo(page()));

    ASSERT_TRUE(test::processEventsUntil([&] { return loaded; }) && test::finishRequests(pool));
    QObject::disconnect(done);
    EXPECT_TRUE(agentNotes->isVisibleTo(page()));
    EXPECT_EQ(notes->isVisibleTo(page()), page()->bHasComments);
}

// The charts stand still once they show, at every window width the users have: "Agent Notes" and "Notes, Irrigations,
// Rainfall" keep their room on the bar whether they show or not, so neither a field's readings landing (and the
// buttons with them) nor the next field without notes moves or resizes the charts. A button kept hidden is no Tab stop
// and is told as not shown.
TEST_F(GraphsHeaderTest, TheChartsStayPutAsTheReadingsLandAndTheNotesButtonsCome)
{
    services->signIn().bMayEditData = true;
    const auto* notes = page()->findChild<QPushButton*>(u"btnShowIrrigations"_s);
    auto* agentNotes = page()->findChild<QPushButton*>(u"imgAgentNotesShow"_s);
    ASSERT_TRUE(notes && agentNotes);
    const QString graphs = u"/actcode/apps/getgrafieke.php"_s;
    // Opens a field; `whileLoading` runs once its request is out and before its reply is drawn.
    const auto open = [&](const standin::Field& field, const std::function<void()>& whileLoading) {
        bool loaded = false;
        auto done = QObject::connect(page(), &GraphsPage::graphsLoaded, [&loaded](bool) { loaded = true; });
        service.setFault(graphs, {.kind = standin::Fault::Stall, .times = 1, .delayMs = 1500});
        service.clearJournal();
        Q_EMIT window->recommendationsPage()->fieldGraphsRequested(field.groepnaam, field.plaasnaam, field.land);
        ASSERT_TRUE(service.waitForRequests(graphs, 1, 10000));
        whileLoading();
        ASSERT_FALSE(loaded) << "the reply came before the page was seen loading";
        ASSERT_TRUE(test::processEventsUntil([&] { return loaded; }) && test::finishRequests(pool));
        QObject::disconnect(done);
        test::closeShownMessages();
    };
    // The two chart columns where the window shows them, once every layout has taken what changed.
    const auto chartColumns = [&] {
        QList<QRect> at;
        EXPECT_TRUE(test::processEventsUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QList<QRect> before = std::exchange(at, {});
            for (const QWidget* column : {page()->pnlLinks, page()->pnlRegter})
                at << QRect(column->mapTo(window.get(), QPoint(0, 0)), column->size());
            return at == before;
        }));
        return at;
    };

    // A field whose graphs carry notes and one drawn without.
    const standin::Field* withNotes = nullptr;
    const standin::Field* withoutNotes = nullptr;
    for (const standin::Field& field : service.sampleData().farms.first().fields) {
        open(field, [] {});
        const standin::Field*& kind = page()->bHasComments ? withNotes : withoutNotes;
        if (page()->bGraphDataLoaded && !kind)
            kind = &field;
        if (withNotes && withoutNotes)
            break;
    }
    ASSERT_TRUE(withNotes && withoutNotes);

    for (const QSize size : {QSize(1920, 1080), QSize(1600, 900), QSize(1366, 768), QSize(1180, 732)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        window->resize(size);
        ASSERT_TRUE(test::processEventsUntil([&] { return window->size() == size; }));
        layOutSlidesEnded();
        const QList<QRect> columns = chartColumns();
        for (const standin::Field* field : {withNotes, withoutNotes, withNotes}) {
            SCOPED_TRACE(field->land.toStdString());
            open(*field, [&] { EXPECT_EQ(chartColumns(), columns) << "as the field starts to load"; });
            ASSERT_TRUE(agentNotes->isVisible());
            ASSERT_EQ(notes->isVisible(), field == withNotes);
            EXPECT_EQ(chartColumns(), columns) << "once its graphs are drawn";
        }
    }

    // Without notes, Tab goes from "Agent Notes" past the hidden button, and a screen reader is told it is not shown.
    open(*withoutNotes, [] {});
    ASSERT_TRUE(notes->isHidden());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    agentNotes->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), agentNotes);
    QTest::keyClick(agentNotes, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), notes);
    EXPECT_EQ(QApplication::focusWidget(), page()->SpeedButton5);
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(const_cast<QPushButton*>(notes));
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->state().invisible);
}

} // namespace
