#include "fieldsetup/crop_factor_sets.h"
#include "fieldsetup/crop_stage_actions.h"
#include "tests/app/field_setup_window.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/xinput/x_input.h"

#include <QListWidget>
#include <QScrollBar>
#include <QToolButton>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::finishRequests;
using test::processEventsUntil;

namespace {

const QString kCopy = u"/actcode/apps/copyGewasFaktore.php"_s;
const QString kSets = u"/actcode/apps/getgfdata.php"_s;
const QString kChange = u"/actcode/apps/changeGewas.php"_s;

QPoint globalCentre(const QWidget* widget, const QRect& rect)
{
    return widget->mapToGlobal(rect.center());
}

// The window's Field Setup, with the pointer and keys of the X server.
class CropFactorDragsTest : public test::FieldSetupWindowTest {
protected:
    void SetUp() override
    {
        FieldSetupWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(input.available()) << "no X server with XTest";
    }

    QString land(int i) const { return firstFarm().fields.at(i).land; }
    qsizetype detailLoads() const
    {
        qsizetype loads = 0;
        for (const standin::JournalEntry& entry : service.journalFor(kSets))
            loads += entry.value(u"kw"_s) == u"detLand"_s ? 1 : 0;
        return loads;
    }

    test::XInput input;
};

// The crop-stage table's handles dragged straight up from under the table onto a field's name in the list above. The
// list is only as tall as its fields need, up to a few rows, and scrolls beyond: scrolled so that the table's own
// field is its bottom row, the path enters the list over a row that takes no drop before it reaches the field.
class CropStageHandleDragTest : public CropFactorDragsTest {
protected:
    void SetUp() override
    {
        CropFactorDragsTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        openSetupPage(SetupPageId::Cropfactors,
                      [this] { return setup->lbFieldNAmes->count() == firstFarm().fields.size(); });
        ASSERT_FALSE(HasFatalFailure());
        list = setup->lbFieldNAmes;
        // The table of a field low in the list (the last one has no stages)...
        QListWidgetItem* ownItem = list->item(list->count() - 2);
        own = ownItem->text();
        list->scrollToItem(ownItem);
        settle();
        ASSERT_TRUE(input.click(globalCentre(list->viewport(), list->visualItemRect(ownItem))));
        ASSERT_TRUE(processEventsUntil([this] {
            return setup->shownPage() == SetupPageId::CropStages && setup->stagesField() == own &&
                   setup->model->rowCountOf() > 0 && finishRequests(pool, 100);
        }));
        settle();
        // ...scrolled to the list's bottom edge, so a straight path up enters the list over it.
        const QPoint bottom(list->viewport()->width() / 2, list->viewport()->height() - 1);
        for (int value = list->verticalScrollBar()->maximum(); value >= 0 && list->itemAt(bottom) != ownItem; --value)
            list->verticalScrollBar()->setValue(value);
        ASSERT_EQ(list->itemAt(bottom), ownItem);
        // A field three rows up, shown whole: the path crosses two others on its way.
        QListWidgetItem* above = list->item(list->row(ownItem) - 3);
        ASSERT_TRUE(list->viewport()->rect().contains(list->visualItemRect(above))) << "the list shows too few fields";
        target = above->text();
        settle();
    }

    QListWidgetItem* item(const QString& field) const { return list->findItems(field, Qt::MatchExactly).value(0); }
    CropTableHandle* handle(const QString& tag) const
    {
        // The page's own handles (the graphs' overlay has a set of its own).
        for (CropTableHandle* handle : setup->findChildren<CropTableHandle*>(u"handle_"_s + tag))
            if (handle->isVisible())
                return handle;
        return nullptr;
    }
    // The handle's point (left part or right part) and a point of the field's row straight above it.
    std::pair<QPoint, QPoint> path(CropTableHandle* from, bool rightPart, const QString& field) const
    {
        const QRect box = from->rect();
        const QPoint start = from->mapToGlobal(QPoint(rightPart ? box.width() * 3 / 4 : box.width() / 4, box.height() / 2));
        const QPoint target = globalCentre(list->viewport(), list->visualItemRect(item(field)));
        return {start, QPoint(start.x(), target.y())};
    }

