/*
 * Shows one repair job card with its addresses, items, parcels and comment, and sends the user's
 * changes to the service through the JobCardSender. GetJobCardDetail asks for the open card, and
 * LoadJobCardDetail fills the page from the reply: header first, then the two tables, as the
 * header decides what may be edited. A new card gets its number with its first item or parcel;
 * saves made before that wait in m_waitingForNumber. Replies may come after the user has moved on,
 * so m_openCard, m_session, m_loadToken and m_formFill tell whether a reply still concerns the
 * page.
 */
#include "business/jobcard_editor.h"

#include "business/document_editor.h"
#include "business/jobcard_sender.h"
#include "core/net/requests.h"
#include "ui/ask_yes_no.h"
#include "ui/hint_events.h"
#include "ui/list_pictures.h"
#include "ui/net/value_setter.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/scrolling_page.h"
#include "ui/table_cells.h"
#include "ui/translation.h"
#include "ui/widget_cells_table.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

constexpr int kRowHeight = 24;
// Used by the single-cell edits of changejobcardvalue, which go through the value setter; the
// other requests here name an action and go through m_sender.
const QString kJobCards = u"/actcode/apps/jobcards.php"_s;

// The paler disabled colour matters for the two form buttons: it is how the user sees that a save
// is still under way.
QPushButton* greenButton(const QString& text, QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    setTranslatableText(b, text);
    b->setStyleSheet(u"QPushButton { background: #43A047; color: white; padding: 4px 12px; }"
                     u"QPushButton:disabled { background: #A5D6A7; }"_s);
    return b;
}

// A point size of 0 keeps the widget's own font size; the weight is set in either case. The
// Maximum height policy stops a caption from taking spare height, which is left to the tables and
// the comment.
QLabel* label(const QString& text, QWidget* parent, int pointSize = 0, bool bold = false)
{
    auto* l = new QLabel(parent);
    setTranslatableText(l, text);
    QFont f = l->font();
    if (pointSize > 0)
        f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return l;
}

QLineEdit* edit(QWidget* parent, const QString& name, const QString& prompt)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(translated(prompt));
    return e;
}

// The style sheet names the panel by its object name. A plain QFrame rule would also reach the
// labels inside, since QLabel derives from QFrame, so the name passed here must be the one the
// frame carries.
QFrame* panel(QWidget* parent, const QString& name, const QString& colour)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setStyleSheet(u"QFrame#"_s + name + u" { background: "_s + colour + u"; }"_s);
    return f;
}

// A label that acts as a button. The click is connected by the constructor, which does no more
// than hide the form.
ClickLabel* cancelLabel(QWidget* parent, const QString& name)
{
    auto* c = new ClickLabel(parent);
    c->setObjectName(name);
    setTranslatableText(c, u"Cancel"_s);
    c->setClickable(true);
    c->setCursor(Qt::PointingHandCursor);
    c->setStyleSheet(u"color: white;"_s);
    setTranslatableToolTip(c, u"Data you entered above will be lost."_s);
    return c;
}

QTableWidget* table(QWidget* parent, const QString& name)
{
    // Its cells are edits and delete buttons: a screen reader must find them.
    auto* t = new WidgetCellsTable(parent);
    t->setObjectName(name);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(kRowHeight);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    // The table is one Tab stop: the arrows go from cell to cell, Return brings the focus into a cell's edit or
    // presses its button (ui/table_tab_stop.h).
    t->setTabKeyNavigation(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont bold = t->horizontalHeader()->font();
    bold.setBold(true);
    t->horizontalHeader()->setFont(bold);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
}

// One table column as data, so that a stage's layout is a list and not code. For an item column
// the field is the key throughout: itemValue reads the value by it, the cell carries it as the
// property "field", itemCell finds the cell by it, and changejobcardvalue sends it as "veld". The
// prompt shows in an empty cell, and hint puts the cell's whole text into its tooltip.
struct Column {
    QString heading;
    int width;
    QString field; // empty: the delete picture
    bool centred = true;
    QString prompt = {};
    bool hint = false;
    bool editable = false;
    QColor headingColour = {};
};

// The item columns a card's stage shows, and which of them the stock-capture right may change.
std::vector<Column> itemColumns(JobCardStage stage, bool mayCapture)
{
    // The columns grow with the stage. Editable gives the four base columns plus the delete
    // picture; AgentSubmitted gives five, ending with the quote; FeedbackReceived gives six, with
    // the action; FeedbackFromAgent and Closed give eight. Without the capture right no column is
    // editable, and with it just those of the current stage are: the quote at AgentSubmitted, the
    // action at FeedbackReceived, the last two at FeedbackFromAgent, none at Closed.
    const bool editable = stage == JobCardStage::Editable;
    std::vector<Column> c{{u"Client"_s, 150, u"clientname"_s, false},
                          {u"Unit Description"_s, 150, u"description"_s},
                          {u"Serial Number"_s, 100, u"serialnumber"_s},
                          {u"Problem"_s, 200, u"problem"_s, true, {}, true}};
    if (editable) {
        // An empty field is what buildItems recognises as the place for the delete button, so a
        // text column must not be given one.
        c.push_back({QString(), 30, QString()});
        return c;
    }
    c.push_back({u"Quote & Costs / Comment"_s, 200, u"quotecomment"_s, true, u"Quote to repair"_s, true,
                 mayCapture && stage == JobCardStage::AgentSubmitted});
    if (stage == JobCardStage::AgentSubmitted)
        return c;
    c.push_back({u"Action"_s, 100, u"solution"_s, true, u"Action to take"_s, true,
                 mayCapture && stage == JobCardStage::FeedbackReceived, QColor(0xFFFF0000)});
    if (stage == JobCardStage::FeedbackFromAgent || stage == JobCardStage::Closed) {
        const bool last = mayCapture && stage == JobCardStage::FeedbackFromAgent;
        c.push_back({u"Return Date"_s, 100, u"returncomment"_s, true, u"Comment"_s, true, last});
        c.push_back({u"Customer Invoice"_s, 100, u"customerinvoice"_s, true, u"Invoice"_s, true, last});
    }
    return c;
}

// Looks the field up in a table of member pointers. A name that is not listed falls through to the
// customer invoice, so a new item column needs its own entry here, or its cells would show the
// invoice text.
QString itemValue(const JobCardItem& item, const QString& field)
{
    // The column's field name is the service's; the client name comes as the farm name.
    static const std::pair<QString, QString JobCardItem::*> kMembers[] = {
        {u"clientname"_s, &JobCardItem::plaasnaam},       {u"description"_s, &JobCardItem::description},
        {u"serialnumber"_s, &JobCardItem::serialnumber}, {u"problem"_s, &JobCardItem::problem},
        {u"quotecomment"_s, &JobCardItem::quotecomment}, {u"solution"_s, &JobCardItem::solution},
        {u"returncomment"_s, &JobCardItem::returncomment}};
    for (const auto& [name, member] : kMembers)
        if (field == name)
            return item.*member;
    return item.customerinvoice;
}

void setHeadings(QTableWidget* t, const std::vector<Column>& columns)
{
    // clear() drops the items and headings but keeps the row and column counts. Setting the rows
    // to 0 then removes the old rows together with the widgets in their cells, so the caller
    // starts from an empty table and sets its own row count.
    t->clear();
    t->setRowCount(0);
    t->setColumnCount(int(columns.size()));
    for (int i = 0; i < int(columns.size()); ++i) {
        auto* heading = new QTableWidgetItem(columns[size_t(i)].heading.isEmpty() ? QString()
                                                                                : translated(columns[size_t(i)].heading));
        // An invalid colour, the default in Column, leaves the heading in the table's normal
        // colour.
        if (columns[size_t(i)].headingColour.isValid())
            heading->setForeground(columns[size_t(i)].headingColour);
        t->setHorizontalHeaderItem(i, heading);
        // At least as wide as its heading, so that no caption is cut.
        t->setColumnWidth(i, std::max(columns[size_t(i)].width, t->horizontalHeader()->sectionSizeHint(i)));
    }
}

// Made without a parent, because setCellWidget hands the edit over to the table. It starts
// read-only and frameless; buildItems opens up the cells that may be changed.
QLineEdit* cell(const QString& text, const QString& field, bool centred)
{
    auto* e = new QLineEdit(text);
    e->setReadOnly(true);
    e->setFrame(false);
    e->setProperty("field", field);
    e->setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    // Setting the text leaves the cursor at its end, and a long text would then show its tail. At
    // position 0 the cell shows the beginning.
    e->setCursorPosition(0);
    return e;
}

// Named by what it deletes: the rows' pictures look alike, and a screen reader must tell them apart.
QPushButton* deletePicture(QWidget* parent, const QString& what)
{
    auto* b = new QPushButton(parent);
    b->setFlat(true);
    b->setIcon(QIcon(LoadResourceImage(u"deleteicon"_s, QSize(20, 18))));
    b->setIconSize(QSize(20, 18));
    b->setCursor(Qt::PointingHandCursor);
    setTranslatableToolTip(b, u"Delete"_s);
    b->setAccessibleName(translated(u"Delete"_s) + u' ' + what);
    return b;
}

bool isSukses(const BusinessResult& r)
{
    return r.ok && r.text().trimmed().compare(u"sukses"_s, Qt::CaseInsensitive) == 0;
}

// Returns what follows the first "name=" at the start of a line, so a value may hold further
// equals signs: "jobcard=812" gives "812" for "jobcard". The equals sign is part of the match,
// which keeps "jobcardid=5" from answering for "jobcard". With no such line the result is a null
// string.
QString lineValue(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines)
        if (line.startsWith(name + u'='))
            return line.mid(name.size() + 1);
    return {};
}

} // namespace

