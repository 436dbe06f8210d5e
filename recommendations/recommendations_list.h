#pragma once

#include "recommendations/recommendations_layout.h"
#include "ui/painted_items_accessible.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

namespace ovira {

class ClickSequence;

// The rows of a recommendation list. Each row carries its field, client database and farm, so a
// handler never has to find a row again by its text.
class AanbevelingsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, TagTextRole, GroepRole, PlaasRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces every row: the list is built whole each time.
    void reset(std::vector<ListRow> rows, const ListGeometry& geometry);
    void setGeometry(const ListGeometry& geometry);
    const ListGeometry& geometry() const { return m_geometry; }

    const ListRow& row(int index) const { return m_rows.at(index); }
    // Changes a row in place and repaints it.
    void updateRow(int index, const std::function<void(ListRow&)>& change);
    void insertAfter(int index, std::vector<ListRow> rows);
    void removeRange(int first, int count);
    const std::vector<ListRow>& rows() const { return m_rows; }

Q_SIGNALS:
    // Rows are about to change where they stand (updateRow, setGeometry): none come or go.
    void rowsAboutToChangeInPlace();

private:
    std::vector<ListRow> m_rows;
    ListGeometry m_geometry;
};

// Where the mouse did something on a row.
enum class ListMouse { Click, DoubleClick, Enter, Leave };

// The list itself: rows paint their own cells and the view hit-tests them; no child widgets.
// A screen reader finds each row (read as a line) and after it each cell that shows a text or acts on a click, by
// what it shows; the press of a cell does what its click does.
class AanbevelingsListView : public QListView, public PaintedItems {
    Q_OBJECT
public:
    explicit AanbevelingsListView(QWidget* parent = nullptr);

    AanbevelingsModel* aanbevelings() const { return m_model; }

    // A cell with an action under the mouse; cellRect is in viewport coordinates.
    std::function<void(ListMouse, int row, const ListCell& cell, const QRect& cellRect)> onCell;
    // A click or double-click on a row where no cell acts.
    std::function<void(ListMouse, int row)> onRow;

    // The cells of a row as drawn now, and the hovered cell's index in them (or -1).
    std::vector<ListCell> cellsOf(int row) const;
    // The cells of a row laid out at a width: kept until the row, the width, the columns, the language or the font
    // change, so painting and hovering do not measure every text again.
    const std::vector<ListCell>& layoutOf(int row, int rowWidth) const;
    int hoveredCell(int row) const { return row == m_hoverRow ? m_hoverCell : -1; }
    // The viewport rectangle of a cell of a row.
    QRect cellRect(int row, const ListCell& cell) const;
    int rowWidth() const;
    // The columns as the rows are laid out now: the model's, with the list's visible width.
    ListGeometry layoutGeometry() const;

    int countItems() const override;
    QRect itemRectAt(int index) const override;
    QString itemNameAt(int index) const override;
    QString itemDescriptionAt(int index) const override;
    bool itemPressableAt(int index) const override;
    void pressItemAt(int index) override;
    // A field's row opens its graphs on a double-click, so its item offers that too.
    QString itemOpenActionAt(int index) const override;
    void openItemAt(int index) override;
    // The current row, highlighted when selected; Return, Enter or Space on it does what its double-click does
    // (a field's graphs), else what its click does.
    int focusItem() const override;
    bool itemSelectedAt(int index) const override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A row (cell -1) or one of its cells, as a screen reader walks them.
    struct AccessItem {
        int row = -1;
        int cell = -1;
    };
    const std::vector<AccessItem>& accessItems() const;
    void dropKeptItems() override;
    QString cellName(const ListCell& cell) const;

    struct Hit {
        int row = -1;
        int cell = -1;
        std::vector<ListCell> cells;
        QRect rowRect;
    };
    Hit hitAt(const QPoint& pos) const;
    void setHover(const Hit& hit);
    void clearHover();
    void dispatch(ListMouse kind, const QPoint& pos);
    void forgetLayouts(int first, int last);

    // A row's cells with the widths they were laid out for; an empty entry has not been laid out.
    struct RowLayout {
        int rowWidth = -1;
        int viewWidth = -1;
        std::vector<ListCell> cells;
    };

    AanbevelingsModel* m_model;
    mutable std::vector<RowLayout> m_layouts;
    mutable quint64 m_layoutsLanguage = 0; // the dictionary's revision the kept rows were translated in
    ClickSequence* m_clicks = nullptr;
    int m_hoverRow = -1;
    int m_hoverCell = -1;
    ListCell m_hoverTarget;
    mutable std::vector<AccessItem> m_accessItems;
    mutable std::vector<int> m_rowItems; // each row's place among the items
    mutable bool m_accessKept = false;
    mutable int m_accessWidth = -1;
};

// Paints the rows of AanbevelingsListView.
class AanbevelingsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AanbevelingsDelegate(AanbevelingsListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    AanbevelingsListView* m_view;
};

// Draws one cell; the season bar grows and darkens while hovered.
void paintListCell(QPainter& painter, const ListCell& cell, bool hovered);

} // namespace ovira
