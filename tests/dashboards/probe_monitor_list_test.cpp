#include "probe_monitor_fixture.h"

#include "standin/sample_data.h"

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using ProbeMonitorListTest = test::ProbeMonitorTest;

// Sends one mouse event straight to the viewport, because item views take mouse input there. The
// real cursor plays no part, and the view has handled the event by the time this returns.
void mouse(QWidget* viewport, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::NoButton)
{
    // Qt counts the pressed button among the held ones during a press, but no longer during its
    // release; a move here holds none.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

// Presses and releases in the middle of the cell. The cell must lie inside the visible part of the
// view, since the point comes from its rectangle on screen; the fixture's window is made wide for
// that.
void click(ProbeMonitorView* view, int row, ProbeColumn column)
{
    const QPoint at = view->visualRect(view->probes()->index(row, int(column))).center();
    mouse(view->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

TEST(ProbeMonitorColumnsTest, NameColumnsShareTheRestDownToTheirLeastWidths)
{
    // 1400 wide: (1400 - 685) / 3 = 238.33 -> 238; 1000: 105; below 685 the least widths.
    const struct {
        // The three names do not get equal shares: at 1400 they are 238 - 30, 238 - 20 and 238 +
        // 30. At 1000 the group keeps 105 - 30 = 75, while 85 and 135 are raised to the least
        // widths 140 and 170. At 686 the third is 0, so the least widths 55, 140 and 170 apply to
        // all three.
        int width, group, database, field;
    } cases[] = {{1400, 208, 218, 268}, {600, 55, 140, 170}, {686, 55, 140, 170}, {1000, 75, 140, 170}};
    for (const auto& c : cases) {
        const auto widths = probeMonitorColumnWidths(c.width);
        EXPECT_EQ(widths[0], c.group) << c.width;
        EXPECT_EQ(widths[1], c.database) << c.width;
        EXPECT_EQ(widths[2], c.field) << c.width;
        // These two columns keep their width whatever the window's width is.
        EXPECT_EQ(widths[3], 30);
        EXPECT_EQ(widths[12], 40);
    }
}

TEST_F(ProbeMonitorListTest, CellsShowTheServicesTextWithTheirColoursPicturesAndHints)
{
    // The times are worked out from the current clock, one hour on either side of a day, so the
    // test does not depend on when it runs. A whole probe line has 19 fields.
    const QString reply = u"demo,All\n"_s +
                          u"G1,Farm A,=Block,P1,T9,"_s + hoursAgo(23) + u',' + hoursAgo(25) +
                          u",vodacom,0821,12,R 5.50,35,3.6v,3.6,18,0,active,-33.9,18.4\n"_s +
                          u"G1,Farm A,B2,P2,,junk,"_s + hoursAgo(1) +
                          u",Telkom,0822,12,R 1,35,3.7v,3.6,9,0,ACTIVE (weatherstation),-33.9,18.4\n"_s +
                          u"G1,Farm A,short,P3,T1,a,b,c,d,e,f,g,h,i,j\n"_s +
                          u"G2,Farm B,B3,P4,T2,,,MTN,0823,12,R 1,35,flat,3.6,9,0,gone,-33.9,18.4\n"_s;
    // The reply is taken in during this call, without a request, so the rows can be read on the
    // next line.
    list->LoadProbeMonitorList(test::answered(reply.toUtf8()));
    ProbeMonitorModel* model = list->lbProbeMonitor->probes();
    ASSERT_EQ(model->rowCount(), 3); // the line of 15 fields is left out
    EXPECT_FALSE(list->AniIndicator4->isVisible());

    // Reads a cell as the view would, through the model's roles; the row counts kept lines, so the
    // line that was left out does not shift the numbers.
    auto text = [&](int row, ProbeColumn c, int role = Qt::DisplayRole) {
        return model->index(row, int(c)).data(role);
    };
    // An invalid QColor also gives opaque black here, so a cell without a colour of its own
    // compares equal to 0xFF000000.
    auto colour = [&](int row, ProbeColumn c) { return text(row, c, Qt::ForegroundRole).value<QColor>().rgba(); };
    // Received texts are shown as they came.
    EXPECT_EQ(text(0, ProbeColumn::Field).toString(), u"=Block"_s);
    EXPECT_EQ(text(0, ProbeColumn::Volts).toString(), u"3.6v"_s);
    EXPECT_EQ(text(1, ProbeColumn::LastReading).toString(), u"junk"_s);
    // 23 hours is in time, 25 late; 3.6v at 3.6 is low, 3.7v and "flat" are not; unreadable times are black.
    EXPECT_EQ(colour(0, ProbeColumn::LastReading), 0xFF000000u);
    EXPECT_EQ(colour(0, ProbeColumn::LastSent), 0xFFFF0000u);
    EXPECT_EQ(colour(0, ProbeColumn::Volts), 0xFFFF0000u);
    EXPECT_EQ(colour(1, ProbeColumn::LastReading), 0xFF000000u);
    EXPECT_EQ(colour(1, ProbeColumn::Volts), 0xFF000000u);
    EXPECT_EQ(colour(2, ProbeColumn::Volts), 0xFF000000u);
    for (ProbeColumn clickable : {ProbeColumn::Database, ProbeColumn::Probe, ProbeColumn::TL})
        EXPECT_EQ(colour(0, clickable), 0xFF0000FFu);
    // Status picture, network box.
    EXPECT_EQ(text(0, ProbeColumn::Act, ProbeMonitorModel::PictureRole).toString(), u"YES"_s);
    // The status text picks the picture: "active" gives YES, the text with "(weatherstation)"
    // gives BWS even in capitals, and "gone" gives NO.
    EXPECT_EQ(text(1, ProbeColumn::Act, ProbeMonitorModel::PictureRole).toString(), u"BWS"_s);
    EXPECT_EQ(text(2, ProbeColumn::Act, ProbeMonitorModel::PictureRole).toString(), u"NO"_s);
    EXPECT_EQ(text(0, ProbeColumn::Cell, Qt::BackgroundRole).value<QColor>().rgba(), 0xFFFF0000u);
    // A network without a box gives no valid colour at all. This has to be asked with isValid(),
    // because rgba() would return black for it.
    EXPECT_FALSE(text(1, ProbeColumn::Cell, Qt::BackgroundRole).value<QColor>().isValid());
    EXPECT_EQ(text(2, ProbeColumn::Cell, Qt::BackgroundRole).value<QColor>().rgba(), 0xFFFFFF00u);
    // Hints: translated lead-ins, received values; a blank unit number has none.
    EXPECT_EQ(text(0, ProbeColumn::Database, Qt::ToolTipRole).toString(),
              u"Click to show recommendations for Farm A"_s);
    EXPECT_EQ(text(0, ProbeColumn::TL, Qt::ToolTipRole).toString(), u"Click to search last readings for T9"_s);
    EXPECT_TRUE(text(1, ProbeColumn::TL, Qt::ToolTipRole).toString().isEmpty());
    EXPECT_EQ(text(1, ProbeColumn::Act, Qt::ToolTipRole).toString(), u"ACTIVE (weatherstation)"_s);
    EXPECT_EQ(text(0, ProbeColumn::Cell, Qt::ToolTipRole).toString(), u"Network: vodacom"_s);
    EXPECT_EQ(model->headerData(8, Qt::Horizontal, Qt::DisplayRole).toString(), u"Cell #"_s);
    EXPECT_EQ(list->lbProbeMonitor->horizontalHeader()->sectionSize(4), 75);
}

TEST_F(ProbeMonitorListTest, TheCellNumberIsWhiteOnTheBlueNetworkBoxAndBlackOnTheOthers)
{
    const QString reply = u"demo\n"_s + u"G2,Farm B,B2,P2,,,,Cellc,0829999,1,1,1,3.7,3.6,1,0,active,0,0\n"_s +
                          u"G2,Farm B,B3,P3,,,,Vodacom,0829999,1,1,1,3.7,3.6,1,0,active,0,0\n"_s +
                          u"G2,Farm B,B4,P4,,,,MTN,0829999,1,1,1,3.7,3.6,1,0,active,0,0\n"_s;
    list->LoadProbeMonitorList(test::answered(reply.toUtf8()));
    ProbeMonitorView* view = list->lbProbeMonitor;
    // The viewport is painted into an image, so visualRect() and the pixels share one coordinate
    // system as long as the screen's device pixel ratio is 1.
    const QImage painted = view->viewport()->grab().toImage();
    const quint32 expected[] = {0xFFFFFFFF, 0xFF000000, 0xFF000000};
    for (int row = 0; row < 3; ++row) {
        const QModelIndex cell = view->probes()->index(row, int(ProbeColumn::Cell));
        EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>().rgba(), expected[row]) << row;
        // The digits as painted: pixels far lighter than the box's fill (white on blue), or far darker.
        const QRect box = view->visualRect(cell).adjusted(2, 3, -2, -3);
        // The box was narrowed by a few pixels on each side first, which keeps the cell's edges
        // and grid lines out of the count.
        const QColor fill = cell.data(Qt::BackgroundRole).value<QColor>();
        int lighter = 0;
        int darker = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                // Grey levels make one measure do for different fills. A pure red fill has grey
                // 87, so black digits differ by -87 and pass the limit of -60; on yellow, grey
                // 215, they differ by -215.
                const int difference = qGray(painted.pixel(x, y)) - qGray(fill.rgb());
                lighter += difference > 60;
                darker += difference < -60;
            }
        // Only the first row is expected to have light digits. More than 10 pixels are asked for,
        // so that a few blended edge pixels cannot pass for a number.
        EXPECT_GT(row == 0 ? lighter : darker, 10) << row;
    }
    // Opened for copying, the number keeps its colour.
    click(view, 0, ProbeColumn::Cell);
    // The click creates the edit inside the view, where it is found by its object name.
    auto* edit = view->findChild<QLineEdit*>(u"edtSelnommer"_s);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->palette().color(QPalette::Text).rgba(), 0xFFFFFFFFu);
}

