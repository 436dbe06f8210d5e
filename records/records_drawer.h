#pragma once

#include <QFrame>

#include <functional>

class QStackedWidget;
class QToolButton;

namespace ovira {

class AgentNotesPage;
class IrrigationRecordsPage;
class ProgramServices;

// The slide-in drawer at the right of the moisture graphs (`mvPhoto`) with its pages, the field's irrigation records
// and its agent notes (`tcPhoto`, without visible tabs). Opening a page opens the drawer on it.
class RecordsDrawer : public QFrame {
    Q_OBJECT
public:
    RecordsDrawer(ProgramServices& services, QWidget* over);

    QStackedWidget* tcPhoto = nullptr;
    IrrigationRecordsPage* tabIrrigations = nullptr;
    AgentNotesPage* tabAgentNotes = nullptr;
    QToolButton* btnClose = nullptr;

    void openOn(QWidget* page);
    IrrigationRecordsPage* irrigations() const { return tabIrrigations; }
    AgentNotesPage* agentNotes() const { return tabAgentNotes; }
    // Where the drawer begins from the top of the page it covers; the shell sets it below the page's button bar, so
    // the bar stays whole and usable while the drawer is open.
    std::function<int()> top;
    bool isOpen() const { return isVisible(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
};

} // namespace ovira
