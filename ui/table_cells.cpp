#include "ui/table_cells.h"

#include "ui/hint_events.h"
#include "ui/text_widths.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <algorithm>
#include <map>

namespace ovira {

QTableWidgetItem* fixedCell(const QString& text, Qt::Alignment align)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

namespace {

// Shares the room a view has beyond every column's texts among the columns a header stretched, each on top of what
// its own texts need (the header's stretch would give them equal widths, cutting a long text beside a short one).
// In a view too narrow for every column's texts the long free texts (the yielding columns, whose cells show their
// whole text in a hint) give way first, down to their heading's width, so the columns after them stay in view; only
// then does the view scroll. Decided again whenever the view resizes.
class ColumnKeeper : public QObject {
public:
    ColumnKeeper(QTableView* table, QList<int> stretched) : QObject(table), m_table(table), m_stretched(stretched)
    {
        table->viewport()->installEventFilter(this);
    }
    bool stretches(int column) const { return m_stretched.contains(column); }
    void setNeeds(QList<int> needs, QList<int> yielding)
    {
        m_needs = std::move(needs);
        m_yielding = std::move(yielding);
        decide();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            decide();
        return false;
    }

private:
    void decide()
    {
        QHeaderView* header = m_table->horizontalHeader();
        const auto kept = [this](int column) {
            return m_stretched.contains(column) || m_yielding.contains(column);
        };
        int all = 0;
        for (int column = 0; column < header->count(); ++column)
            if (!m_table->isColumnHidden(column))
                all += kept(column) ? m_needs.value(column) : header->sectionSize(column);
        const int room = m_table->viewport()->width();
        QList<int> shown;
        for (int column : m_stretched)
            if (column < header->count() && !m_table->isColumnHidden(column))
                shown << column;
        const int spare = std::max(0, room - all);
        for (int i = 0; i < shown.size(); ++i) {
            // The last one takes what the division leaves, so the columns end at the view's edge.
            const int extra = i + 1 < shown.size() ? spare / int(shown.size()) : spare - spare / int(shown.size()) * i;
            header->setSectionResizeMode(shown.at(i), QHeaderView::Interactive);
            header->resizeSection(shown.at(i), m_needs.value(shown.at(i)) + extra);
        }
        qint64 over = std::max(0, all - room), give = 0;
        QList<int> yielding;
        for (int column : m_yielding)
            if (column < header->count() && !m_table->isColumnHidden(column)) {
                yielding << column;
                give += std::max(0, m_needs.value(column) - floorOf(column));
            }
        over = std::min(over, give);
        for (int column : yielding) {
            const int can = std::max(0, m_needs.value(column) - floorOf(column));
            header->resizeSection(column, m_needs.value(column) - int(give ? (over * can + give - 1) / give : 0));
        }
    }

    int floorOf(int column) const
    {
        const QHeaderView* header = m_table->horizontalHeader();
        return header->isHidden() ? 0 : header->sectionSizeHint(column);
    }

    QTableView* m_table;
    QList<int> m_stretched;
    QList<int> m_yielding;
    QList<int> m_needs;
};

// Answers the pointer resting on a cell whose text its column cuts with the whole text, as plain text, wherever the
// model gives the cell no hint of its own; a model-based view has no items to carry such hints, and a column the
// user or the view's width narrowed later cuts texts that were whole when the columns were fitted.
class CutTextHints : public QObject {
public:
    explicit CutTextHints(QTableView* table) : QObject(table), m_table(table)
    {
        table->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const QPoint pos = static_cast<QHelpEvent*>(event)->pos();
        const QModelIndex index = m_table->indexAt(pos);
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
            return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty() || m_table->sizeHintForIndex(index).width() <= m_table->visualRect(index).width())
            return false;
        return answerHintEvent(event, m_table->viewport(), [&text](const QPoint&) { return text; });
    }

private:
    QTableView* m_table;
};

// Texts measured by shape (TextWidths), once per font: a list of thousands of rows shows a few fonts, and its
// names, numbers and dates come in few shapes.
class FontWidths {
public:
    int of(const QFont& font, const QString& text)
    {
        if (!m_last || !(m_lastFont == font)) {
            const QString key = font.key();
            auto known = m_fonts.find(key);
            if (known == m_fonts.end())
                known = m_fonts.try_emplace(key, font).first;
            m_last = &known->second;
            m_lastFont = font;
        }
        return m_last->of(text);
    }

private:
    std::map<QString, TextWidths> m_fonts; // by the font's key; entries stay where they are
    TextWidths* m_last = nullptr;
    QFont m_lastFont;
};

} // namespace

