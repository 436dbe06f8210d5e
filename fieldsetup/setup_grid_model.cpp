/*
 * Holds a setup page as columns and rows, and answers a table view's questions about its cells and
 * headings. A whole page comes in through setPage; later changes go through the row and cell
 * setters, while a user's edit goes through setData, which stores it and then reports it. A row
 * keeps its values and exceptions under the columns' keys, so an answer comes from the row's own
 * entry where it has one and otherwise from the column's declaration. Headings are fitted to their
 * columns when first asked for and kept until the page or the application's font changes.
 */
#include "fieldsetup/setup_grid_model.h"

#include "core/convert/dates.h"

#include "ui/shared_helpers.h"
#include "ui/list_pictures.h"
#include "ui/hint_events.h"

#include <QDate>
#include <QIcon>
#include <QRegularExpression>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Any other text, an empty or missing value included, counts as not ticked. Ticking a box through
// setData stores "1" or "0", so the word forms come from values put in by other ways.
bool isTicked(const QString& value)
{
    return value == u"1"_s || value.compare(u"true"_s, Qt::CaseInsensitive) == 0 ||
           value.compare(u"yes"_s, Qt::CaseInsensitive) == 0;
}

// A heading wider than its column is drawn a little smaller (down to three quarters) before it is cut short.
QFont headingFont(const SetupColumn& column)
{
    QFont font = QGuiApplication::font();
    font.setBold(true);
    // pointSizeF is -1 for a font sized in pixels, and scaling that would give no usable size, so
    // 9 points stand in.
    const qreal full = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
    for (qreal scale = 1.0; scale >= 0.75; scale -= 0.05) {
        font.setPointSizeF(full * scale);
        const QFontMetrics metrics(font);
        // Every line of the caption has to fit, with 6 pixels kept free: a column 100 wide takes
        // lines of up to 94. If no size fits, the font leaves the loop at the smallest size tried
        // and headingText breaks the lines.
        bool fits = true;
        for (const QString& line : column.caption.split(u'\n'))
            fits = fits && metrics.horizontalAdvance(line) <= column.width - 6;
        if (fits)
            break;
    }
    return font;
}

// A heading line still too wide at that size breaks between its words.
QString headingText(const SetupColumn& column, const QFont& font)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    for (const QString& line : column.caption.split(u'\n')) {
        if (metrics.horizontalAdvance(line) <= column.width - 6) {
            lines << line;
            continue;
        }
        QString current;
        for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) {
            const QString longer = current.isEmpty() ? word : current + u' ' + word;
            // The test for an empty line lets a single word wider than the column stand on a line
            // of its own; without it an empty line would be put before such a word.
            if (!current.isEmpty() && metrics.horizontalAdvance(longer) > column.width - 6) {
                lines << current;
                current = word;
            } else {
                current = longer;
            }
        }
        lines << current;
    }
    return lines.join(u'\n');
}

} // namespace

// A new key gets the number of keys known so far, so places run 0, 1, 2 without gaps and can index
// a row's values directly. A key already known keeps its place.
int SetupKeys::add(const QString& key)
{
    if (const auto known = m_places.constFind(key); known != m_places.cend())
        return *known;
    // Read before the insert, which raises the size by one.
    const int place = size();
    m_places.insert(key, place);
    return place;
}

// Makes a key set of its own, shared only with copies of this object. If a key is given twice, the
// later value stands.
SetupValues::SetupValues(std::initializer_list<std::pair<QString, QString>> values)
    : m_keys(std::make_shared<SetupKeys>())
{
    for (const auto& [key, value] : values)
        insert(key, value);
}

// The fallback is for a key the row has no value under; a stored empty text is returned as it is.
QString SetupValues::value(const QString& key, const QString& fallback) const
{
    const QString* found = at(placeOf(key));
    return found ? *found : fallback;
}

// A key new to the set is added for every row that shares it, but the other rows still have no
// value there. Merely calling this gives the row an empty value, so contains() is true afterwards;
// use value() to look without adding. The reference lasts until the row's storage grows for
// another key.
QString& SetupValues::operator[](const QString& key)
{
    if (!m_keys)
        m_keys = std::make_shared<SetupKeys>();
    return atPlace(m_keys->add(key));
}

