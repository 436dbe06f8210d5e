#include "fieldsetup/setup_grid.h"

#include "ui/click_sequence.h"
#include "ui/list_pictures.h"
#include "ui/text_widths.h"
#include "ui/widget_rows_view.h"

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QToolButton>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 25;

// A heading link is 30 wide, or as wide as its text in another language needs.
int headingLinkWidth(const QFont& font, const QString& text)
{
    return std::max(30, QFontMetrics(font).horizontalAdvance(text) + 6);
}
const QColor kUnsavedFill(0xFF, 0xE0, 0xE0);
const QColor kClickBlue(0xFF0000FFu);

SetupCellKind kindOf(const QModelIndex& index)
{
    return SetupCellKind(index.data(SetupGridModel::KindRole).toInt());
}

SetupRowKind rowKindOf(const QModelIndex& index)
{
    return SetupRowKind(index.data(SetupGridModel::RowKindRole).toInt());
}

bool shiftHeld()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// The keys that open an editor's pop-up in a grid cell: a combo box's list, a date's calendar.
bool opensPopup(const QKeyEvent* key)
{
    return key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers().testFlag(Qt::AltModifier));
}

// Return, on either side of the keyboard.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The keys that start editing a cell that is only current.
bool startsEditing(const QKeyEvent* key)
{
    return isEnter(key) || key->key() == Qt::Key_F2;
}

// The keys that open a combo box's list in a grid cell, besides a click, Space and a letter typed.
bool opensList(const QKeyEvent* key)
{
    return opensPopup(key) || startsEditing(key);
}

// In a grid the keys move between cells: the editor of a cell that is only current passes these on to the grid.
bool movesBetweenCells(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    case Qt::Key_Down:
        return !opensPopup(key);
    default:
        return false;
    }
}

// A combo box in a grid cell opens as the cell becomes current, yet the arrows and the wheel over it while its list
// is shut go on to the grid, as over any other cell. Its value changes only through its list or a letter typed.
class GridComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (movesBetweenCells(event) || event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
            event->ignore();
            return;
        }
        QComboBox::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// A date editor in a grid cell opens as the cell becomes current, and until the user starts editing it (typing, F2,
// Return, a click into it or its calendar) the arrows and the wheel over it go on to the grid; from then on they step
// the part of the day under the cursor, as in any date editor.
class GridDateEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

    bool editing() const { return m_editing; }
    void startEditing() { m_editing = true; }
    // The user set or picked the day, also today in an empty cell; the day the cell showed is not theirs.
    bool dayChosen() const { return m_dayChosen; }
    void setDayChosen(bool chosen) { m_dayChosen = chosen; }
    // The calendar, as a press on the editor's button opens it (the keys have no way of their own to it).
    void openCalendar()
    {
        m_editing = true;
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QPoint button =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
        QMouseEvent press(QEvent::MouseButtonPress, button, mapToGlobal(button), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QDateEdit::mousePressEvent(&press);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!m_editing && movesBetweenCells(event)) {
            event->ignore();
            return;
        }
        QDateEdit::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        if (!m_editing) {
            event->ignore();
            return;
        }
        QDateEdit::wheelEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        m_editing = true;
        QDateEdit::mousePressEvent(event);
    }

private:
    bool m_editing = false;
    bool m_dayChosen = false;
};

// What a key opens in the editor of a cell that is only current: a combo box's list, a date's calendar, or the
// editing of a date. True when it opened one.
bool openOnKey(QWidget* editor, const QKeyEvent* key)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && opensList(key)) {
        combo->showPopup();
        return true;
    }
    auto* date = dynamic_cast<GridDateEdit*>(editor);
    if (!date)
        return false;
    if (opensPopup(key)) {
        date->openCalendar();
        return true;
    }
    if (startsEditing(key) && !date->editing()) {
        date->startEditing();
        return true;
    }
    return false;
}

// The frame of the current cell while the grid has the focus: two pixels of the highlight colour inside the cell.
void paintFocusMark(QPainter* painter, const QStyleOptionViewItem& option)
{
    QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
}

// A row's small history chart: one blue bar per value on a light-grey base line, the first and last day's
// names in grey over its left and right ends.
void paintBars(QPainter* painter, const QRect& cell, const QString& values, const QString& dates)
{
    const QStringList parts = values.split(u',', Qt::SkipEmptyParts);
    QList<int> bars;
    int highest = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok)
            continue;
        bars.append(value);
        highest = std::max(highest, value);
    }
    painter->fillRect(cell, Qt::white);
    const QRect plot = cell.adjusted(1, 1, -1, -2);
    painter->setPen(QColor(0xFFD3D3D3));
    painter->drawLine(plot.bottomLeft(), plot.bottomRight());
    if (bars.isEmpty() || highest <= 0)
        return;
    const QStringList ends = dates.split(u'\t');
    // The bars keep below the date labels.
    const QRect area = ends.size() == 2 ? plot.adjusted(0, 11, 0, 0) : plot;
    const qreal step = qreal(area.width()) / bars.size();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xFF0000FF));
    for (int i = 0; i < bars.size(); ++i) {
        const qreal h = qreal(area.height()) * bars[i] / highest;
        painter->drawRect(QRectF(area.left() + i * step + step * 0.15, area.bottom() - h, step * 0.7, h));
    }
    if (ends.size() != 2)
        return;
    QFont font = painter->font();
    font.setPixelSize(10);
    painter->setFont(font);
    painter->setPen(QColor(0xFF808080));
    painter->drawText(plot, Qt::AlignLeft | Qt::AlignTop, ends[0]);
    painter->drawText(plot, Qt::AlignRight | Qt::AlignTop, ends[1]);
}

