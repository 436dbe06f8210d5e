/*
 * Builds the job card page as four tabs, the editor for a card and the open, completed and search
 * lists, and fills the lists from service replies. Two row models feed the four lists, each model
 * split in two by a row's group. Requests go out through one shared sender, and each reply comes
 * back with the token it was sent under, so one overtaken by a newer request of its kind is
 * dropped. A card number clicked in a list goes to the editor, which asks this page to show its
 * tab. Tab changes made by code are flagged so that they don't act like the user's.
 */
#include "business/jobcard_page.h"

#include "business/jobcard_editor.h"
#include "ui/business_list.h"
#include "ui/item_actions.h"
#include "ui/named_button.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// The values repeat because the pairs belong to different models: the first two split the rows of
// jobCards, the last two those of searchRows. Within one model the two groups must differ, or both
// lists would show the same rows.
enum Group { OpenCards = 0, ClosedCards = 1, FoundCards = 0, FoundUnits = 1 };

QLabel* title(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(parent);
    setTranslatableText(l, text);
    // The label's own font is copied and only its size changed, so family and weight stay as the
    // style gave them.
    QFont f = l->font();
    f.setPointSize(25);
    l->setFont(f);
    return l;
}

// Keeps the order and the count of the headings, as the cells are matched to them by position. An
// empty heading, like the sixth of the open list, passes through without a lookup.
QStringList translatedAll(const QStringList& english)
{
    QStringList out;
    for (const QString& e : english)
        out << (e.isEmpty() ? e : translated(e));
    return out;
}

// With `hint` set the cell carries its text a second time as the hint, for columns whose text can
// be longer than their width.
BusinessCell textCell(const QString& text, bool centred = true, bool hint = false)
{
    BusinessCell c(text, centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    if (hint)
        c.hint = text;
    return c;
}

// The cells must come in the order of the headings of the list that shows them. A found card has 5
// cells, an open one 6 with deliverfrom under the empty heading, and a closed one 7 with
// tsCompleted under "Date Closed". Passing `completed` without `withDeliverFrom` would put the
// closing date in the sixth column.
BusinessRow cardRow(const JobCardSummary& card, int group, bool completed, bool withDeliverFrom)
{
    BusinessRow row;
    row.tag = card.jobcard;
    row.group = group;
    row.detail = card.jobcard;
    row.cells = {BusinessCell(card.jobcard, Qt::AlignLeft | Qt::AlignVCenter, true), textCell(card.tsCreated),
                 textCell(card.status, true, true), textCell(card.collectfrom, false, true),
                 textCell(card.collectto, false, true)};
    if (withDeliverFrom)
        row.cells.push_back(textCell(card.deliverfrom, false, true));
    if (completed)
        row.cells.push_back(textCell(card.tsCompleted));
    return row;
}

} // namespace

