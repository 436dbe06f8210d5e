#pragma once

#include "ui/painted_items_accessible.h"

#include <QAbstractListModel>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ovira {

// One cell of a business list row: text, optionally shown as a link (blue, hand cursor) and with a picture at its
// right edge that acts on a click.
struct BusinessCell {
    BusinessCell(QString text = {}, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool link = false)
        : text(std::move(text)), align(align), link(link)
    {
    }
    QString text;
    Qt::Alignment align;
    bool link;
    QString picture; // drawn 50 wide at the cell's right edge
    QString hint;
    QString prompt; // shown greyed while the text is empty
};

// One row: its cells in equal columns, its tag (the document number), the list it belongs to, and the text the
// search box looks in.
struct BusinessRow {
    std::vector<BusinessCell> cells;
    QString tag;
    int group = 0;
    QString detail;

    // What the row shows, its cells' texts from left to right: what a sighted user reads along it.
    QString shownText() const;
};

// All rows of the business lists of one page in one model; each list shows a filtered view of it, so a reply is
// read once and thousands of rows are painted, not built from widgets.
class BusinessRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    // The display role is what a row shows; the search looks in its detail text.
    enum Role { GroupRole = Qt::UserRole + 1, TagRole, SearchRole };

    void setRows(std::vector<BusinessRow> rows);
    const BusinessRow& rowAt(int row) const { return m_rows.at(size_t(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<BusinessRow> m_rows;
};

// The rows of one group whose detail text holds the search text.
class BusinessGroupFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setGroupAndSearch(int group, const QString& search);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_group = 0;
    QString m_search;
};

// A painted business list: a bold heading of column captions, then the rows of one group of the model whose
// detail text holds the search text. Columns share the width equally.
class BusinessList : public QListView, public PaintedItems {
    Q_OBJECT
public:
    BusinessList(BusinessRowsModel* model, int group, QStringList headings, QWidget* parent = nullptr);

    void setSearchText(const QString& text);
    // Columns in proportion to these weights (one per heading) instead of equal shares.
    void setColumnWeights(const QList<int>& weights);
    // Columns in proportion to what they show, the widest of heading and rows, each at least its weight in pixels;
    // kept so whenever the rows change.
    void setColumnsToContent(const QList<int>& leastWidths);
    // What the columns' texts need side by side; a narrower view scrolls sideways.
    int neededWidth() const;
    // A column's left edge and width in the rows, which scroll sideways under the viewport.
    std::pair<int, int> columnSpan(int column) const;
    int visibleRows() const { return m_filter->rowCount(); }
    const BusinessRow& visibleRow(int row) const;
    QStringList headings() const { return m_headings; }
    // The viewport rectangle of a cell of a visible row; the picture sits in its right 50 pixels.
    QRect cellRect(int row, int cell) const;
    // The heading's height: one row, or as many lines as the longest caption needs when wrapped in its column.
    int headingHeight() const { return m_headingHeight; }
    // What a screen reader finds: each visible row, read by the texts it shows and pressed as a click on its first
    // link, followed by its shown cells, named by their texts (a picture by its hint); a link or a picture is
    // pressed as a click on it does. The keyboard's current row is the focused item; Return, Enter or Space on it
    // does what its press does.
    int countItems() const override;
    QRect itemRectAt(int index) const override;
    QString itemNameAt(int index) const override;
    bool itemPressableAt(int index) const override;
    void pressItemAt(int index) override;
    int focusItem() const override;

    static constexpr int kRowHeight = 26;
    static constexpr int kPictureWidth = 50;

Q_SIGNALS:
    void linkClicked(const QString& tag, int cell);
    void pictureClicked(const QString& tag, int cell);
    // The mouse entered a link cell (cell rectangle in global coordinates), or left the one it was over.
    void linkEntered(const QString& tag, const QRect& globalRect);
    void linkLeft();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class BusinessRowsDelegate;
    struct Hit {
        int row = -1;
        int cell = -1;
        bool picture = false;
    };
    Hit hitAt(const QPoint& pos) const;
    // The items a screen reader is told of, in order: a row (cell -1), then its text cells, then its picture. Kept
    // until the rows change.
    const std::vector<Hit>& accessItems() const;
    void dropKeptItems() override;
    // The row's first link cell, the one Return acts on, or -1.
    int linkOf(int row) const;
    int columnWidth() const;
    int columnAt(int x) const;
    void setHover(int row, int cell);
    void fitHeading();

    BusinessRowsModel* m_model;
    BusinessGroupFilter* m_filter;
    QWidget* m_heading;
    QStringList m_headings;
    QList<int> m_weights;
    QList<int> m_leastWidths;
    QList<int> m_needs; // what each column's texts need, with content sizing
    bool m_toContent = false;
    void fitWeightsToContent();
    int m_group;
    QString m_search;
    int m_hoverRow = -1;
    int m_hoverCell = -1;
    int m_headingHeight = kRowHeight;
    mutable std::vector<Hit> m_accessItems;
    mutable std::vector<int> m_rowItems; // each visible row's place among the items
    mutable bool m_accessKept = false;
};

} // namespace ovira