// Text that does not fit its room keeps its start in view: a centred or right-aligned number would lose its sign
// or first digit. The texts are measured as the columns are, by shape, once for all the paints in one font: shaping
// each cell's text again at each paint was a large part of painting a screen.
Qt::Alignment keepStart(Qt::Alignment alignment, const QFont& font, const QString& text, int room)
{
    if (!(alignment & (Qt::AlignRight | Qt::AlignHCenter)))
        return alignment;
    // The grid is only painted on the main thread. A page's shapes are few; a long run of distinct texts starts the
    // cache again. Kept for the program's life, never destroyed after the application's fonts.
    struct Measured {
        QFont font;
        std::optional<TextWidths> widths;
    };
    static Measured* const measured = new Measured;
    if (!measured->widths || !(font == measured->font) || measured->widths->size() > 4096) {
        measured->font = font;
        measured->widths.emplace(font);
    }
    if (measured->widths->of(text) <= room)
        return alignment;
    return (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
}

} // namespace

QRect SetupGridDelegate::arrowRect(const QRect& cell)
{
    return QRect(cell.right() - 18, cell.top() + 2, 18, cell.height() - 4);
}

void SetupGridDelegate::paintTextRow(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const SetupRowKind kind = rowKindOf(index);
    painter->save();
    QFont font = option.font;
    QColor colour = option.palette.color(QPalette::Text);
    if (kind == SetupRowKind::Heading || kind == SetupRowKind::Group) {
        font.setBold(true);
        if (kind == SetupRowKind::Group)
            painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase).darker(105));
    } else if (kind == SetupRowKind::Help) {
        font.setUnderline(true);
        colour = kClickBlue;
    } else if (kind == SetupRowKind::Failure) {
        colour = QColor(0xFFFF0000u);
    } else if (kind == SetupRowKind::Notice) {
        painter->fillRect(option.rect, QColor(0xFFFF4500u));
        colour = Qt::white;
    }
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(option.rect.adjusted(7, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

// Narrow columns: a row of headings is bold and a size smaller, so that two or three words fit on their lines.
QFont SetupGridDelegate::headingsFont(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.8);
    return font;
}

void SetupGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (rowKindOf(index) == SetupRowKind::Headings) {
        painter->save();
        painter->setFont(headingsFont(option.font));
        const QVariant foreground = index.data(Qt::ForegroundRole);
        painter->setPen(foreground.isValid() ? foreground.value<QColor>() : option.palette.color(QPalette::Text));
        // The first heading names the table and stands at the leading edge; the others are centred.
        const Qt::Alignment align = index.column() == 0 || index.data(SetupGridModel::KeyRole).toString() == u"land"_s
                                        ? Qt::AlignLeft | Qt::AlignVCenter
                                        : Qt::AlignCenter;
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), int(align) | Qt::TextWordWrap,
                          index.data(Qt::DisplayRole).toString());
        if (option.state.testFlag(QStyle::State_HasFocus))
            paintFocusMark(painter, option);
        painter->restore();
        return;
    }
    if (rowKindOf(index) != SetupRowKind::Cells) {
        paintTextRow(painter, option, index);
        return;
    }
    if (index.data(SetupGridModel::HiddenRole).toBool())
        return;
    const bool enabled = index.flags().testFlag(Qt::ItemIsEnabled);
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant foreground = index.data(Qt::ForegroundRole);
    QColor textColour = foreground.isValid() ? foreground.value<QColor>() : option.palette.color(QPalette::Text);
    if (!enabled)
        textColour = option.palette.color(QPalette::Disabled, QPalette::Text);
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());

    painter->save();
    if (index.data(SetupGridModel::UnsavedRole).toBool())
        painter->fillRect(cell, kUnsavedFill);
    switch (kindOf(index)) {
    case SetupCellKind::Icon:
        drawListPicture(*painter, index.data(SetupGridModel::PictureRole).toString(), QRectF(cell).adjusted(1, 1, -1, -1));
        break;
    case SetupCellKind::Label: {
        painter->setPen(textColour);
        const QRect textRect = cell.adjusted(2, 0, -2, 0);
        painter->drawText(textRect, keepStart(alignment, painter->font(), text, textRect.width()), text);
        break;
    }
    case SetupCellKind::Edit:
    case SetupCellKind::Number:
    case SetupCellKind::Date: {
        painter->setPen(option.palette.color(enabled ? QPalette::Mid : QPalette::Midlight));
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
        QRect textRect = cell.adjusted(4, 0, -4, 0);
        const QString picture = index.data(SetupGridModel::PictureRole).toString();
        if (!picture.isEmpty()) {
            // Square, as high as the edit less 4, 10 in from its right end, a little faded.
            const int side = cell.height() - 4;
            const QRect inside(cell.right() - 10 - side, cell.top() + 2, side, side);
            painter->setOpacity(0.75);
            drawListPicture(*painter, picture, QRectF(inside));
            painter->setOpacity(1.0);
            textRect.setRight(inside.left() - 2);
        }
        const QString prompt = index.data(SetupGridModel::PromptRole).toString();
        if (text.isEmpty() && !prompt.isEmpty()) {
            painter->setPen(option.palette.color(QPalette::PlaceholderText));
            painter->drawText(textRect, alignment, prompt);
        }
        painter->setPen(textColour);
        painter->drawText(textRect, keepStart(alignment, painter->font(), text, textRect.width()), text);
        if (index.data(SetupGridModel::CopyDownRole).toBool() && option.state.testFlag(QStyle::State_MouseOver) &&
            shiftHeld()) {
            const QRect arrow = arrowRect(option.rect);
            QStyleOption arrowOption;
            arrowOption.rect = arrow;
            arrowOption.palette = option.palette;
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrowOption, painter, option.widget);
        }
        break;
    }
    case SetupCellKind::Button: {
        if (index.data(SetupGridModel::LinkRole).toBool()) {
            painter->setPen(textColour);
            painter->drawText(cell.adjusted(2, 0, -2, 0), alignment, text);
            break;
        }
        QStyleOptionButton button;
        button.rect = cell;
        button.text = text;
        button.palette = option.palette;
        button.state = enabled ? QStyle::State_Enabled | QStyle::State_Raised : QStyle::State_Raised;
        if (option.state.testFlag(QStyle::State_MouseOver))
            button.state |= QStyle::State_MouseOver;
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
        break;
    }
    case SetupCellKind::Combo: {
        QStyleOptionComboBox combo;
        combo.rect = cell;
        combo.currentText = index.data(SetupGridModel::ChoicesRole).toStringList().contains(text) ? text : QString();
        combo.palette = option.palette;
        combo.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        combo.editable = false;
        style->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, option.widget);
        style->drawControl(QStyle::CE_ComboBoxLabel, &combo, painter, option.widget);
        break;
    }
    case SetupCellKind::Check: {
        QStyleOptionButton check;
        const int size = 17;
        check.rect = QRect(cell.center().x() - size / 2, cell.center().y() - size / 2, size, size);
        check.palette = option.palette;
        check.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) |
                      (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                                              : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, option.widget);
        break;
    }
    case SetupCellKind::Bars:
        paintBars(painter, cell, index.data(Qt::EditRole).toString(), text);
        break;
    }
    // The current cell of the grid with the focus is framed, so the keys' place is seen (a button's own focus
    // frame is not drawn by every style).
    if (option.state.testFlag(QStyle::State_HasFocus))
        paintFocusMark(painter, option);
    painter->restore();
}

