#pragma once

#include "core/session/sign_in_state.h"
#include "fieldsetup/setup_pages.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;
class QTabBar;

namespace ovira {

class CropStageActions;
class CropStageHandleStrip;
class FieldSetupPage;
class ProgramServices;
class SetupGridModel;
class SetupGridView;
class SetupSetters;
struct StageTablePlace;

// The Field Setup overlay at the bottom of the Moisture Graphs page: seven tabs with the Field Setup pages of the
// graphs' field, the "Cropfactors" tab with that field's crop-stage table (handles that are not dragged, no footer) and its own add
// button. It sits over a shade that closes it; its height follows its rows. It works on the field the graphs draw
// (the page's `graphsField`), whichever farm is selected elsewhere; its replies land only while that field is drawn.
class FieldSetupOverlay : public QFrame {
    Q_OBJECT
public:
    FieldSetupOverlay(ProgramServices& services, FieldSetupPage& page, CropStageActions& actions, QWidget* host);

    // The top-soil chart's "Cropfactors": the overlay on the Cropfactors tab.
    void btnLoadCFClick();
    // Shows the overlay and loads the crop-stage table of the graphs' field.
    void loadCFInGrafieke();
    void btnAddCropfactorClick();
    void btnCloseFieldSetupGrafiekClick();
    // Hides the overlay and its shade without reloading anything (the graphs load another field).
    void hideOverlay();
    // The field whose table the overlay shows (or is loading).
    QString shownField() const { return m_field.land; }
    // The height the overlay takes for `rows` rows on a host this high.
    static int overlayHeight(int rows, int hostHeight);

    QTabBar* tcGraphsFieldSetup = nullptr;
    SetupGridModel* model = nullptr;
    SetupGridView* lbfieldsetupgrafiek = nullptr;
    // Over the crop-stage table's columns, as on the Field Setup page, but not dragged here.
    CropStageHandleStrip* handles = nullptr;
    QPushButton* btnAddCropfactor = nullptr;
    QPushButton* btnCloseFieldSetupGrafiek = nullptr;
    QWidget* Rectangle3 = nullptr; // the shade over the graphs

Q_SIGNALS:
    // Closed: the graphs load their field again.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tabChosen(int index);
    void pageShown(SetupPageId page);
    void place();
    bool stillWanted() const;
    StageTablePlace table();

    ProgramServices& m_services;
    FieldSetupPage& m_page;
    CropStageActions& m_actions;
    QPointer<QWidget> m_host;
    SetupSetters* m_setters = nullptr;
    // The field the overlay was opened on, and the graphs' drawn field it is (when the graphs draw one).
    SessionStamp m_field;
    std::optional<SessionStamp> m_drawn;
    std::optional<SetupPageId> m_waitingFor;
    // Every table load gets a new number; only the newest is shown.
    int m_loadNumber = 0;
};

} // namespace ovira
