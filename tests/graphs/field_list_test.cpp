/*
 * Checks the field list end to end: rows go into an in-memory table, the list is built from them,
 * and the tests read the items' roles, fonts, painted pixels, hints and cursors. The fixture owns
 * the window, list and delegate, and its helpers insert rows, rebuild the list and turn its
 * contents into short strings to compare. A test inserts first and loads second, because the list
 * is a snapshot of the table at load time. Later steps then change that snapshot in place, by
 * opening or recolouring a field, or load again. The test of the fields button uses its own panel
 * and list and shares only the stored settings.
 */
#include "graphs/field_list.h"
#include "graphs/graphs_page.h"

#include "tests/support/gui/services_fixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;
namespace R = FieldListRoles;

// The page's arrow keys read the same roles the list is built with.
static_assert(R::TagRole == GraphsPage::TagRole && R::FieldRole == GraphsPage::FieldRole);

// One table row. The tests fill it by position in braces, so the order of the members matters.
// Colours, marker and flag are text, which lets a test store values that are not whole numbers,
// such as "12.5" or "blue".
struct FieldRow {
    QString plaas;
    QString land;
    QString landgroep;
    QString gebied;
    double orde = 0;
    QString kleurbo;
    QString kleuronder;
    QString authvar;
    QString comment;
};

// Gives each test a list of fixed size inside the main window, with helpers that all work on that
// one list.
class FieldListTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        // Services come first: the database and settings used by the tests are reached through
        // them.
        startServices();
        // The window is the parent and so owns the list; the pointer kept here is only borrowed.
        list = new QListWidget(mainWindow.get());
        delegate = new FieldListDelegate(list);
        mainWindow->resize(240, 400);
        list->resize(240, 400);
    }
    void TearDown() override
    {
        // Deletes the list along with its window while the services are still running; the list
        // pointer must not be used after this.
        mainWindow.reset();
        services->shutdown();
    }

    MemoryDatabase& db() { return services->memory(); }

    // Adds to what the table already holds, so a test may call it twice to mix groups. The
    // assertion needs a void function, and on failure it leaves this helper only, not the calling
    // test.
    void insert(const std::vector<FieldRow>& rows, const QString& groep = u"Kliente"_s)
    {
        for (const FieldRow& r : rows)
            ASSERT_TRUE(db().exec(u"insert into tblAanbevelings (groepnaam, plaasnaam, land, landgroep, gebied, orde, "
                                  u"kleurbo, kleuronder, authvar, comment) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                                  {groep, r.plaas, r.land, r.landgroep, r.gebied, r.orde, r.kleurbo, r.kleuronder,
                                   r.authvar, r.comment}));
    }

    // Always asks for the group "Kliente", the default of insert(), so rows stored under another
    // group must stay out of the list.
    void load(const QString& plaas, const QString& current, bool birdsEye = false)
    {
        loadLysVirQuickView(*list, db(), u"Kliente"_s, plaas, current, birdsEye);
    }

    // Each item as "H:TEXT" (header) or "F:text".
    QStringList shown() const
    {
        QStringList out;
        // A role that was never set also reads as 0, so an item without a tag would appear here as
        // a header.
        for (int i = 0; i < list->count(); ++i)
            out << (list->item(i)->data(R::TagRole).toInt() == 0 ? u"H:"_s : u"F:"_s) + list->item(i)->text();
        return out;
    }

    // Finds the first field whose text matches exactly, letter case included. Headers are skipped
    // even if their text is the same, and the result is null when no field matches.
    QListWidgetItem* item(const QString& land) const
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(R::TagRole).toInt() == 1 && list->item(i)->text() == land)
                return list->item(i);
        return nullptr;
    }

    QStringList framed() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* it = list->item(i);
            // Checks on every call that frame and bold type go together on fields. Headers are
            // bold too but never framed, hence the test of the tag.
            EXPECT_EQ(it->data(R::FramedRole).toBool(), it->font().bold() && it->data(R::TagRole).toInt() == 1)
                << it->text().toStdString();
            if (it->data(R::FramedRole).toBool())
                out << it->text();
        }
        return out;
    }

    QListWidget* list = nullptr;
    FieldListDelegate* delegate = nullptr;
};