QWidget* SetupGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    QWidget* editor = nullptr;
    switch (kindOf(index)) {
    case SetupCellKind::Edit: {
        auto* line = new QLineEdit(parent);
        line->setPlaceholderText(index.data(SetupGridModel::PromptRole).toString());
        // Typing stays clear of a picture inside the edit.
        if (!index.data(SetupGridModel::PictureRole).toString().isEmpty())
            line->setTextMargins(0, 0, line->sizeHint().height(), 0);
        editor = line;
        break;
    }
    case SetupCellKind::Number: {
        auto* line = new QLineEdit(parent);
        // A box of whole numbers takes its own column's range.
        if (const int highest = index.data(SetupGridModel::HighestRole).toInt(); highest > 0) {
            line->setValidator(new QIntValidator(0, highest, line));
        } else {
            auto* validator = new QDoubleValidator(0, 5000, 4, line);
            validator->setNotation(QDoubleValidator::StandardNotation);
            validator->setLocale(QLocale::c());
            line->setValidator(validator);
        }
        editor = line;
        break;
    }
    case SetupCellKind::Date: {
        auto* date = new GridDateEdit(parent);
        date->setDisplayFormat(u"yyyy/MM/dd"_s);
        date->setCalendarPopup(true);
        // Any day the user sets counts as chosen, also today in an empty cell; what setEditorData shows does not.
        // Typing or accepting the suggested day changes no date, so the keys say so too (eventFilter).
        connect(date, &QDateEdit::dateChanged, date, [date] { date->setDayChosen(true); });
        // A day picked in the calendar (clicked, or Enter there) is saved at once, like a combo box's choice.
        const auto picked = [this, date] {
            date->setDayChosen(true);
            auto* self = const_cast<SetupGridDelegate*>(this);
            Q_EMIT self->commitData(date);
            Q_EMIT self->closeEditor(date);
        };
        connect(date->calendarWidget(), &QCalendarWidget::clicked, this, picked);
        connect(date->calendarWidget(), &QCalendarWidget::activated, this, picked);
        editor = date;
        break;
    }
    case SetupCellKind::Combo: {
        auto* combo = new GridComboBox(parent);
        combo->setMaxVisibleItems(20);
        // A choice is saved as it is made, not when the cell is left.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            auto* self = const_cast<SetupGridDelegate*>(this);
            Q_EMIT self->commitData(combo);
            Q_EMIT self->closeEditor(combo);
        });
        editor = combo;
        break;
    }
    default:
        return nullptr;
    }
    editor->setAutoFillBackground(true);
    // Read by its row's caption and its column's heading: a placeholder is no name.
    editor->setAccessibleName(index.data(SetupGridModel::NameRole).toString());
    m_editor = editor;
    m_editorIndex = index;
    return editor;
}