void fitColumnsToContent(QTableView* table, const QList<int>& least, int most, const QList<int>& yielding)
{
    constexpr int kPadding = 14; // the cell's margins and a little air
    const QAbstractItemModel* model = table->model();
    if (!model)
        return;
    auto* items = qobject_cast<QTableWidget*>(table);
    QHeaderView* header = table->horizontalHeader();
    ColumnKeeper* keeper = nullptr;
    for (QObject* child : table->children())
        if (auto* found = dynamic_cast<ColumnKeeper*>(child))
            keeper = found;
    QList<int> stretched;
    QList<int> needs;
    FontWidths widths;
    for (int column = 0; column < model->columnCount(); ++column) {
        needs << 0;
        if (table->isColumnHidden(column))
            continue;
        int width = std::max(least.value(column), header->isHidden() ? 0 : header->sectionSizeHint(column));
        for (int row = 0; row < model->rowCount(); ++row) {
            if (table->columnSpan(row, column) > 1)
                continue;
            const QModelIndex index = model->index(row, column);
            if (auto* edit = qobject_cast<QLineEdit*>(table->indexWidget(index))) {
                // An empty edit shows its prompt.
                const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
                const int text = edit->fontMetrics().horizontalAdvance(shown) + 2 * kPadding;
                width = std::max(width, text);
                // A yielding column may narrow below its texts whenever the view does.
                if (text > most || (yielding.contains(column) && edit->toolTip().isEmpty() && !edit->text().isEmpty()))
                    edit->setToolTip(plainHint(edit->text()));
            } else if (const QWidget* cell = table->indexWidget(index)) {
                width = std::max(width, cell->sizeHint().width());
            } else if (const QString text = index.data().toString(); !text.isEmpty()) {
                const QVariant font = index.data(Qt::FontRole);
                width = std::max(width, widths.of(font.isValid() ? font.value<QFont>() : table->font(), text) +
                                            kPadding);
            }
        }
        width = std::max(least.value(column), std::min(width, most));
        needs.last() = width;
        // Once kept, a stretched column is known by its keeper: it may stand unstretched for want of room.
        if (keeper ? keeper->stretches(column) : header->sectionResizeMode(column) == QHeaderView::Stretch)
            stretched << column;
        else if (!yielding.contains(column))
            table->setColumnWidth(column, width);
    }
    bool hinted = false;
    for (QObject* child : table->children())
        hinted = hinted || dynamic_cast<CutTextHints*>(child);
    if (!hinted)
        new CutTextHints(table);
    if (!stretched.isEmpty() || !yielding.isEmpty() || keeper) {
        if (!keeper)
            keeper = new ColumnKeeper(table, stretched);
        keeper->setNeeds(needs, yielding);
    }
    if (!items)
        return;
    for (int row = 0; row < items->rowCount(); ++row)
        for (int column = 0; column < items->columnCount(); ++column) {
            QTableWidgetItem* item = items->item(row, column);
            if (!item || items->columnSpan(row, column) > 1)
                continue;
            // A hint of the cell's own (a prompt, a reason) stays; a cut text gets its whole text.
            if (widths.of(item->font(), item->text()) + kPadding > items->columnWidth(column))
                item->setToolTip(plainHint(item->text()));
        }
}

} // namespace ovira
