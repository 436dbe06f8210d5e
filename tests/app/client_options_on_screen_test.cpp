#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_grid_model.h"
#include "tests/app/field_setup_window.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/window_mouse.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QFileDialog>
#include <QListWidget>
#include <QStyleOptionButton>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

struct ClientOptionsScreen {
    QSize size;
    const char* name;
};

// The Client Options page of the first farm, opened from its Field Setup menu entry in a window of the given size.
class ClientOptionsOnScreenTest : public FieldSetupWindowTest,
                                  public ::testing::WithParamInterface<ClientOptionsScreen> {
protected:
    void SetUp() override
    {
        FieldSetupWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        window->resize(GetParam().size);
        ASSERT_TRUE(processEventsUntil([this] { return window->size() == GetParam().size; }));
        openSetupPage(SetupPageId::ClientOptions, [this] { return kmlRow() >= 0; });
    }

    int kmlRow() const
    {
        for (int r = 0; r < setup->model->rowCountOf(); ++r)
            if (setup->model->row(r).kind == SetupRowKind::Cells &&
                setup->model->value(r, u"name"_s) == translated(u"KML file for Google Maps:"_s))
                return r;
        return -1;
    }
    // The KML row's button showing this caption.
    QModelIndex button(const QString& caption) const
    {
        for (int c = 0; c < setup->model->columnCount(); ++c) {
            const QModelIndex cell = setup->model->index(kmlRow(), c);
            if (!cell.data(SetupGridModel::HiddenRole).toBool() &&
                cell.data(SetupGridModel::KindRole).toInt() == int(SetupCellKind::Button) &&
                cell.data(Qt::DisplayRole).toString() == caption)
                return cell;
        }
        return {};
    }
    // What of a button, as painted (its cell less a pixel each side), the user sees as the page opens: inside the
    // grid's viewport and inside the window.
    QRect seenOf(const QModelIndex& cell) const
    {
        const QRect painted = grid->visualRect(cell).adjusted(1, 1, -1, -1);
        const QRect window = QRect(grid->viewport()->mapFrom(this->window.get(), QPoint(0, 0)), this->window->size());
        return painted.intersected(grid->viewport()->rect()).intersected(window);
    }
    // The width the style gives a push button of this caption in the grid's font.
    int neededFor(const QString& caption) const
    {
        QStyleOptionButton option;
        option.initFrom(grid);
        option.text = caption;
        const QSize text = QFontMetrics(grid->font()).size(Qt::TextShowMnemonic, caption);
        return grid->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, grid).width();
    }

};

TEST_P(ClientOptionsOnScreenTest, BothKmlButtonsShowWholeAndAClickOnEachDoesItsPart)
{
    const QString upload = translated(u"Upload KML"_s), download = translated(u"Download KML"_s);
    for (const QString& caption : {upload, download}) {
        SCOPED_TRACE(caption.toStdString());
        const QModelIndex cell = button(caption);
        ASSERT_TRUE(cell.isValid());
        const QRect seen = seenOf(cell);
        EXPECT_GE(seen.width(), neededFor(caption))
            << "seen " << seen.width() << " of " << grid->visualRect(cell).width();
        EXPECT_EQ(seen.height(), grid->visualRect(cell).height() - 2);
    }
    ASSERT_FALSE(HasFailure());

    // Upload asks for the file first: cancelled, nothing is sent.
    service.clearJournal();
    windowClick(grid->viewport(), seenOf(button(upload)).center());
    QFileDialog* open = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                open = d;
        return open != nullptr;
    }));
    EXPECT_EQ(open->windowTitle(), translated(u"Select KML file to upload?"_s));
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    open->reject();
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(service.journalFor(u"/actcode/apps/uploadkml.php"_s).isEmpty());

    // Download posts its script; this farm has no KML yet, and the user is told so.
    const QString script = u"/actcode/apps/downloadkml.php"_s;
    windowClick(grid->viewport(), seenOf(button(download)).center());
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"No KML could be found for this client."_s));
    closeMessages();
    ASSERT_EQ(service.journalFor(script).size(), 1);
    const standin::JournalEntry sent = service.journalFor(script).first();
    const standin::Farm& farm = service.sampleData().farms.first();
    EXPECT_EQ(sent.fieldNames(),
              (QStringList{u"user"_s, u"pass"_s, u"groepnaam"_s, u"plaasnaam"_s, u"id"_s, u"kml"_s}));
    EXPECT_EQ(sent.value(u"user"_s), u"demo"_s);
    EXPECT_EQ(sent.value(u"groepnaam"_s), farm.groepnaam);
    EXPECT_EQ(sent.value(u"plaasnaam"_s), farm.plaasnaam);
    EXPECT_EQ(sent.value(u"kml"_s), u"2019"_s);
}

INSTANTIATE_TEST_SUITE_P(Screens, ClientOptionsOnScreenTest,
                         ::testing::Values(ClientOptionsScreen{{1366, 768}, "1366x768"},
                                           ClientOptionsScreen{{1920, 1080}, "1920x1080"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ovira::test