TEST_F(FieldListTest, GroupsInOrderWithTheCurrentFieldOpenAndOnlyThisFarmsRows)
{
    insert({
        {u"Rietvlei"_s, u"Perske"_s, u"Blok B"_s, u"Suid"_s, 1, u"-16776961"_s, u"$FF00FF00"_s, u"4"_s, u"0"_s},
        {u"Rietvlei"_s, u"Appels 2"_s, u"Blok A"_s, u"Noord"_s, 2, u"4294901760"_s, u""_s, u"7"_s, u""_s},
        {u"Rietvlei"_s, u"Appels 1"_s, u"Blok A"_s, u"Noord"_s, 1, u"12.5"_s, u"blue"_s, u""_s, u"1"_s},
        // The same group in another letter case starts no new header; the groups sort as stored.
        {u"Rietvlei"_s, u"Appels 3"_s, u"BLOK A"_s, u"Noord"_s, 3, {}, {}, u"2"_s, {}},
        {u"Rietvlei"_s, u"Druiwe"_s, u""_s, u"Noord"_s, 1, {}, {}, {}, {}},
        // Other farms: one whose name holds this one's, and names with a quote and a percent sign.
        {u"Rietvlei Oos"_s, u"Oos 1"_s, u"Blok A"_s, u"Noord"_s, 1, {}, {}, {}, {}},
        {u"Plaas \"50%\""_s, u"Kwart \"%\""_s, u"Blok C"_s, u"Noord"_s, 1, {}, {}, {}, {}},
    });
    // Same farm and block but another group: if the query ignored the group, this row would show
    // up below.
    insert({{u"Rietvlei"_s, u"Ander kliënt"_s, u"Blok A"_s, u"Noord"_s, 1, {}, {}, {}, {}}}, u"Ander"_s);

    // Stored order puts the empty group first, then "BLOK A" before "Blok A", since capital L
    // sorts before small l. The two spellings differ only in case, so they share one header, and
    // Appels 3 comes before Appels 1 despite its higher orde of 3.
    load(u"Rietvlei"_s, u"Appels 2"_s);
    // A field without a group needs no header: the group text starts empty.
    EXPECT_EQ(shown(), (QStringList{u"F:Druiwe"_s, u"H:BLOK A"_s, u"F:Appels 3"_s, u"F:Appels 1"_s, u"F:Appels 2"_s,
                                    u"H:BLOK B"_s, u"F:Perske"_s}));
    EXPECT_TRUE(list->item(1)->font().bold());
    EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(framed(), QStringList{u"Appels 2"_s});
    EXPECT_EQ(list->currentItem(), item(u"Appels 2"_s));
    EXPECT_TRUE(list->currentItem()->isSelected());
    EXPECT_EQ(item(u"Perske"_s)->data(R::FieldRole).toString(), u"Perske"_s);
    EXPECT_EQ(item(u"Perske"_s)->toolTip(), u"Perske"_s);

    // Colours as stored whole numbers (signed, "$" hexadecimal); anything else draws no block.
    struct Expect {
        QString land;
        QColor top, bottom;
        int marker;
    };
    // Worked values: -16776961 plus 2^32 is 4278190335, or 0xFF0000FF, opaque blue; 4294901760 is
    // 0xFFFF0000, opaque red. "12.5", "blue" and empty text give an invalid colour, which equals
    // QColor().
    const Expect expected[] = {
        {u"Perske"_s, QColor(0, 0, 255), QColor(0, 255, 0), 4},
        {u"Appels 2"_s, QColor(255, 0, 0), QColor(), 0}, // marker 7 is none
        {u"Appels 1"_s, QColor(), QColor(), 0},
        {u"Appels 3"_s, QColor(), QColor(), 2},
    };
    for (const Expect& e : expected) {
        const QListWidgetItem* it = item(e.land);
        ASSERT_TRUE(it) << e.land.toStdString();
        EXPECT_EQ(it->data(R::TopColourRole).value<QColor>(), e.top) << e.land.toStdString();
        EXPECT_EQ(it->data(R::BottomColourRole).value<QColor>(), e.bottom) << e.land.toStdString();
        EXPECT_EQ(it->data(R::MarkerRole).toInt(), e.marker) << e.land.toStdString();
        EXPECT_FALSE(it->data(R::ReviewRole).isValid()) << "no flag slot without the birds-eye filter";
    }

    // Building again replaces the list; a current field the farm lacks leaves nothing open or selected.
    load(u"Rietvlei"_s, u"Oos 1"_s);
    // Still five fields and two headers: a second load does not append to the first.
    EXPECT_EQ(list->count(), 7);
    EXPECT_TRUE(framed().isEmpty());
    EXPECT_EQ(list->currentItem(), nullptr);

    load(u"Plaas \"50%\""_s, u"Kwart \"%\""_s);
    EXPECT_EQ(shown(), (QStringList{u"H:BLOK C"_s, u"F:Kwart \"%\""_s}));
    EXPECT_EQ(framed(), QStringList{u"Kwart \"%\""_s});
    // The farm name is compared as plain text. Taken as a pattern, "Riet%" would match Rietvlei
    // and fill the list.
    load(u"Riet%"_s, {});
    EXPECT_EQ(list->count(), 0);
}