JobCardEditor::JobCardEditor(JobCardSender& sender, QWidget* parent) : QWidget(parent), m_sender(sender)
{
    setObjectName(u"tabJCCreateNew"_s);
    // The card's head (title, status, addresses) with the comment beside it; the items and parcels below take the
    // page's whole width, so the columns typed into at the later stages stay in view.
    // With its forms open the card is taller than a small window: it scrolls, and the business pages keep their
    // height.
    auto* outer = new QVBoxLayout(scrollingContent(this));
    auto* head = new QHBoxLayout;
    outer->addLayout(head);
    auto* column = new QVBoxLayout;
    head->addLayout(column, 1);

    lblJCNew = label(u"Create New Job Card"_s, this, 25);
    lblJCNew->setObjectName(u"lblJCNew"_s);
    // The title and the status below take in text that comes from outside, the card number and the
    // service's status. PlainText keeps Qt from guessing that such a text is rich text and reading
    // it as markup.
    lblJCNew->setTextFormat(Qt::PlainText);
    column->addWidget(lblJCNew);
    lblJCStatus = label(u"Status:"_s, this);
    lblJCStatus->setObjectName(u"lblJCStatus"_s);
    lblJCStatus->setTextFormat(Qt::PlainText);
    lblJCStatus->setStyleSheet(u"color: #2E7D32;"_s);
    column->addWidget(lblJCStatus);

    // Each address: its caption and what it is for on one line, the choice below.
    const auto addressRow = [&](const QString& caption, const QString& detail, QComboBox*& combo, const QString& name) {
        // The lambda writes the new combo box through a reference to the member pointer, so the
        // members cbJCcollectPickup and cbJCcollectdropoff are set once the two calls below have
        // run. It adds to whatever layout `column` points to at that time, so it has to be called
        // before `column` is replaced for the items.
        auto* captions = new QHBoxLayout;
        QLabel* c = label(caption, this, 0, true);
        captions->addWidget(c);
        QLabel* d = label(detail, this);
        d->setStyleSheet(u"color: gray;"_s);
        // It wraps beside its caption rather than push the comment off the page.
        d->setWordWrap(true);
        captions->addWidget(d, 1);
        column->addLayout(captions);
        combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->setMinimumWidth(250);
        combo->setMaximumWidth(450);
        combo->setMaxVisibleItems(16);
        // The buddy ties the caption to the combo box for keyboard mnemonics and for screen
        // readers.
        c->setBuddy(combo);
        column->addWidget(combo);
    };
    addressRow(u"Pickup Address:"_s, u"Address where courier needs to pick up the parcels"_s, cbJCcollectPickup,
               u"cbJCcollectPickup"_s);
    addressRow(u"Delivery Address:"_s, u"Where to the courier should deliver the items for repairs"_s,
               cbJCcollectdropoff, u"cbJCcollectdropoff"_s);

    rectCreateAddress = panel(this, u"rectCreateAddress"_s, u"#87CEFA"_s);
    {
        auto* a = new QVBoxLayout(rectCreateAddress);
        a->addWidget(label(u"Please enter your physical address for the courier:"_s, rectCreateAddress, 25));
        edtJCName = edit(rectCreateAddress, u"edtJCName"_s, u"Name For This Address: Eg. Office"_s);
        edtJCContact = edit(rectCreateAddress, u"edtJCContact"_s, u"Contact person at this address"_s);
        // These fields have no caption beside them: their prompt is what they ask for.
        setTranslatableAccessibleName(edtJCName, u"Name For This Address"_s);
        setTranslatableAccessibleName(edtJCContact, u"Contact person at this address"_s);
        a->addWidget(edtJCName);
        a->addWidget(edtJCContact);
        for (int i = 0; i < 5; ++i) {
            edtJCAddress[i] = edit(rectCreateAddress, u"edtJCAddress"_s + QString::number(i + 1),
                                   u"Address Line "_s + QString::number(i + 1));
            setTranslatableAccessibleName(edtJCAddress[i], u"Address Line "_s + QString::number(i + 1));
            a->addWidget(edtJCAddress[i]);
        }
        btnJCSaveAddress = greenButton(u"Save Address"_s, rectCreateAddress, u"btnJCSaveAddress"_s);
        a->addWidget(btnJCSaveAddress, 0, Qt::AlignLeft);
    }
    // Hidden until setAddresses finds that there is no pickup address to choose from.
    rectCreateAddress->hide();
    column->addWidget(rectCreateAddress);

    // Items: title and add button, the item form over the list.
    column = new QVBoxLayout;
    outer->addLayout(column, 1);
    auto* itemsTitle = new QHBoxLayout;
    itemsTitle->addWidget(label(u"Job Card Items"_s, this, 15));
    btnJCAddItem = greenButton(u"Add Item To Job Card"_s, this, u"btnJCAddItem"_s);
    itemsTitle->addWidget(btnJCAddItem);
    itemsTitle->addStretch(1);
    column->addLayout(itemsTitle);
    // The form is built once and shown and hidden after that. Its fields keep their text while
    // hidden; btnJCAddITemClick empties them when the form is opened again.
    rectJCAddItem = panel(this, u"rectJCAddItem"_s, u"#6495ED"_s);
    {
        auto* g = new QGridLayout(rectJCAddItem);
        const auto row = [&](int r, const QString& caption, QLineEdit* e) {
            QLabel* c = label(caption, rectJCAddItem);
            c->setStyleSheet(u"color: white;"_s);
            c->setBuddy(e);
            g->addWidget(c, r, 0);
            g->addWidget(e, r, 1);
        };
        edtJCClient = edit(rectJCAddItem, u"edtJCClient"_s, u"Enter the clients name"_s);
        edtJCUnitDescription =
            edit(rectJCAddItem, u"edtJCUnitDescription"_s, u"eg. Brisko, Aquacheck Probe, DFM Repeater"_s);
        edtJCSerialNumber = edit(rectJCAddItem, u"edtJCSerialNumber"_s, u"eg. AC234566, GE01234"_s);
        edtJCProblem = edit(rectJCAddItem, u"edtJCProblem"_s, u"eg. 0 readings, water damage"_s);
        row(0, u"Client:"_s, edtJCClient);
        row(1, u"Unit Description:"_s, edtJCUnitDescription);
        row(2, u"Serial Number:"_s, edtJCSerialNumber);
        row(3, u"Problem:"_s, edtJCProblem);
        auto* buttons = new QHBoxLayout;
        btnJCAddItemToJC = greenButton(u"Save"_s, rectJCAddItem, u"btnJCAddItemToJC"_s);
        lblJCCancelAdd = cancelLabel(rectJCAddItem, u"lblJCCancelAdd"_s);
        buttons->addWidget(btnJCAddItemToJC);
        buttons->addWidget(lblJCCancelAdd);
        buttons->addStretch(1);
        g->addLayout(buttons, 4, 1);
    }
    rectJCAddItem->hide();
    column->addWidget(rectJCAddItem);
    lbJCItemsPlaceholder = label(u"Add your first job card item by clicking the button above"_s, this);
    lbJCItemsPlaceholder->setObjectName(u"lbJCItemsPlaceholder"_s);
    column->addWidget(lbJCItemsPlaceholder);
    lbJCItems = table(this, u"lbJCItems"_s);
    setTranslatableAccessibleName(lbJCItems, u"Job Card Items"_s);
    column->addWidget(lbJCItems, 3);

    // Parcels: title, add button and the four submits, the parcel form over the list.
    auto* parcelsTitle = new QHBoxLayout;
    parcelsTitle->addWidget(label(u"Parcels for courier"_s, this, 15));
    btnJCAddParcel = greenButton(u"Add Parcel"_s, this, u"btnJCAddParcel"_s);
    parcelsTitle->addWidget(btnJCAddParcel);
    for (int i = 0; i < 4; ++i) {
        // Four buttons with the same look share this place, one for each stage that can be
        // submitted. showHeader shows at most one of them, and the index decides what it sends:
        // button i calls submitClick(i + 1).
        QPushButton* s = btnSubmitJobcard[i] = new QPushButton(this);
        // The first button has no number in its name and the others count from 2:
        // btnSubmitJobcard, btnSubmitJobcard2, btnSubmitJobcard3, btnSubmitJobcard4.
        s->setObjectName(i == 0 ? u"btnSubmitJobcard"_s : u"btnSubmitJobcard"_s + QString::number(i + 1));
        setTranslatableText(s, u"Submit"_s);
        setTranslatableToolTip(s, u"Click to submit job card"_s);
        s->setMinimumSize(91, 28);
        s->setCursor(Qt::PointingHandCursor);
        s->setStyleSheet(u"QPushButton { background: #FFB300; color: black; font-weight: bold; padding: 4px 10px; }"
                         u"QPushButton:disabled { background: #FFE082; }"_s);
        auto* shadow = new QGraphicsDropShadowEffect(s);
        // A distance of 3 pixels at 45 degrees: 3 * 0.7071 is about 2.12 both to the right and
        // down. The alpha of 153 out of 255 makes the black 60 % opaque.
        shadow->setOffset(3 * 0.7071, 3 * 0.7071);
        shadow->setBlurRadius(3);
        shadow->setColor(QColor(0, 0, 0, 153));
        // Off at first; eventFilter turns it on while the mouse is over the button, which is why
        // the filter is installed below.
        shadow->setEnabled(false);
        s->setGraphicsEffect(shadow);
        s->installEventFilter(this);
        s->hide();
        parcelsTitle->addWidget(s);
        connect(s, &QPushButton::clicked, this, [this, i] { submitClick(i + 1); });
    }
    parcelsTitle->addStretch(1);
    column->addLayout(parcelsTitle);
    rectJCParcels = panel(this, u"rectJCParcels"_s, u"#6495ED"_s);
    {
        auto* g = new QGridLayout(rectJCParcels);
        QLabel* dims = label(u"Parcel Dimensions:"_s, rectJCParcels);
        dims->setStyleSheet(u"color: white;"_s);
        g->addWidget(dims, 0, 0);
        auto* sizes = new QHBoxLayout;
        edtJCParcelW = edit(rectJCParcels, u"edtJCParcelW"_s, u"cm"_s);
        edtJCParcelH = edit(rectJCParcels, u"edtJCParcelH"_s, u"cm"_s);
        edtJCParcelL = edit(rectJCParcels, u"edtJCParcelL"_s, u"cm"_s);
        // Lays the three sizes out as width x height x length: the "x" label goes in front of each
        // edit but the first.
        for (QLineEdit* e : {edtJCParcelW, edtJCParcelH, edtJCParcelL}) {
            e->setAlignment(Qt::AlignCenter);
            e->setFixedWidth(70);
            if (e != edtJCParcelW) {
                QLabel* x = new QLabel(u"x"_s, rectJCParcels);
                x->setStyleSheet(u"color: white;"_s);
                sizes->addWidget(x);
            }
            sizes->addWidget(e);
        }
        sizes->addStretch(1);
        g->addLayout(sizes, 0, 1);
        dims->setBuddy(edtJCParcelW);
        setTranslatableAccessibleName(edtJCParcelH, u"Height"_s);
        setTranslatableAccessibleName(edtJCParcelL, u"Length"_s);
        QLabel* weight = label(u"Weight in KG:"_s, rectJCParcels);
        weight->setStyleSheet(u"color: white;"_s);
        g->addWidget(weight, 1, 0);
        edtJCParcelWeight = edit(rectJCParcels, u"edtJCParcelWeight"_s, u"Weight in kg, eg: 5"_s);
        weight->setBuddy(edtJCParcelWeight);
        edtJCParcelWeight->setMaximumWidth(260);
        g->addWidget(edtJCParcelWeight, 1, 1);
        auto* buttons = new QHBoxLayout;
        btnJCParcelsAdd = greenButton(u"Save Parcel"_s, rectJCParcels, u"btnJCParcelsAdd"_s);
        lblJCParcelsAddCancel = cancelLabel(rectJCParcels, u"lblJCParcelsAddCancel"_s);
        buttons->addWidget(btnJCParcelsAdd);
        buttons->addWidget(lblJCParcelsAddCancel);
        buttons->addStretch(1);
        g->addLayout(buttons, 2, 1);
    }
    rectJCParcels->hide();
    column->addWidget(rectJCParcels);
    lbJCParcelsPlaceholder = label(u"Add your parcel dimensions by clicking the button above"_s, this);
    lbJCParcelsPlaceholder->setObjectName(u"lbJCParcelsPlaceholder"_s);
    column->addWidget(lbJCParcelsPlaceholder);
    lbJCParcels = table(this, u"lbJCParcels"_s);
    setTranslatableAccessibleName(lbJCParcels, u"Parcels for courier"_s);
    column->addWidget(lbJCParcels, 2);
    // While both lists show only their placeholders, the page keeps to the top.
    column->addStretch(0);

    rectJCComment = panel(this, u"rectJCComment"_s, u"#6495ED"_s);
    rectJCComment->setFixedWidth(200);
    {
        auto* c = new QVBoxLayout(rectJCComment);
        QLabel* title = label(u"Comment for the repairs team at head office:"_s, rectJCComment, 0, true);
        title->setWordWrap(true);
        title->setStyleSheet(u"color: white;"_s);
        c->addWidget(title);
        memJCComment = new QPlainTextEdit(rectJCComment);
        memJCComment->setObjectName(u"memJCComment"_s);
        // Tab goes on to the next control, as everywhere on the card; it is never typed into the comment.
        memJCComment->setTabChangesFocus(true);
        title->setBuddy(memJCComment);
        // The memo reports no "editing finished" of its own, so the filter watches for the focus
        // leaving it, and eventFilter saves the comment then.
        memJCComment->installEventFilter(this);
        c->addWidget(memJCComment, 1);
    }
    head->addWidget(rectJCComment);

    connect(btnJCSaveAddress, &QPushButton::clicked, this, &JobCardEditor::btnJCSaveAddressClick);
    connect(btnJCAddItem, &QPushButton::clicked, this, &JobCardEditor::btnJCAddITemClick);
    connect(btnJCAddItemToJC, &QPushButton::clicked, this, &JobCardEditor::btnJCAddItemToJCClick);
    // Cancel hides the form and nothing else: a save already sent goes on, and the typed text is
    // cleared at the next opening. The parcel form's Cancel below works the same way.
    connect(lblJCCancelAdd, &ClickLabel::clicked, rectJCAddItem, &QWidget::hide);
    connect(btnJCAddParcel, &QPushButton::clicked, this, &JobCardEditor::btnJCAddParcelClick);
    connect(btnJCParcelsAdd, &QPushButton::clicked, this, &JobCardEditor::btnJCParcelsAddClick);
    connect(lblJCParcelsAddCancel, &ClickLabel::clicked, rectJCParcels, &QWidget::hide);
    // Starts with two empty tables and no placeholders. The placeholders invite the user to add
    // something, which fits only once a new card has been started.
    clearLists(false);
}

