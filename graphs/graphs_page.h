#pragma once

#include "ui/tab_page.h"

class QAction;
class QComboBox;
class QPushButton;
class QListWidget;
class QListWidgetItem;
class QScrollBar;

namespace ovira {

// The Moisture Graphs page. So far it holds what the main window's keys and start-up reach:
// the time scroll bar, the field list beside the graphs and the chart options.
class GraphsPage : public TabPage {
    Q_OBJECT
public:
    explicit GraphsPage(QWidget* parent = nullptr);

    // Moves the time scroll bar by a 150th of its range, left (-1) or right (+1).
    void scrollByStep(int direction);
    // Up/Down through the field list, skipping headings (items whose tag is 0); false when it could not move.
    bool stepFieldList(int direction);
    // Whether the arrow keys may step the field list now.
    bool fieldListTakesArrowKeys() const;
    // Restores a stored choice when the box has it; otherwise the designed choice stays.
    void restoreReadingsChoices(const QString& loadReadings, const QString& showReadings);

    // Item roles of the field list: the tag number (0 = heading) and the field's name.
    static constexpr int TagRole = Qt::UserRole;
    static constexpr int FieldRole = Qt::UserRole + 1;

    QScrollBar* ScrollBar2 = nullptr;
    QWidget* pnlListbox13 = nullptr;
    QListWidget* ListBox13 = nullptr;
    QWidget* rectCalibrateVisual = nullptr;
    QComboBox* cbLoadREadings = nullptr;
    QComboBox* cbShowReadings = nullptr;
    QPushButton* imgAccuracy = nullptr; // "Show Accuracy Analysis"
    QAction* mnuShowVPD = nullptr;      // "VPD Readings", an entry of the charts' menu

Q_SIGNALS:
    // A field of the list was picked (by click or by the arrow keys).
    void ListBox13ItemClick(QListWidgetItem* item);
};

} // namespace ovira
