/*
 * Lists fields with the time each was last viewed, and lets the user open one from its second
 * column. A press of the reload button puts up a waiting row and starts a worker; its reply comes
 * back to LoadNeglectedFields, which swaps that row for the fields or for another message. The
 * data stored on a field's second cell both names what to open and marks the row as a field, and
 * the click, the cursor and the keyboard action all rely on that mark. The constructor requests
 * nothing, so the table stays empty until the first load.
 */
#include "dashboards/neglected_fields_page.h"

#include "core/net/requests.h"
#include "core/util/reply_text.h"
#include "core/dashboards/probe_status.h"
#include "dashboards/probe_monitor_thread.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/item_actions.h"
#include "ui/translation.h"
#include "ui/hint_events.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Set on the second column's cell only. A valid kGroepRole value is also what isFieldRow looks
// for, so message rows must not carry it.
constexpr int kGroepRole = Qt::UserRole + 1;
constexpr int kPlaasRole = Qt::UserRole + 2;
// Pixel widths in column order, 670 in all; there must be one for each of the four headings.
constexpr int kWidths[] = {170, 170, 190, 140};

QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeading | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    // Enabled but neither selectable nor editable: the cell still takes clicks.
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(align);
    return item;
}

} // namespace

NeglectedFieldsPage::NeglectedFieldsPage(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(u"tabMonitorRecentlyViewed"_s);
    // The columns have fixed widths: the list's text is the small size they were measured for.
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel44 = new QWidget(this);
    Panel44->setObjectName(u"Panel44"_s);
    Panel44->setFixedHeight(41);
    // A narrow window cuts the bar short rather than being widened by it.
    Panel44->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* bar = new QHBoxLayout(Panel44);
    bar->setContentsMargins(5, 5, 5, 5);
    bar->setSpacing(5);
    cbRecentConsultant = new QComboBox(Panel44);
    cbRecentConsultant->setObjectName(u"cbRecentConsultant"_s);
    cbRecentConsultant->setFixedWidth(200);
    cbRecentConsultant->setMaxVisibleItems(20);
    cbRecentShow = new QComboBox(Panel44);
    cbRecentShow->setObjectName(u"cbRecentShow"_s);
    cbRecentShow->setFixedWidth(198);
    setTranslatableToolTip(cbRecentShow, u"Sort order"_s);
    // Shown translated; the service gets the English text.
    for (const QString& item : {u"Fields not viewed in 30 days"_s, u"Show all fields"_s}) {
        // The order counts as well as the text: btnLoadRecentProbesClick treats index 0 as the
        // choice that limits the list to neglected fields. The second argument is the item's data,
        // which stays English when the shown text is translated.
        cbRecentShow->addItem(item, item);
        setTranslatableItem(cbRecentShow, cbRecentShow->count() - 1, item);
    }
    btnLoadRecentProbes = new QPushButton(Panel44);
    setTranslatableText(btnLoadRecentProbes, u"Reload"_s);
    btnLoadRecentProbes->setObjectName(u"btnLoadRecentProbes"_s);
    btnLoadRecentProbes->setFixedWidth(84);
    btnLoadRecentProbes->setStyleSheet(u"background-color: #2E7D32; color: white;"_s);
    bar->addWidget(cbRecentConsultant);
    bar->addWidget(cbRecentShow);
    bar->addWidget(btnLoadRecentProbes);
    bar->addStretch(1);
    layout->addWidget(Panel44);

    lbRecentlyViewed = new QTableWidget(0, 4, this);
    lbRecentlyViewed->setObjectName(u"lbRecentlyViewed"_s);
    setTranslatableAccessibleName(lbRecentlyViewed, u"Neglected fields"_s);
    lbRecentlyViewed->setAlternatingRowColors(true);
    lbRecentlyViewed->setSelectionMode(QAbstractItemView::NoSelection);
    lbRecentlyViewed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbRecentlyViewed->setShowGrid(false);
    lbRecentlyViewed->setWordWrap(false);
    // Without tracking, cellEntered would come only while a mouse button is held, and the pointing
    // hand set below would not follow the mouse.
    lbRecentlyViewed->setMouseTracking(true);
    lbRecentlyViewed->verticalHeader()->hide();
    lbRecentlyViewed->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lbRecentlyViewed->verticalHeader()->setDefaultSectionSize(19);
    QHeaderView* header = lbRecentlyViewed->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    const QString headings[] = {u"Group"_s, u"Database"_s, u"Field"_s, u"Last Viewed"_s};
    for (int c = 0; c < 4; ++c) {
        auto* item = new QTableWidgetItem(translated(headings[c]));
        item->setTextAlignment(c == 3 ? Qt::AlignCenter : Qt::AlignLeading | Qt::AlignVCenter);
        lbRecentlyViewed->setHorizontalHeaderItem(c, item);
        header->resizeSection(c, kWidths[c]);
    }
    layout->addWidget(lbRecentlyViewed, 1);

    connect(btnLoadRecentProbes, &QPushButton::clicked, this, &NeglectedFieldsPage::btnLoadRecentProbesClick);
    connect(lbRecentlyViewed, &QTableWidget::cellClicked, this, &NeglectedFieldsPage::onCellClicked);
    // One Tab stop; Return, Space or a screen reader's press on a farm does what its click does.
    lbRecentlyViewed->setTabKeyNavigation(false);
    installItemActions(lbRecentlyViewed, [this](const QModelIndex& index) {
        QList<ItemAction> actions;
        if (index.column() != 1 || !isFieldRow(index.row()))
            return actions;
        // A reload can remove the row between the offer of this action and its use. The persistent
        // index then turns invalid and the action does nothing, where a plain row number could
        // open a different field.
        const QPersistentModelIndex at(index);
        actions.append({translated(u"Show recommendations for "_s) + cellText(index.row(), 1), [this, at] {
                            if (at.isValid())
                                onCellClicked(at.row(), at.column());
                        }});
        return actions;
    });
    // The hand appears only where a click does something; message rows and the other three columns
    // keep the arrow.
    connect(lbRecentlyViewed, &QTableWidget::cellEntered, this, [this](int row, int column) {
        lbRecentlyViewed->viewport()->setCursor(column == 1 && isFieldRow(row) ? Qt::PointingHandCursor
                                                                                : Qt::ArrowCursor);
    });
}

