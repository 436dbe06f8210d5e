/*
 * Turns the mouse events of a recommendation list into signals and into small changes of the
 * list's own rows. Once a list is attached, its cell and row callbacks arrive here with a row
 * index; the row is looked up in the model and the cell's action or the row's kind decides what
 * happens. Requests leave as signals for others to answer, while a seen photo, a dismissal under
 * way and an opened split are written to the model directly. Nearly everything here uses the
 * attached list without a check, so attaching has to come first.
 */
#include "recommendations/recommendation_list_page.h"

#include "recommendations/follow_up_rows.h"
#include "recommendations/recommendations_list.h"
#include "ui/program_services.h"

#include <QScrollBar>

namespace ovira {

// The two callbacks hold a bare this, so the page must live as long as the list can report mouse
// events. The scroll connection ends by itself when either object goes.
void AanbevelingsListPage::attachList(AanbevelingsListView* list)
{
    m_list = list;
    list->onCell = [this](ListMouse kind, int row, const ListCell& cell, const QRect& rect) {
        onCell(kind, row, cell, rect);
    };
    list->onRow = [this](ListMouse kind, int row) { onRow(kind, row); };
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, &AanbevelingsListPage::listScrolled);
}

QRect AanbevelingsListPage::listRect() const
{
    return {m_list->mapTo(this, QPoint(0, 0)), m_list->size()};
}

int AanbevelingsListPage::probeCardWidth() const
{
    return m_list->width();
}

// Names come in list order. Block rows of an opened split are left out, and a name that occurs in
// two field rows is returned twice.
QStringList AanbevelingsListPage::listedFields() const
{
    QStringList fields;
    for (const ListRow& row : m_list->aanbevelings()->rows())
        if (row.kind == RowKind::Field && row.field())
            fields << row.field()->land;
    return fields;
}

void AanbevelingsListPage::showRowMarker(const QString& groep, const QString& plaas, const QString& land, int marker)
{
    setRowMarker(*m_list->aanbevelings(), groep, plaas, land, marker);
}

// Brings the outcome of a dismissal to the rows; the request itself starts in the IssueDismiss
// case of onCell, which marks the issue as dismissing.
void AanbevelingsListPage::showIssueDismissal(MemoryDatabase& db, bool mayEditData, const QString& groep,
                                              const QString& plaas, const QString& land, qint64 id, bool dismissed)
{
    answerIssueDismissal(*m_list->aanbevelings(), db, mayEditData, groep, plaas, land, id, dismissed);
}

// Selects field and block rows on a click and opens a field's graphs on a double click, unless its
// name is blank. Also reached from onCell for clicks on the season bar.
void AanbevelingsListPage::onRow(ListMouse kind, int index)
{
    const ListRow& row = m_list->aanbevelings()->row(index);
    switch (row.kind) {
    case RowKind::Field:
        if (kind == ListMouse::Click)
            m_list->setCurrentIndex(m_list->aanbevelings()->index(index));
        else if (kind == ListMouse::DoubleClick && !row.field()->land.trimmed().isEmpty())
            Q_EMIT fieldGraphsRequested(row.groep, row.plaas, row.field()->land);
        break;
    case RowKind::SplitBlock:
        if (kind == ListMouse::Click)
            m_list->setCurrentIndex(m_list->aanbevelings()->index(index));
        break;
    case RowKind::AreaHeader:
        // std::get throws when the row holds other data, so a row of kind AreaHeader must carry
        // AreaHeaderData.
        if (kind == ListMouse::Click)
            Q_EMIT forecastMapRequested(std::get<AreaHeaderData>(row.data).areaKey);
        break;
    default:
        break;
    }
}