JobCardEditor::~JobCardEditor()
{
    // The memo and the submits outlive this part of the page while the widgets are taken down.
    memJCComment->removeEventFilter(this);
    for (QPushButton* s : btnSubmitJobcard)
        s->removeEventFilter(this);
}

bool JobCardEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The comment is saved on leaving the memo, not with each key. The event is then passed on as
    // usual, so the memo still handles its own loss of focus.
    if (watched == memJCComment && event->type() == QEvent::FocusOut)
        memJCCommentChange();
    // Ctrl+Tab typed in the comment stays there: the card's tabs would take it and leave the card.
    if (watched == memJCComment && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier))
            return true;
    }
    // Handles just the mouse entering and leaving a submit button. The event is not swallowed, as
    // the button needs it for its own hover look.
    for (QPushButton* s : btnSubmitJobcard) {
        if (watched != s || (event->type() != QEvent::Enter && event->type() != QEvent::Leave))
            continue;
        if (QGraphicsEffect* shadow = s->graphicsEffect())
            shadow->setEnabled(event->type() == QEvent::Enter);
    }
    return QWidget::eventFilter(watched, event);
}

// An empty number means a card that does not exist at the service yet. save(), memJCCommentChange
// and the reply handlers all go by m_openCard, so it must be set before a load or save for that
// card begins.
void JobCardEditor::setOpenCard(const QString& number)
{
    m_openCard = number;
    lblJCNew->setProperty("tagString", number);
    lblJCNew->setText(number.isEmpty() ? translated(u"Create New Job Card"_s) : u"Jobcard: "_s + number);
}

