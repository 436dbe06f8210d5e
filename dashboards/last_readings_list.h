#pragma once

#include "core/dashboards/last_readings_reply.h"
#include "ui/painted_items_accessible.h"

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

namespace ovira {

// The Find Last Readings list: section titles, column headings, plain lines and rows of cells laid side by side
// from the left, each kind with its own height. Rows are painted, only those in view, so thousands of readings
// scroll as lightly as a few; a row keeps its cells' texts, so a click never reads them back from a control.
// A screen reader reads each line by its text, and after a row each cell a click acts on, whose press is that click.
class LastReadingsList : public QAbstractScrollArea, public PaintedItems {
    Q_OBJECT
public:
    enum class Kind { Title, Heading, Line, Row };

    struct Cell {
        QString text;
        int width = 50;
        LastSentLink link = LastSentLink::None;
    };

    explicit LastReadingsList(QWidget* parent = nullptr);

    void clearRows();
    // A bold section title, not selectable.
    void addTitle(const QString& text, int height);
    // A bold row of column headings.
    void addHeading(std::vector<Cell> cells, int height);
    void addLine(const QString& text, bool bold = false);
    void addRow(std::vector<Cell> cells);
    // Call after adding rows: sizes the scroll range and repaints once.
    void finishRows();

    int rowCount() const { return int(m_rows.size()); }
    Kind kindOf(int row) const { return m_rows.at(size_t(row)).kind; }
    QString textOf(int row) const { return m_rows.at(size_t(row)).text; }
    bool isBold(int row) const { return m_rows.at(size_t(row)).bold; }
    int heightOf(int row) const;
    const std::vector<Cell>& cellsOf(int row) const { return m_rows.at(size_t(row)).cells; }
    // A cell's rectangle in viewport coordinates (as scrolled now).
    QRect cellRect(int row, int cell) const;
    // The row at a viewport position, or -1.
    int rowAt(int y) const;

    static constexpr int kRowHeight = 22;

    int countItems() const override;
    QRect itemRectAt(int index) const override;
    QString itemNameAt(int index) const override;
    bool itemPressableAt(int index) const override;
    void pressItemAt(int index) override;

Q_SIGNALS:
    // A clickable cell was clicked: its text as received and what it opens.
    void cellClicked(const QString& text, ovira::LastSentLink link);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Row {
        Kind kind = Kind::Line;
        QString text;
        std::vector<Cell> cells;
        int height = kRowHeight;
        bool bold = false;
    };
    void append(Row row);
    void updateScrollRange();
    // Row and cell of a clickable cell under pos, or {-1, -1}.
    std::pair<int, int> linkAt(const QPoint& pos) const;
    int top(int row) const { return m_tops.at(size_t(row)); }
    // What a screen reader walks is laid out again when next asked.
    void dropKeptItems() override;

    // A row (cell -1) or one of its cells a click acts on, as a screen reader walks them.
    struct AccessItem {
        int row = -1;
        int cell = -1;
    };
    const std::vector<AccessItem>& accessItems() const;

    std::vector<Row> m_rows;
    std::vector<int> m_tops; // each row's top in content coordinates
    int m_contentHeight = 0;
    int m_contentWidth = 0;
    mutable std::vector<AccessItem> m_accessItems;
    mutable bool m_accessKept = false;
};

} // namespace ovira
