#pragma once

#include "ui/painted_items_accessible.h"

#include <QListView>
#include <QString>
#include <QVariant>

#include <vector>

class QStandardItemModel;

namespace ovira {

class ClickSequence;

// One cell of a row: a text of a given width, or a picture centred in its width that acts on a click.
struct RowCell {
    QString text;
    int width = 100;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString picture; // not empty: the cell shows this picture instead of text and is clickable
    int pictureWidth = 0;
    QString hint;
};

// A list of plain lines, headings and rows of cells laid side by side from the left. The rows are painted, not
// built from child labels, and each row keeps its own values (tag), so a click never reads them back from text.
// A screen reader finds each row as one item, read by what it shows; a row a click acts on (a link line, a row with
// a picture) is pressed as that click, and Space or Enter on the keyboard's current row does the same.
class CellRowsList : public QListView, public PaintedItems {
    Q_OBJECT
public:
    explicit CellRowsList(QWidget* parent = nullptr);

    void clearRows();
    void addLine(const QString& text);
    // A line that acts on a click (hand cursor); lineClicked hands back its tag.
    void addLinkLine(const QString& text, const QVariant& tag);
    // A group heading: bold text, or bold cells when cells are given.
    void addHeading(const QString& text, std::vector<RowCell> cells = {});
    void addRow(std::vector<RowCell> cells, const QVariant& tag = {});

    int rowCount() const;
    enum class Kind { Line, Heading, Row };
    Kind kindOf(int row) const;
    QString textOf(int row) const;
    std::vector<RowCell> cellsOf(int row) const;
    QVariant tagOf(int row) const;
    // The viewport rectangle of a cell, for tests and hit tests.
    QRect cellRect(int row, int cell) const;

    static constexpr int kRowHeight = 26;

    int countItems() const override;
    QRect itemRectAt(int index) const override;
    QString itemNameAt(int index) const override;
    QString itemDescriptionAt(int index) const override;
    bool itemPressableAt(int index) const override;
    void pressItemAt(int index) override;
    int focusItem() const override;

Q_SIGNALS:
    // The picture cell of a row was clicked; tag is the row's.
    void pictureClicked(const QVariant& tag);
    void lineClicked(const QVariant& tag);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    ClickSequence* m_clicks = nullptr;
    struct Row {
        Kind kind = Kind::Line;
        QString text;
        std::vector<RowCell> cells;
        QVariant tag;
        bool link = false;
    };
    friend class CellRowsDelegate;
    void append(Row row);
    // The row's picture cell, the one a click on the row acts on, or -1.
    int pictureOf(int row) const;
    bool acts(int row) const { return m_rows.at(row).link || pictureOf(row) >= 0; }
    // What a click on the row's link or picture does.
    void pressRow(int row);
    // Row and cell of a picture under pos, or {-1, -1}.
    std::pair<int, int> pictureAt(const QPoint& pos) const;
    // Row and cell of a text cell under pos whose text does not fit its width, or {-1, -1}.
    std::pair<int, int> textCellAt(const QPoint& pos) const;
    // The link line under pos, or -1.
    int linkAt(const QPoint& pos) const;

    QStandardItemModel* m_model;
    std::vector<Row> m_rows;
};

} // namespace ovira
