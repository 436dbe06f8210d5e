/*
 * Paints the standard cell first and the prompt over it, reading the prompt from the model each
 * time, so no state is kept between calls.
 */
#include "ui/prompt_delegate.h"

#include <QLineEdit>
#include <QPainter>

namespace ovira {

void PromptDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QString prompt = index.data(kPromptRole).toString();
    // A cell showing "0" has text, so it gets no prompt.
    if (prompt.isEmpty() || !index.data(Qt::DisplayRole).toString().isEmpty())
        return;
    painter->save();
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    const int alignment = index.data(Qt::TextAlignmentRole).isValid() ? index.data(Qt::TextAlignmentRole).toInt()
                                                                       : int(Qt::AlignLeft | Qt::AlignVCenter);
    // A cell 100 pixels wide leaves 92 for the prompt; a longer one ends in an ellipsis.
    const QRect text = option.rect.adjusted(4, 0, -4, 0);
    painter->drawText(text, alignment | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(prompt, Qt::ElideRight, text.width()));
    painter->restore();
}

QWidget* PromptDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The cast gives null for other editors, such as a spin box, which stay as created.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setPlaceholderText(index.data(kPromptRole).toString());
    return editor;
}

} // namespace ovira