// The tabs must be added in this order, since their captions and the choice of a tab go by index:
// 0 the editor, 1 open, 2 completed, 3 search. The signals are connected last, because adding the
// first tab already changes the current one and would otherwise start a new card.
JobCardsPage::JobCardsPage(ProgramServices& services, QWidget* parent) : QWidget(parent), m_sender(services, this)
{
    setObjectName(u"tabJobCards"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tcJobcards = new QTabWidget(this);
    tcJobcards->setObjectName(u"tcJobcards"_s);
    column->addWidget(tcJobcards);

    tabJCCreateNew = new JobCardEditor(m_sender, tcJobcards);
    tcJobcards->addTab(tabJCCreateNew, {});
    setTranslatableTabText(tcJobcards, 0, u"Create New"_s);

    // One model serves both the open and the completed list, so a single reply refreshes the two
    // together.
    jobCards = new BusinessRowsModel(this);
    const QStringList headings{u"Job Card #"_s, u"Date Opened"_s, u"Status"_s, u"Collect Pickup"_s,
                               u"Collect Dropoff"_s, QString()};
    tabJCCurrent = new QWidget(tcJobcards);
    tabJCCurrent->setObjectName(u"tabJCCurrent"_s);
    {
        auto* c = new QVBoxLayout(tabJCCurrent);
        auto* top = new QHBoxLayout;
        top->addWidget(title(u"Open Job Cards"_s, tabJCCurrent));
        rectJCSearch = new QWidget(tabJCCurrent);
        rectJCSearch->setObjectName(u"rectJCSearch"_s);
        auto* agent = new QHBoxLayout(rectJCSearch);
        auto* caption = new QLabel(rectJCSearch);
        setTranslatableText(caption, u"Agent:"_s);
        agent->addWidget(caption);
        cbJCAgent = new QComboBox(rectJCSearch);
        cbJCAgent->setObjectName(u"cbJCAgent"_s);
        cbJCAgent->setMaxVisibleItems(16);
        cbJCAgent->setMinimumWidth(180);
        agent->addWidget(cbJCAgent);
        caption->setBuddy(cbJCAgent);
        // Stays hidden until a reply leaves more than one agent to choose from.
        rectJCSearch->hide();
        top->addWidget(rectJCSearch);
        top->addStretch(1);
        c->addLayout(top);
        lbCurrentJobcards = new BusinessList(jobCards, OpenCards, translatedAll(headings), tabJCCurrent);
        lbCurrentJobcards->setObjectName(u"lbCurrentJobcards"_s);
        lbCurrentJobcards->setColumnsToContent({100, 150, 150, 150, 150, 200});
        c->addWidget(lbCurrentJobcards, 1);
    }
    tcJobcards->addTab(tabJCCurrent, {});
    setTranslatableTabText(tcJobcards, 1, u"Current"_s);

    tabJCOld = new QWidget(tcJobcards);
    tabJCOld->setObjectName(u"tabJCOld"_s);
    {
        auto* c = new QVBoxLayout(tabJCOld);
        c->addWidget(title(u"Completed Job Cards"_s, tabJCOld));
        // The same six headings plus a seventh, for the extra cell that cardRow adds to closed
        // cards.
        lbOldJobCards = new BusinessList(jobCards, ClosedCards, translatedAll(headings + QStringList{u"Date Closed"_s}),
                                         tabJCOld);
        lbOldJobCards->setObjectName(u"lbOldJobCards"_s);
        lbOldJobCards->setColumnsToContent({100, 150, 150, 150, 150, 200, 150});
        c->addWidget(lbOldJobCards, 1);
    }
    tcJobcards->addTab(tabJCOld, {});
    setTranslatableTabText(tcJobcards, 2, u"Completed"_s);

    tabJCSearch = new QWidget(tcJobcards);
    tabJCSearch->setObjectName(u"tabJCSearch"_s);
    searchRows = new BusinessRowsModel(this);
    {
        auto* c = new QVBoxLayout(tabJCSearch);
        auto* top = new QHBoxLayout;
        QLabel* searchTitle = title(u"Search Job Cards"_s, tabJCSearch);
        top->addWidget(searchTitle);
        edtJCSearch = new QLineEdit(tabJCSearch);
        // The page's title names the field: its prompt is only an example.
        searchTitle->setBuddy(edtJCSearch);
        edtJCSearch->setObjectName(u"edtJCSearch"_s);
        edtJCSearch->setPlaceholderText(translated(u"eg. GE01234, AC123432"_s));
        edtJCSearch->setMinimumWidth(260);
        edtJCSearch->installEventFilter(this);
        top->addWidget(edtJCSearch);
        btnJCSearch = namedButton(u"Search"_s, tabJCSearch, "btnJCSearch");
        btnJCSearch->setStyleSheet(u"QPushButton { background: #43A047; color: white; padding: 4px 12px; }"_s);
        top->addWidget(btnJCSearch);
        top->addStretch(1);
        c->addLayout(top);
        lbJCSearchLine = new QLabel(tabJCSearch);
        lbJCSearchLine->setObjectName(u"lbJCSearchLine"_s);
        // Plain text keeps the label from guessing at markup in what it is given.
        lbJCSearchLine->setTextFormat(Qt::PlainText);
        lbJCSearchLine->hide();
        c->addWidget(lbJCSearchLine);
        lbJCSearchCards = new BusinessList(searchRows, FoundCards,
                                           translatedAll({u"Job Card #"_s, u"Date Opened"_s, u"Status"_s,
                                                          u"Collect Pickup"_s, u"Collect Dropoff"_s}),
                                           tabJCSearch);
        lbJCSearchCards->setObjectName(u"lbJCSearchCards"_s);
        lbJCSearchCards->setColumnsToContent({80, 150, 150, 150, 150});
        lbJCSearchCards->hide();
        c->addWidget(lbJCSearchCards, 1);
        lbJCSearchUnits = new BusinessList(
            searchRows, FoundUnits,
            translatedAll({u"Job Card"_s, u"Date"_s, u"Status"_s, u"Client"_s, u"Unit Description"_s,
                           u"Serial Number"_s, u"Problem"_s, u"Quote & Costs / Comment"_s, u"Action"_s,
                           u"Return Date"_s, u"Customer Invoice"_s}),
            tabJCSearch);
        lbJCSearchUnits->setObjectName(u"lbJCSearchUnits"_s);
        lbJCSearchUnits->setColumnsToContent({80, 70, 100, 100, 100, 100, 150, 150, 100, 100, 100});
        lbJCSearchUnits->hide();
        c->addWidget(lbJCSearchUnits, 1);
        // While both lists are hidden this takes the free height and keeps the search row at the
        // top; once a list shows, its stretch of 1 wins over this 0.
        c->addStretch(0);
    }
    tcJobcards->addTab(tabJCSearch, {});
    setTranslatableTabText(tcJobcards, 3, u"Search"_s);

    // A tab the user chooses (a click, the keys, a screen reader's press) acts; a click on the tab already shown
    // changes no page, so the click acts then. A card that loads shows "Create New" without starting a new card.
    const auto tabChosen = [this](int index) {
        if (index == 0)
            tabJCCreateNew->tabJCCreateNewClick();
        else if (index == 1 || index == 2)
            requestLists();
    };
    connect(tcJobcards, &QTabWidget::currentChanged, this, [this, tabChosen](int index) {
        if (!m_pageByCode)
            tabChosen(index);
    });
    // The bar reports the press before it changes its tab, so the index equals the current one
    // just when the shown tab is pressed again. A press on another tab is left to currentChanged,
    // and no press acts twice.
    connect(tcJobcards->tabBar(), &QTabBar::tabBarClicked, this, [this, tabChosen](int index) {
        if (index == tcJobcards->currentIndex())
            tabChosen(index);
    });
    connect(cbJCAgent, &QComboBox::currentIndexChanged, this, &JobCardsPage::cbJCAgentChange);
    connect(btnJCSearch, &QPushButton::clicked, this, &JobCardsPage::btnJCSearchClick);
    const std::pair<BusinessList*, QString> named[] = {{lbCurrentJobcards, u"Open Job Cards"_s},
                                                       {lbOldJobCards, u"Completed Job Cards"_s},
                                                       {lbJCSearchCards, u"Job Cards found"_s},
                                                       {lbJCSearchUnits, u"Units found"_s}};
    for (const auto& [list, name] : named)
        setTranslatableAccessibleName(list, name);
    for (BusinessList* list : {lbCurrentJobcards, lbOldJobCards, lbJCSearchCards, lbJCSearchUnits}) {
        connect(list, &BusinessList::linkClicked, tabJCCreateNew, &JobCardEditor::edtLoadJobcardClick);
        pressCurrentRowOnKeys(list);
    }
    connect(tabJCCreateNew, &JobCardEditor::showMe, this, [this] { showPage(tabJCCreateNew); });
    // showPage keeps the tab change from acting, so the lists are asked for here, once.
    connect(tabJCCreateNew, &JobCardEditor::listsWanted, this, [this] {
        showPage(tabJCCurrent);
        requestLists();
    });
}

JobCardsPage::~JobCardsPage()
{
    // The edit outlives this part of the page while the widgets are taken down.
    edtJCSearch->removeEventFilter(this);
}

// The lists are emptied before the request, so cards of an earlier visit don't stay on view while
// the reply is awaited.
void JobCardsPage::btnJobCardsClick()
{
    rectJCSearch->hide();
    tabJCCreateNew->resetForPageOpen(tcJobcards->width());
    showPage(tabJCCurrent);
    jobCards->setRows({});
    requestLists();
}

// currentChanged is emitted inside setCurrentWidget, so the flag needs to be set just around that
// call. Left set, it would make the user's own tab changes do nothing.
void JobCardsPage::showPage(QWidget* page)
{
    m_pageByCode = true;
    tcJobcards->setCurrentWidget(page);
    m_pageByCode = false;
}

// The rows go at once, so the previous agent's cards don't stand under the new name until the
// reply comes.
void JobCardsPage::cbJCAgentChange()
{
    jobCards->setRows({});
    requestLists();
}

// Before the agent box has an entry, the lists are asked for the signed-in user. Each call takes
// the next token: after two quick changes with tokens 5 and 6, reply 5 is dropped, whichever
// arrives first.
void JobCardsPage::requestLists()
{
    BusinessRequest r = m_sender.request(u"listjobcards"_s);
    r.sForWho = cbJCAgent->currentIndex() >= 0 ? cbJCAgent->currentText() : m_sender.services().signIn().sCurrentUser;
    const quint64 token = ++m_listToken;
    m_sender.send(r, nullptr, [this, token](const BusinessResult& result) { LoadJobcardList(result, token); });
}

// Addresses and agents are replaced only when the reply carries them. The rows are set in either
// case, so a current reply without cards empties both lists.
void JobCardsPage::LoadJobcardList(const BusinessResult& result, quint64 token)
{
    if (token != m_listToken)
        return; // a newer request (another agent, say) is under way: only it draws
    const JobCardListReply reply = result.ok ? readJobCardList(result.body) : JobCardListReply{};
    if (reply.addresses)
        tabJCCreateNew->setAddresses(*reply.addresses);
    if (reply.users) {
        // Refilling the box changes its index. Unblocked, that would run cbJCAgentChange, which
        // sends a new request whose reply refills the box again, without end.
        const QSignalBlocker quiet(cbJCAgent);
        const QString signedIn = m_sender.services().signIn().sCurrentUser;
        // Must be read before the box is cleared, so that the agent chosen stays chosen after the
        // refill.
        const QString previous = cbJCAgent->currentIndex() >= 0 ? cbJCAgent->currentText() : signedIn;
        cbJCAgent->clear();
        cbJCAgent->addItems(*reply.users);
        int index = cbJCAgent->findText(previous, Qt::MatchExactly);
        if (index < 0) {
            cbJCAgent->addItem(signedIn);
            index = cbJCAgent->findText(signedIn, Qt::MatchExactly);
        }
        cbJCAgent->setCurrentIndex(index);
        rectJCSearch->setVisible(cbJCAgent->count() > 1);
    }
    std::vector<BusinessRow> rows;
    if (reply.jobcards) {
        rows.reserve(reply.jobcards->size());
        // closed() decides both the group and the extra date cell, which keeps the cells in step
        // with the list's columns.
        for (const JobCardSummary& card : *reply.jobcards)
            rows.push_back(cardRow(card, card.closed() ? ClosedCards : OpenCards, card.closed(), true));
    }
    jobCards->setRows(std::move(rows));
}

// An empty text hides the line, which is how a search with results clears "Searching...".
void JobCardsPage::showSearchLine(const QString& english)
{
    lbJCSearchLine->setText(translated(english));
    lbJCSearchLine->setVisible(!english.isEmpty());
}

// Return or Enter on a blank field does nothing here; the prompt to enter something comes from the
// button. Escape selects the text, so the next typing replaces it. The event is passed on
// afterwards, as the edit still needs its keys.
bool JobCardsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtJCSearch && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !edtJCSearch->text().trimmed().isEmpty())
            btnJCSearchClick();
        else if (key == Qt::Key_Escape)
            edtJCSearch->selectAll();
    }
    return QWidget::eventFilter(watched, event);
}

