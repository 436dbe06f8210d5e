#pragma once

#include "business/jobcard_sender.h"
#include "core/business/jobcard_replies.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ovira {

class BusinessList;
class BusinessRowsModel;
class JobCardEditor;
class ProgramServices;

// The Job Cards page of the business desk (tabJobCards): a new or open card (Create New), the open and the
// completed cards of the chosen agent, and the search. Only the newest list and search request draw.
class JobCardsPage : public QWidget {
    Q_OBJECT
public:
    explicit JobCardsPage(ProgramServices& services, QWidget* parent = nullptr);
    ~JobCardsPage() override;

    // "Job Cards": the page with its lists asked for again and no card open.
    void btnJobCardsClick();
    // The "Current" and "Completed" tabs, and a change of agent: the lists for the chosen agent.
    void requestLists();
    void cbJCAgentChange();
    void btnJCSearchClick();

    QTabWidget* tcJobcards;
    JobCardEditor* tabJCCreateNew;
    QWidget* tabJCCurrent;
    QWidget* tabJCOld;
    QWidget* tabJCSearch;
    QWidget* rectJCSearch;
    QComboBox* cbJCAgent;
    BusinessRowsModel* jobCards;
    BusinessList* lbCurrentJobcards;
    BusinessList* lbOldJobCards;
    QLineEdit* edtJCSearch;
    QPushButton* btnJCSearch;
    QLabel* lbJCSearchLine; // "Searching...", "No results", ...
    BusinessRowsModel* searchRows;
    BusinessList* lbJCSearchCards;
    BusinessList* lbJCSearchUnits;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadJobcardList(const BusinessResult& result, quint64 token);
    void getJobCardSearch(const BusinessResult& result, quint64 token);
    void showSearchLine(const QString& english);
    // Shows a page without acting as the user's choice of its tab does.
    void showPage(QWidget* page);

    JobCardSender m_sender;
    quint64 m_listToken = 0;
    quint64 m_searchToken = 0;
    bool m_pageByCode = false;
};

} // namespace ovira
