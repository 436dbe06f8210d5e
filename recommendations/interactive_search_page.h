#pragma once

#include "recommendations/recommendation_list_page.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_rows.h"
#include "ui/net/business_thread.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ovira {

class ProgramServices;
class TfrmWait;

// The Interactive search: filter options offered by the service, each a list of values to tick, a count of the
// matching fields after every change, and their recommendations loaded into the four recommendation tables and
// listed by client database, farm and field group. The ticks of each option are kept as "filter <key>". The results
// answer the mouse as the Recommendations list does; a result's field opens with "Back" returning here.
class InteractiveSearchPage : public AanbevelingsListPage {
    Q_OBJECT
public:
    explicit InteractiveSearchPage(ProgramServices& services, QWidget* parent = nullptr);

    QTabWidget* tcInteractive = nullptr;
    QWidget* tabInteractiveInput = nullptr;   // "Start here"
    QWidget* tabInteractiveResults = nullptr; // "Results"
    QListWidget* lbInteractiveInput = nullptr;
    QPushButton* btnInteractiveLoad = nullptr;
    QPushButton* Label145 = nullptr; // forgets the remembered filters
    QCheckBox* cbInteractiveForecast = nullptr;
    AanbevelingsListView* lbInteractiveResults = nullptr;

    // Shows "Start here" and loads the filter options afresh.
    void tabInteractiveClick();
    void loadInteractiveFilters(const QString& reply);
    // Posts the ticked values of every option: a count, or with recommendations the load.
    void loadinteractive(bool withRecommendations);
    void loadInteractiveCount() { loadinteractive(false); }
    void loadInteractiveCountShow(const QString& reply);
    void btnInteractiveLoadClick();
    void loadInteractiveRecommendations(const QString& reply);
    void lblInteractiveInvertMyLBClick(QListWidget* values);
    void ClearInteractiveFilters();
    void LoadInteractiveResultsList();

    // The value list of an option; null when the option is not listed.
    QListWidget* valueList(const QString& key) const;
    // The search box over an option's values.
    QLineEdit* searchBox(const QString& key) const;
    // The "Invert" label of an option.
    QPushButton* invertLabel(const QString& key) const;

    // The capture picture of a result row and its hint, after a capture made from that row.
    void setCapturePicture(const QString& groep, const QString& plaas, const QString& land, const QString& picture,
                           const QString& hint);

Q_SIGNALS:
    // A search that found no field turns the Recommendations page's title black, as an empty farm does.
    void recommendationsTitleColourChanged(quint32 argb);
    // The results were drawn: they set the Recommendations page's search box, split arrow and spray-conditions
    // area as a build of that page's list does.
    void recommendationsPageControlsChanged(const BuildPageControls& controls);
    // The filters are opened or a results list is drawn: the farm pane closes as when a farm is opened.
    void farmPaneCloseRequested();

private:
    void startRequest(const QString& action, const QStringList& lines, QPointer<TfrmWait> wait,
                      std::function<bool()> wanted);
    // Adds an option after `tabAfter` in the Tab chain; returns its last Tab stop.
    QWidget* addOption(const QString& key, const QString& caption, const QStringList& values, QWidget* tabAfter);
    void showResultsMessage(const QString& text);
    template <typename Widget> Widget* optionChild(const QString& name) const;

    ProgramServices& m_services;
    BusinessReplies m_replies;
    QStringList m_dayLabels;
    quint64 m_count = 0; // the newest count asked; an older count's answer is dropped
    quint64 m_load = 0;
};

} // namespace ovira
