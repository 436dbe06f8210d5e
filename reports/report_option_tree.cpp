/*
 * Builds a tree of report sections, each a row with a tick and often extra controls beside it, and
 * converts between those controls and a ReportOptions value. The constructor creates every row
 * through addRow or thresholdRow and connects the signals last, so building the tree announces
 * nothing. Afterwards user changes are announced by TreeView4ChangeCheck for ticks and
 * thresholdEdited for edits and the cold units date. options() reads the controls and setOptions()
 * writes them with m_quiet raised, so loading stored options is not taken for a user's change. The
 * two must cover the same fields.
 */
#include "reports/report_option_tree.h"

#include "reports/report_buttons.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/widget_rows_view.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// A row's controls side by side from the left, each at least its design width and never narrower than its
// text needs (a date in its format, a translated caption), so none is cut or runs into the next. Threshold edits
// keep their design width: they hold a short number, and a line edit's hint is a generic width, not its text's.
class RowControls : public QWidget {
public:
    // Controls are placed by hand at a top of 1 and a height of 24, so 26 leaves one pixel above
    // and below. No layout would report this height to the tree.
    explicit RowControls(QWidget* parent = nullptr) : QWidget(parent) { setMinimumHeight(26); }
    // Places the next control to the right of the last and returns it, so that the caller can
    // create, place and store it in one expression. With hints below the design widths, a date of
    // 100 covers 0 to 99, a label of 20 starts at 108, and the next date starts at 136. The call
    // order is therefore the order on screen.
    template <typename W> W* place(W* widget, int width)
    {
        widget->setParent(this);
        const int x = m_right == 0 ? 0 : m_right + kGap;
        const bool fixed = qobject_cast<QLineEdit*>(widget) != nullptr;
        widget->setGeometry(x, 1, fixed ? width : atLeastItsHint(widget, width), 24);
        // QRect::right() is the last pixel inside the rectangle, so one is added to get the first
        // free one. A control widened by its hint pushes the later ones along.
        m_right = widget->geometry().right() + 1;
        setMinimumWidth(m_right + 4);
        return widget;
    }

private:
    static constexpr int kGap = 8;
    // The first free pixel after the last control; zero means that none is placed yet, so the
    // first one gets no gap before it.
    int m_right = 0;
};

// Made without a parent, like the edits and dates below: RowControls::place becomes its owner. The
// caption and hint are translated here, so callers pass the plain text.
QCheckBox* box(const QString& text, bool ticked, const QString& hint = {})
{
    auto* b = new QCheckBox(translated(text));
    b->setChecked(ticked);
    if (!hint.isEmpty())
        b->setToolTip(translated(hint));
    return b;
}

QLineEdit* lineEdit(const QString& text, const QString& prompt, const QString& hint = {})
{
    auto* e = new QLineEdit(text);
    e->setPlaceholderText(translated(prompt));
    // It stands in its row without a caption of its own: its prompt says what it asks for.
    e->setAccessibleName(e->placeholderText());
    if (!hint.isEmpty())
        e->setToolTip(translated(hint));
    return e;
}

QDateEdit* dateEdit(const QDate& date)
{
    auto* d = new QDateEdit(date);
    d->setDisplayFormat(u"yyyy/MM/dd"_s);
    d->setCalendarPopup(true);
    return d;
}

// The row offsets follow the caption column; the tree draws captions in a column of its own.
constexpr int kCaptionWidth = 330;

} // namespace

