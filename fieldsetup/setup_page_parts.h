#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QColor>

namespace ovira {

// Pieces the field and probe pages are built of.

// A column; edits and number boxes are centred unless changed.
SetupColumn setupColumn(const QString& key, SetupCellKind kind, int width, const QString& caption,
                        const QString& hint = {}, SetterLevel level = SetterLevel::Field);
// The chart picture that opens a row's field in the moisture graphs.
SetupColumn setupChartColumn();
// A field's marker colour word, ignoring case; any other word is black.
QColor setupMarkerColour(const QString& word);
// One failure row after the rows already built.
void setupAddFailure(SetupPageContent& content, const QString& text);

} // namespace ovira
