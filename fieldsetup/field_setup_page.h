#pragma once

#include "core/session/sign_in_state.h"
#include "fieldsetup/setup_pages.h"
#include "ui/tab_page.h"

#include <QHash>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace ovira {

class ProgramServices;
class SetupGridModel;
class SetupGridView;
class SetupSetters;

// Where a page's rows are shown (the Field Setup page's grid, or the graphs' overlay): the farm they belong to,
// whether that place still shows them, how the page is shown there again, and (on the page) a field's quick view.
struct SetupPagePlace {
    SetupGridView* grid = nullptr;
    QString groep;
    QString plaas;
    std::function<bool()> stillWanted;
    std::function<void()> reload;
    std::function<void(const QString& land, QWidget* picture)> quickView;
};

// The Field Setup page: the menu of topics on the left, and one setup grid that shows the topic chosen for the
// selected farm. Every page load runs on a worker after the farm's pending writes; the newest page or farm wins.
// A setup page's load failed: its rows say so in place of the loading row, and a message says it once.
void showSetupLoadFailure(SetupGridModel& model);

class FieldSetupPage : public TabPage {
    Q_OBJECT
public:
    // Builds a page's grid from its reply; pages without one show the reply's rows as they came.
    using PageBuilder = std::function<SetupPageContent(const QByteArray& reply)>;

    explicit FieldSetupPage(QWidget* parent = nullptr);

    void setServices(ProgramServices* services);
    void setPageBuilder(SetupPageId page, PageBuilder builder);
    // What a page adds to its grid once its rows are in (widgets in rows): run here and in the graphs' overlay, so
    // that the page looks and acts alike in both.
    using PageDecorator = std::function<void(const SetupPagePlace& place)>;
    void setPageDecorator(SetupPageId page, PageDecorator decorator);
    void decoratePage(SetupPageId page, const SetupPagePlace& place) const;
    // While the Moisture Graphs page is the one shown, the field its graphs draw (null otherwise, or while none is
    // drawn): page loads then ask for that field of its farm, and land only while it is still drawn.
    std::function<const SessionStamp*()> graphsField;
    // The General page's "Current Crop" link: the crop-factor set chooser, where one is installed.
    std::function<void()> openCropFactorSets;

    // Field Setup is for users who may edit fields. Every way in asks here first (the header, the farm list, a made
    // field, the graphs' overlay and its tabs, any page load), so without the right no editor opens and nothing
    // can be posted.
    bool mayOpen() const;
    // Where the page's grid lies in the page: a field's quick-view card opens over it.
    QRect gridRect() const;
    // The graphs' drawn field while the graphs are shown, else null.
    const SessionStamp* drawnField() const { return graphsField ? graphsField() : nullptr; }
    // Whether a reply for this farm is still wanted: for a load made for the graphs' drawn field (`drawn`), while
    // the graphs still draw it; otherwise while the farm is still the one selected.
    bool stillWanted(const QString& groep, const QString& plaas, const std::optional<SessionStamp>& drawn) const;
    // The header's "Field Setup": opens "General" of the selected farm (the shell shows the page).
    void btnLandOpstellingClick();
    // Opens or refreshes one page.
    void lbFieldSetupMenuClick(SetupPageId page);
    // A field of the Cropfactors field list: that field's crop-stage table, whatever the field is called.
    void openCropStages(const QString& land);

    SetupPageId shownPage() const { return m_page; }
    // The field whose crop-stage table is shown (or being built): the one asked for, also when it has no stages.
    QString stagesField() const { return m_stagesField; }
    // A field's quick-view picture was clicked, at that place on this page: its card opens (one per click).
    void quickViewClicked(const QString& land, const QRect& picture);
    // A panel shown under the grid (the choosers); hidden whenever a page opens.
    void addBelowGrid(QWidget* panel);
    QListWidgetItem* menuEntry(SetupPageId page) const { return m_entries.value(int(page)); }
    // The Cropfactors entry's warning picture follows a reply's "err": "1" shows it, another value hides it; a
    // crop-stage table's reply without one (here or in the graphs' overlay) leaves it as it is.
    void showCropFactorWarning(const QByteArray& reply, bool keepWhenMissing);

    QListWidget* ListBox5 = nullptr;     // the menu
    QListWidget* lbFieldNAmes = nullptr; // the Cropfactors page's fields
    QPushButton* btnNewField = nullptr;
    SetupGridModel* model = nullptr;
    SetupGridView* lbFieldSetup = nullptr;
    SetupSetters* setters = nullptr;

Q_SIGNALS:
    // A page's rows are in the grid (the graphs' overlay shows them too).
    void pageShown(SetupPageId page);
    // A page's load failed: the grid says so in place of its loading row (the overlay's does too).
    void pageFailed(SetupPageId page);
    void archiveRequested(const QString& land);
    void fieldGraphsRequested(const QString& land);
    // A help heading of a page here or in the graphs' overlay: the help page of the keyword ("fastermore" opens
    // the Faster/More wizard instead).
    void helpRequested(const QString& keyword);
    // A field's quick-view picture: the shell opens the card of that field of the page's farm over this page, until
    // the pointer leaves the picture (its place on this page).
    void quickViewRequested(const QString& groep, const QString& plaas, const QString& land, const QRect& picture);
    // A probe number double-clicked in a probe column: its last readings, with the way back to this page.
    void findLastReadingsRequested(const QString& number);
    // The new-field entry's reply (empty when none came): the Create Field page fills its lists from it.
    void newFieldReplied(const QByteArray& reply);
    // A page is being opened: whatever belongs to the page shown before (the calculators drawer) closes.
    void pageOpening(SetupPageId page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitFieldList();
    QList<QPointer<QWidget>> m_belowGrid;
    void buildMenu();
    void recolourMenu(SetupPageId chosen);
    void load(SetupPageId page, const QString& stagesField);
    void showReply(SetupPageId page, const QString& stagesField, const QString& groep, const QString& plaas,
                   const QByteArray& reply);

    ProgramServices* m_services = nullptr;
    QHash<int, QListWidgetItem*> m_entries;
    QHash<int, PageBuilder> m_builders;
    QHash<int, PageDecorator> m_decorators;
    SetupPageId m_page = SetupPageId::General;
    QString m_stagesField;
    // Every load gets a new number; a reply of an older one is dropped.
    int m_loadNumber = 0;
};

} // namespace ovira