// Each row is added below the last, so the order of these statements is the order on screen. Every
// tick starts on, while the boxes beside the rows start as their box() call says.
ReportOptionTree::ReportOptionTree(QWidget* parent) : QTreeWidget(parent)
{
    // A screen reader walks the rows' ticks and the boxes, dates and edits beside them, row by row.
    installWidgetRowsAccessibility(staticMetaObject, this);
    setObjectName(u"TreeView4"_s);
    setTranslatableAccessibleName(this, u"Report options"_s);
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    header()->setStretchLastSection(true);
    setColumnWidth(0, kCaptionWidth);

    auto* dates = new RowControls;
    // Read once and used for both ends, so the range stays consistent even if midnight passes
    // while the tree is built.
    const QDate today = QDate::currentDate();
    dteReportStart = dates->place(dateEdit(reportStartFor(today)), 100);
    dates->place(new QLabel(translated(u"to"_s)), 20);
    dteReportEnd = dates->place(dateEdit(today), 100);
    dteReportStart->setAccessibleName(translated(u"Report start date"_s));
    dteReportEnd->setAccessibleName(translated(u"Report end date"_s));
    cbReportAutoDates =
        dates->place(box(u"Seasonal Crops - full season"_s, false,
                         u"Run report from planting date to today for each field on its own (seasonal crops)"_s),
                     260);
    tvStartEndDates = addRow(u"Report Date Range"_s, dates);

    auto* top = new RowControls;
    cbReportAddSimulationTop = top->place(box(u"Add Ovira Simulation for the period of the report"_s, false), 360);
    cbReportTopsoilAuger = top->place(box(u"Auger Report Dots"_s, true), 160);
    tvReportTopsoil = addRow(u"Topsoil Chart"_s, top);

    auto* bottom = new RowControls;
    cbREportAddSimulationBottom =
        bottom->place(box(u"Add Ovira Simulation for the period of the report"_s, false), 360);
    cbReportBottomsoilAuger = bottom->place(box(u"Auger Report Dots"_s, true), 160);
    tvReportBottomsoil = addRow(u"Bottomsoil Chart"_s, bottom);

    tvReportETC = addRow(u"ETc Chart"_s);
    tvReportETo = addRow(u"ETo Chart"_s);
    tvReportDepths = addRow(u"Depth Charts"_s);

    // The edit members are passed by address and filled in by thresholdRow; until that call they
    // are not usable.
    tvReportSoilTemps =
        thresholdRow(u"Soil Temperatures Charts"_s, {&edtRepDepth1HoursBelow, u"16"_s, u"Count Hours Below (eg. 10)"_s},
                     {&edtRepDepth1HoursAbove, u"32"_s, u"Count Hours Above (eg: 30)"_s},
                     u"Show hour count below this value"_s, u"Show hour count above this value"_s);
    tvReportCanopyTemp = thresholdRow(
        u"Canopy and Outside Temperature Chart"_s, {&edtRepCanopyHoursBelow, u"2"_s, u"Canopy Hours Below (eg. 10)"_s},
        {&edtRepCanopyHoursAbove, u"28"_s, u"Canopy Hours Above (eg: 30)"_s},
        u"Show number of hours below this value"_s, u"Show number of hours above this value"_s);
    tvReportHum = thresholdRow(u"Humidity Chart"_s, {&edtRepHumHoursBelow, u"40"_s, u"Humidity Hours Below (eg. 10)"_s},
                               {&edtRepHumHoursAbove, u"80"_s, u"Humidity Hours Above (eg: 30)"_s},
                               u"Show number of hours below this value"_s, u"Show number of hours above this value"_s);

    tvReportEC = addRow(u"EC Sensor"_s);
    auto* flow = new RowControls;
    cbReportFlowTotal = flow->place(box(u"Show only monthly totals (instead of each irrigation)"_s, false), 420);
    tvRepFlowmeter = addRow(u"Flowmeter"_s, flow);
    auto* rain = new RowControls;
    cbReportRainTotal =
        rain->place(box(u"Show only monthly totals (instead of each irrigation/rainfall)"_s, false), 460);
    tvRainGauge = addRow(u"Rain Gauge"_s, rain);
    tvRepVPD = addRow(u"VPD Chart (Summary levels can be set by the VPD sensor setup)"_s);

    auto* cold = new RowControls;
    // A fixed starting value, shown until setOptions brings another date or the user picks one.
    dteRepColdunits = cold->place(dateEdit(QDate(2022, 4, 1)), 110);
    dteRepColdunits->setToolTip(translated(u"Season start date"_s));
    dteRepColdunits->setAccessibleName(dteRepColdunits->toolTip());
    tvReportColdUnits = addRow(u"Cold Units"_s, cold);
    auto* heat = new RowControls;
    edtRepHeatUnitsBaseTemp =
        heat->place(lineEdit(u"10"_s, u"Base temperature"_s,
                             u"Base temperature for heat units calculation, eg Corn should be 10"_s),
                    110);
    tvReportHeatUnits = addRow(u"Heat Units"_s, heat);
    cbReportComments = addRow(u"Comments for the period"_s);
    cbReportsPhotos = addRow(u"Photos for the period"_s);

    // itemChanged is raised for any change to an item, so the column check limits it to the tick
    // column. The boxes beside the rows are separate widgets, and their changes do not come
    // through here.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == 0 && !m_quiet)
            Q_EMIT TreeView4ChangeCheck();
    });
    // Must follow the creation of all rows, since thresholdEdits() returns the member pointers as
    // they are at that moment.
    for (QLineEdit* e : thresholdEdits())
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // Leaving an unchanged edit is no change.
            if (e->isModified()) {
                // Return and the later loss of focus each raise editingFinished. Clearing the mark
                // before the signal makes the second one count as unchanged, so a single edit is
                // announced once.
                e->setModified(false);
                Q_EMIT thresholdEdited();
            }
        });
    // A date edit has no modified mark as a line edit does, so finishing in it is announced
    // whether or not the date differs.
    connect(dteRepColdunits, &QDateEdit::editingFinished, this, [this] {
        if (!m_quiet)
            Q_EMIT thresholdEdited();
    });
}