// Empties both tables together with m_itemRows and m_parcelRows. The builders append to these
// vectors without clearing them, so this has to run before each rebuild, or submitClick would
// count the rows of an earlier load. With placeholders true the hint labels take the tables'
// place; with false the tables show, even when empty.
void JobCardEditor::clearLists(bool placeholders)
{
    lbJCItems->clear();
    lbJCItems->setRowCount(0);
    lbJCItems->setColumnCount(0);
    lbJCParcels->clear();
    lbJCParcels->setRowCount(0);
    lbJCParcels->setColumnCount(0);
    m_itemRows.clear();
    m_parcelRows.clear();
    lbJCItemsPlaceholder->setVisible(placeholders);
    lbJCParcelsPlaceholder->setVisible(placeholders);
    lbJCItems->setVisible(!placeholders);
    lbJCParcels->setVisible(!placeholders);
}

void JobCardEditor::resetForPageOpen(int tabWidth)
{
    // Half the page, but the addresses keep room beside it in a small window.
    rectJCComment->setFixedWidth(std::clamp(tabWidth / 2, 200, 340));
    btnJCAddItem->show();
    btnJCAddParcel->show();
    rectJCAddItem->hide();
    rectJCParcels->hide();
    for (QPushButton* s : btnSubmitJobcard)
        s->hide();
    // A new session cuts the page loose from saves still under way: their replies carry the old
    // session number, so saveDone no longer reloads the page for them. The emptied m_openCard does
    // the same for a late load, whose "jobcard=" line no longer matches.
    ++m_session;
    setOpenCard({});
    clearLists(false);
}

// Starts an empty card on the page alone; nothing is sent. The service makes the card when the
// first item or parcel is saved. The addresses chosen in the combo boxes are kept.
void JobCardEditor::tabJCCreateNewClick()
{
    ++m_session;
    setOpenCard({});
    m_editable = true;
    // m_commentShown holds the text the memo is compared with on leaving it. It has to be emptied
    // along with the memo, or the empty memo would look like an edit of the former card's comment.
    m_commentShown.clear();
    {
        const QSignalBlocker quiet(memJCComment);
        memJCComment->clear();
        memJCComment->setReadOnly(false);
    }
    lblJCStatus->setText(translated(u"Add items to job card to get started"_s));
    btnJCAddItem->show();
    btnJCAddParcel->show();
    rectJCAddItem->hide();
    rectJCParcels->hide();
    for (QPushButton* s : btnSubmitJobcard)
        s->hide();
    // A card that was past its editable stage may have left the combo boxes disabled, so they are
    // switched on again here.
    cbJCcollectPickup->setEnabled(true);
    cbJCcollectdropoff->setEnabled(true);
    clearLists(true);
}

void JobCardEditor::edtLoadJobcardClick(const QString& number)
{
    // The number must be set before GetJobCardDetail, which builds its request from m_openCard.
    // The new session keeps replies to saves from the former visit from hiding a form or reloading
    // the page.
    ++m_session;
    setOpenCard(number);
    rectJCAddItem->hide();
    rectJCParcels->hide();
    GetJobCardDetail();
}

// Loads the open card, and serves as the reload after a save, a delete or a submit too. The page
// is emptied before the request goes out, so the user never sees the rows of one card under the
// number of another while waiting.
void JobCardEditor::GetJobCardDetail()
{
    Q_EMIT showMe();
    // A null string stands for "nothing was chosen", as opposed to an entry with an empty text.
    // LoadJobCardDetail tests for null when it puts the choices back after a failed load.
    m_addressesBeforeLoad = {cbJCcollectPickup->currentIndex() < 0 ? QString() : cbJCcollectPickup->currentText(),
                             cbJCcollectdropoff->currentIndex() < 0 ? QString() : cbJCcollectdropoff->currentText()};
    cbJCcollectdropoff->setCurrentIndex(-1);
    cbJCcollectPickup->setCurrentIndex(-1);
    clearLists(false);
    // Each load takes the next token, so when two loads of the same card overlap, just the reply
    // to the later one is used. The card number alone could not tell them apart.
    const quint64 token = ++m_loadToken;
    BusinessRequest r = m_sender.request(u"loadjobcard"_s);
    r.sPostAdd = m_sender.credentialLines(r) << u"jobcard="_s + m_openCard;
    m_sender.send(r, nullptr, [this, token](const BusinessResult& result) { LoadJobCardDetail(result, token); });
}