TEST_F(FieldListTest, BirdsEyeFilterKeepsFlaggedFieldsAndMarksTheRedFlag)
{
    insert({
        {u"Rietvlei"_s, u"Nul"_s, u"Blok A"_s, u"Noord"_s, 1, {}, {}, {}, u"0"_s},
        {u"Rietvlei"_s, u"Leeg"_s, u"Blok A"_s, u"Noord"_s, 2, {}, {}, {}, u""_s},
        {u"Rietvlei"_s, u"Een"_s, u"Blok B"_s, u"Noord"_s, 1, {}, {}, {}, u"1"_s},
        {u"Rietvlei"_s, u"Twee"_s, u"Blok B"_s, u"Noord"_s, 2, {}, {}, {}, u"2"_s},
    });
    // The filter drops "0" and empty values. The current field, Nul, is among those dropped, so
    // nothing can be framed.
    load(u"Rietvlei"_s, u"Nul"_s, true);
    // Blok A lost every field, so it has no header either.
    EXPECT_EQ(shown(), (QStringList{u"H:BLOK B"_s, u"F:Een"_s, u"F:Twee"_s}));
    EXPECT_TRUE(item(u"Een"_s)->data(R::ReviewRole).toBool());
    // Valid but false differs from not set: Twee passed the filter and has a flag slot, only not
    // the red flag. Without the filter the role is not set at all.
    EXPECT_TRUE(item(u"Twee"_s)->data(R::ReviewRole).isValid());
    EXPECT_FALSE(item(u"Twee"_s)->data(R::ReviewRole).toBool());
    EXPECT_TRUE(framed().isEmpty());

    load(u"Rietvlei"_s, u"Nul"_s, false);
    // Four fields and two headers are back, and Nul can be framed again.
    EXPECT_EQ(list->count(), 6);
    EXPECT_EQ(framed(), QStringList{u"Nul"_s});
}