// Adds a ticked row at the end and returns its item, which the tree owns. Controls may be null for
// a section with nothing to set; the caption then spans both columns.
QTreeWidgetItem* ReportOptionTree::addRow(const QString& caption, QWidget* controls)
{
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, translated(caption));
    item->setToolTip(0, item->text(0)); // the long VPD caption is cut in its column
    // The tick can be changed by the user, but the row can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    item->setSizeHint(0, QSize(kCaptionWidth, 28));
    if (controls) {
        // Read as the row it stands in: the same boxes stand in more than one row.
        controls->setAccessibleName(item->text(0));
        // The item has to be in the tree already, which its constructor sees to; the tree then
        // owns the controls and deletes them with the row.
        setItemWidget(item, 1, controls);
    } else {
        item->setFirstColumnSpanned(true); // a long caption (VPD) may run over the empty controls column
    }
    return item;
}

// Makes a row with a lower and an upper limit and stores the two new edits through the pointers in
// below and above, which must not be null. The lower limit is placed first and so stands on the
// left.
QTreeWidgetItem* ReportOptionTree::thresholdRow(const QString& caption, const Threshold& below, const Threshold& above,
                                                const QString& belowHint, const QString& aboveHint)
{
    auto* controls = new RowControls;
    *below.edit = controls->place(lineEdit(below.value, below.prompt, belowHint), 100);
    *above.edit = controls->place(lineEdit(above.value, above.prompt, aboveHint), 100);
    return addRow(caption, controls);
}

// The edits whose changes are announced as thresholdEdited, the heat units base temperature among
// them. A new threshold edit has to be added here too, or the user's changes to it go unannounced.
QList<QLineEdit*> ReportOptionTree::thresholdEdits() const
{
    return {edtRepDepth1HoursBelow, edtRepDepth1HoursAbove, edtRepCanopyHoursBelow, edtRepCanopyHoursAbove,
            edtRepHumHoursBelow,    edtRepHumHoursAbove,    edtRepHeatUnitsBaseTemp};
}