void NeglectedFieldsPage::mirrorConsultants(const QStringList& names, int current)
{
    // Clearing, filling and selecting would each signal a change of the current consultant, though
    // the user chose nothing. The blocker holds those signals back until the function returns.
    const QSignalBlocker quiet(cbRecentConsultant);
    cbRecentConsultant->clear();
    cbRecentConsultant->addItems(names);
    // An index of -1 leaves nothing selected, and a load then asks for the signed-in user instead.
    cbRecentConsultant->setCurrentIndex(current);
}

// Appends a row holding one text across all four columns. Its second column gets no item, so
// isFieldRow is false for it and it can't be clicked open.
void NeglectedFieldsPage::showMessageRow(const QString& text)
{
    const int row = lbRecentlyViewed->rowCount();
    lbRecentlyViewed->insertRow(row);
    lbRecentlyViewed->setItem(row, 0, cell(translated(text)));
    lbRecentlyViewed->setSpan(row, 0, 1, 4);
}

// Replaces the list with a waiting row and asks the service for the fields. It may be pressed
// again before a reply has come; only the latest request's reply is shown.
void NeglectedFieldsPage::btnLoadRecentProbesClick()
{
    lbRecentlyViewed->clearSpans();
    lbRecentlyViewed->setRowCount(0);
    showMessageRow(u"Just a sec..."_s);

    // The request keeps its own copy of the number for the check in Done. If two presses take 7
    // and 8, the reply to 7 finds m_newest at 8 and is dropped, even if it arrives last.
    const quint64 number = ++m_newest;
    auto thread = std::make_shared<TMyThreadGetPRobeMonitor>();
    const SignInState& state = m_services.signIn();
    thread->sfilter =
        cbRecentConsultant->currentIndex() >= 0 ? cbRecentConsultant->currentText() : state.sCurrentUser;
    thread->scons = state.sCurrentUser;
    thread->spass = state.sCurrentPassword;
    thread->sSort = cbRecentShow->currentData().toString();
    // Index 0, "Fields not viewed in 30 days", sends "1"; "Show all fields" sends "0".
    thread->sOnlyBehind = cbRecentShow->currentIndex() == 0 ? u"1"_s : u"0"_s;
    thread->bRecent = true;
    thread->client = &m_services.NetHTTPClient1();
    thread->options = requestOptions;
    // The sign-in number is copied now while the state is read through a reference later, so the
    // test turns false once someone signs in anew. The state must outlive the job.
    thread->stillWanted = [&state, signIn = state.signInNumber()] { return state.signInNumber() == signIn; };
    thread->Done = [this, number](const HttpResult& result) {
        if (number == m_newest)
            LoadNeglectedFields(result);
    };
    thread->Start(this, m_services.pool());
}

