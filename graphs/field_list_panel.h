#pragma once

#include <QObject>
#include <QStringList>

#include <array>
#include <functional>

class QColor;
class QListWidget;
class QListWidgetItem;
class QRadioButton;

class QWidget;

namespace ovira {

class ProgramServices;

// The panel beside the moisture charts (`pnlListbox13`): "View data", the load periods and the farm's field list
// with its markers, review flags and deficit colours. Its widgets are children of the page that places it.
class FieldListPanel : public QObject {
    Q_OBJECT
public:
    explicit FieldListPanel(QWidget* page);

    void setServices(ProgramServices* services) { m_services = services; }
    // Whether the recommendations list's birds-eye filter is on, asked as the list is rebuilt.
    std::function<bool()> birdsEyeFilterOn;

    QWidget* panel() const { return pnlListbox13; }
    QListWidget* list() const { return ListBox13; }

    // Shown or hidden; filled with these fields, `selected` current; one field's marker, flag or colours.
    void showFieldList(bool shown);
    void listFields(const QStringList& fields, const QString& selected);
    void setFieldMarker(const QString& land, int marker);
    void setFieldFlag(const QString& land, bool flagged);
    void recolourField(const QString& land, const QColor& top, const QColor& bottom);
    // Rebuilds the list of the current farm.
    void loadLysVirQuickView();
    // "Fields": hides the list, or rebuilds and shows it.
    void btnFieldsQuickViewClick();
    // Up/Down through the list, skipping headings (items whose tag is 0); false when it could not move.
    bool stepFieldList(int direction);
    // Whether the list is shown and leaves the arrow keys to its page.
    bool leavesArrowKeys() const;
    // The field of a clicked item marked open; empty for a heading or no item.
    QString openItem(QListWidgetItem* item);

    // The load periods (0 to 5 as "quickviewdays" names them, then "Full view"): one ticked without loading
    // anything, or as the setting last left it.
    void choosePeriodQuietly(size_t index);
    void restoreLoadPeriod();

    std::array<QRadioButton*, 7> periodRadioButtons{}; // RadioButton3, 4, 5, 6, 7, 8, 11
    QRadioButton* RadioButton5 = nullptr;              // "Full view"

Q_SIGNALS:
    // A field of the list was picked (by click or by the arrow keys).
    void itemPicked(QListWidgetItem* item);
    // A load period was ticked and stored in "quickviewdays": its place among periodRadioButtons.
    void loadPeriodChosen(int index);
    void fieldMarkerDoubleClicked(const QString& land, int marker);
    void fieldFlagClicked(const QString& land, bool flagged);
    void helpRequested(const QString& keyword);

private:
    void RadioButton5Change(QRadioButton* button);

    ProgramServices* m_services = nullptr;
    QWidget* pnlListbox13 = nullptr;
    QListWidget* ListBox13 = nullptr;
};

} // namespace ovira