// A snapshot of the controls at this moment. The report's start and end dates are not part of it,
// only the choice of automatic dates. Settings of an unticked section are read as well, so they
// survive while the section is off.
ReportOptions ReportOptionTree::options() const
{
    const auto ticked = [](const QTreeWidgetItem* item) { return item->checkState(0) == Qt::Checked; };
    ReportOptions o;
    o.topsoil = ticked(tvReportTopsoil);
    o.simulationTop = cbReportAddSimulationTop->isChecked();
    o.augerTop = cbReportTopsoilAuger->isChecked();
    o.bottomsoil = ticked(tvReportBottomsoil);
    o.simulationBottom = cbREportAddSimulationBottom->isChecked();
    o.augerBottom = cbReportBottomsoilAuger->isChecked();
    o.automaticDates = cbReportAutoDates->isChecked();
    o.etc = ticked(tvReportETC);
    o.eto = ticked(tvReportETo);
    o.depths = ticked(tvReportDepths);
    o.soilTemps = ticked(tvReportSoilTemps);
    // Threshold texts are passed on as typed: nothing here checks that they are numbers, and an
    // empty edit gives an empty string.
    o.soilBelow = edtRepDepth1HoursBelow->text();
    o.soilAbove = edtRepDepth1HoursAbove->text();
    o.canopyTemp = ticked(tvReportCanopyTemp);
    o.canopyBelow = edtRepCanopyHoursBelow->text();
    o.canopyAbove = edtRepCanopyHoursAbove->text();
    o.canopyHum = ticked(tvReportHum);
    o.humBelow = edtRepHumHoursBelow->text();
    o.humAbove = edtRepHumHoursAbove->text();
    o.ec = ticked(tvReportEC);
    o.flowmeter = ticked(tvRepFlowmeter);
    o.flowTotal = cbReportFlowTotal->isChecked();
    o.rain = ticked(tvRainGauge);
    o.rainTotal = cbReportRainTotal->isChecked();
    o.vpd = ticked(tvRepVPD);
    o.comments = ticked(cbReportComments);
    o.photos = ticked(cbReportsPhotos);
    o.coldUnits = ticked(tvReportColdUnits);
    o.coldStart = dteRepColdunits->date();
    o.heatUnits = ticked(tvReportHeatUnits);
    o.heatBase = edtRepHeatUnitsBaseTemp->text();
    return o;
}

// The counterpart of options(): a field added there needs its line here, or it is lost when
// options are loaded. The report's start and end dates stay as they are.
void ReportOptionTree::setOptions(const ReportOptions& o)
{
    // Each tick that differs raises itemChanged, which would otherwise emit TreeView4ChangeCheck
    // many times with the options half set.
    m_quiet = true;
    const auto tick = [](QTreeWidgetItem* item, bool on) { item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked); };
    // A text set from stored options is not an edit by the user: with the mark cleared, merely
    // passing through the field afterwards announces nothing.
    const auto setText = [](QLineEdit* e, const QString& text) {
        e->setText(text);
        e->setModified(false);
    };
    tick(tvReportTopsoil, o.topsoil);
    cbReportAddSimulationTop->setChecked(o.simulationTop);
    cbReportTopsoilAuger->setChecked(o.augerTop);
    tick(tvReportBottomsoil, o.bottomsoil);
    cbREportAddSimulationBottom->setChecked(o.simulationBottom);
    cbReportBottomsoilAuger->setChecked(o.augerBottom);
    cbReportAutoDates->setChecked(o.automaticDates);
    tick(tvReportETC, o.etc);
    tick(tvReportETo, o.eto);
    tick(tvReportDepths, o.depths);
    tick(tvReportSoilTemps, o.soilTemps);
    setText(edtRepDepth1HoursBelow, o.soilBelow);
    setText(edtRepDepth1HoursAbove, o.soilAbove);
    tick(tvReportCanopyTemp, o.canopyTemp);
    setText(edtRepCanopyHoursBelow, o.canopyBelow);
    setText(edtRepCanopyHoursAbove, o.canopyAbove);
    tick(tvReportHum, o.canopyHum);
    setText(edtRepHumHoursBelow, o.humBelow);
    setText(edtRepHumHoursAbove, o.humAbove);
    tick(tvReportEC, o.ec);
    tick(tvRepFlowmeter, o.flowmeter);
    cbReportFlowTotal->setChecked(o.flowTotal);
    tick(tvRainGauge, o.rain);
    cbReportRainTotal->setChecked(o.rainTotal);
    tick(tvRepVPD, o.vpd);
    tick(cbReportComments, o.comments);
    tick(cbReportsPhotos, o.photos);
    tick(tvReportColdUnits, o.coldUnits);
    // QDateEdit ignores an invalid date, so options without a start date leave the date shown
    // before in place.
    dteRepColdunits->setDate(o.coldStart);
    tick(tvReportHeatUnits, o.heatUnits);
    setText(edtRepHeatUnitsBaseTemp, o.heatBase);
    // Lowered only after the last field is set; from here on the user's changes are announced
    // again.
    m_quiet = false;
}

} // namespace ovira

#include "moc_report_option_tree.cpp"