void NeglectedFieldsPage::LoadNeglectedFields(const HttpResult& result)
{
    // Holds back repainting while the rows are replaced. Every path has to reach the matching call
    // at the end, so don't return early in between.
    lbRecentlyViewed->setUpdatesEnabled(false);
    lbRecentlyViewed->clearSpans();
    lbRecentlyViewed->setRowCount(0);
    if (!isTextReply(result)) {
        // A failure or an error page is not an empty answer: say so, rather than claim there are no such fields.
        showMessageRow(u"Problem getting data, please try again"_s);
    } else {
        // With no fields the message row is the only row and the loop below runs zero times.
        // Otherwise the row count is set first, because setItem needs an existing row.
        const std::vector<NeglectedField> fields = parseNeglectedFields(replyText(result.body));
        if (fields.empty())
            showMessageRow(u"No fields found"_s);
        else
            lbRecentlyViewed->setRowCount(int(fields.size()));
        const QString hint = translated(u"Click to view recommendations for this database"_s);
        for (int row = 0; row < int(fields.size()); ++row) {
            const NeglectedField& f = fields[size_t(row)];
            lbRecentlyViewed->setItem(row, 0, cell(f.groep));
            QTableWidgetItem* farm = cell(f.plaas);
            // The value is in alpha, red, green, blue order: opaque pure blue, to look like a
            // link.
            farm->setForeground(QColor::fromRgba(0xFF0000FF));
            farm->setToolTip(plainHint(hint));
            // A click reads these two values rather than the shown texts, and the first one marks
            // the row as a field.
            farm->setData(kGroepRole, f.groep);
            farm->setData(kPlaasRole, f.plaas);
            lbRecentlyViewed->setItem(row, 1, farm);
            lbRecentlyViewed->setItem(row, 2, cell(f.land));
            lbRecentlyViewed->setItem(row, 3, cell(f.lastViewed, Qt::AlignCenter));
        }
    }
    lbRecentlyViewed->setUpdatesEnabled(true);
    // Sent for failed and empty replies too, but not for one dropped as outdated, since that never
    // gets here.
    Q_EMIT listDone();
}

// A position without an item, such as the second column of a message row, gives an empty string.
QString NeglectedFieldsPage::cellText(int row, int column) const
{
    const QTableWidgetItem* item = lbRecentlyViewed->item(row, column);
    return item ? item->text() : QString();
}

bool NeglectedFieldsPage::isFieldRow(int row) const
{
    const QTableWidgetItem* item = lbRecentlyViewed->item(row, 1);
    // A role that was never set gives an invalid value, while an empty string is a valid one, so a
    // field with an empty group name still counts as a field.
    return item && item->data(kGroepRole).isValid();
}

// Mouse clicks and the keyboard action both end here. The table reports clicks on every cell, so
// the column and the row are tested before the item is used without a null check.
void NeglectedFieldsPage::onCellClicked(int row, int column)
{
    if (column != 1 || !isFieldRow(row))
        return;
    const QTableWidgetItem* item = lbRecentlyViewed->item(row, 1);
    Q_EMIT farmRequested(item->data(kGroepRole).toString(), item->data(kPlaasRole).toString());
}

} // namespace ovira

#include "moc_neglected_fields_page.cpp"