TEST_F(FieldListTest, OpeningAFieldMovesTheFrame)
{
    insert({
        {u"Rietvlei"_s, u"Appels 1"_s, u"Blok A"_s, u"Noord"_s, 1, {}, {}, {}, {}},
        {u"Rietvlei"_s, u"Appels 2"_s, u"Blok A"_s, u"Noord"_s, 2, {}, {}, {}, {}},
        {u"Rietvlei"_s, u"Perske"_s, u"Blok B"_s, u"Noord"_s, 1, {}, {}, {}, {}},
    });
    load(u"Rietvlei"_s, u"Appels 1"_s);

    // The click handler returns the name of the opened field and moves the frame on the existing
    // items, with no reload between the calls. framed() also confirms that the bold type moved
    // along.
    EXPECT_EQ(listbox13itemclickself(*list, item(u"Perske"_s)), u"Perske"_s);
    EXPECT_EQ(framed(), QStringList{u"Perske"_s});
    EXPECT_EQ(listbox13itemclickself(*list, item(u"Appels 2"_s)), u"Appels 2"_s);
    EXPECT_EQ(framed(), QStringList{u"Appels 2"_s});

    // A header, or nothing, opens nothing and leaves the open field as it is.
    EXPECT_TRUE(listbox13itemclickself(*list, list->item(0)).isEmpty());
    EXPECT_TRUE(listbox13itemclickself(*list, nullptr).isEmpty());
    EXPECT_EQ(framed(), QStringList{u"Appels 2"_s});
}

TEST_F(FieldListTest, FieldsButtonShowsOrHidesTheListAndStoresTheChoice)
{
    // One press of the button: the state before it, and the visibility and rebuild expected after
    // it. The list is rebuilt only when the press really shows it.
    struct Case {
        const char* name;
        bool shownBefore;
        bool history;
        bool shownAfter;
        bool rebuilt;
    };
    const Case cases[] = {
        {"show", false, false, true, true},
        {"hide", true, false, false, false},
        {"show in history mode: stays hidden", false, true, false, false},
        {"hide in history mode", true, true, false, false},
    };
    QWidget panel;
    // Declared after its parent, so it is destroyed first and detaches itself; in the reverse
    // order the panel would try to delete an object on the stack.
    QListWidget fields(&panel);
    for (const Case& c : cases) {
        panel.setVisible(c.shownBefore);
        fields.clear();
        new QListWidgetItem(u"old"_s, &fields);
        // A value that is neither "1" nor "0", so a choice left over from the previous case cannot
        // satisfy the check below.
        services->settings().WriteSetting(u"quickview"_s, u"unset"_s);
        bool rebuilt = false;
        const bool shown = btnFieldsQuickViewClick(
            panel, fields, c.history, [&rebuilt] { rebuilt = true; }, services->settings());
        EXPECT_EQ(shown, c.shownAfter) << c.name;
        EXPECT_EQ(!panel.isHidden(), c.shownAfter) << c.name;
        EXPECT_EQ(rebuilt, c.rebuilt) << c.name;
        EXPECT_EQ(services->settings().ReadSetting(u"quickview"_s), c.shownAfter ? u"1"_s : u"0"_s) << c.name;
        // The callback only records that it ran and adds no items, so an empty list here comes
        // from the button's own code.
        if (c.shownBefore) {
            EXPECT_EQ(fields.count(), 0) << c.name << ": a hidden list is emptied";
        }
    }
}