TEST_F(ProbeMonitorListTest, TheFirstOpeningAsksForTheUsersOwnProbesAndTheReplyFillsBothConsultantBoxes)
{
    // Connected before load(), since the signal comes while the reply is being drawn and would
    // otherwise be missed.
    QList<QPair<QStringList, int>> mirrored;
    QObject::connect(list, &ProbeMonitorList::consultantsChanged,
                     [&mirrored](const QStringList& names, int current) { mirrored.append({names, current}); });
    ASSERT_TRUE(load());
    const auto requests = service.journalFor(test::kStatusPath);
    ASSERT_EQ(requests.size(), 1); // the opening and the tab in one turn make one request
    const standin::JournalEntry& sent = requests.first();
    // Compared as a list, so the order of the fields counts as well as their names.
    EXPECT_EQ(sent.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"filter"_s, u"sorteer"_s,
                                              u"onlybehind"_s, u"dfm"_s, u"format"_s, u"id"_s}));
    EXPECT_EQ(sent.value(u"filter"_s), u"demo"_s);
    EXPECT_EQ(sent.value(u"sorteer"_s), u"Normal"_s);
    EXPECT_EQ(sent.value(u"onlybehind"_s), u"1"_s);
    EXPECT_EQ(sent.value(u"dfm"_s), u"no"_s);
    EXPECT_EQ(sent.value(u"format"_s), u"csvPC"_s);

    QStringList items;
    for (int i = 0; i < list->cbFilterProbeMonitor->count(); ++i)
        items << list->cbFilterProbeMonitor->itemText(i);
    // The user's own name comes first, followed by the names from the service in their order.
    EXPECT_EQ(items, (QStringList{u"demo"_s, standin::kAllConsultants, standin::kTeamConsultant,
                                  standin::kOddConsultant, standin::kLargeConsultant, standin::kIdleConsultant}));
    EXPECT_EQ(list->cbFilterProbeMonitor->currentText(), u"demo"_s);
    ASSERT_FALSE(mirrored.isEmpty());
    EXPECT_EQ(mirrored.last().first, items);
    // Index 0 is the user's own name at the head of the list, the same choice this list's own box
    // shows.
    EXPECT_EQ(mirrored.last().second, 0);
    EXPECT_GT(list->lbProbeMonitor->probes()->rowCount(), 10);
    EXPECT_EQ(rowOf(u"P90009"_s), -1); // the stand-in's line of four fields
}