// The place must be one the shared keys gave out. With 5 keys known, the first write at place 2
// makes room for 5 values, of which only that one is set; a sixth key added later has place 5 and
// grows the row to 6.
QString& SetupValues::atPlace(int place)
{
    // Room for every key known now: the rows of a reply mostly hold a value under each.
    if (size_t(place) >= m_values.size())
        m_values.resize(std::max(size_t(place) + 1, size_t(m_keys ? m_keys->size() : 0)));
    std::optional<QString>& value = m_values[size_t(place)];
    if (!value)
        value.emplace();
    return *value;
}

// The section must be a valid column, which headerData checks before calling. The reference holds
// until the page's headings are cleared or made anew.
const SetupGridModel::Heading& SetupGridModel::heading(int section) const
{
    // The fitted sizes depend on the application's font, so a change of it drops all headings of
    // the page. It is noticed here, on the next request, and needs no signal.
    if (const QFont base = QGuiApplication::font(); !(base == m_headingsBase)) {
        m_headingsBase = base;
        m_headings.clear();
    }
    if (m_headings.size() != size_t(m_page.columns.size()))
        m_headings.assign(size_t(m_page.columns.size()), std::nullopt);
    std::optional<Heading>& made = m_headings[size_t(section)];
    if (!made) {
        // A page shown again (another farm's fields, a reload) has the same headings: they are kept by caption and
        // width for the application's font, on the main thread the grid is used on, for the program's life (never
        // destroyed after the application's fonts).
        struct Known {
            QFont base;
            QHash<QString, Heading> headings;
        };
        static Known* const known = new Known;
        // The shared store serves one font at a time and is emptied when it passes 1024 headings,
        // so it can't grow without end. Emptying it doesn't harm a page, which holds copies.
        if (!(known->base == m_headingsBase) || known->headings.size() > 1024) {
            known->base = m_headingsBase;
            known->headings.clear();
        }
        const SetupColumn& column = m_page.columns[section];
        // The width is part of the key because the same caption gets another size and other line
        // breaks in a narrower column. The separator keeps a caption that ends in digits from
        // running into the width.
        const QString key = column.caption + u'\x1f' + QString::number(column.width);
        auto found = known->headings.constFind(key);
        if (found == known->headings.cend()) {
            const QFont font = headingFont(column);
            found = known->headings.insert(key, Heading{font, headingText(column, font)});
        }
        made = *found;
    }
    return *made;
}

// Date values are rewritten in the rows themselves, so editing and cellEdited see the readable
// form too. This happens only here: rows added later and values set quietly are kept as they are
// given.
void SetupGridModel::setPage(SetupPageContent page)
{
    beginResetModel();
    m_page = std::move(page);
    // heading() notices a changed number of columns but not changed columns of the same number, so
    // the old headings must go here.
    m_headings.clear();
    // Text rows alone (a failure before the page's columns were known) still need a column to show in.
    if (m_page.columns.isEmpty() && !m_page.rows.isEmpty()) {
        m_page.columns = {SetupColumn{}};
        m_page.columns.first().width = 600;
    }
    for (const SetupColumn& column : m_page.columns) {
        if (column.kind != SetupCellKind::Date)
            continue;
        // One reader serves all rows of the column: while rows share their keys, the place is
        // looked up once and not for each row.
        SetupValueReader date(column.key);
        for (SetupRow& row : m_page.rows)
            if (QString* value = date.in(row.values); value && cellKind(row, column) == SetupCellKind::Date)
                *value = readableDate(*value);
    }
    // A date cell of its own in a column of another kind.
    for (SetupRow& row : m_page.rows)
        for (auto own = row.kinds.cbegin(); own != row.kinds.cend(); ++own) {
            // Columns of kind Date are left out because the loop above has already converted their
            // date cells; without this a value would be converted twice. A key without a column
            // gives -1 and its value stays as it is.
            const int c = columnOf(own.key());
            if (*own == SetupCellKind::Date && c >= 0 && m_page.columns[c].kind != SetupCellKind::Date)
                if (QString* value = SetupValueReader(own.key()).in(row.values))
                    *value = readableDate(*value);
        }
    endResetModel();
}

// The page made here has no columns, so setPage supplies the one the text shows in. The earlier
// rows, columns and extras are all replaced.
void SetupGridModel::showMessage(SetupRowKind kind, const QString& text)
{
    SetupPageContent page;
    SetupRow row;
    row.kind = kind;
    row.text = text;
    page.rows = {row};
    setPage(std::move(page));
}

