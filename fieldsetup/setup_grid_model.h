#pragma once

#include "core/net/value_setting.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace ovira {

// What a cell of a setup page is; the delegate paints each and makes an editor only for the one being edited.
// Bars: whole numbers joined by "," painted as a small bar chart in the cell (clicked like a button).
enum class SetupCellKind { Icon, Label, Edit, Number, Button, Date, Combo, Check, Bars };

// One column of a setup page, declared once per page: every row of the page has its cell of this column.
struct SetupColumn {
    QString key; // the setting the cell shows and sets
    SetupCellKind kind = SetupCellKind::Label;
    int width = 100;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString caption; // the heading over the column
    QString hint;
    QStringList choices; // combo boxes
    QHash<QString, QString> choiceValues; // a choice the service knows by another value: shown -> sent
    SetterLevel level = SetterLevel::Field;
    bool enabled = true;
    QString picture;        // icons; a button's caption when set
    bool copyDown = false;  // the Shift copy-down arrow of crop-stage edits
    QString linkedKey;      // the cell this one enables, shows or fills after a change (same row)
    bool revertOnFailure = false; // a save that is not accepted puts the earlier value back and says so
    bool ownAction = false;       // the page acts on a change itself (its own script, or the probe switch asks why)
    QString helpKeyword;          // its heading opens the help of this keyword (blue, hand cursor)
    QString headingHint;          // the heading's own hint; "Click for help on this" for a help heading
    QString headingPicture;       // a picture in the heading beside its caption; the heading is then clicked
    int highest = 0;              // number boxes: whole numbers from 0 to this; 0 takes any number to 5000
    bool link = false;            // buttons: drawn as coloured text with a hand cursor, as a label that is clicked
    bool fills = false;           // takes what the other columns leave: it gives up what they widen to their content
};

// Notice: a warning line across the page, white on orange-red. Note: a line of plain text across the page.
// Headings: a row of column headings inside the page (a page of several tables), one text per cell by key (in
// values); a cell with a help keyword (in captions) is clicked like a heading of the grid.
enum class SetupRowKind { Cells, Heading, Group, Help, Failure, Notice, Headings, Note };

// One row: its identity on the service (the field, probe, depth or crop-stage line it belongs to) and the value
// of every column by key. Headings, groups, help and failure rows carry only their text.
struct SetupRow {
    SetupRowKind kind = SetupRowKind::Cells;
    SetterTarget identity; // groep and plaas stay empty: the page's farm is added when an edit is made
    QString text;
    QHash<QString, QString> values;
    bool enabled = true;
    // Per cell, by key: not saved on the service, disabled, hidden, text colour, own choices, own caption.
    QSet<QString> unsaved;
    QSet<QString> disabled;
    QSet<QString> hidden;
    QHash<QString, QColor> colours;
    QHash<QString, QStringList> choices;
    QHash<QString, QString> captions; // buttons; an icon's own picture; bars' "left\tright" date labels
    QHash<QString, QString> hints;
    // Edits: grey text inside while the edit is empty, and a picture inside at its right end.
    QHash<QString, QString> prompts;
    QHash<QString, QString> pictures;
};

// A setup page as the grid shows it.
struct SetupPageContent {
    QList<SetupColumn> columns;
    QList<SetupRow> rows;
    // Page-wide values shown beside the rows rather than in them (the client's crop-factor adjustment).
    QHash<QString, QString> extras;
};

// The rows of one Field Setup page under its declared columns. Edits arrive through setData and are reported
// once, as cellEdited, only when the value really changed; replies change cells through the quiet setters.
class SetupGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // SetupCellKind of the column
        RowKindRole,                 // SetupRowKind
        UnsavedRole,
        ChoicesRole,
        HiddenRole,
        PictureRole,
        CopyDownRole,
        KeyRole,
        HelpKeywordRole, // a heading cell's help keyword
        PromptRole,      // an edit's text while empty
        HighestRole,     // a number box's highest whole number (0: any number)
        LinkRole,        // a button drawn as a link
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setPage(SetupPageContent page);
    // One text row in place of the page ("Loading: General", "not available yet").
    void showMessage(SetupRowKind kind, const QString& text);
    void appendRow(SetupRow row);
    // Rows put in under a row of the page (an entry row and its notices) and taken out again.
    void insertRowsAt(int at, const QList<SetupRow>& rows);
    void removeRowsAt(int at, int count);

    const QList<SetupColumn>& columns() const { return m_page.columns; }
    QString extra(const QString& key) const { return m_page.extras.value(key); }
    const SetupRow& row(int r) const { return m_page.rows[r]; }
    int rowCountOf() const { return int(m_page.rows.size()); }
    int columnOf(const QString& key) const;
    QString value(int r, const QString& key) const;

    // Changes a cell without reporting an edit (values from a reply, a choice put back).
    void setValueQuietly(int r, const QString& key, const QString& value);
    void setUnsaved(int r, const QString& key, bool unsaved);
    void setCellEnabled(int r, const QString& key, bool enabled);
    void setCellHidden(int r, const QString& key, bool hidden);
    void setCellColour(int r, const QString& key, const QColor& colour);
    // A null caption removes the cell's own caption.
    void setCellCaption(int r, const QString& key, const QString& caption);
    void setCellHint(int r, const QString& key, const QString& hint);
    void setRowEnabled(int r, bool enabled);
    void addChoice(int r, const QString& key, const QString& choice);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // The user changed a cell: the value before and after, already shown.
    void cellEdited(int row, int column, const QString& before, const QString& after);

private:
    void changed(int r, const QString& key);
    void setMark(int r, QSet<QString> SetupRow::*marks, const QString& key, bool on);

    SetupPageContent m_page;
};

} // namespace ovira