TEST_F(ProbeMonitorListTest, ChoicesAreRememberedAndSentAsEnglishTextAndIndex)
{
    ASSERT_TRUE(load());
    list->cbFilterProbeMonitor->setCurrentText(standin::kTeamConsultant);
    ASSERT_TRUE(load());
    // The choice is stored under this key, from which a list made later takes its starting
    // consultant.
    EXPECT_EQ(services->ReadSetting(u"Vorige Konsultant"_s), standin::kTeamConsultant);
    list->cbProbeMonitorSort->setCurrentIndex(3); // "Probe No"
    list->cbShowDFM->setCurrentIndex(1);
    list->cbOnlyBehind->setCurrentIndex(1);
    ASSERT_TRUE(load());
    EXPECT_EQ(services->ReadSetting(u"VorigeShowProbes"_s), u"Show all probes"_s);
    // Changing a box can send a request of its own, so the journal may hold more entries than
    // there were loads; the last one was sent with the four choices made.
    const standin::JournalEntry sent = service.journalFor(test::kStatusPath).last();
    EXPECT_EQ(sent.value(u"filter"_s), standin::kTeamConsultant);
    EXPECT_EQ(sent.value(u"sorteer"_s), u"Probe No"_s);
    EXPECT_EQ(sent.value(u"dfm"_s), u"yes"_s);
    // Index 1 works in opposite directions in the two boxes: dfm goes from "no" to "yes", while
    // onlybehind goes from 1 to 0.
    EXPECT_EQ(sent.value(u"onlybehind"_s), u"0"_s);

    // A name the reply no longer offers stays chosen.
    list->LoadProbeMonitorList(test::answered("demo,All\n"));
    EXPECT_EQ(list->cbFilterProbeMonitor->currentText(), standin::kTeamConsultant);
    // The reply offers demo and All; the kept choice makes the third entry.
    EXPECT_EQ(list->cbFilterProbeMonitor->count(), 3);
    EXPECT_EQ(list->lbProbeMonitor->probes()->rowCount(), 0); // the first line alone: headings only

    // A later run starts from the remembered consultant.
    ProbeMonitorList again(*services);
    again.btnProbesMonitorClick();
    // The test has not run the event loop since the click, so the name comes from the saved
    // setting and not from a reply.
    EXPECT_EQ(again.cbFilterProbeMonitor->currentText(), standin::kTeamConsultant);
    // The second list lives on the stack and has a request under way, which has to end before the
    // list is destroyed.
    ASSERT_TRUE(test::finishRequests(pool));
}

