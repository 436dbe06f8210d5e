#include "fieldsetup/calculators_drawer.h"
#include "fieldsetup/faster_more_wizard.h"
#include "fieldsetup/setup_grid_model.h"
#include "tests/app/field_setup_window.h"

#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

struct Screen {
    QSize size;
    const char* name;
};

void PrintTo(const Screen& s, std::ostream* out)
{
    *out << s.name;
}

const Screen kScreens[] = {{{1180, 732}, "1180x732"}, {{1366, 768}, "1366x768"}, {{1920, 1080}, "1920x1080"}};

// Pixels dark enough to be a caption's ink on a heading's light ground.
int inkIn(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 150 ? 1 : 0;
    return ink;
}

// Field Setup in the signed-in window at the screen sizes users have.
class FieldSetupAtScreenSizeTest : public FieldSetupWindowTest, public ::testing::WithParamInterface<Screen> {
protected:
    QSize windowSize() const override { return GetParam().size; }
};

TEST_P(FieldSetupAtScreenSizeTest, TheCropHeadingsLoadLinkStandsClearOfItsCaption)
{
    openSetupPage(SetupPageId::General, [this] {
        return setup->model->rowCountOf() > 0 && setup->model->row(0).kind == SetupRowKind::Cells;
    });
    ASSERT_FALSE(HasFatalFailure());
    settle();
    QToolButton* load = grid->headingLink(u"gewas"_s);
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(load->isVisible());
    QHeaderView* header = grid->horizontalHeader();
    const int column = setup->model->columnOf(u"gewas"_s);
    const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
    EXPECT_TRUE(section.contains(load->geometry())) << "the link lies in its own heading";
    // The heading drawn without its link: nothing of the caption lies where the link stands.
    load->hide();
    const QImage under = header->viewport()->grab(load->geometry()).toImage();
    load->show();
    EXPECT_EQ(inkIn(under), 0) << "the caption runs under \"" << load->text().toStdString() << "\"";
    // The caption is drawn somewhere in its heading.
    load->hide();
    const QImage heading = header->viewport()->grab(section).toImage();
    load->show();
    EXPECT_GT(inkIn(heading), 0);
}

// The warnings and users pages: every shown cell of their rows lies within the grid's width, with its text whole, so
// that "Add Number", "Add User", the delete pictures and the history notes are seen without scrolling sideways.
TEST_P(FieldSetupAtScreenSizeTest, TheWarningAndUserRowsShowWholeWithoutScrollingSideways)
{
    const struct {
        SetupPageId page;
        const char* name;
    } pages[] = {{SetupPageId::SmsWarnings, "SMS Warnings"},
                 {SetupPageId::PushNotifications, "Push Notifications"},
                 {SetupPageId::Users, "Users"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        openSetupPage(p.page, [this] {
            for (int r = 0; r < setup->model->rowCountOf(); ++r)
                if (setup->model->row(r).kind == SetupRowKind::Cells)
                    return true;
            return false;
        });
        ASSERT_FALSE(HasFatalFailure());
        settle();
        const SetupGridModel* model = setup->model;
        const int room = grid->viewport()->width();
        const QFontMetrics metrics(grid->font());
        QStringList cut;
        int cells = 0;
        for (int r = 0; r < model->rowCountOf(); ++r) {
            if (model->row(r).kind != SetupRowKind::Cells)
                continue;
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex cell = model->index(r, c);
                if (cell.data(SetupGridModel::HiddenRole).toBool() || grid->isColumnHidden(c))
                    continue;
                const auto kind = SetupCellKind(cell.data(SetupGridModel::KindRole).toInt());
                const QString text = cell.data(Qt::DisplayRole).toString();
                const bool shows = kind == SetupCellKind::Icon || kind == SetupCellKind::Bars || !text.isEmpty();
                if (!shows)
                    continue;
                ++cells;
                const QRect place = grid->visualRect(cell);
                const QString where = text + u" (" + model->columns()[c].key + u")";
                if (place.left() < 0 || place.right() >= room)
                    cut << where + u" at x "_s + QString::number(place.left()) + u".."_s +
                               QString::number(place.right()) + u" of "_s + QString::number(room);
                else if ((kind == SetupCellKind::Label || kind == SetupCellKind::Button) &&
                         metrics.horizontalAdvance(text) + (kind == SetupCellKind::Button ? 12 : 6) > place.width())
                    cut << where + u" cut in "_s + QString::number(place.width()) + u" px"_s;
            }
        }
        EXPECT_GT(cells, 0);
        EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.mid(0, 8).join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FieldSetupAtScreenSizeTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string("at") + info.param.name; });

