#pragma once

#include "recommendations/recommendations_list.h"
#include "tests/support/event_loop.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

namespace ovira::test {

// The first row of a recommendations list with a cell of that action, and the cell.
inline std::optional<std::pair<int, ListCell>> firstCellOf(const AanbevelingsListView* list, CellAction action)
{
    for (int row = 0; row < list->aanbevelings()->rowCount(); ++row)
        for (const ListCell& cell : list->cellsOf(row))
            if (cell.action == action)
                return std::pair{row, cell};
    return std::nullopt;
}

// The first field row of a recommendations list that names its field, or -1.
inline int firstFieldRow(const AanbevelingsModel& model)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (const ListRow& r = model.row(row); r.kind == RowKind::Field && r.field() && !r.field()->land.isEmpty())
            return row;
    return -1;
}

// The photo a row's camera mark slides up over the window, once it has reached the window's top; null when none came.
inline QPointer<QWidget> photoSlidUp(const QWidget* window)
{
    QPointer<QWidget> shown;
    const bool up = processEventsUntil([&] {
        if (auto* picture = window->findChild<QWidget*>(QStringLiteral("imgSlideUpPhoto")))
            shown = picture->parentWidget();
        return shown && shown->isVisible() && shown->y() == 0;
    });
    return up ? shown : nullptr;
}

} // namespace ovira::test