TEST_F(ProbeMonitorListTest, OnlyTheNewestRequestsReplyIsDrawn)
{
    ASSERT_TRUE(load());
    // The user's own list answers slowly; the team's list is asked for after it and answers first.
    service.setFault(test::kStatusPath, {standin::Fault::Stall, -1, 1500, {}, 307, u"filter"_s, u"demo"_s});
    list->btnProbesMonitorClick();
    // Waits until the slow request has reached the service. Changing the box sooner could let the
    // two requests become one, and there would be no late reply to ignore.
    ASSERT_TRUE(test::processEventsUntil([this] { return service.journalFor(test::kStatusPath).size() == 2; }));
    list->cbFilterProbeMonitor->setCurrentText(standin::kTeamConsultant);
    // This also waits for the delayed reply, so the old list has had its chance to be drawn before
    // the checks.
    ASSERT_TRUE(test::finishRequests(pool));
    // The opening, the slow list and the team's list; choosing the consultant sent the last one
    // without a click on the button.
    ASSERT_EQ(service.journalFor(test::kStatusPath).size(), 3);

    EXPECT_EQ(list->cbFilterProbeMonitor->currentText(), standin::kTeamConsultant);
    const QString team = service.sampleData().farms.first().groepnaam;
    ProbeMonitorModel* model = list->lbProbeMonitor->probes();
    ASSERT_GT(model->rowCount(), 0);
    for (int r = 0; r < model->rowCount(); ++r)
        ASSERT_EQ(model->row(r).groep, team) << r;
    EXPECT_EQ(rowOf(u"P90001"_s), -1); // the first line of the user's own list
    EXPECT_FALSE(list->AniIndicator4->isVisible());
}