bool SetupGridDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == m_editor) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return, F2 and the like open a combo box's list, where the choice is made, or start editing a date; the
        // editor is not saved by them.
        if (openOnKey(m_editor, key))
            return true;
        // In a text cell, Left at the start and Right at the end of what it holds go on to the cell beside, as the
        // arrows do over every other cell: Tab leaves the grid.
        if (auto* line = qobject_cast<QLineEdit*>(m_editor.data()); line && !line->hasSelectedText() &&
                                                                   key->modifiers() == Qt::NoModifier) {
            const bool start = key->key() == Qt::Key_Left && line->cursorPosition() == 0;
            const bool end = key->key() == Qt::Key_Right && line->cursorPosition() == line->text().size();
            if (auto* view = qobject_cast<QAbstractItemView*>(parent()); view && (start || end)) {
                QKeyEvent move(QEvent::KeyPress, key->key(), Qt::NoModifier);
                QCoreApplication::sendEvent(view, &move);
                return true;
            }
        }
        // Typing into a date editor edits it, and a day typed or accepted with Enter is the user's, even when it is
        // the day the editor suggested; Tab or a click elsewhere without one of these writes nothing. Deleting is no
        // choice of a day: the editor would only put the suggested one back as it closes.
        if (auto* date = dynamic_cast<GridDateEdit*>(m_editor.data())) {
            const QString text = key->text();
            const bool typed = !text.isEmpty() && text.at(0).isPrint();
            if (typed || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
                date->startEditing();
            if (typed || isEnter(key))
                date->setDayChosen(true);
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_editor && m_editorIndex.isValid() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Q_EMIT editorDoubleClicked(m_editorIndex);
    return QStyledItemDelegate::eventFilter(watched, event);
}

void SetupGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value);
        line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    } else if (auto* date = dynamic_cast<GridDateEdit*>(editor)) {
        // An empty cell opens on today as a suggestion only.
        const QDate day = QDate::fromString(value, u"yyyy/MM/dd"_s);
        const QSignalBlocker quiet(date);
        date->setDate(day.isValid() ? day : QDate::currentDate());
        date->setDayChosen(false);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(index.data(SetupGridModel::ChoicesRole).toStringList());
        // A value that is no choice shows no selection, and nothing is saved until one is picked.
        combo->setCurrentIndex(combo->findText(value));
    }
}

void SetupGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (line->hasAcceptableInput() || !line->validator())
            model->setData(index, line->text(), Qt::EditRole);
    } else if (auto* date = dynamic_cast<GridDateEdit*>(editor)) {
        // Only a day the user chose is written: passing through writes neither the day an empty cell suggests nor
        // today in place of a date that could not be read.
        if (date->dayChosen())
            model->setData(index, date->date().toString(u"yyyy/MM/dd"_s), Qt::EditRole);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentText(), Qt::EditRole);
    }
}

void SetupGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const
{
    editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
}

bool SetupGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    Q_UNUSED(model);
    if (event->type() == QEvent::MouseButtonRelease && rowKindOf(index) == SetupRowKind::Headings &&
        !index.data(SetupGridModel::HelpKeywordRole).toString().isEmpty()) {
        press(index, static_cast<QMouseEvent*>(event)->modifiers());
        return true;
    }
    if (event->type() != QEvent::MouseButtonRelease || rowKindOf(index) != SetupRowKind::Cells ||
        !index.flags().testFlag(Qt::ItemIsEnabled))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    if (pressable(index)) {
        press(index, mouse->modifiers());
        return true;
    }
    const SetupCellKind kind = kindOf(index);
    if ((kind == SetupCellKind::Edit || kind == SetupCellKind::Number) &&
        index.data(SetupGridModel::CopyDownRole).toBool() && shiftHeld() &&
        arrowRect(option.rect).contains(mouse->position().toPoint())) {
        Q_EMIT copyDownClicked(index);
        return true;
    }
    return false;
}

namespace {

// A cell whose value is set in an editor (an edit, a number, a date or a choice).
bool editableCell(const QModelIndex& index)
{
    if (rowKindOf(index) != SetupRowKind::Cells || !index.flags().testFlag(Qt::ItemIsEditable) ||
        !index.flags().testFlag(Qt::ItemIsEnabled) || index.data(SetupGridModel::HiddenRole).toBool())
        return false;
    switch (kindOf(index)) {
    case SetupCellKind::Edit:
    case SetupCellKind::Number:
    case SetupCellKind::Date:
    case SetupCellKind::Combo:
        return true;
    default:
        return false;
    }
}

} // namespace