    QListWidget* list = nullptr;
    QString own;
    QString target; // a field above it, in view
};

TEST_F(CropStageHandleDragTest, EachHandleDraggedStraightOntoAFieldMarksItAsksAndCopies)
{
    ASSERT_TRUE(list->viewport()->rect().contains(list->visualItemRect(item(target)).center()));
    const struct {
        const char* tag;
        bool rightPart;
        QString question;
        QString merge; // "mergewat" sent, empty for a whole copy
    } cases[] = {
        {"dupliseer", false, u"REPLACE "_s + target + u" cropfactors with those of "_s + own + u"?"_s, {}},
        {"gewas", false,
         u"Merge irrigation factor and leave activity of "_s + target + u" with those of "_s + own + u"?"_s,
         u"gewas"_s},
        {"besproei", true, u"Merge irrigation values of "_s + target + u" with those of "_s + own + u"?"_s,
         u"besproei"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        CropTableHandle* from = handle(QString::fromLatin1(c.tag));
        ASSERT_NE(from, nullptr);
        const auto [start, end] = path(from, c.rightPart, target);
        bool markedAtDrop = false;
        const qsizetype copies = service.journalFor(kCopy).size();
        ASSERT_TRUE(input.drag(start, end, 20, test::XInput::DragEnd::Release,
                               [&] { markedAtDrop = item(target)->font().bold(); }));
        EXPECT_TRUE(markedAtDrop) << "the field under the pointer stands out";
        ASSERT_TRUE(processEventsUntil([] { return test::shownMessage() != nullptr; }));
        EXPECT_FALSE(item(target)->font().bold());
        EXPECT_EQ(test::messageText(), c.question);
        ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
        ASSERT_TRUE(service.waitForRequests(kCopy, int(copies) + 1, test::kWaitCeilingMs));
        const standin::JournalEntry copy = service.journalFor(kCopy).last();
        EXPECT_EQ(copy.value(u"landoud"_s), own);
        EXPECT_EQ(copy.value(u"landnuut"_s), target);
        EXPECT_EQ(copy.value(u"mergewat"_s), c.merge);
        ASSERT_TRUE(finishRequests(pool));
        test::closeMessages();
    }
}

TEST_F(CropStageHandleDragTest, ADragEndingOffAFieldOrWithEscapeDoesNothing)
{
    CropTableHandle* from = handle(u"dupliseer"_s);
    ASSERT_NE(from, nullptr);
    const auto [start, onTarget] = path(from, false, target);
    const auto [ownStart, onOwn] = path(from, false, own);
    const auto anyBold = [this] {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->font().bold())
                return true;
        return false;
    };
    const struct {
        const char* what;
        QPoint end;
        test::XInput::DragEnd how;
        bool marked; // the field under the pointer at the end stands out
    } cases[] = {
        {"released on the table's own field", onOwn, test::XInput::DragEnd::Release, false},
        {"released beside the list", QPoint(start.x(), list->mapToGlobal(QPoint(0, 0)).y() - 20),
         test::XInput::DragEnd::Release, false},
        {"Escape over a field", onTarget, test::XInput::DragEnd::Escape, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool marked = false;
        ASSERT_TRUE(input.drag(start, c.end, 20, c.how, [&] { marked = anyBold(); }));
        EXPECT_EQ(marked, c.marked);
        ASSERT_TRUE(finishRequests(pool));
        EXPECT_FALSE(anyBold());
        EXPECT_EQ(test::shownMessage(), nullptr) << qPrintable(test::messageText());
    }
    EXPECT_TRUE(service.journalFor(kCopy).isEmpty());
}

// The crop-factor sets the General page's "load" opens: a set chosen, its "Drag to field" handle dragged straight onto
// a field's name in the grid above, entering the grid over another column.
class CropFactorSetDragTest : public CropFactorDragsTest {
protected:
    void SetUp() override
    {
        CropFactorDragsTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        openSetupPage(SetupPageId::General, [this] {
            return setup->model->rowCountOf() > 0 && setup->model->row(0).kind == SetupRowKind::Cells;
        });
        ASSERT_FALSE(HasFatalFailure());
        chooser = window->findChild<CropFactorSetChooser*>();
        ASSERT_NE(chooser, nullptr);
        QToolButton* load = grid->headingLink(u"gewas"_s);
        ASSERT_NE(load, nullptr);
        ASSERT_TRUE(input.click(load->mapToGlobal(load->rect().center())));
        ASSERT_TRUE(processEventsUntil([this] { return chooser->lbThisDatabaseCrops->count() > 0; }));
        settle();
        QListWidget* sets = chooser->lbThisDatabaseCrops;
        chosen = sets->item(0)->text();
        ASSERT_TRUE(input.click(globalCentre(sets->viewport(), sets->visualItemRect(sets->item(0)))));
        ASSERT_TRUE(processEventsUntil([this] { return chooser->chosenSet() == chosen; }));
        settle();
    }

    // The field's name cell, on screen.
    QPoint nameOf(const QString& field) const
    {
        for (int r = 0; r < setup->model->rowCountOf(); ++r)
            if (setup->model->row(r).identity.land == field) {
                const QModelIndex name = setup->model->index(r, setup->model->columnOf(u"land"_s));
                return globalCentre(grid->viewport(), grid->visualRect(name));
            }
        return {};
    }
    QPoint handleCentre() const { return chooser->RoundRect1->mapToGlobal(chooser->RoundRect1->rect().center()); }

    CropFactorSetChooser* chooser = nullptr;
    QString chosen;
};

TEST_F(CropFactorSetDragTest, TheSetDraggedStraightOntoAFieldsNameAsksAndGivesItTheSet)
{
    const QString field = land(1);
    const QPoint name = nameOf(field);
    ASSERT_TRUE(grid->viewport()->rect().contains(grid->viewport()->mapFromGlobal(name)));
    ASSERT_TRUE(input.drag(handleCentre(), name, 20));
    ASSERT_TRUE(processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::messageText(), u"Copy these cropfactors to "_s + field + u"?"_s);
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(service.waitForRequests(kChange, 1, test::kWaitCeilingMs));
    const standin::JournalEntry change = service.journalFor(kChange).first();
    EXPECT_EQ(change.value(u"land"_s), field);
    EXPECT_EQ(change.value(u"nuwegewas"_s), chosen);
    ASSERT_TRUE(finishRequests(pool));
}

TEST_F(CropFactorSetDragTest, EscapeOrAReleaseOffANameGivesNothingAndAsksForNoSetAgain)
{
    const QPoint name = nameOf(land(1));
    // Beside the name, in the next column of the same row.
    const QPoint beside(grid->viewport()->mapToGlobal(QPoint(grid->viewport()->width() - 10, 0)).x(), name.y());
    const qsizetype loads = detailLoads();
    const struct {
        const char* what;
        QPoint end;
        test::XInput::DragEnd how;
    } cases[] = {
        {"Escape over a name", name, test::XInput::DragEnd::Escape},
        {"released in another column", beside, test::XInput::DragEnd::Release},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(input.drag(handleCentre(), c.end, 20, c.how));
        ASSERT_TRUE(finishRequests(pool));
        EXPECT_EQ(test::shownMessage(), nullptr) << qPrintable(test::messageText());
    }
    EXPECT_TRUE(service.journalFor(kChange).isEmpty());
    EXPECT_EQ(detailLoads(), loads) << "the set drawn is not asked for again";
}

} // namespace