TEST_F(ProbeMonitorListTest, AFailedOrEmptyListSaysSoAndStopsTheBusyIndicator)
{
    // A refused connection is tried five times in all. A reply that did arrive, even a 500 or an
    // empty one, is final after one request.
    const struct {
        standin::Fault::Kind fault;
        int requests;
    } cases[] = {{standin::Fault::Refuse, 5}, {standin::Fault::Http500, 1}, {standin::Fault::Empty, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault));
        // The journal is emptied for each case so that the count starts from zero.
        service.clearJournal();
        service.setFault(test::kStatusPath, {c.fault});
        // load() waits for listDone, so this also shows that the signal comes after a failure.
        ASSERT_TRUE(load());
        EXPECT_EQ(service.journalFor(test::kStatusPath).size(), c.requests);
        EXPECT_FALSE(list->AniIndicator4->isVisible());
        EXPECT_TRUE(list->Label36->isVisible());
        EXPECT_EQ(list->Label36->text(), u"Problem getting data, please try again"_s);
        EXPECT_EQ(list->lbProbeMonitor->probes()->rowCount(), 0);
        // The problem is told in the label alone, without a message box.
        EXPECT_TRUE(test::shownMessages().isEmpty());
    }
    service.clearFaults();
    ASSERT_TRUE(load());
    // A good reply takes the problem text away again.
    EXPECT_FALSE(list->Label36->isVisible());
    EXPECT_GT(list->lbProbeMonitor->probes()->rowCount(), 0);
}

TEST_F(ProbeMonitorListTest, HoveringARowFramesItAndBoldsTheProbesOfItsFarm)
{
    // Rows 0 and 2 are the same farm in different letter case. Row 1 shares only the farm's name
    // with them and row 3 only the client database, so neither may turn bold along with them.
    const QString reply = u"demo\n"_s + u"G1,Farm A,B1,P1,T1,,,MTN,1,1,1,1,3.7,3.6,1,0,active,0,0\n"_s +
                          u"G2,Farm A,B2,P2,T2,,,MTN,1,1,1,1,3.7,3.6,1,0,active,0,0\n"_s +
                          u"g1,FARM A,B3,P3,T3,,,MTN,1,1,1,1,3.7,3.6,1,0,active,0,0\n"_s +
                          u"G1,Farm B,B4,P4,T4,,,MTN,1,1,1,1,3.7,3.6,1,0,active,0,0\n"_s;
    list->LoadProbeMonitorList(test::answered(reply.toUtf8()));
    ProbeMonitorView* view = list->lbProbeMonitor;
    auto bold = [view] {
        QList<bool> rows;
        for (int r = 0; r < view->probes()->rowCount(); ++r)
            rows << view->probeShownBold(r);
        return rows;
    };
    // Any cell of a row counts; the farm is the client database and farm together, letter case ignored.
    const QPoint onVolts = view->visualRect(view->probes()->index(2, int(ProbeColumn::Volts))).center();
    mouse(view->viewport(), QEvent::MouseMove, onVolts);
    EXPECT_EQ(view->hoveredRow(), 2);
    EXPECT_EQ(bold(), (QList<bool>{true, false, true, false}));
    const QPoint onGroup = view->visualRect(view->probes()->index(1, int(ProbeColumn::Group))).center();
    mouse(view->viewport(), QEvent::MouseMove, onGroup);
    EXPECT_EQ(view->hoveredRow(), 1);
    EXPECT_EQ(bold(), (QList<bool>{false, true, false, false}));

    // The leave goes to the view itself, whereas the moves went to its viewport.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_EQ(view->hoveredRow(), -1);
    EXPECT_EQ(bold(), (QList<bool>{false, false, false, false}));
}