bool SetupGridDelegate::pressable(const QModelIndex& index)
{
    if (rowKindOf(index) == SetupRowKind::Headings)
        return !index.data(SetupGridModel::HelpKeywordRole).toString().isEmpty();
    if (rowKindOf(index) != SetupRowKind::Cells || !index.flags().testFlag(Qt::ItemIsEnabled) ||
        index.data(SetupGridModel::HiddenRole).toBool())
        return false;
    switch (kindOf(index)) {
    case SetupCellKind::Check:
    case SetupCellKind::Button:
    case SetupCellKind::Icon:
    case SetupCellKind::Bars:
        return true;
    default:
        return false;
    }
}

void SetupGridDelegate::press(const QModelIndex& index, Qt::KeyboardModifiers held)
{
    if (!pressable(index))
        return;
    if (rowKindOf(index) == SetupRowKind::Headings) {
        Q_EMIT headingClicked(index);
        return;
    }
    if (kindOf(index) == SetupCellKind::Check) {
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        const_cast<QAbstractItemModel*>(index.model())->setData(index, ticked ? Qt::Unchecked : Qt::Checked,
                                                                 Qt::CheckStateRole);
        return;
    }
    m_clickModifiers = held;
    Q_EMIT buttonClicked(index);
}

SetupGridView::SetupGridView(SetupGridModel* model, QWidget* parent)
    : QTableView(parent), m_model(model), m_delegate(new SetupGridDelegate(this))
{
    setModel(model);
    setItemDelegate(m_delegate);
    setMouseTracking(true);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    horizontalHeader()->setFont(bold);
    connect(model, &QAbstractItemModel::modelReset, this, &SetupGridView::layOut);
    connect(model, &QAbstractItemModel::rowsInserted, this, &SetupGridView::layOut);
    // A cell's double-click handlers run also when its editor opened on the first click.
    connect(m_delegate, &SetupGridDelegate::editorDoubleClicked, this, &QAbstractItemView::doubleClicked);
    // A screen reader's toggle of a switch does what its click does.
    connect(model, &SetupGridModel::switchToggled, this,
            [this](const QModelIndex& index) { m_delegate->press(index, Qt::NoModifier); });
    connect(m_delegate, &SetupGridDelegate::headingClicked, this, [this](const QModelIndex& index) {
        Q_EMIT helpRequested(index.data(SetupGridModel::HelpKeywordRole).toString());
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString keyword = m_model->headerData(section, Qt::Horizontal, SetupGridModel::HelpKeywordRole).toString();
        if (!keyword.isEmpty())
            Q_EMIT helpRequested(keyword);
    });
    // The heading links stay at their headings' right ends as the columns widen and the page scrolls sideways.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &SetupGridView::placeHeadingLinks);
    connect(horizontalHeader(), &QHeaderView::geometriesChanged, this, &SetupGridView::placeHeadingLinks);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &SetupGridView::placeHeadingLinks);
    // A help heading shows the hand over it.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setMouseTracking(true);
    horizontalHeader()->viewport()->installEventFilter(this);
    viewport()->installEventFilter(this);
    m_clicks = new ClickSequence(viewport());
    // A screen reader reads the grid's cells and the widgets set into its rows and over its headings.
    installWidgetRowsAccessibility(staticMetaObject, this);
    // A screen reader's press does what a click does: a button, icon or tick box acts, and a value cell opens its
    // editor with the focus in it, where the value is set.
    setCellPress(
        this,
        [this](const QModelIndex& index) {
            return index.model() == m_model && (SetupGridDelegate::pressable(index) || editableCell(index));
        },
        [this](const QModelIndex& index) {
            if (SetupGridDelegate::pressable(index)) {
                m_delegate->press(index, Qt::NoModifier);
                return;
            }
            if (!editableCell(index))
                return;
            setFocus(Qt::OtherFocusReason);
            editCell(index.row(), index.data(SetupGridModel::KeyRole).toString());
            if (QWidget* editor = m_delegate->openEditor(); editor && state() == QAbstractItemView::EditingState)
                editor->setFocus(Qt::OtherFocusReason);
        });
}

