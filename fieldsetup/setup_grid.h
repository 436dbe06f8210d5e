#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class QToolButton;

namespace ovira {

class ClickSequence;

// Paints every kind of setup cell and makes an editor only for the cell being edited: a page of hundreds of
// fields holds no widget per cell. Edits, number boxes and dates are saved when editing ends; a combo box on
// the user's choice; a check box, button or icon on its click.
class SetupGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The editor open now, if any.
    QWidget* openEditor() const { return m_editor; }
    // The keys held at the last button or icon click (a probe is deleted only with Shift).
    Qt::KeyboardModifiers clickModifiers() const { return m_clickModifiers; }
    // Whether a click on the cell acts (a button, an icon, bars, a tick box), and doing what it does, for the keys
    // and a screen reader's press as for the mouse.
    static bool pressable(const QModelIndex& index);
    void press(const QModelIndex& index, Qt::KeyboardModifiers held);

    // The copy-down arrow's place in a cell: at its right edge, 18 wide.
    static QRect arrowRect(const QRect& cell);
    // The font of a row of headings, from the grid's own.
    static QFont headingsFont(const QFont& base);

Q_SIGNALS:
    void buttonClicked(const QModelIndex& index); // buttons and icons
    void copyDownClicked(const QModelIndex& index);
    // A heading cell of a Headings row that has a help keyword.
    void headingClicked(const QModelIndex& index);
    // A double-click in the open editor: the first click of it opened the editor, which then takes the second.
    void editorDoubleClicked(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    void paintTextRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_editorIndex;
    Qt::KeyboardModifiers m_clickModifiers;
};

// The one grid every Field Setup page is shown in: the columns' widths and headings, heading, help and failure
// rows across the width, sideways scrolling, and the open edit saved before the page changes.
class SetupGridView : public QTableView {
    Q_OBJECT
public:
    explicit SetupGridView(SetupGridModel* model, QWidget* parent = nullptr);
    ~SetupGridView() override;

    SetupGridModel* gridModel() const { return m_model; }
    SetupGridDelegate* gridDelegate() const { return m_delegate; }
    // Saves what is typed in an open editor and closes it.
    void finishEditing();
    // Starts editing a cell the way a click does (for the keyboard and for tests).
    void editCell(int row, const QString& key);

    // The link in the heading of the column of that key, while the page has one.
    QToolButton* headingLink(const QString& key) const;
    // The shown heading link over `column`, else the nearest one to it; null while the page has none.
    QToolButton* headingLinkNear(int column) const;

Q_SIGNALS:
    // A heading with a help keyword was clicked, over the grid or in a row of headings.
    void helpRequested(const QString& keyword);
    // The link in the heading of the column of that key was clicked.
    void headingLinkClicked(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layOut();
    // The heading links of the page's columns, made anew with its columns and kept at their headings' right ends.
    void makeHeadingLinks();
    void placeHeadingLinks();
    // The width each column's heading and shown values need.
    QList<int> contentWidths() const;
    // The width an open date editor needs to show a whole day beside its button.
    int dateEditorWidth() const;

    SetupGridModel* m_model;
    SetupGridDelegate* m_delegate;
    QHash<QString, QPointer<QToolButton>> m_headingLinks;
    ClickSequence* m_clicks = nullptr;
};

} // namespace ovira