void SetupGridModel::appendRow(SetupRow row)
{
    const int r = int(m_page.rows.size());
    beginInsertRows({}, r, r);
    m_page.rows.append(std::move(row));
    endInsertRows();
}

// A position equal to the number of rows appends; one outside the page does nothing. Three rows
// put in at 5 become rows 5 to 7, in the order given, and the row that was 5 becomes 8.
void SetupGridModel::insertRowsAt(int at, const QList<SetupRow>& rows)
{
    if (rows.isEmpty() || at < 0 || at > m_page.rows.size())
        return;
    beginInsertRows({}, at, at + int(rows.size()) - 1);
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_page.rows.insert(at + i, rows[i]);
    endInsertRows();
}

void SetupGridModel::removeRowsAt(int at, int count)
{
    // A range reaching past the last row is refused whole, not cut down to the rows that exist.
    if (count <= 0 || at < 0 || at + count > m_page.rows.size())
        return;
    beginRemoveRows({}, at, at + count - 1);
    m_page.rows.remove(at, count);
    endRemoveRows();
}

// Gives the first column with the key, or -1, which callers must test before using it as an index.
int SetupGridModel::columnOf(const QString& key) const
{
    for (int c = 0; c < m_page.columns.size(); ++c)
        if (m_page.columns[c].key == key)
            return c;
    return -1;
}

QString SetupGridModel::value(int r, const QString& key) const
{
    return r >= 0 && r < m_page.rows.size() ? m_page.rows[r].values.value(key) : QString();
}

// The result may refer to the value passed in. A caller that passes a temporary, as data() and
// controlName() do, must use or copy the text within the same expression.
const QString& SetupGridModel::shownText(const SetupRow& row, const SetupColumn& column, const QString& value)
{
    static const QString none;
    const auto own = row.captions.constFind(column.key);
    switch (cellKind(row, column)) {
    case SetupCellKind::Button:
        // A button's text is the cell's own caption, else the column's picture text, else the
        // column's caption; its value is not shown.
        return own != row.captions.cend() ? *own : column.picture.isEmpty() ? column.caption : column.picture;
    case SetupCellKind::Check:
    case SetupCellKind::Icon:
        return none;
    case SetupCellKind::Bars:
        return own != row.captions.cend() ? *own : none;
    default:
        // A cell's own caption covers its value (a perennial crop's harvest date).
        return own != row.captions.cend() ? *own : value;
    }
}

// Tells views to read one cell again. A key without a column has no cell to redraw, though the
// setter calling this has already stored its entry in the row.
void SetupGridModel::changed(int r, const QString& key)
{
    const int c = columnOf(key);
    if (c < 0)
        return;
    const QModelIndex cell = index(r, c);
    Q_EMIT dataChanged(cell, cell);
}

// Emits dataChanged but not cellEdited, so a value put in here isn't taken for a user's edit. It
// also works on disabled cells, as flags() is not asked.
void SetupGridModel::setValueQuietly(int r, const QString& key, const QString& value)
{
    if (r < 0 || r >= m_page.rows.size())
        return;
    m_page.rows[r].values[key] = value;
    changed(r, key);
}

// The shared body of the setters for the row's key sets; the member pointer picks which set is
// changed. A row outside the page is ignored.
void SetupGridModel::setMark(int r, QSet<QString> SetupRow::*marks, const QString& key, bool on)
{
    if (r < 0 || r >= m_page.rows.size())
        return;
    QSet<QString>& set = m_page.rows[r].*marks;
    on ? void(set.insert(key)) : void(set.remove(key));
    changed(r, key);
}

void SetupGridModel::setUnsaved(int r, const QString& key, bool unsaved)
{
    setMark(r, &SetupRow::unsaved, key, unsaved);
}

void SetupGridModel::setCellEnabled(int r, const QString& key, bool enabled)
{
    // The set holds the disabled cells, hence the negation. Enabling a cell here only removes its
    // own mark: flags() still turns it off if its row or column is disabled or the cell is hidden.
    setMark(r, &SetupRow::disabled, key, !enabled);
}

void SetupGridModel::setCellHidden(int r, const QString& key, bool hidden)
{
    setMark(r, &SetupRow::hidden, key, hidden);
}