bool SetupGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        if (auto* link = qobject_cast<QToolButton*>(watched); link && m_headingLinks.key(link).size() > 0) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Down) {
                setFocus(Qt::OtherFocusReason);
                return true;
            }
            // Return and Enter press it as Space does.
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && isEnter(key)) {
                if (!key->isAutoRepeat())
                    link->click();
                return true;
            }
        }
    if (event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        bool help = false;
        if (watched == horizontalHeader()->viewport()) {
            const int section = horizontalHeader()->logicalIndexAt(at);
            help = !m_model->headerData(section, Qt::Horizontal, SetupGridModel::HelpKeywordRole).toString().isEmpty() ||
                   !m_model->headerData(section, Qt::Horizontal, SetupGridModel::PictureRole).toString().isEmpty();
            horizontalHeader()->viewport()->setCursor(help ? Qt::PointingHandCursor : Qt::ArrowCursor);
        } else if (watched == viewport()) {
            const QModelIndex cell = indexAt(at);
            help = !cell.data(SetupGridModel::HelpKeywordRole).toString().isEmpty() ||
                   (cell.data(SetupGridModel::LinkRole).toBool() && cell.flags().testFlag(Qt::ItemIsEnabled) &&
                    !cell.data(SetupGridModel::HiddenRole).toBool());
            viewport()->setCursor(help ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
    }
    return QTableView::eventFilter(watched, event);
}

QList<int> SetupGridView::contentWidths() const
{
    const QList<SetupColumn>& columns = m_model->columns();
    const qsizetype count = columns.size();
    QList<int> widest(count, 0);
    for (qsizetype c = 0; c < count; ++c) {
        const SetupColumn& declared = columns[c];
        // The heading's lines as the model breaks them, in its own font; a picture stands beside them.
        const QVariant headingFont = m_model->headerData(int(c), Qt::Horizontal, Qt::FontRole);
        const QFontMetrics heading(headingFont.isValid() ? headingFont.value<QFont>() : horizontalHeader()->font());
        const QString caption = m_model->headerData(int(c), Qt::Horizontal, Qt::DisplayRole).toString();
        for (const QString& line : caption.split(u'\n'))
            widest[c] = std::max(widest[c], heading.horizontalAdvance(line) + 6);
        if (!declared.headingPicture.isEmpty())
            widest[c] += 24;
        // A link stands at the heading's right end, a little apart from the caption.
        if (!declared.headingLink.isEmpty())
            widest[c] += headingLinkWidth(horizontalHeader()->font(), declared.headingLink) + 8;
        // The open date editor shows the day beside its calendar's drop-down button.
        if (declared.kind == SetupCellKind::Date)
            widest[c] = std::max(widest[c], dateEditorWidth());
    }
    // Each cell's text whole, with the room its kind keeps around it (frame, arrow, picture inside an edit); -1 for
    // a kind that shows no text.
    const auto roomOf = [](const SetupColumn& declared, SetupCellKind kind) {
        switch (kind) {
        case SetupCellKind::Label:
            return 6;
        case SetupCellKind::Edit:
        case SetupCellKind::Number:
        case SetupCellKind::Date:
            return 12;
        case SetupCellKind::Button:
            return declared.link ? 6 : 12;
        case SetupCellKind::Combo:
            return 34;
        default:
            return -1;
        }
    };
    std::vector<int> columnRoom(static_cast<size_t>(count));
    bool anyText = false;
    for (qsizetype c = 0; c < count; ++c) {
        columnRoom[size_t(c)] = roomOf(columns[c], columns[c].kind);
        anyText = anyText || columnRoom[size_t(c)] >= 0;
    }
    // A row of headings wraps between words: each word has to fit the column whole.
    const QFontMetrics headings(SetupGridDelegate::headingsFont(font()));
    bool ownKinds = false;
    for (int r = 0; r < m_model->rowCountOf(); ++r) {
        const SetupRow& row = m_model->row(r);
        ownKinds = ownKinds || !row.kinds.isEmpty();
        if (row.kind != SetupRowKind::Headings)
            continue;
        static const QRegularExpression blanks(u"\\s+"_s);
        for (qsizetype c = 0; c < count; ++c)
            for (const QString& word : row.values.value(columns[c].key).split(blanks, Qt::SkipEmptyParts))
                widest[c] = std::max(widest[c], headings.horizontalAdvance(word) + 8);
    }
    if (!anyText && !ownKinds)
        return widest;
    // The cells are in the grid's own font. The rows are read directly, each row once for all its columns: a
    // QVariant per role and cell, or a walk down every row for each column, made this the most of a large page's
    // load.
    TextWidths plain(font());
    std::vector<SetupValueReader> values;
    values.reserve(size_t(count));
    for (const SetupColumn& declared : columns)
        values.emplace_back(declared.key);
    // Rows one after another often repeat a value: each column's last text is compared before anything is measured.
    struct Last {
        const QString* text = nullptr;
        int width = 0;
    };
    std::vector<Last> last(static_cast<size_t>(count));
    const QString none;
    for (int r = 0; r < m_model->rowCountOf(); ++r) {
        const SetupRow& row = m_model->row(r);
        if (row.kind != SetupRowKind::Cells)
            continue;
        for (qsizetype c = 0; c < count; ++c) {
            const SetupColumn& declared = columns[c];
            if (!row.hidden.isEmpty() && row.hidden.contains(declared.key))
                continue;
            const SetupCellKind kind = SetupGridModel::cellKind(row, declared);
            const int room = kind == declared.kind ? columnRoom[size_t(c)] : roomOf(declared, kind);
            if (room < 0)
                continue;
            if (kind == SetupCellKind::Date && declared.kind != SetupCellKind::Date)
                widest[c] = std::max(widest[c], dateEditorWidth());
            const QString* own = values[size_t(c)].in(row.values);
            const QString& text = SetupGridModel::shownText(row, declared, own ? *own : none);
            if (text.isEmpty())
                continue;
            Last& before = last[size_t(c)];
            if (!before.text || *before.text != text)
                before = {&text, plain.of(text)};
            int needed = room + before.width;
            if (!row.pictures.isEmpty() || !declared.picture.isEmpty()) {
                const auto picture = row.pictures.constFind(declared.key);
                if (kind != SetupCellKind::Button &&
                    !(picture != row.pictures.cend() ? *picture : declared.picture).isEmpty())
                    needed += kRowHeight + 8;
            }
            widest[c] = std::max(widest[c], needed);
        }
    }
    return widest;
}

int SetupGridView::dateEditorWidth() const
{
    // An editor as createEditor makes it, asked once per font for the room a whole day and its button take.
    static QHash<QString, int> widths;
    const QString key = font().key();
    if (const auto known = widths.constFind(key); known != widths.cend())
        return *known;
    QDateEdit probe;
    probe.setFont(font());
    probe.setDisplayFormat(u"yyyy/MM/dd"_s);
    probe.setCalendarPopup(true);
    probe.setDate(QDate(2000, 12, 28));
    const int width = probe.sizeHint().width() + 2;
    widths.insert(key, width);
    return width;
}

void SetupGridView::layOut()
{
    clearSpans();
    const QList<SetupColumn>& columns = m_model->columns();
    // A column is as wide as declared, or wider where its heading or a value would not fit: a number or a
    // code is never cut off.
    int widened = 0;
    int filler = -1;
    const QList<int> content = contentWidths();
    for (int c = 0; c < columns.size(); ++c) {
        setColumnWidth(c, std::max(columns[c].width, content[c]));
        if (columns[c].fills)
            filler = c;
        else
            widened += columnWidth(c) - columns[c].width;
    }
    if (filler >= 0)
        setColumnWidth(filler, std::max({50, content[filler], columns[filler].width - widened}));
    // Text rows run across the whole page.
    const int width = int(columns.size());
    for (int r = 0; r < m_model->rowCountOf(); ++r) {
        const SetupRowKind kind = m_model->row(r).kind;
        if (kind != SetupRowKind::Cells && kind != SetupRowKind::Headings && width > 1)
            setSpan(r, 0, 1, width);
        // A row of headings takes two lines of text.
        if (const int height = kind == SetupRowKind::Headings ? 60 : kRowHeight;
            verticalHeader()->sectionSize(r) != height)
            verticalHeader()->resizeSection(r, height);
    }
    const bool textOnly = m_model->rowCountOf() > 0 && std::all_of(columns.begin(), columns.end(), [](auto& c) {
                              return c.caption.isEmpty();
                          });
    horizontalHeader()->setVisible(!textOnly);
    makeHeadingLinks();
}

SetupGridView::~SetupGridView()
{
    // The header and scroll bar outlive this part of the view, and hiding them as the window closes emits their
    // signals: nothing may reach the links' placing then.
    horizontalHeader()->disconnect(this);
    horizontalScrollBar()->disconnect(this);
}

QToolButton* SetupGridView::headingLink(const QString& key) const
{
    return m_headingLinks.value(key);
}

void SetupGridView::makeHeadingLinks()
{
    QStringList wanted;
    for (const SetupColumn& column : m_model->columns())
        if (!column.headingLink.isEmpty())
            wanted << column.key + u'\n' + column.headingLink + u'\n' + column.headingLinkHint;
    QStringList made;
    for (auto it = m_headingLinks.cbegin(); it != m_headingLinks.cend(); ++it)
        if (it.value())
            made << it.key() + u'\n' + it.value()->text() + u'\n' + it.value()->toolTip();
    wanted.sort();
    made.sort();
    if (wanted != made) {
        // Later: the link may be the one whose click made the page anew.
        for (const QPointer<QToolButton>& link : std::as_const(m_headingLinks))
            if (link) {
                link->hide();
                link->deleteLater();
            }
        m_headingLinks.clear();
        for (const SetupColumn& column : m_model->columns()) {
            if (column.headingLink.isEmpty())
                continue;
            auto* link = new QToolButton(horizontalHeader()->viewport());
            link->setObjectName(u"headingLink_"_s + column.key);
            link->setText(column.headingLink);
            link->setToolTip(column.headingLinkHint);
            link->setAccessibleDescription(column.headingLinkHint);
            link->setAutoRaise(true);
            link->setCursor(Qt::PointingHandCursor);
            link->setFont(horizontalHeader()->font());
            link->setStyleSheet(u"QToolButton { color: #0000FF; border: none; background: transparent; padding: 0; }"_s);
            connect(link, &QToolButton::clicked, this, [this, key = column.key] { Q_EMIT headingLinkClicked(key); });
            m_headingLinks.insert(column.key, link);
        }
        // The links are part of the grid, not Tab stops of their own: Up from the grid's top row reaches the link
        // over its column (or the nearest one), Down or Escape goes back to the cells.
        for (const QPointer<QToolButton>& link : std::as_const(m_headingLinks))
            link->installEventFilter(this);
    }
    placeHeadingLinks();
}

void SetupGridView::placeHeadingLinks()
{
    QHeaderView* header = horizontalHeader();
    for (auto it = m_headingLinks.cbegin(); it != m_headingLinks.cend(); ++it) {
        QToolButton* link = it.value();
        const int column = m_model->columnOf(it.key());
        if (!link || column < 0)
            continue;
        const int width = headingLinkWidth(link->font(), link->text());
        const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
        link->setGeometry(right - width - 2, 0, width, header->height());
        link->setVisible(header->isVisible() && !isColumnHidden(column));
    }
}

void SetupGridView::finishEditing()
{
    QWidget* editor = m_delegate->openEditor();
    if (!editor || state() != QAbstractItemView::EditingState)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void SetupGridView::editCell(int row, const QString& key)
{
    const QModelIndex cell = m_model->index(row, m_model->columnOf(key));
    setCurrentIndex(cell);
    if (state() != QAbstractItemView::EditingState)
        edit(cell);
}

void SetupGridView::keyPressEvent(QKeyEvent* event)
{
    // The copy-down arrow shows while Shift is held over a cell.
    if (event->key() == Qt::Key_Shift)
        viewport()->update();
    // Keys on a cell that is only current, no editor open, before the grid's own; a key held down presses once.
    const bool onCell = hasFocus() && state() != QAbstractItemView::EditingState;
    const QModelIndex current = currentIndex();
    const SetupCellKind kind = kindOf(current);
    const bool enter = isEnter(event);
    const bool press = enter || event->key() == Qt::Key_Space;
    if (onCell && (press || event->key() == Qt::Key_Select) && SetupGridDelegate::pressable(current)) {
        // Return and Space on a button, an icon or a tick box do what its click does.
        if (!event->isAutoRepeat())
            m_delegate->press(current, event->modifiers());
    } else if (onCell && press && event->modifiers() == Qt::NoModifier && kind == SetupCellKind::Label &&
               rowKindOf(current) == SetupRowKind::Cells && current.flags().testFlag(Qt::ItemIsEnabled)) {
        // Return and Space on a cell that only shows a value do what its click does (a probe's number searches its
        // last readings) and what its double-click does (a field's name takes its next marker colour).
        if (!event->isAutoRepeat()) {
            const QPersistentModelIndex cell = current;
            Q_EMIT clicked(cell);
            if (cell.isValid())
                Q_EMIT doubleClicked(cell);
        }
    } else if (onCell && opensList(event) && !enter && (kind == SetupCellKind::Combo || kind == SetupCellKind::Date) &&
               current.flags().testFlag(Qt::ItemIsEditable)) {
        // A combo box's or date's cell whose editor closed (on a choice, Enter or Escape) opens it again on the keys
        // that open one, as they open it while it shows. Not on Return: the Return that made the choice in the list,
        // or ended the date's edit, comes on here once the editor has closed.
        edit(current);
        if (QWidget* editor = m_delegate->openEditor(); editor && state() == QAbstractItemView::EditingState)
            openOnKey(editor, event);
    } else {
        QTableView::keyPressEvent(event);
        // Up from the top row goes on to the link over the column.
        if (event->key() == Qt::Key_Up && event->modifiers() == Qt::NoModifier && current.isValid() &&
            currentIndex() == current)
            if (QToolButton* link = headingLinkNear(current.column())) {
                link->setFocus(Qt::OtherFocusReason);
                event->accept();
            }
        return;
    }
    event->accept();
}

QToolButton* SetupGridView::headingLinkNear(int column) const
{
    QToolButton* nearest = nullptr;
    int distance = 0;
    for (auto it = m_headingLinks.cbegin(); it != m_headingLinks.cend(); ++it) {
        const int at = m_model->columnOf(it.key());
        if (!it.value() || !it.value()->isVisible() || at < 0)
            continue;
        if (!nearest || std::abs(at - column) < distance) {
            nearest = it.value();
            distance = std::abs(at - column);
        }
    }
    return nearest;
}

void SetupGridView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_clicks->releaseEndsClick())
        return;
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (!cell.isValid() || cell != currentIndex() || !editableCell(cell))
        return;
    // One click edits a value: also the cell that stayed current when its editor was closed (Escape, a choice, or
    // the question a choice asked), which the current-cell trigger no longer opens.
    if (state() != QAbstractItemView::EditingState)
        edit(cell);
    // A choice's list drops down with that same click.
    auto* combo = qobject_cast<QComboBox*>(m_delegate->openEditor());
    if (combo && state() == QAbstractItemView::EditingState && visualRect(cell).contains(combo->geometry().center()) &&
        !combo->view()->isVisible())
        combo->showPopup();
}

void SetupGridView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        viewport()->update();
    QTableView::keyReleaseEvent(event);
}

} // namespace ovira

#include "moc_setup_grid.cpp"