TEST_F(FieldListTest, ANewerReplyRecoloursTheFirstFieldOfThatNameOnly)
{
    insert({
        {u"Rietvlei"_s, u"Perske"_s, u"Blok A"_s, u"Noord"_s, 1, u"$FFFF0000"_s, u"$FF0000FF"_s, {}, {}},
        {u"Rietvlei"_s, u"blok a"_s, u"Blok B"_s, u"Noord"_s, 1, u"$FFFF0000"_s, u"$FF0000FF"_s, {}, {}},
        {u"Rietvlei"_s, u"PERSKE"_s, u"Blok B"_s, u"Noord"_s, 2, u"$FFFF0000"_s, u"$FF0000FF"_s, {}, {}},
    });
    load(u"Rietvlei"_s, u"Perske"_s);
    // Names both blocks with their alpha, so a change in transparency alone counts as a
    // difference.
    const auto colours = [this](int row) {
        const QListWidgetItem* it = list->item(row);
        return QStringList{it->data(R::TopColourRole).value<QColor>().name(QColor::HexArgb),
                           it->data(R::BottomColourRole).value<QColor>().name(QColor::HexArgb)};
    };
    // Stops the test if the order differs, because the checks below address items by row number.
    ASSERT_EQ(shown(), (QStringList{u"H:BLOK A"_s, u"F:Perske"_s, u"H:BLOK B"_s, u"F:blok a"_s, u"F:PERSKE"_s}));
    const QStringList before = colours(4);

    // Matching ignores letter case and stops at the first field: "perske" changes row 1, while
    // "PERSKE" in row 4 keeps its colours.
    recolourFieldItem(*list, u"perske"_s, QColor::fromRgba(0xFF000000), QColor::fromRgba(0));
    EXPECT_EQ(colours(1), (QStringList{u"#ff000000"_s, u"#00000000"_s})); // a colour of 0 is fully transparent
    EXPECT_EQ(colours(4), before);

    // A header of the same letters has no blocks to colour; the field after it does.
    recolourFieldItem(*list, u"BLOK A"_s, QColor::fromRgba(0xFF00FF00), QColor::fromRgba(0xFF00FF00));
    EXPECT_FALSE(list->item(0)->data(R::TopColourRole).isValid());
    EXPECT_EQ(colours(3), (QStringList{u"#ff00ff00"_s, u"#ff00ff00"_s}));

    // A name that is not in the list must leave the last row as it was.
    recolourFieldItem(*list, u"Appels"_s, QColor::fromRgba(0xFF00FF00), QColor::fromRgba(0xFF00FF00));
    EXPECT_EQ(colours(4), before);
}

