#include "fieldsetup/setup_setters.h"
#include "tests/app/field_setup_window.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/xinput/x_input.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QPointer>

#include <X11/keysym.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::finishRequests;
using test::processEventsUntil;

namespace {

const QString kLastSent = u"/actcode/apps/getLastSent.php"_s;

// Field Setup's grid under a hand's clicks, through the X server.
class SetupGridClicksTest : public test::FieldSetupWindowTest {
protected:
    void SetUp() override
    {
        FieldSetupWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(input.available()) << "no X server with XTest";
    }
    void TearDown() override
    {
        test::closeMessages();
        FieldSetupWindowTest::TearDown();
    }

    // The first row of the shown page whose cell of `key` holds something, scrolled to where it can be clicked.
    QPoint cellOf(const QString& key, int* row = nullptr)
    {
        const SetupGridModel* model = grid->gridModel();
        for (int r = 0; r < model->rowCountOf(); ++r) {
            const QModelIndex cell = model->index(r, model->columnOf(key));
            if (model->row(r).kind != SetupRowKind::Cells || cell.data(Qt::DisplayRole).toString().trimmed().isEmpty())
                continue;
            grid->scrollTo(cell);
            QCoreApplication::processEvents();
            if (row)
                *row = r;
            return grid->viewport()->mapToGlobal(grid->visualRect(cell).center());
        }
        ADD_FAILURE() << "no row shows " << key.toStdString();
        return {};
    }
    QComboBox* openList() const
    {
        auto* combo = qobject_cast<QComboBox*>(grid->gridDelegate()->openEditor());
        return combo && combo->view()->isVisible() ? combo : nullptr;
    }

    test::XInput input;
};

// One click on a probe's number opens Find Last Readings for it, as its hint says; a double-click opens it once.
TEST_F(SetupGridClicksTest, AProbeNumberOpensItsLastReadingsOnOneClickAndOnceOnADoubleClick)
{
    ASSERT_NO_FATAL_FAILURE(openSetupPage(SetupPageId::ProbesSummary, [this] {
        return setup->model->rowCountOf() > 1 && setup->model->columnOf(u"probes"_s) >= 0;
    }));
    ASSERT_NO_FATAL_FAILURE(settle());
    QStringList asked;
    QObject::connect(setup, &FieldSetupPage::findLastReadingsRequested, setup,
                     [&asked](const QString& number) { asked << number; });
    int row = -1;
    const QPoint probe = cellOf(u"probes"_s, &row);
    const QString number = setup->model->value(row, u"probes"_s).trimmed();
    service.clearJournal();

    ASSERT_TRUE(input.click(probe));
    ASSERT_TRUE(processEventsUntil([&] { return !service.journalFor(kLastSent).isEmpty(); }))
        << "one click searched nothing";
    EXPECT_EQ(asked, QStringList{number});
    EXPECT_EQ(service.journalFor(kLastSent).first().value(u"SoekNommer"_s), number);
    ASSERT_TRUE(finishRequests(pool));

    // Back on the page, a double-click searches once.
    asked.clear();
    ASSERT_NO_FATAL_FAILURE(openSetupPage(SetupPageId::ProbesSummary, [this] {
        return setup->model->rowCountOf() > 1 && setup->model->columnOf(u"probes"_s) >= 0;
    }));
    ASSERT_NO_FATAL_FAILURE(settle());
    service.clearJournal();
    ASSERT_TRUE(input.doubleClick(cellOf(u"probes"_s)));
    ASSERT_TRUE(processEventsUntil([&] { return !service.journalFor(kLastSent).isEmpty(); }));
    ASSERT_TRUE(finishRequests(pool));
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(asked, QStringList{number});
    EXPECT_EQ(service.journalFor(kLastSent).size(), 1);
}

// A choice's list drops down on the first click into its cell; after "--- ADD NEW ---" is chosen and its question
// closed by Escape, one click on the same cell drops the list down again.
TEST_F(SetupGridClicksTest, AChoiceOpensOnTheFirstClickAndAgainAfterEscape)
{
    ASSERT_NO_FATAL_FAILURE(openSetupPage(SetupPageId::CropDetails, [this] {
        return setup->model->rowCountOf() > 1 && setup->model->columnOf(u"croptype"_s) >= 0;
    }));
    ASSERT_NO_FATAL_FAILURE(settle());
    int row = -1;
    const QPoint crop = cellOf(u"croptype"_s, &row);
    const QString before = setup->model->value(row, u"croptype"_s);

    ASSERT_TRUE(input.click(crop));
    ASSERT_TRUE(processEventsUntil([this] { return openList() != nullptr; }, 3000)) << "the first click opened no list";

    // "--- ADD NEW ---", chosen by the keys in the open list; its question closed by Escape.
    QComboBox* combo = openList();
    const int addNew = combo->findText(QString::fromLatin1(SetupSetters::kAddNew));
    ASSERT_GE(addNew, 0);
    for (int i = combo->view()->currentIndex().row(); i < addNew; ++i)
        ASSERT_TRUE(input.press(XK_Down));
    ASSERT_TRUE(input.press(XK_Return));
    QPointer<QInputDialog> question;
    ASSERT_TRUE(processEventsUntil([&question] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible())
                question = d;
        return question != nullptr && question->isActiveWindow();
    }));
    ASSERT_TRUE(input.press(XK_Escape));
    ASSERT_TRUE(processEventsUntil([&question] { return question == nullptr || !question->isVisible(); }));
    EXPECT_EQ(setup->model->value(row, u"croptype"_s), before);

    ASSERT_TRUE(input.click(crop));
    EXPECT_TRUE(processEventsUntil([this] { return openList() != nullptr; }, 3000))
        << "the cell took no click after Escape";
    ASSERT_TRUE(input.press(XK_Escape));
}

} // namespace
