#pragma once

#include "core/net/value_setting.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ovira {

// The keys a page's rows hold their values under, each at its own place: made once per reply (or per page's
// columns) and shared by all its rows, so that no row keeps a hash of its own. Keys only ever join, so a place
// once given stays; the rows sharing it are used on one thread.
class SetupKeys {
public:
    // -1 for a key no row has.
    int placeOf(const QString& key) const { return m_places.value(key, -1); }
    int add(const QString& key);
    int size() const { return int(m_places.size()); }

private:
    QHash<QString, int> m_places;
};

// A row's values by key, read and written as a hash of texts would be, held in the places of shared keys.
class SetupValues {
public:
    SetupValues() = default;
    explicit SetupValues(std::shared_ptr<SetupKeys> keys) : m_keys(std::move(keys)) {}
    SetupValues(std::initializer_list<std::pair<QString, QString>> values);

    QString value(const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& key) const { return at(placeOf(key)) != nullptr; }
    void insert(const QString& key, const QString& value) { (*this)[key] = value; }
    QString& operator[](const QString& key);
    QString operator[](const QString& key) const { return value(key); }

    // Reading by place, for readers that look a key up once for many rows (SetupValueReader).
    const SetupKeys* keys() const { return m_keys.get(); }
    // Null where this row has no value at the place.
    const QString* at(int place) const
    {
        return place >= 0 && size_t(place) < m_values.size() && m_values[size_t(place)] ? &*m_values[size_t(place)]
                                                                                        : nullptr;
    }
    QString* at(int place) { return const_cast<QString*>(std::as_const(*this).at(place)); }
    // Sets the value at a place of the shared keys.
    QString& atPlace(int place);

private:
    int placeOf(const QString& key) const { return m_keys ? m_keys->placeOf(key) : -1; }

    std::shared_ptr<SetupKeys> m_keys;
    std::vector<std::optional<QString>> m_values; // by place; shorter than the keys where the last have no value
};

// One key read from many rows in one pass that adds no keys to them: its place is looked up again only when a row
// holds its values under other keys.
class SetupValueReader {
public:
    explicit SetupValueReader(const QString& key) : m_key(key) {}
    // Null where the row has no value under the key.
    const QString* in(const SetupValues& values) { return values.at(placeIn(values)); }
    QString* in(SetupValues& values) { return values.at(placeIn(values)); }

private:
    int placeIn(const SetupValues& values)
    {
        if (values.keys() != m_keys) {
            m_keys = values.keys();
            m_place = m_keys ? m_keys->placeOf(m_key) : -1;
        }
        return m_place;
    }

    QString m_key;
    const SetupKeys* m_keys = nullptr;
    int m_place = -1;
};

// A few cells of one row marked by key (their text colours): a short list searched in order, read and written as a
// hash would be, so that a row with one or two marks holds no hash of its own.
template <typename T>
class SetupCellMarks {
public:
    bool contains(const QString& key) const { return find(key) != nullptr; }
    T value(const QString& key, const T& fallback = T()) const
    {
        const T* found = find(key);
        return found ? *found : fallback;
    }
    void insert(const QString& key, const T& value) { (*this)[key] = value; }
    void reserve(size_t count) { m_marks.reserve(count); }
    T& operator[](const QString& key)
    {
        if (const T* found = find(key))
            return const_cast<T&>(*found);
        return m_marks.emplace_back(key, T()).second;
    }

private:
    const T* find(const QString& key) const
    {
        for (const auto& [name, mark] : m_marks)
            if (name == key)
                return &mark;
        return nullptr;
    }

    std::vector<std::pair<QString, T>> m_marks;
};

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
    QString headingLink;          // a blue link at the heading's right end, clicked on its own (not the heading)
    QString headingLinkHint;
    int highest = 0;              // number boxes: whole numbers from 0 to this; 0 takes any number to 5000
    bool link = false;            // buttons: drawn as coloured text with a hand cursor, as a label that is clicked
    bool fills = false;           // takes what the other columns leave: it gives up what they widen to their content
    bool switches = false;        // icons: an on/off switch (value 1 or 0), told ticked or not, toggled by a click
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
    SetupValues values;
    bool enabled = true;
    // Per cell, by key: not saved on the service, disabled, hidden, text colour, own choices, own caption.
    QSet<QString> unsaved;
    QSet<QString> disabled;
    QSet<QString> hidden;
    SetupCellMarks<QColor> colours;
    QHash<QString, QStringList> choices;
    QHash<QString, QString> captions; // buttons; an icon's own picture; bars' "left\tright" date labels
    QHash<QString, QString> hints;
    // Edits: grey text inside while the edit is empty, and a picture inside at its right end.
    QHash<QString, QString> prompts;
    QHash<QString, QString> pictures;
    // A cell of another kind than its column's (a list or a button among a column of edits), so that every value
    // of a form-like page stands in one column whatever its control.
    QHash<QString, SetupCellKind> kinds;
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
        KindRole = Qt::UserRole + 1, // SetupCellKind of the cell: the row's own, else the column's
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
        NameRole,        // what the control of a cell is called: its row's caption and its column's heading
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
    // The text a cell of a row of cells shows (its DisplayRole), given the row's value under the column's key: a
    // reference to that value or to a text of the row or the column, so that reading many rows copies none.
    static const QString& shownText(const SetupRow& row, const SetupColumn& column, const QString& value);
    // What a cell of a row of cells is: its own kind where the row gives one, else its column's.
    static SetupCellKind cellKind(const SetupRow& row, const SetupColumn& column)
    {
        if (!row.kinds.isEmpty())
            if (const auto own = row.kinds.constFind(column.key); own != row.kinds.cend())
                return *own;
        return column.kind;
    }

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
    // A switch was toggled other than by a click (a screen reader's toggle): it does what its click does.
    void switchToggled(const QModelIndex& index);

private:
    // A column's heading as drawn: its font (smaller where the caption is wider than the column) and its lines.
    struct Heading {
        QFont font;
        QString text;
    };
    const Heading& heading(int section) const;
    QString controlName(const QModelIndex& index) const;
    void changed(int r, const QString& key);
    void setMark(int r, QSet<QString> SetupRow::*marks, const QString& key, bool on);

    SetupPageContent m_page;
    // Each column's heading, made when first asked for the page and the application's font it was made in: the
    // header and the columns' widths ask for it often, and fitting a caption measures it at several sizes.
    mutable std::vector<std::optional<Heading>> m_headings;
    mutable QFont m_headingsBase;
};

} // namespace ovira
