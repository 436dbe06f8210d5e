#pragma once

#include <QStyledItemDelegate>

namespace ovira {

// Edit cells of a table that show a grey prompt while they are empty, as an edit's placeholder text does; the
// prompt is the cell's kPromptRole text, and the cell's editor carries it as its placeholder.
class PromptDelegate : public QStyledItemDelegate {
public:
    static constexpr int kPromptRole = Qt::UserRole + 300;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

} // namespace ovira