void AanbevelingsListPage::onCell(ListMouse kind, int index, const ListCell& cell, const QRect& cellRect)
{
    const ListRow& row = m_list->aanbevelings()->row(index);
    const FieldData* field = row.field();
    // A block row gives its subland as the name, and a row that is neither field nor block gives
    // an empty one.
    const QString land = field ? field->land : row.block() ? row.block()->subland : QString();
    // The cell rectangle counts from the viewport, but receivers place things on the page. With
    // the viewport at (10, 80), a cell at (200, 40) becomes (210, 120).
    const QRect onPage = cellRect.translated(m_list->viewport()->mapTo(this, QPoint(0, 0)));
    const bool click = kind == ListMouse::Click;
    const bool doubleClick = kind == ListMouse::DoubleClick;

    switch (cell.action) {
    case CellAction::None:
    case CellAction::Sensor:
    case CellAction::IssuePanel:
        break;
    case CellAction::SeasonBar:
        // The bar lies inside the row, so its clicks are handed on as clicks on the row itself.
        if (click || doubleClick)
            onRow(kind, index);
        break;
    case CellAction::Photo:
        if (click) {
            Q_EMIT photoRequested(row.groep, row.plaas, land, cell.tagText, cell.hint);
            // A photo seen loses its "new" colour.
            m_list->aanbevelings()->updateRow(index, [](ListRow& r) {
                // A block row can show a photo as well but has no field data, so there is no
                // colour to clear.
                if (FieldData* f = r.field())
                    f->fotokleur.clear();
            });
        }
        break;
    case CellAction::Split:
        if (click)
            toggleFieldSplit(index);
        break;
    case CellAction::Probe:
        // Leaving is reported too, so that a quick view opened by the click can be closed. The
        // double click needs a non-blank tag, which it passes on trimmed.
        if (click)
            Q_EMIT probeQuickViewRequested(row.groep, row.plaas, land, cell.tagText, onPage);
        else if (doubleClick && !cell.tagText.trimmed().isEmpty())
            Q_EMIT findLastReadingsRequested(cell.tagText.trimmed());
        else if (kind == ListMouse::Leave)
            Q_EMIT probeQuickViewLeft(land);
        break;
    case CellAction::Capture:
        if (click && !cell.tagText.trimmed().isEmpty())
            Q_EMIT captureRequested(row.groep, row.plaas, cell.tagText, onPage);
        break;
    case CellAction::QuickView:
        if (click)
            Q_EMIT quickViewRequested(row.groep, row.plaas, cell.tagText);
        else if (doubleClick)
            Q_EMIT quickViewMarkerRequested(row.groep, row.plaas, cell.tagText, int(cell.tagNumber));
        break;
    case CellAction::VpdHelp:
        if (click)
            Q_EMIT helpRequested(cell.tagText);
        break;
    case CellAction::UnitSwitch:
        if (click)
            Q_EMIT unitSwitchRequested();
        break;
    case CellAction::Rain:
        // Enter and Leave drive the hover chart, with the tag text as the column and the tag
        // number as the sensor. The monthly summary opens only from a field row, and only where
        // the cell allows it.
        if (kind == ListMouse::Enter)
            Q_EMIT rainDetailRequested(row.groep, row.plaas, land, cell.tagText, int(cell.tagNumber), onPage);
        else if (kind == ListMouse::Leave)
            Q_EMIT rainDetailLeft();
        else if (click && cell.opensSummary && field)
            Q_EMIT monthlyFlowSummaryRequested(row.groep, row.plaas, land, int(cell.tagNumber));
        break;
    case CellAction::ForecastDay:
        if (click)
            Q_EMIT forecastDayClicked(cell.tagText);
        break;
    case CellAction::IssueDismiss:
        if (click && field && field->issue && !field->issue->dismissing) {
            const qint64 id = cell.tagNumber;
            // Set before the signal goes out, so a second click during the request finds
            // dismissing set and sends nothing. The condition above guarantees that the field and
            // its issue exist.
            m_list->aanbevelings()->updateRow(index, [](ListRow& r) { r.field()->issue->dismissing = true; });
            Q_EMIT assistantDismissRequested(row.groep, row.plaas, cell.tagText, id);
        }
        break;
    }
}

// Opens a split field by inserting its block rows right under it, or closes it by removing them.
// Without list services, or on a row that is not a split field, nothing changes.
void AanbevelingsListPage::toggleFieldSplit(int index)
{
    if (!m_listServices)
        return;
    AanbevelingsModel* model = m_list->aanbevelings();
    const ListRow& row = model->row(index);
    const FieldData* field = row.field();
    if (!field || !field->isSplit())
        return;
    const QString land = field->land;
    if (!field->splitOpen) {
        // The blocks are fetched before the model changes: row is a reference into the model and
        // is not used after the first update.
        std::vector<ListRow> blocks = splitBlockRows(m_listServices->memory(), row.groep, row.plaas, land);
        model->updateRow(index, [](ListRow& r) { r.field()->splitOpen = true; });
        model->insertAfter(index, std::move(blocks));
    } else {
        int count = 0;
        // Counts the block rows that directly follow and belong to this field. With the field at
        // 4, its blocks at 5 to 7 and another field at 8, count becomes 3 and rows 5 to 7 go. The
        // rowCount limit covers a field at the end of the list.
        while (index + 1 + count < model->rowCount()) {
            const SplitBlockData* block = model->row(index + 1 + count).block();
            if (!block || block->land != land)
                break;
            ++count;
        }
        model->updateRow(index, [](ListRow& r) { r.field()->splitOpen = false; });
        // Only rows below the field are removed, so index still points at the field itself.
        model->removeRange(index + 1, count);
    }
    // Reached after opening and after closing, but not after the early returns, where the rows
    // stayed as they were.
    listRowsChanged();
}

} // namespace ovira

#include "moc_recommendation_list_page.cpp"
