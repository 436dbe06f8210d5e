#pragma once

#include <QColor>
#include <QPersistentModelIndex>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QWidget;

namespace ovira {

class MemoryDatabase;
class SettingsStore;

// Item roles of the field list beside the moisture graphs. Every item carries its tag number and field name;
// a field item also what its painter needs, so the list is drawn without going back to the tables.
namespace FieldListRoles {
inline constexpr int TagRole = Qt::UserRole;              // 0 = group header, 1 = field
inline constexpr int FieldRole = Qt::UserRole + 1;        // the field's name
inline constexpr int TopColourRole = Qt::UserRole + 2;    // QColor of the top half; invalid: no block
inline constexpr int BottomColourRole = Qt::UserRole + 3; // QColor of the bottom half; invalid: no block
inline constexpr int MarkerRole = Qt::UserRole + 4;       // colour marker 1..5, 0 for none
// Only while the birds-eye filter is ticked: true when the field is flagged for review. Not set otherwise.
inline constexpr int ReviewRole = Qt::UserRole + 5;
inline constexpr int FramedRole = Qt::UserRole + 6; // the open field's item: bold with a frame
} // namespace FieldListRoles

inline constexpr int kFieldItemHeight = 24;
inline constexpr int kFieldPictureWidth = 20;

// Empties the list and builds it again from the farm's rows of tblAanbevelings, in the order of the
// recommendations list: a bold upper-case header whenever the field group changes, then one item per field.
// With the birds-eye filter on, fields not flagged for review are left out. The current field's item is bold,
// framed and selected.
void loadLysVirQuickView(QListWidget& list, MemoryDatabase& db, const QString& groep, const QString& plaas,
                         const QString& currentLand, bool birdsEyeFilter);

// A field item was clicked (or reached with the arrow keys): it alone is bold and framed now. Returns its field
// name, which the page opens; empty, and nothing changed, for a header or no item.
QString listbox13itemclickself(QListWidget& list, QListWidgetItem* item);

// One field's colours from a newer reply: the first field item whose text equals `land`, without regard to case,
// takes `top` and `bottom` for its two blocks (transparent hides a block). Headers are passed over.
void recolourFieldItem(QListWidget& list, const QString& land, const QColor& top, const QColor& bottom);

// The "Fields" button: hides the shown list (and empties it), or rebuilds and shows the hidden one, except in
// history mode, where it stays hidden. Stores "quickview" as "1" or "0" and returns whether the list shows; the
// caller lays out the panels beside it.
bool btnFieldsQuickViewClick(QWidget& pnlListbox13, QListWidget& list, bool historyMode,
                             const std::function<void()>& rebuild, SettingsStore& settings);

// The first field item of that name shows this marker, or this review flag.
void setFieldItemMarker(QListWidget& list, const QString& land, int marker);
void setFieldItemFlag(QListWidget& list, const QString& land, bool flagged);

// Paints the items of the field list: the two deficit colours behind the name, the colour marker at the right
// end with the review flag left of it, and the open field's frame.
class FieldListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Installs itself on the list, which it follows for the pointer (hover, cursor, hints).
    explicit FieldListDelegate(QListWidget* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the pictures of a field item sit; an empty rectangle for a picture slot the item does not have.
    struct Parts {
        QRect text, marker, flag;
    };
    static Parts parts(const QRect& item, const QModelIndex& index);

Q_SIGNALS:
    // The "Follow up" picture was double-clicked, the review flag clicked; neither opens the field.
    void markerDoubleClicked(const QString& land, int marker);
    void flagClicked(const QString& land, bool flagged);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHoveredMarker(const QModelIndex& index);

    QListWidget* m_list;
    QWidget* m_viewport;
    QPersistentModelIndex m_hoveredMarker;
};

} // namespace ovira
