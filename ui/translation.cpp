/*
 * Keeps the English source of each translatable text beside the place it is shown, so that the
 * interface can change language while it runs. The setTranslatable functions store the English, as
 * a widget property or under an item role, and show its translation at once. After a change of
 * language, applyTranslations() walks a widget tree and applyToWidget() translates again from the
 * stored English, never from the text on show, which may already be in another language. Whatever
 * has no stored English keeps its text.
 */
#include "ui/translation.h"

#include "ui/shared_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace ovira {

namespace {

// These names are the only link between the setters and applyToWidget(), so both must use the same
// one for a given text.
constexpr char kText[] = "englishText";
constexpr char kTail[] = "englishTextTail";
constexpr char kTitle[] = "englishTitle";
constexpr char kToolTip[] = "englishToolTip";
constexpr char kAccessibleName[] = "englishAccessibleName";
// Kept on the tab's page, so the text follows the page when tabs move.
constexpr char kTabText[] = "englishTabText";
// Away from Qt::UserRole, which lists use for their rows' own data (the units list's tags).
constexpr int kEnglishRole = Qt::UserRole + 0x4e0;

// In a line edit this is the placeholder, so what the user typed is left alone. A widget of
// another kind shows nothing, though its English is still stored.
void showText(QWidget* widget, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setPlaceholderText(text);
}

void applyToWidget(QWidget* widget)
{
    const QVariant text = widget->property(kText);
    if (text.isValid())
        showText(widget, translated(text.toString()) + widget->property(kTail).toString());
    const QVariant title = widget->property(kTitle);
    if (title.isValid())
        widget->setWindowTitle(translated(title.toString()));
    const QVariant tip = widget->property(kToolTip);
    if (tip.isValid())
        widget->setToolTip(translated(tip.toString()));
    const QVariant accessibleName = widget->property(kAccessibleName);
    if (accessibleName.isValid())
        widget->setAccessibleName(translated(accessibleName.toString()));

    // Entries are checked one by one, since a list may mix translatable entries with data that
    // must stay as it is. The same holds for combo boxes and tabs below.
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            const QVariant english = item->data(kEnglishRole);
            if (english.isValid())
                item->setText(translated(english.toString()));
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int index = 0; index < combo->count(); ++index) {
            const QVariant english = combo->itemData(index, kEnglishRole);
            if (english.isValid())
                combo->setItemText(index, translated(english.toString()));
        }
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        for (int index = 0; index < tabs->count(); ++index) {
            const QVariant english = tabs->widget(index)->property(kTabText);
            if (english.isValid())
                tabs->setTabText(index, translated(english.toString()));
        }
    }
}

} // namespace

void setTranslatableText(QWidget* widget, const QString& english, const QString& tail)
{
    widget->setProperty(kText, english);
    // An invalid QVariant removes the property, so a tail from an earlier call does not come back
    // at the next language change. The tail is never translated: for "Total" with the tail " (5)"
    // only "Total" is looked up.
    widget->setProperty(kTail, tail.isEmpty() ? QVariant() : QVariant(tail));
    showText(widget, translated(english) + tail);
}

void setTranslatableTitle(QWidget* window, const QString& english)
{
    window->setProperty(kTitle, english);
    window->setWindowTitle(translated(english));
}

void setTranslatableToolTip(QWidget* widget, const QString& english)
{
    widget->setProperty(kToolTip, english);
    widget->setToolTip(translated(english));
}

void setTranslatableAccessibleName(QWidget* widget, const QString& english)
{
    widget->setProperty(kAccessibleName, english);
    widget->setAccessibleName(translated(english));
}

void setTranslatableItem(QListWidgetItem* item, const QString& english)
{
    item->setData(kEnglishRole, english);
    item->setText(translated(english));
}

void setTranslatableItem(QComboBox* combo, int index, const QString& english)
{
    // The index must be that of an existing entry, as the combo box ignores others.
    combo->setItemData(index, english, kEnglishRole);
    combo->setItemText(index, translated(english));
}

void setTranslatableTabText(QTabWidget* tabs, int index, const QString& english)
{
    // The page must already be in the tab widget: widget(index) is null for an index out of range
    // and is used unchecked.
    tabs->widget(index)->setProperty(kTabText, english);
    tabs->setTabText(index, translated(english));
}

// Lets a caller recognise an entry whatever language is on show; an entry with no stored English
// gives its shown text.
QString englishText(const QListWidgetItem* item)
{
    const QVariant english = item->data(kEnglishRole);
    return english.isValid() ? english.toString() : item->text();
}

void applyTranslations(QWidget* root)
{
    if (!root)
        return;
    applyToWidget(root);
    // findChildren() goes down through all levels, so nested widgets need no recursion here. The
    // root is not among them and is done first.
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* child : children)
        applyToWidget(child);
}

void applyTranslationsEverywhere()
{
    // A dialog with a parent is a top-level widget and also a child of its parent, so it can be
    // done twice. That does no harm, because each pass starts from the stored English.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        applyTranslations(window);
}

} // namespace ovira