void SetupGridModel::setCellColour(int r, const QString& key, const QColor& colour)
{
    if (r < 0 || r >= m_page.rows.size())
        return;
    m_page.rows[r].colours[key] = colour;
    changed(r, key);
}

void SetupGridModel::setCellCaption(int r, const QString& key, const QString& caption)
{
    if (r < 0 || r >= m_page.rows.size())
        return;
    // Null and empty differ: an empty caption that is not null is kept and covers the cell's value
    // with nothing, while a null one lets the value show again.
    if (caption.isNull())
        m_page.rows[r].captions.remove(key);
    else
        m_page.rows[r].captions[key] = caption;
    changed(r, key);
}

void SetupGridModel::setCellHint(int r, const QString& key, const QString& hint)
{
    if (r < 0 || r >= m_page.rows.size())
        return;
    // An empty hint still counts as the cell's own, so data() does not go on to the column's hint.
    m_page.rows[r].hints[key] = hint;
    changed(r, key);
}

void SetupGridModel::setRowEnabled(int r, bool enabled)
{
    if (r < 0 || r >= m_page.rows.size())
        return;
    m_page.rows[r].enabled = enabled;
    // The whole row is announced because the flags of each of its cells depend on this setting.
    Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void SetupGridModel::addChoice(int r, const QString& key, const QString& choice)
{
    const int c = columnOf(key);
    if (r < 0 || r >= m_page.rows.size() || c < 0)
        return;
    // A row's own list replaces the column's, so it has to start as a copy of it or the usual
    // choices would vanish from this cell. With two crops and the "add new" entry in the column, a
    // new crop goes in at index 2, between the second crop and that entry.
    QStringList& choices = m_page.rows[r].choices[key];
    if (choices.isEmpty())
        choices = m_page.columns[c].choices;
    // A typed crop type goes in above "--- ADD NEW ---", which stays last.
    if (!choices.contains(choice))
        choices.insert(choices.isEmpty() ? 0 : choices.size() - 1, choice);
}

int SetupGridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows under its cells, so a valid parent gets 0, as Qt expects of flat models.
    return parent.isValid() ? 0 : int(m_page.rows.size());
}

int SetupGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_page.columns.size());
}