void JobCardEditor::LoadJobCardDetail(const BusinessResult& result, quint64 token)
{
    // A late reply of a card the user has left, or of an older load, never fills the page.
    if (token != m_loadToken || lineValue(result.request.sPostAdd, u"jobcard"_s) != m_openCard)
        return;
    const JobCardDetail detail = result.ok ? readJobCardDetail(result.body) : JobCardDetail{};
    if (!detail.readable) {
        // The card still goes from and to the addresses chosen before this load: a failed load keeps them.
        const auto rechoose = [](QComboBox* combo, const QString& text) {
            if (!text.isNull())
                combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
        };
        rechoose(cbJCcollectPickup, m_addressesBeforeLoad.first);
        rechoose(cbJCcollectdropoff, m_addressesBeforeLoad.second);
        // The lists stay empty: said, so that no one reads them as a card without items.
        ShowMessageTranslated(u"The job card could not be loaded, please try again."_s);
        return;
    }
    // The header has to be handled before the tables are built: both branches settle m_editable,
    // and buildParcels uses it to decide whether the parcels get a delete column.
    if (detail.header) {
        showHeader(*detail.header, jobCardStage(detail.header->status));
    } else {
        // Nothing says what this card allows: offer nothing that would change it, least of all the comment
        // of the card shown before.
        m_editable = false;
        memJCComment->setReadOnly(true);
        btnJCAddItem->hide();
        btnJCAddParcel->hide();
        for (QPushButton* s : btnSubmitJobcard)
            s->hide();
    }
    // Painting is held back while the cells are created one by one, so the tables appear at once
    // and do not flicker. Each call must be undone below, as a table left with updates off would
    // stay blank.
    lbJCItems->setUpdatesEnabled(false);
    lbJCParcels->setUpdatesEnabled(false);
    buildItems(detail, m_openCard);
    buildParcels(detail, m_openCard);
    lbJCItems->setUpdatesEnabled(true);
    lbJCParcels->setUpdatesEnabled(true);
}

