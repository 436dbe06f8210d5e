#pragma once

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QListWidgetItem;

namespace ovira {

class SignInState;

// Draws a farm of the farm list: its name in the farm's colour, the orange marker, the field count and, for a
// user who may edit fields, the set-up icon; headings are drawn as plain items. Clicks on the set-up icon and on
// the rest of a farm item are told apart here.
class FarmItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FarmItemDelegate(const SignInState& signIn, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the parts of a farm item sit within its rectangle; an empty rectangle when the part is not shown.
    struct Parts {
        QRect text, marker, fieldCount, setup;
    };
    Parts parts(const QRect& item, const QModelIndex& index) const;
    // The part of an item the list shows. A long heading makes every item as wide as itself; the list never
    // scrolls sideways, so the parts are laid out in what shows and the heading ends in an ellipsis.
    QRect shownRect(const QRect& item) const;
    // Whether farm items show the set-up picture (for a user who may edit fields).
    bool showsSetup() const;

Q_SIGNALS:
    void farmClicked(QListWidgetItem* item);
    void setupClicked(QListWidgetItem* item);

private:
    QListWidgetItem* itemAt(const QModelIndex& index) const;

    const SignInState& m_signIn;
    QPersistentModelIndex m_hoveredSetup;
};

} // namespace ovira