QVariant SetupGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_page.rows.size() || index.column() >= m_page.columns.size())
        return {};
    const SetupRow& row = m_page.rows[index.row()];
    const SetupColumn& column = m_page.columns[index.column()];
    // Answered before the kinds of row part ways, so that it works for every row.
    if (role == RowKindRole)
        return int(row.kind);
    // A row of headings keeps its texts in values and its help keywords in captions, so it is
    // answered apart from ordinary cells, where captions are shown text.
    if (row.kind == SetupRowKind::Headings) {
        if (role == Qt::DisplayRole)
            return row.values.value(column.key);
        if (role == Qt::ToolTipRole && row.hints.contains(column.key))
            return plainHint(row.hints.value(column.key));
        if (role == Qt::ForegroundRole && row.colours.contains(column.key))
            return row.colours.value(column.key);
        if (role == KeyRole)
            return column.key;
        if (role == HelpKeywordRole)
            return row.captions.value(column.key);
        return {};
    }
    // A text row gives its text in the first column only; its other cells are empty.
    if (row.kind != SetupRowKind::Cells)
        return role == Qt::DisplayRole && index.column() == 0 ? QVariant(row.text) : QVariant();
    const SetupCellKind kind = cellKind(row, column);
    switch (role) {
    case Qt::DisplayRole:
        if (kind == SetupCellKind::Check || kind == SetupCellKind::Icon)
            return {};
        return shownText(row, column, row.values.value(column.key));
    case Qt::EditRole:
        return row.values.value(column.key);
    case Qt::CheckStateRole:
        if (kind != SetupCellKind::Check && !(kind == SetupCellKind::Icon && column.switches))
            return {};
        return int(isTicked(row.values.value(column.key)) ? Qt::Checked : Qt::Unchecked);
    case Qt::ToolTipRole:
        // While a value is unsaved this message takes the place of the cell's and the column's
        // hints. It shows the stored value even where a caption covers it.
        if (row.unsaved.contains(column.key))
            return plainHint(u"Not saved: "_s + row.values.value(column.key));
        if (row.hints.contains(column.key))
            return plainHint(row.hints.value(column.key));
        return column.hint.isEmpty() ? QVariant() : QVariant(column.hint);
    case Qt::AccessibleTextRole:
        // A tick box or a picture shows no text: a screen reader reads its column's heading, else its hint.
        if (kind == SetupCellKind::Check || kind == SetupCellKind::Icon) {
            const QString heading = headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
            if (!heading.isEmpty())
                return heading;
            const QString hint = data(index, Qt::ToolTipRole).toString();
            return hint.isEmpty() ? controlName(index) : hint;
        }
        if (kind == SetupCellKind::Button) {
            // A button is told by what it does: its caption, with its column's heading where it shows a value
            // ("Hectare: 2.5"); a caption of signs only by its hint.
            static const QRegularExpression letters(u"\\p{L}"_s);
            const QString shown = shownText(row, column, row.values.value(column.key)).simplified();
            // A heading may have been broken into lines to fit its column. simplified() turns the
            // breaks into spaces, so the comparison below still finds it equal to the same caption
            // on the button and doesn't read it twice.
            const QString heading = headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString().simplified();
            if (!shown.contains(letters) && !heading.isEmpty())
                return shown.isEmpty() ? heading : heading + u": "_s + shown;
            if (!shown.contains(letters)) {
                const QString hint = data(index, Qt::ToolTipRole).toString();
                return hint.isEmpty() ? controlName(index) : hint;
            }
            return heading.isEmpty() || heading == shown ? shown : heading + u": "_s + shown;
        }
        // An empty cell is read by what it is for: its row's caption and its column's heading, else its hint.
        if (shownText(row, column, row.values.value(column.key)).trimmed().isEmpty()) {
            const QString name = controlName(index);
            return name.isEmpty() ? data(index, Qt::ToolTipRole) : QVariant(name);
        }
        // With no text given here, Qt's accessibility falls back on the displayed text.
        return {};
    case NameRole:
        return controlName(index);
    case Qt::TextAlignmentRole:
        return int(column.alignment);
    case Qt::ForegroundRole:
        return row.colours.contains(column.key) ? QVariant(row.colours.value(column.key)) : QVariant();
    case KindRole:
        return int(kind);
    case UnsavedRole:
        return row.unsaved.contains(column.key);
    case ChoicesRole:
        // The row's own list, where it has one, stands in place of the column's; the two are not
        // joined.
        return row.choices.value(column.key, column.choices);
    case HiddenRole:
        return row.hidden.contains(column.key);
    case PictureRole:
        // An icon's own picture is kept among the captions, while the other kinds have theirs in
        // pictures.
        return kind == SetupCellKind::Icon ? row.captions.value(column.key, column.picture)
                                           : row.pictures.value(column.key, column.picture);
    case PromptRole:
        return row.prompts.value(column.key);
    case CopyDownRole:
        return column.copyDown;
    case KeyRole:
        return column.key;
    case HighestRole:
        return column.highest;
    case LinkRole:
        return column.link;
    default:
        return {};
    }
}

// Returns true when the change was taken or there was nothing to change, and false for a cell that
// is not enabled or a role that doesn't suit its kind. Check boxes take only CheckStateRole;
// EditRole is for the other kinds.
bool SetupGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!(flags(index) & Qt::ItemIsEnabled))
        return false;
    const SetupColumn& column = m_page.columns[index.column()];
    SetupRow& row = m_page.rows[index.row()];
    const SetupCellKind kind = cellKind(row, column);
    QString after;
    if (role == Qt::CheckStateRole && kind == SetupCellKind::Icon && column.switches) {
        // The page posts a switch itself, as on its click; the cell shows the change once it is made.
        Q_EMIT switchToggled(index);
        return true;
    }
    if (role == Qt::CheckStateRole && kind == SetupCellKind::Check)
        after = value.toInt() == Qt::Checked ? u"1"_s : u"0"_s;
    else if (role == Qt::EditRole && kind != SetupCellKind::Check)
        after = value.toString();
    else
        return false;
    const QString before = row.values.value(column.key);
    // Closing an editor without a change ends here, so nothing is reported. The texts are
    // compared, not the numbers: "2.5" to "2.50" is an edit, while leaving a cell without a value
    // empty is not.
    if (before == after && !(kind == SetupCellKind::Check && !row.values.contains(column.key)))
        return true;
    // The value is stored before either signal, so whoever handles them reads the new one. The
    // handlers may change the page, so the row must not be used after the signals; the before and
    // after texts are copies.
    row.values[column.key] = after;
    Q_EMIT dataChanged(index, index);
    Q_EMIT cellEdited(index.row(), index.column(), before, after);
    return true;
}