TEST_F(FieldListTest, ItemsPaintTheirColoursMarkerFlagAndFrame)
{
    insert({
        {u"Rietvlei"_s, u"A"_s, u"Blok A"_s, u"Noord"_s, 1, u"$FFFF0000"_s, u"$FF0000FF"_s, u"3"_s, u"1"_s},
        {u"Rietvlei"_s, u"B"_s, u"Blok A"_s, u"Noord"_s, 2, u"$FF00FF00"_s, u"$FFFF0000"_s, u"0"_s, u"1"_s},
    });
    QPalette palette = list->palette();
    // The blocks are painted partly transparent, so the expected pixels hold only over a known
    // white background.
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);
    mainWindow->show();
    // The filter is on because only then do the items carry a flag slot. B is the open field,
    // which leaves A without a frame over its colours.
    load(u"Rietvlei"_s, u"B"_s, true);
    const QImage image = list->viewport()->grab().toImage();
    // Item rectangles are used directly as pixel positions, which works only when one widget unit
    // is one image pixel.
    ASSERT_EQ(image.devicePixelRatio(), 1.0);

    // Each channel of a colour laid at 0.3 over white.
    const auto faintOver = [](QRgb got, QColor colour) {
        // A channel of 255 stays 255 and a channel of 0 becomes about 179, so red over white is
        // near (255, 179, 179). The tolerance of 3 allows for rounding while painting.
        const auto faint = [](int c) { return qRound(0.3 * c + 0.7 * 255); };
        return std::abs(qRed(got) - faint(colour.red())) <= 3 && std::abs(qGreen(got) - faint(colour.green())) <= 3 &&
               std::abs(qBlue(got) - faint(colour.blue())) <= 3;
    };
    const QRect a = list->visualItemRect(item(u"A"_s));
    ASSERT_GE(a.height(), kFieldItemHeight);
    const int x = a.left() + a.width() / 2; // right of the short name, left of the pictures
    EXPECT_TRUE(faintOver(image.pixel(x, a.top() + 2), Qt::red)) << std::hex << image.pixel(x, a.top() + 2);
    EXPECT_TRUE(faintOver(image.pixel(x, a.bottom() - 2), Qt::blue)) << std::hex << image.pixel(x, a.bottom() - 2);
    EXPECT_EQ(image.pixel(x, a.bottom()), qRgb(255, 255, 255)); // the bottom block keeps a margin of 1

    // The open field: framed in magenta on its edge.
    const QRect b = list->visualItemRect(item(u"B"_s));
    EXPECT_EQ(image.pixel(x, b.top()), qRgb(255, 0, 255));
    EXPECT_EQ(image.pixel(b.left() + 1, b.center().y()), qRgb(255, 0, 255));

    // The marker at the right end and the flag left of it, each with its hint; the name elsewhere.
    const FieldListDelegate::Parts parts = FieldListDelegate::parts(a, list->model()->index(1, 0));
    EXPECT_EQ(parts.marker.right(), a.right());
    EXPECT_EQ(parts.marker.width(), kFieldPictureWidth);
    // The right edge of a QRect is its last column inside. With a marker starting at column 200
    // the flag ends at 198, leaving column 199 free between them.
    EXPECT_EQ(parts.flag.right(), parts.marker.left() - 2);
    // Compares each picture with the bare background on the same pixel row, so the test does not
    // depend on the picture's exact colours.
    EXPECT_NE(image.pixel(parts.marker.center()), image.pixel(x, parts.marker.center().y()));
    EXPECT_NE(image.pixel(parts.flag.center()), image.pixel(x, parts.flag.center().y()));
    // Sends the event straight to the viewport, in viewport coordinates; it is handled before
    // sendEvent returns, so the hint can be read at once.
    const auto hintAt = [this](QPoint at) {
        QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    };
    EXPECT_EQ(hintAt(parts.marker.center()), u"Follow up"_s);
    EXPECT_EQ(hintAt(parts.flag.center()), u"Birds Eye View"_s);
    EXPECT_EQ(hintAt(QPoint(x, a.center().y())), u"A"_s);

    // The pictures take no click yet, so only the name shows the hand.
    const auto cursorAt = [this](QPoint at) {
        // Qt drops a move without a pressed button unless the widget tracks the mouse, so seeing
        // the hand also depends on tracking being on.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        return list->viewport()->cursor().shape();
    };
    EXPECT_EQ(cursorAt(QPoint(x, a.center().y())), Qt::PointingHandCursor);
    // The check before this one left the hand on the viewport, so the arrow here shows that the
    // cursor is set back when the pointer leaves the name.
    EXPECT_EQ(cursorAt(parts.marker.center()), Qt::ArrowCursor);
    EXPECT_EQ(cursorAt(parts.flag.center()), Qt::ArrowCursor);
    EXPECT_EQ(cursorAt(list->visualItemRect(list->item(0)).center()), Qt::ArrowCursor); // the header
}

// A field named with what looks like markup is named letter for letter in its hint, as the pointer rests on it.
TEST_F(FieldListTest, AFieldsHintShowsItsNameLetterForLetter)
{
    const QString name = u"<b>Noord</b> <img src=\"file:///etc/hosts\">"_s;
    insert({{u"Rietvlei"_s, name, u"Blok A"_s, u"Noord"_s, 1, {}, {}, {}, {}}});
    mainWindow->show();
    load(u"Rietvlei"_s, name);
    ASSERT_NE(item(name), nullptr);
    // A point near the left end of the item, over the name and away from the pictures at the
    // right.
    const QPoint at = list->visualItemRect(item(name)).topLeft() + QPoint(20, 5);
    QHelpEvent rest(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &rest);
    // The hint is markup (the name looks like markup), which must show the name as it stands.
    QTextDocument shown;
    // Renders the hint as a reader would see it. If the name were passed on unescaped, the bold
    // tags and the image would be taken as markup and be missing from the plain text.
    shown.setHtml(QToolTip::text());
    QToolTip::hideText();
    EXPECT_EQ(shown.toPlainText(), name);
}

} // namespace
} // namespace ovira