// The wizard at a screen size, in the program's font or in a wider face a desktop may give instead.
struct WizardCase {
    Screen screen;
    const char* family; // null for the program's own
};

void PrintTo(const WizardCase& c, std::ostream* out)
{
    *out << c.screen.name << " in " << (c.family ? c.family : "the program's font");
}

class FasterMoreWizardTest : public FieldSetupWindowTest, public ::testing::WithParamInterface<WizardCase> {
protected:
    QSize windowSize() const override { return GetParam().screen.size; }
    void SetUp() override
    {
        FieldSetupWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        if (GetParam().family)
            QApplication::setFont(QFont(QString::fromUtf8(GetParam().family), 12));
    }
};

TEST_P(FasterMoreWizardTest, ItsChoicesShowWholeInItsDrawer)
{
    openSetupPage(SetupPageId::IrrigationSystem, [this] { return setup->model->rowCountOf() > 0; });
    ASSERT_FALSE(HasFatalFailure());
    // The "Faster More" heading opens the wizard, as a user clicks it.
    const int column = setup->model->columnOf(u"besprondermeer"_s);
    ASSERT_GE(column, 0);
    grid->scrollTo(setup->model->index(0, column));
    settle();
    QHeaderView* header = grid->horizontalHeader();
    const QPoint heading(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                         header->height() / 2);
    ASSERT_TRUE(reachable(header->viewport(), heading));
    windowClick(header->viewport(), heading);
    auto* drawer = setup->findChild<CalculatorsDrawer*>();
    ASSERT_NE(drawer, nullptr);
    ASSERT_TRUE(processEventsUntil([drawer] { return drawer->isOpen() && drawer->isVisible(); }));
    layOutSlidesEnded();
    ASSERT_EQ(drawer->geometry().right(), setup->width() - 1) << "the drawer lies open at the page's right edge";

    FasterMoreWizard* wizard = drawer->tabCalcMeerGouer;
    ASSERT_TRUE(wizard->isVisible());
    // Its "Cancel" shows whole in the drawer as it opens, its caption uncut, without scrolling the wizard.
    auto* cancel = drawer->findChild<QPushButton*>(u"btnCloseMVCalcWizard"_s);
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->isVisible());
    EXPECT_TRUE(drawer->rect().contains(QRect(cancel->mapTo(drawer, QPoint(0, 0)), cancel->size())))
        << "Cancel lies beyond the drawer's edge";
    EXPECT_LE(drawer->mapTo(setup, QPoint(0, drawer->height())).y(), setup->height());
    EXPECT_LE(cancel->fontMetrics().horizontalAdvance(cancel->text()), cancel->width());
    QWidget* room = wizard->viewport();
    const QList<QRadioButton*> choices = wizard->widget()->findChildren<QRadioButton*>();
    ASSERT_EQ(choices.size(), 5);
    for (QRadioButton* choice : choices) {
        SCOPED_TRACE(choice->objectName().toStdString());
        ASSERT_TRUE(choice->isVisible());
        // Within the drawer's room, which has no sideways scrolling.
        const QRect place(choice->mapTo(room, QPoint(0, 0)), choice->size());
        EXPECT_GE(place.left(), 0);
        EXPECT_LE(place.right(), room->width() - 1)
            << "cut at the drawer's edge by " << place.right() - room->width() + 1 << " px";
        // Its words, laid out in its font across the room its caption has, need no more room than the caption has.
        QStyleOptionButton option;
        option.initFrom(choice);
        option.text = choice->text();
        const QRect caption = choice->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, choice);
        const QRect needed = choice->fontMetrics().boundingRect(QRect(0, 0, caption.width(), 100000),
                                                                Qt::AlignLeft | Qt::TextWordWrap, choice->text());
        EXPECT_LE(needed.width(), caption.width()) << "a line is wider than its choice";
        EXPECT_LE(needed.height(), caption.height()) << "lines fall below its choice";
        // Broken where the room ends, not at a set number of letters: the screen reader reads it as one sentence.
        EXPECT_FALSE(choice->text().contains(u'\n'));
        // A click on the caption's last line picks the choice.
        if (!choice->isChecked()) {
            const QPoint lastLine(caption.left() + 4, caption.top() + needed.height() - 3);
            ASSERT_TRUE(reachable(choice, lastLine));
            windowClick(choice, lastLine);
            EXPECT_TRUE(choice->isChecked());
        }
    }
    // A click where Cancel shows closes the drawer.
    ASSERT_TRUE(reachable(cancel, cancel->rect().center()));
    windowClick(cancel, cancel->rect().center());
    EXPECT_TRUE(processEventsUntil([drawer] { return !drawer->isOpen(); }));
}