Qt::ItemFlags SetupGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_page.rows.size())
        return Qt::NoItemFlags;
    const SetupRow& row = m_page.rows[index.row()];
    // Rows that aren't cells stay enabled but can be neither selected nor edited.
    if (row.kind != SetupRowKind::Cells)
        return Qt::ItemIsEnabled;
    const SetupColumn& column = m_page.columns[index.column()];
    // Any one of the four is enough to turn a cell off, and setData then refuses it.
    if (!row.enabled || !column.enabled || row.disabled.contains(column.key) || row.hidden.contains(column.key))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (cellKind(row, column)) {
    case SetupCellKind::Edit:
    case SetupCellKind::Number:
    case SetupCellKind::Date:
    case SetupCellKind::Combo:
        flags |= Qt::ItemIsEditable;
        break;
    case SetupCellKind::Check:
        flags |= Qt::ItemIsUserCheckable;
        break;
    case SetupCellKind::Icon:
        if (column.switches)
            flags |= Qt::ItemIsUserCheckable;
        break;
    default:
        break;
    }
    return flags;
}

// The index must be a valid cell of a row of cells; data() checks this first. Under the heading
// "Hectare", in a row whose first filled label reads "North block:", the name is "Hectare, North
// block". If one part is missing, the other stands alone.
QString SetupGridModel::controlName(const QModelIndex& index) const
{
    // A form's row is named by its caption at its left, a table's cell by its column's heading and its row's first
    // caption (the field's name, say).
    const SetupRow& row = m_page.rows[index.row()];
    QString caption;
    for (int c = 0; c < m_page.columns.size() && caption.isEmpty(); ++c) {
        // The cell itself is left out so that a label isn't named by its own text. The kind is the
        // cell's, not the column's, so an edit standing in a column of labels is passed over.
        if (c == index.column() || cellKind(row, m_page.columns[c]) != SetupCellKind::Label)
            continue;
        caption = shownText(row, m_page.columns[c], row.values.value(m_page.columns[c].key)).simplified();
        if (caption.endsWith(u':'))
            caption.chop(1);
    }
    const QString heading = headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString().simplified();
    if (heading.isEmpty() || caption.isEmpty())
        return heading.isEmpty() ? caption : heading;
    return heading + u", "_s + caption;
}

QVariant SetupGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // This check also guards heading(), which uses the section as an index unchecked.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_page.columns.size())
        return {};
    if (role == Qt::DisplayRole) {
        // A button column's caption is its buttons' text, unless they have their own (picture) or are links:
        // then it heads it.
        const SetupColumn& column = m_page.columns[section];
        return column.kind == SetupCellKind::Button && column.picture.isEmpty() && !column.link
                   ? QString()
                   : heading(section).text;
    }
    if (role == HelpKeywordRole)
        return m_page.columns[section].helpKeyword;
    if (role == PictureRole)
        return m_page.columns[section].headingPicture;
    if (role == Qt::DecorationRole && !m_page.columns[section].headingPicture.isEmpty())
        return QIcon(LoadResourceImage(m_page.columns[section].headingPicture, QSize(20, 20)));
    if (role == Qt::FontRole)
        return heading(section).font;
    // A heading's link stands at its right end; the caption keeps to the left, clear of it.
    if (role == Qt::TextAlignmentRole && !m_page.columns[section].headingLink.isEmpty())
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    // The first hint found wins: the heading's own, then the help text, then the column's hint,
    // which its cells also use.
    if (role == Qt::ToolTipRole && !m_page.columns[section].headingHint.isEmpty())
        return m_page.columns[section].headingHint;
    if (role == Qt::ToolTipRole && !m_page.columns[section].helpKeyword.isEmpty())
        return u"Click for help on this"_s;
    if (role == Qt::ToolTipRole && !m_page.columns[section].hint.isEmpty())
        return m_page.columns[section].hint;
    if (role == Qt::ForegroundRole && !m_page.columns[section].helpKeyword.isEmpty())
        return QColor::fromRgba(0xFF0000FFu);
    return {};
}

} // namespace ovira

#include "moc_setup_grid_model.cpp"