// Brings everything outside the two tables in line with the card's stage. Only an Editable card
// can take new items and parcels, another address or another comment, so forms left open are
// closed for the other stages.
void JobCardEditor::showHeader(const JobCardHeader& header, JobCardStage stage)
{
    m_editable = stage == JobCardStage::Editable;
    btnJCAddItem->setVisible(m_editable);
    btnJCAddParcel->setVisible(m_editable);
    if (!m_editable) {
        rectJCAddItem->hide();
        rectJCParcels->hide();
    }
    // The order matches the buttons: entry i is the stage in which button i may show. A card at
    // FeedbackReceived that allows submitting shows button 2 of 0 to 3, which calls
    // submitClick(3). As the four stages differ, two buttons cannot show together, and a Closed
    // card shows none.
    const JobCardStage submitStage[] = {JobCardStage::Editable, JobCardStage::AgentSubmitted,
                                        JobCardStage::FeedbackReceived, JobCardStage::FeedbackFromAgent};
    for (int i = 0; i < 4; ++i)
        btnSubmitJobcard[i]->setVisible(header.allowSubmit && stage == submitStage[i]);
    lblJCStatus->setText(u"Status: "_s + header.status + u"  "_s + header.created);
    lblJCStatus->setProperty("tagString", header.status);
    {
        const QSignalBlocker quiet(memJCComment);
        memJCComment->setPlainText(header.comment);
        memJCComment->setReadOnly(!m_editable);
    }
    // Taken over along with the memo's text, so that leaving the memo untouched does not send the
    // comment back.
    m_commentShown = header.comment;
    const auto choose = [this](QComboBox* combo, const QString& text) {
        // The card's address may be missing from the user's own list. It is then added at the end
        // and chosen: with three entries it becomes index 3. A later load finds it by its text, so
        // it is not added twice; setAddresses clears it away when it refills the lists.
        int index = combo->findText(text, Qt::MatchExactly);
        if (index < 0) {
            combo->addItem(text);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
        combo->setEnabled(m_editable);
    };
    choose(cbJCcollectPickup, header.collectfrom);
    choose(cbJCcollectdropoff, header.collectto);
}

// Fills the item table with one row per item and one tag per row, so m_itemRows[r] belongs to
// table row r. It expects the lists to be cleared already, as GetJobCardDetail does before each
// load.
void JobCardEditor::buildItems(const JobCardDetail& detail, const QString& number)
{
    const std::vector<Column> columns = itemColumns(detail.stage, m_sender.services().signIn().bMayCaptureStock);
    setHeadings(lbJCItems, columns);
    lbJCItems->setRowCount(int(detail.items.size()));
    for (int r = 0; r < int(detail.items.size()); ++r) {
        const JobCardItem& item = detail.items[size_t(r)];
        // The tag carries all that a later edit or delete of this row needs. The lambdas below
        // keep copies of it, so they go on working with the right item and card after m_itemRows
        // has been cleared.
        RowTag tag{item.id, number,
                   {u"groepnaam="_s + item.groepnaam, u"plaasnaam="_s + item.plaasnaam, u"jobcard="_s + number,
                    u"parcelid="_s + item.id, u"itemtype=item"_s}};
        m_itemRows.push_back(tag);
        for (int c = 0; c < int(columns.size()); ++c) {
            const Column& col = columns[size_t(c)];
            if (col.field.isEmpty()) {
                QPushButton* del = deletePicture(
                    lbJCItems, QStringList{item.description, item.serialnumber}.join(u' ').trimmed());
                connect(del, &QPushButton::clicked, this, [this, tag, del] { imgDeleteParcel(tag, false, del); });
                lbJCItems->setCellWidget(r, c, del);
                continue;
            }
            QLineEdit* e = cell(itemValue(item, col.field), col.field, col.centred);
            setTranslatableAccessibleName(e, col.heading);
            e->setPlaceholderText(col.prompt.isEmpty() ? QString() : translated(col.prompt));
            if (col.hint)
                e->setToolTip(plainHint(e->text()));
            if (col.editable) {
                e->setReadOnly(false);
                e->setFrame(true);
                // "saved" is the text the service is known to hold, "lastSent" the one last
                // posted. Both start as the loaded text, so passing through a cell without a
                // change posts nothing. They are set before the signal is connected, since
                // changejobcardvalue relies on them.
                e->setProperty("saved", e->text());
                e->setProperty("lastSent", e->text());
                connect(e, &QLineEdit::editingFinished, this, [this, e, tag] { changejobcardvalue(e, tag); });
            }
            lbJCItems->setCellWidget(r, c, e);
        }
    }
    QList<int> least, yielding;
    for (int c = 0; c < int(columns.size()); ++c) {
        least << columns[size_t(c)].width;
        // What is only read gives way (its whole text in its hint) before a column typed into leaves the view.
        if (!columns[size_t(c)].field.isEmpty() && !columns[size_t(c)].editable)
            yielding << c;
    }
    fitColumnsToContent(lbJCItems, least, 420, yielding);
}

void JobCardEditor::buildParcels(const JobCardDetail& detail, const QString& number)
{
    std::vector<Column> columns{{u"#"_s, 25, u"parcelcnt"_s},
                                {u"Dimensions"_s, 150, u"sizedisplay"_s},
                                {u"Actual Weight"_s, 100, u"volumeactual"_s},
                                {u"Volumetric Mass"_s, 100, u"volumetric"_s}};
    // The delete column needs a header that has declared the card editable. It is the fifth
    // column, which the check on columns.size() below uses as the sign to add the buttons.
    if (m_editable && detail.header)
        columns.push_back({QString(), 30, QString()});
    setHeadings(lbJCParcels, columns);
    // A parcel's delete names the client of the last item of the card, as the service files it.
    const JobCardItem lastItem = detail.items.empty() ? JobCardItem{} : detail.items.back();
    lbJCParcels->setRowCount(int(detail.parcels.size()));
    const QString weightHint = translated(u"Consignments are charged on the greater between actual or volumetric mass."_s);
    for (int r = 0; r < int(detail.parcels.size()); ++r) {
        const JobCardParcel& p = detail.parcels[size_t(r)];
        RowTag tag{p.id, number,
                   {u"groepnaam="_s + lastItem.groepnaam, u"plaasnaam="_s + lastItem.plaasnaam, u"jobcard="_s + number,
                    u"parcelid="_s + p.id, u"itemtype=parcel"_s}};
        m_parcelRows.push_back(tag);
        // In the order of the first four columns, so that values[c] belongs to columns[c]; a
        // column added or moved there has to be matched here.
        const QString values[] = {p.parcelcnt, p.sizedisplay, p.volumeactual, p.volumetric};
        for (int c = 0; c < 4; ++c) {
            QLineEdit* e = cell(values[c], columns[size_t(c)].field, true);
            setTranslatableAccessibleName(e, columns[size_t(c)].heading);
            if (c >= 2) {
                e->setToolTip(weightHint);
                // True for the weight the consignment is charged on. With billActual true, column
                // 2 gives true == true and is marked, and column 3 gives false == true and is not.
                // With billActual false it is the other way round, so exactly one of the two
                // weights shows in red.
                const bool billed = (c == 2) == p.billActual;
                e->setStyleSheet(billed ? u"color: #FF0000; font-weight: bold;"_s : u"color: #D3D3D3;"_s);
                e->setProperty("billed", billed);
            }
            lbJCParcels->setCellWidget(r, c, e);
        }
        if (columns.size() > 4) {
            QPushButton* del = deletePicture(lbJCParcels, translated(u"parcel"_s) + u' ' + QString::number(r + 1));
            connect(del, &QPushButton::clicked, this, [this, tag, del] { imgDeleteParcel(tag, true, del); });
            lbJCParcels->setCellWidget(r, 4, del);
        }
    }
}

// Searches by the field property and not by a column number, because the columns depend on the
// stage. The result is null when the stage does not show that field, and submitClick counts on
// that.
QLineEdit* JobCardEditor::itemCell(int row, const QString& field) const
{
    for (int c = 0; c < lbJCItems->columnCount(); ++c)
        if (auto* e = qobject_cast<QLineEdit*>(lbJCItems->cellWidget(row, c)); e && e->property("field") == field)
            return e;
    return nullptr;
}

// Finds the row's button by its type, as it is the only QPushButton in a row. Null means that the
// table has no delete column at this stage.
QPushButton* JobCardEditor::deleteButton(bool parcel, int row) const
{
    QTableWidget* t = parcel ? lbJCParcels : lbJCItems;
    for (int c = 0; c < t->columnCount(); ++c)
        if (auto* b = qobject_cast<QPushButton*>(t->cellWidget(row, c)))
            return b;
    return nullptr;
}

// Posts one changed cell. It can be called more than once for a single edit, since editingFinished
// comes on Return and again on losing the focus; the "lastSent" check lets the first call through
// alone.
void JobCardEditor::changejobcardvalue(QLineEdit* e, const RowTag& row)
{
    const QString value = e->text();
    // Leaving the cell again unchanged sends nothing; after a failure it sends again.
    if (value == e->property("lastSent").toString())
        return;
    // Noted before the reply is in. Say "a" is saved and "b" typed: lastSent becomes "b". If that
    // post fails, it goes back to "a", so leaving the cell again posts "b" once more. If the user
    // had meanwhile sent "c", lastSent is no longer "b" and the failure leaves it alone.
    e->setProperty("lastSent", value);
    // This request is never sent; it is made to take the user name and password from it.
    const BusinessRequest creds = m_sender.request({});
    const QString field = e->property("field").toString();
    SetterPost post;
    post.scriptPath = kJobCards;
    post.fields.add(u"username"_s, creds.sUser)
        .add(u"password"_s, creds.sPW)
        .add(u"jobcard"_s, row.jobcard)
        .add(u"jobcardid"_s, row.id)
        .add(u"action"_s, u"updateitemdetails"_s)
        .add(u"veld"_s, field)
        .add(u"waarde"_s, value)
        .add(u"id"_s, QString::number(randomId(0, 199999)));
    // Names one cell of one item on one card. The separator is a control character that is not
    // typed in normal text, so the parts cannot run together: card 1 with item 23 and card 12 with
    // item 3 give different keys.
    post.cellKey = QStringList{u"jobcard"_s, row.jobcard, row.id, field}.join(QChar(0x1f));
    const SignInState& state = m_sender.services().signIn();
    post.groep = state.sCurrentGroep;
    post.plaas = state.sCurrentPlaas;
    post.accepted = [](const QByteArray& reply) { return reply == "sukses"; };
    // A reload replaces the cells while a post is still under way. The QPointer turns null when
    // the edit is deleted, and the reply is then dropped.
    QPointer<QLineEdit> target = e;
    m_sender.services().valueSetter().post(std::move(post), e, [target, value](SetOutcome outcome, const HttpResult&) {
        if (!target || outcome == SetOutcome::Superseded)
            return;
        if (outcome == SetOutcome::Saved) {
            target->setProperty("saved", value);
            target->setProperty("unsaved", false);
            target->setStyleSheet({});
            target->setToolTip(plainHint(value));
            return;
        }
        // The cell keeps the typed text, marked, so the user sees the service does not hold it.
        if (target->property("lastSent").toString() == value)
            target->setProperty("lastSent", target->property("saved"));
        target->setProperty("unsaved", true);
        target->setStyleSheet(u"background: #FFCDD2;"_s);
        target->setToolTip(translated(u"Not saved"_s));
    });
}

// Used for items and parcels alike: both go out as "deleteparcel", and the "itemtype" line in the
// row's tag tells the service which is meant. The flag here picks just the wording of the
// question.
void JobCardEditor::imgDeleteParcel(const RowTag& row, bool parcel, QPushButton* icon)
{
    // The table may be rebuilt while the question is open, which deletes the button, so it is held
    // by a QPointer and not by the bare pointer.
    QPointer<QPushButton> lock = icon;
    askYesNo(parcel ? u"Are you sure you want to delete this parcel?"_s : u"Are you sure you want to delete this item?"_s,
             this, [this, row, lock] {
                 BusinessRequest r = m_sender.request(u"deleteparcel"_s);
                 r.sPostAdd = row.deleteLines;
                 m_sender.send(r, QPointer<QWidget>(lock.data()), [this, number = row.jobcard](const BusinessResult& result) {
                     if (!result.ok)
                         ShowMessageTranslated(u"Problem with connection"_s);
                     // Reloads after a failure as well, so that the table shows what the service
                     // really holds. If the user has gone to another card by then, its page is
                     // left alone.
                     if (number == m_openCard)
                         GetJobCardDetail();
                 });
             });
}

// Refills both combo boxes, so earlier choices and addresses added by showHeader are gone. Without
// a pickup address nothing could be added to a card, so the address form opens in that case;
// missing delivery addresses do not open it.
void JobCardEditor::setAddresses(const std::vector<JobCardAddress>& addresses)
{
    cbJCcollectPickup->clear();
    cbJCcollectdropoff->clear();
    for (const JobCardAddress& a : addresses)
        (a.delivery ? cbJCcollectdropoff : cbJCcollectPickup)->addItem(a.disp);
    // A single choice is taken for the user; with several the user chooses.
    for (QComboBox* combo : {cbJCcollectPickup, cbJCcollectdropoff})
        combo->setCurrentIndex(combo->count() == 1 ? 0 : -1);
    rectCreateAddress->setVisible(cbJCcollectPickup->count() == 0);
}

void JobCardEditor::btnJCSaveAddressClick()
{
    // Checked from top to bottom, stopping at the first empty field, which gets the focus. Of the
    // five address lines just the first is required; the rest are sent too, even when empty.
    const struct {
        QLineEdit* edit;
        const char16_t* message;
    } required[] = {
        {edtJCName, u"Please type a name for this address"},
        {edtJCContact, u"Please type a contact person for this address"},
        {edtJCAddress[0], u"Please type a valid physical address where the courier can collect your parcels."},
    };
    for (const auto& r : required) {
        if (r.edit->text().isEmpty()) {
            r.edit->setFocus();
            ShowPlainMessage(QString::fromUtf16(r.message));
            return;
        }
    }
    rectCreateAddress->hide();
    BusinessRequest r = m_sender.request(u"newjcaddress"_s);
    QStringList lines = m_sender.credentialLines(r);
    lines << u"addressname="_s + edtJCName->text() << u"addresscontact="_s + edtJCContact->text();
    for (int i = 0; i < 5; ++i)
        lines << u"address"_s + QString::number(i + 1) + u'=' + edtJCAddress[i]->text();
    r.sPostAdd = lines;
    m_sender.send(r, btnJCSaveAddress, [this](const BusinessResult& result) {
        if (!isSukses(result))
            ShowMessageTranslated(u"Problem saving data"_s);
        // The list brings the new address (or the form again, with what was typed), then a fresh card.
        Q_EMIT listsWanted();
        tabJCCreateNewClick();
    });
}

// The adding of items and parcels starts with this check, because courierLines puts both addresses
// into each save. An index of -1 means no choice; pickup is asked for first, so the user sees one
// message at a time.
bool JobCardEditor::addressesChosen()
{
    if (cbJCcollectPickup->currentIndex() < 0) {
        ShowPlainMessage(u"First select a pickup address for this jobcard."_s);
        return false;
    }
    if (cbJCcollectdropoff->currentIndex() < 0) {
        ShowPlainMessage(u"First select a delivery address for this jobcard."_s);
        return false;
    }
    return true;
}

QStringList JobCardEditor::courierLines() const
{
    return {u"collectfrom="_s + cbJCcollectPickup->currentText(), u"collectto="_s + cbJCcollectdropoff->currentText()};
}

// The form opens empty, with the focus on its first field. Pressing the button while the form is
// already open also clears it and counts as a new filling.
void JobCardEditor::btnJCAddITemClick()
{
    if (!addressesChosen())
        return;
    openForm(SaveKind::Item);
    rectJCAddItem->show();
    for (QLineEdit* e : {edtJCClient, edtJCUnitDescription, edtJCSerialNumber, edtJCProblem})
        e->clear();
    edtJCClient->setFocus();
}

void JobCardEditor::btnJCAddParcelClick()
{
    if (!addressesChosen())
        return;
    openForm(SaveKind::Parcel);
    for (QLineEdit* e : {edtJCParcelW, edtJCParcelH, edtJCParcelL, edtJCParcelWeight})
        e->clear();
    rectJCParcels->show();
    edtJCParcelW->setFocus();
}

// Begins a new filling of the form. The raised counter sets it apart from the filling an earlier
// save was taken from, so a late reply to that save does not close the form under the user's
// hands. The button is enabled here because that earlier save may have left it disabled.
void JobCardEditor::openForm(SaveKind kind)
{
    // A save still under way keeps going with what it took from the form.
    ++m_formFill[int(kind)];
    formButton(kind)->setEnabled(true);
}

QPushButton* JobCardEditor::formButton(SaveKind kind) const
{
    return kind == SaveKind::Item ? btnJCAddItemToJC : btnJCParcelsAdd;
}

void JobCardEditor::btnJCAddItemToJCClick()
{
    // The description is the one item field that must hold something; client, serial number and
    // problem may be sent empty.
    if (edtJCUnitDescription->text().trimmed().isEmpty()) {
        edtJCUnitDescription->setFocus();
        ShowPlainMessage(u"Please describe the unit, eg. Aquacheck Probe"_s);
        return;
    }
    save(SaveKind::Item, courierLines() << u"clientname="_s + edtJCClient->text()
                                        << u"description="_s + edtJCUnitDescription->text()
                                        << u"serialnumber="_s + edtJCSerialNumber->text()
                                        << u"problem="_s + edtJCProblem->text());
}

void JobCardEditor::btnJCParcelsAddClick()
{
    QStringList lines = courierLines();
    const std::pair<QLineEdit*, const char16_t*> sizes[] = {
        {edtJCParcelH, u"sizeh"}, {edtJCParcelW, u"sizew"}, {edtJCParcelL, u"sizel"}, {edtJCParcelWeight, u"weight"}};
    for (const auto& [e, name] : sizes) {
        // Stops at the first bad number and sends nothing, so a parcel is saved with all four
        // values or not at all.
        if (!isPositiveParcelNumber(e->text())) {
            e->setFocus();
            ShowPlainMessage(u"Please enter the parcel's dimensions in cm and its weight in kg, each a number above 0"_s);
            return;
        }
        lines << QString::fromUtf16(name) + u'=' + e->text(); // as typed: "3,5" stays "3,5"
    }
    save(SaveKind::Parcel, lines);
}

// Sends a filled form to the service, in one of two ways. With a card open, the save goes straight
// to it. Without one, it joins the queue and a card is created first. The body holds the form's
// lines; credentials and card number are added here or in sendToCard.
void JobCardEditor::save(SaveKind kind, QStringList body)
{
    const QString action = kind == SaveKind::Item ? u"newjobdetail"_s : u"newparcel"_s;
    BusinessRequest r = m_sender.request(action);
    const QStringList creds = m_sender.credentialLines(r);
    // The form's Save waits until this save fails, or the form is opened for the next one.
    formButton(kind)->setEnabled(false);
    // Records for which session and which filling of the form the save was made, as both counters
    // may have moved on by the time the reply comes. The lines stay empty here and are filled in
    // for queued saves alone.
    const PendingSave pending{kind, {}, m_session, m_formFill[int(kind)]};
    if (!m_openCard.isEmpty()) {
        QStringList lines = creds;
        lines << u"jobcard="_s + m_openCard << body;
        if (kind == SaveKind::Parcel)
            lines << u"parcelstatus=repair"_s;
        r.sPostAdd = lines;
        // Copied, since m_openCard may name another card when the reply arrives.
        const QString number = m_openCard;
        m_sender.send(r, nullptr, [this, pending, number](const BusinessResult& result) {
            saveDone(pending, result, number);
        });
        return;
    }
    QStringList lines = creds + body;
    if (kind == SaveKind::Parcel)
        lines << u"status=repair"_s;
    m_waitingForNumber.push_back(pending);
    m_waitingForNumber.back().lines = lines;
    // A second save while the card is being made waits for its number, so both land on one card.
    if (!m_creating)
        createNextCard();
}

// Asks for a card for the save at the head of the queue. The save stays queued while the request
// runs: its lines serve to create the card, and createdCard sends them again as the item or parcel
// itself. m_creating keeps save() from starting a second creation meanwhile.
void JobCardEditor::createNextCard()
{
    if (m_waitingForNumber.empty())
        return;
    m_creating = true;
    const PendingSave& first = m_waitingForNumber.front();
    BusinessRequest create = m_sender.request(u"newjobcard"_s);
    create.sPostAdd = first.lines;
    m_sender.send(create, nullptr,
                  [this, session = first.session](const BusinessResult& result) { createdCard(result, session); });
}

void JobCardEditor::createdCard(const BusinessResult& result, quint64 session)
{
    m_creating = false;
    std::vector<PendingSave> saves;
    // Takes out the saves of this session and keeps the others in order. With A and B from session
    // 5 and C from session 6 waiting, a reply for session 5 with number 812 sends A and B to card
    // 812; C stays and gets its own card from the call at the end.
    std::erase_if(m_waitingForNumber, [&](const PendingSave& s) {
        if (s.session != session)
            return false;
        saves.push_back(s);
        return true;
    });
    // No number comes either from a failed request or from a reply in which none is found. The
    // message tells the two apart, but the saves are given up in both cases and their forms made
    // ready for another try.
    const std::optional<QString> number = result.ok ? newJobCardNumber(result.body) : std::nullopt;
    if (!number) {
        ShowMessageTranslated(result.ok ? u"The job card could not be created; nothing was saved."_s
                                        : u"Problem with connection"_s);
        for (const PendingSave& s : saves)
            saveFailed(s);
    } else {
        // If the user has started or opened another card since, the page keeps showing that one,
        // while the saves still go to the card they were made for. The number is set before they
        // are sent, so that saveDone finds it open and reloads the page.
        if (session == m_session)
            setOpenCard(*number);
        for (const PendingSave& s : saves)
            sendToCard(s, *number);
    }
    // Saves of a newer card made while this one was created get a card of their own.
    createNextCard();
}

// Sends a queued save once its card has a number. The lines already hold the credentials and the
// form's values, so the number is all that is added.
void JobCardEditor::sendToCard(const PendingSave& save, const QString& number)
{
    BusinessRequest r = m_sender.request(save.kind == SaveKind::Item ? u"newjobdetail"_s : u"newparcel"_s);
    r.sPostAdd = save.lines;
    r.sPostAdd << u"jobcard="_s + number;
    m_sender.send(r, nullptr, [this, save, number](const BusinessResult& result) { saveDone(save, result, number); });
}

void JobCardEditor::saveFailed(const PendingSave& save)
{
    // The form stays open with what was typed, so the user can try again; unless another was begun in it since.
    if (formHolds(save))
        formButton(save.kind)->setEnabled(true);
}

void JobCardEditor::saveDone(const PendingSave& save, const BusinessResult& result, const QString& number)
{
    // Both must match. The number alone would not do: the user may have left the card and opened
    // it again, which began a new session with a load of its own.
    const bool here = save.session == m_session && number == m_openCard;
    // A failure is reported wherever the user is by now, because what was typed did not reach the
    // card. A success is silent on another card.
    if (!isSukses(result)) {
        ShowMessageTranslated(save.kind == SaveKind::Item ? u"The item was not saved, please try again."_s
                                                          : u"The parcel was not saved, please try again."_s);
        saveFailed(save);
        return;
    }
    if (!here)
        return;
    // A form opened again meanwhile holds the next item or parcel being typed: it stays.
    if (formHolds(save))
        (save.kind == SaveKind::Item ? rectJCAddItem : rectJCParcels)->hide();
    // The new row is not added by hand; the card is loaded again, so the tables show it as the
    // service stored it.
    GetJobCardDetail();
}

// Called when the focus leaves the memo. A read-only memo or an unchanged text sends nothing.
void JobCardEditor::memJCCommentChange()
{
    const QString text = memJCComment->toPlainText();
    if (memJCComment->isReadOnly() || text == m_commentShown)
        return;
    // Without a number there is no card to file the comment under. m_commentShown stays as it was,
    // so the text still counts as changed and is tried again the next time the memo is left.
    if (m_openCard.isEmpty()) {
        ShowPlainMessage(u"First add an item or parcel to get started"_s);
        return;
    }
    // The new text counts as shown at once, so leaving the memo again before the reply does not
    // send it twice. With "a" shown and "b" typed, a failure sets m_commentShown back to "a", and
    // "b" counts as changed again. This is skipped if the memo or the card has changed since.
    const QString before = m_commentShown;
    m_commentShown = text;
    BusinessRequest r = m_sender.request(u"savejccomment"_s);
    r.sPostAdd = m_sender.credentialLines(r) << u"jobcard="_s + m_openCard << u"comment="_s + text;
    m_sender.send(r, nullptr, [this, number = m_openCard, before](const BusinessResult& result) {
        if (isSukses(result))
            return;
        ShowMessageTranslated(u"The comment was not saved, please try again."_s);
        // Still typed in the memo: leaving it again sends it again.
        if (number == m_openCard && m_commentShown == memJCComment->toPlainText())
            m_commentShown = before;
    });
}

// The stage is 1 to 4, as connected in the constructor. Stage 1 needs at least one item and one
// parcel; stages 2 to 4 need the text that belongs to the stage to be filled in for each row. The
// first thing missing ends the submit with a message.
void JobCardEditor::submitClick(int stage)
{
    if (stage == 1) {
        // m_itemRows and m_parcelRows hold the rows of the last load, so a save still under way
        // does not count yet.
        if (m_itemRows.empty()) {
            ShowPlainMessage(u"Please first add at least 1 item to the jobcard before submitting."_s);
            return;
        }
        if (m_parcelRows.empty()) {
            ShowPlainMessage(u"Please first add at least 1 parcel to the jobcard before submitting"_s);
            return;
        }
    } else {
        static const struct {
            const char16_t* field;
            const char16_t* message;
        } checks[] = {
            {u"quotecomment", u"Please enter a valid quote comment before proceeding"},
            {u"solution", u"Please enter a valid action to be taken for each unit before proceeding"},
            {u"returncomment", u"Please enter a valid return comment for each unit before proceeding"},
        };
        // Stage 2 takes entry 0, the quote comment; stage 3 the action; stage 4 the return
        // comment. A further stage would need an entry here.
        const auto& check = checks[stage - 2];
        for (int row = 0; row < int(m_itemRows.size()); ++row) {
            QLineEdit* e = itemCell(row, QString::fromUtf16(check.field));
            // A row whose table does not show the field gives null and is passed over. Blanks
            // alone count as empty.
            if (e && e->text().trimmed().isEmpty()) {
                e->setFocus();
                ShowPlainMessage(QString::fromUtf16(check.message));
                return;
            }
        }
    }
    BusinessRequest r = m_sender.request(u"submitjobcard"_s + QString::number(stage));
    QStringList lines = m_sender.credentialLines(r);
    // Stage 1 also sends the comment as it stands in the memo, so the submit carries the text even
    // if its own save has failed.
    lines << u"jobcard="_s + m_openCard;
    if (stage == 1)
        lines << u"comment="_s + memJCComment->toPlainText();
    r.sPostAdd = lines;
    m_sender.send(r, btnSubmitJobcard[stage - 1], [this, number = m_openCard](const BusinessResult& result) {
        if (!result.ok)
            ShowMessageTranslated(u"Problem with connection"_s);
        // After the submit the card is at a new stage or, on failure, still at the old one.
        // Loading it again sets the columns, buttons and editability from the service's answer in
        // both cases, with no guess made here.
        if (number == m_openCard)
            GetJobCardDetail();
    });
}

} // namespace ovira

#include "moc_jobcard_editor.cpp"