INSTANTIATE_TEST_SUITE_P(Screens, FasterMoreWizardTest,
                         ::testing::Values(WizardCase{kScreens[0], nullptr}, WizardCase{kScreens[1], nullptr},
                                           WizardCase{kScreens[2], nullptr}, WizardCase{kScreens[1], "DejaVu Sans"}),
                         [](const auto& info) {
                             std::string name = std::string("at") + info.param.screen.name;
                             if (info.param.family)
                                 name += "_in_a_wider_face";
                             return name;
                         });

// The Cropfactors page of a farm with few or many fields: the field list above, a field's crop stages below it.
struct FieldListCase {
    Screen screen;
    const char* farm;
    int stageRowsBefore; // the crop-stage rows the table had room for while the list kept 300 px
};

void PrintTo(const FieldListCase& c, std::ostream* out)
{
    *out << c.farm << " at " << c.screen.name;
}

class CropFactorFieldListTest : public FieldSetupWindowTest, public ::testing::WithParamInterface<FieldListCase> {
protected:
    QSize windowSize() const override { return GetParam().screen.size; }
    const standin::Farm& firstFarm() const override
    {
        const QList<standin::Farm>& farms = service.sampleData().farms;
        const auto named = std::find_if(farms.begin(), farms.end(), [](const standin::Farm& farm) {
            return farm.plaasnaam == QString::fromUtf8(GetParam().farm);
        });
        return named != farms.end() ? *named : farms.first();
    }
};

TEST_P(CropFactorFieldListTest, TheListTakesTheHeightItsFieldsNeedAndTheStageTableTheRest)
{
    ASSERT_EQ(firstFarm().plaasnaam, QString::fromUtf8(GetParam().farm));
    const qsizetype fields = firstFarm().fields.size();
    openSetupPage(SetupPageId::Cropfactors, [this, fields] { return setup->lbFieldNAmes->count() == fields; });
    ASSERT_FALSE(HasFatalFailure());
    settle();
    QListWidget* list = setup->lbFieldNAmes;
    const int row = list->visualItemRect(list->item(0)).height();
    ASSERT_GT(row, 0);
    const int needed = int(fields) * row + 2 * list->frameWidth();
    EXPECT_LE(list->height(), needed) << "the list keeps room no field fills";
    if (list->height() < needed) {
        // Capped: it still shows several fields, and scrolls to the others.
        EXPECT_GE(list->viewport()->height(), 5 * row);
        EXPECT_TRUE(list->verticalScrollBar()->isVisible());
        EXPECT_LE(list->height(), setup->height() / 3) << "the list leaves the stage table most of the page";
    } else {
        for (int i = 0; i < list->count(); ++i)
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i))))
                << qPrintable(list->item(i)->text()) << " shows whole";
    }

    // A field's crop stages, opened from its name as a user does.
    const int listHeight = list->height();
    QListWidgetItem* first = list->item(0);
    ASSERT_TRUE(reachable(list->viewport(), list->visualItemRect(first).center()));
    windowClick(list->viewport(), list->visualItemRect(first).center());
    ASSERT_TRUE(processEventsUntil([this, first] {
        return setup->shownPage() == SetupPageId::CropStages && setup->stagesField() == first->text() &&
               setup->model->rowCountOf() > 0 && finishRequests(pool, 100);
    }));
    settle();
    EXPECT_EQ(list->height(), listHeight) << "the list keeps its height over the table";
    const int stageRows = grid->viewport()->height() / grid->rowHeight(0);
    EXPECT_GT(stageRows, GetParam().stageRowsBefore) << "the stage table has room for " << stageRows << " rows";
    EXPECT_EQ(grid->mapTo(setup, QPoint(0, grid->height())).y(), setup->height()) << "the table runs to the bottom";
}

INSTANTIATE_TEST_SUITE_P(Screens, CropFactorFieldListTest,
                         ::testing::Values(FieldListCase{kScreens[0], "De Hoek", 10},
                                           FieldListCase{kScreens[1], "De Hoek", 12},
                                           FieldListCase{kScreens[0], "Rietvlei", 10},
                                           FieldListCase{kScreens[1], "Rietvlei", 12}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.farm) + "_at" + info.param.screen.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
} // namespace ovira::test