TEST_F(ProbeMonitorListTest, ProbeAndUnitCellsAskForLastReadingsAndTheFarmCellForTheFarm)
{
    const QString reply = u"demo\n"_s + u"G1,Farm A,B1,P1,T1,,,MTN,0821234,1,1,1,3.7,3.6,1,0,active,0,0\n"_s +
                          u"G2,Farm B,B2,P2,,,,Cellc,0829,1,1,1,3.7,3.6,1,0,active,0,0\n"_s;
    list->LoadProbeMonitorList(test::answered(reply.toUtf8()));
    QStringList numbers;
    QStringList farms;
    QObject::connect(list, &ProbeMonitorList::lastReadingsRequested,
                     [&numbers](const QString& number) { numbers << number; });
    QObject::connect(list, &ProbeMonitorList::farmRequested,
                     [&farms](const QString& groep, const QString& plaas) { farms << groep + u'|' + plaas; });
    ProbeMonitorView* view = list->lbProbeMonitor;

    click(view, 0, ProbeColumn::Probe);
    click(view, 0, ProbeColumn::TL);
    click(view, 1, ProbeColumn::TL); // a blank unit number is searched as it is
    // A field cell asks for nothing, so neither list gains an entry from this click.
    click(view, 1, ProbeColumn::Field);
    click(view, 1, ProbeColumn::Database);
    EXPECT_EQ(numbers, (QStringList{u"P1"_s, u"T1"_s, QString()}));
    EXPECT_EQ(farms, QStringList{u"G2|Farm B"_s});

    // The cell number opens for copying, all of it selected.
    click(view, 0, ProbeColumn::Cell);
    auto* edit = view->findChild<QLineEdit*>(u"edtSelnommer"_s);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->text(), u"0821234"_s);
    EXPECT_EQ(edit->selectedText(), u"0821234"_s);

    // A farm named in Windows-1252 on a list otherwise in UTF-8 shows, and opens, as it is called.
    list->LoadProbeMonitorList(test::answered("demo\nG1,Ren\xC3\xA9,B1,P1,T1,,,MTN,0821,1,1,1,3.7,3.6,1,0,active,0,0\n"
                                              "G2,Fran\xE7oise,B2,P2,,,,Cellc,0829,1,1,1,3.7,3.6,1,0,active,0,0\n"));
    // Drops the farm from the earlier click. In the second line the byte E7 would open a
    // three-byte UTF-8 character, which the "o" after it cannot continue, so that line has to be
    // read as Windows-1252 while the first stays UTF-8.
    farms.clear();
    click(view, 0, ProbeColumn::Database);
    click(view, 1, ProbeColumn::Database);
    EXPECT_EQ(farms, (QStringList{u"G1|René"_s, u"G2|Françoise"_s}));
    EXPECT_EQ(view->probes()->index(1, int(ProbeColumn::Database)).data().toString(), u"Françoise"_s);
}

} // namespace
