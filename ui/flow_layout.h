#pragma once

#include <QLayout>
#include <QList>

namespace ovira {

// Lays its items out like words of a text: each at its preferred size, as many on a line as fit, the rest on
// the next line, so no caption is ever squeezed (an item wider than a whole line that can be narrower is given
// the line). Items added with Qt::AlignRight share the free room of their line before them. Lines are as high as
// their highest item; items are centred in them.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items.size()); }
    QLayoutItem* itemAt(int index) const override { return items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool place) const;
    static int itemWidth(const QLayoutItem* item, int lineWidth);

    QList<QLayoutItem*> items;
};

} // namespace ovira
