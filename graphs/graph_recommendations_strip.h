#pragma once

#include "core/recommendations/one_field_reply.h"

#include <QList>
#include <QWidget>

class QAction;
class QMenu;

namespace ovira {

// The header's strip over the moisture graphs: the open field's recommendations, one dark block per day, left to
// right. Its menu switches the amounts between per field and per hectare; the owner then asks again.
class GraphRecommendationsStrip : public QWidget {
    Q_OBJECT
public:
    explicit GraphRecommendationsStrip(QWidget* parent = nullptr);

    // Removes the days of the last reply.
    void clear();
    // Replaces the days shown with these, each a block a seventh of the strip wide; with perHectare every value
    // is marked "*" and the hint says so.
    void showDays(const QList<OneFieldReply::Day>& days, bool perHectare);

    // The tick of "Show per hectare".
    bool perHectare() const;
    // The day blocks, left to right.
    const QList<QWidget*>& dayBlocks() const { return m_blocks; }

    QMenu* popGraphsRecommendations = nullptr;
    QAction* mnuGraphsShowPerHectare = nullptr;

Q_SIGNALS:
    // "Show per hectare" was switched: the strip wants its days again in the other unit.
    void refreshRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The left edge of the block at index (a seventh of the strip each); index 7 is the strip's right end.
    int blockEdge(int index) const;
    void layOutBlocks();

    QList<QWidget*> m_blocks;
};

} // namespace ovira