// Old results are removed and both lists hidden before the text is checked, so a blank search also
// leaves no earlier rows on view.
void JobCardsPage::btnJCSearchClick()
{
    const QString search = edtJCSearch->text().trimmed();
    searchRows->setRows({});
    lbJCSearchCards->hide();
    lbJCSearchUnits->hide();
    if (search.isEmpty()) {
        ++m_searchToken; // an earlier search no longer draws
        showSearchLine(u"Enter something to search for in the jobcards"_s);
        edtJCSearch->setFocus();
        return;
    }
    showSearchLine(u"Searching..."_s);
    BusinessRequest r = m_sender.request(u"jobsearch"_s);
    // The search goes as one more line after the credentials, already trimmed: " GE01234 " is sent
    // as "search=GE01234".
    r.sPostAdd = m_sender.credentialLines(r) << u"search="_s + search;
    const quint64 token = ++m_searchToken;
    m_sender.send(r, nullptr, [this, token](const BusinessResult& result) { getJobCardSearch(result, token); });
}

// One reply can hold cards and units at once. Both go into searchRows in a single call, told apart
// by their group, and each list is shown only if its own part has entries.
void JobCardsPage::getJobCardSearch(const BusinessResult& result, quint64 token)
{
    if (token != m_searchToken)
        return;
    const JobCardSearchReply reply = result.ok ? readJobCardSearch(result.body) : JobCardSearchReply{};
    std::vector<BusinessRow> rows;
    rows.reserve(reply.cards.size() + reply.units.size());
    for (const JobCardSummary& card : reply.cards)
        rows.push_back(cardRow(card, FoundCards, false, false));
    for (const JobCardItem& unit : reply.units) {
        BusinessRow row;
        row.tag = unit.jobcard;
        row.group = FoundUnits;
        row.detail = unit.jobcard;
        // The cell shows plaasnaam alone and the hint puts groepnaam before it: for "A" and "B"
        // the cell reads "B" and the hint "A - B".
        BusinessCell client = textCell(unit.plaasnaam, false);
        client.hint = unit.groepnaam + u" - "_s + unit.plaasnaam;
        // Eleven cells in the order of the unit list's headings. The prompts below address the
        // last three by index, 8 to 10, so a cell added or moved here means changing those numbers
        // too.
        row.cells = {BusinessCell(unit.jobcard, Qt::AlignLeft | Qt::AlignVCenter, true),
                     textCell(unit.tsCreated, false),
                     textCell(unit.status, false, true),
                     client,
                     textCell(unit.description, false),
                     textCell(unit.serialnumber, false),
                     textCell(unit.problem, false, true),
                     textCell(unit.quotecomment, false, true),
                     textCell(unit.solution, false, true),
                     textCell(unit.returncomment, false, true),
                     textCell(unit.customerinvoice, false, true)};
        // What belongs in the last three while head office has not filled them.
        row.cells[8].prompt = translated(u"Action to take"_s);
        row.cells[9].prompt = translated(u"Comment"_s);
        row.cells[10].prompt = translated(u"Invoice"_s);
        rows.push_back(std::move(row));
    }
    searchRows->setRows(std::move(rows));
    lbJCSearchCards->setVisible(!reply.cards.empty());
    lbJCSearchUnits->setVisible(!reply.units.empty());
    showSearchLine(reply.empty() ? u"No results"_s : QString());
}

} // namespace ovira

#include "moc_jobcard_page.cpp"
