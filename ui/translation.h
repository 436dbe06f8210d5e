#pragma once

#include <QString>

class QComboBox;
class QListWidgetItem;
class QTabWidget;
class QWidget;

namespace ovira {

// Captions remember their English text so that a new dictionary can be applied to what is already on
// screen. Only texts set through these helpers are re-translated; service text set directly stays as it is.

// Sets the caption of a label, button, group box (title) or line edit (placeholder) to the translation of
// `english`, followed by `tail` as it is (a version number, a count).
void setTranslatableText(QWidget* widget, const QString& english, const QString& tail = {});
void setTranslatableTitle(QWidget* window, const QString& english);
void setTranslatableToolTip(QWidget* widget, const QString& english);
// The name assistive technology reads for a control that shows no caption of its own (an edit, a list).
void setTranslatableAccessibleName(QWidget* widget, const QString& english);
void setTranslatableItem(QListWidgetItem* item, const QString& english);
void setTranslatableItem(QComboBox* combo, int index, const QString& english);
void setTranslatableTabText(QTabWidget* tabs, int index, const QString& english);

// The English text of a list item set above; otherwise the text it shows.
QString englishText(const QListWidgetItem* item);

// Sets every remembered caption under `root` (root included) through the current dictionary.
void applyTranslations(QWidget* root);
// The same for every top-level window, after the dictionary changed.
void applyTranslationsEverywhere();

} // namespace ovira
