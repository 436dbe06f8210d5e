#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace ovira {

// Pieces the field and probe pages are built of.

// The key of the quick-view picture's column; the page frame answers its click on every page.
inline const QString kSetupQuickView = QStringLiteral("quickview");

// A column; edits and number boxes are centred unless changed.
SetupColumn setupColumn(const QString& key, SetupCellKind kind, int width, const QString& caption,
                        const QString& hint = {}, SetterLevel level = SetterLevel::Field);
// The chart picture that opens a row's field in the moisture graphs.
SetupColumn setupChartColumn();
// The quick-view picture that opens a row's field card over the page while the pointer stays on it.
SetupColumn setupQuickViewColumn();
// A field's marker colour word, ignoring case; any other word is black.
QColor setupMarkerColour(const QString& word);
// A number typed by the user, read whole with "." as the decimal separator; nothing when it is not one.
std::optional<double> setupNumber(const QString& text);
// A row of text across the page: a heading, group, help or failure row.
SetupRow setupTextRow(SetupRowKind kind, const QString& text);
// One failure row after the rows already built.
void setupAddFailure(SetupPageContent& content, const QString& text);

class FieldSetupPage;
class ProgramServices;
enum class SetupPageId;

// What the actions of a page's buttons share: the page and the services, and a number that changes with every
// page shown, so that a reply about a row of an earlier page touches nothing.
class SetupPageActions : public QObject {
public:
    SetupPageActions(ProgramServices& services, FieldSetupPage& page);

protected:
    // Opens the page shown again when it is one of these (the user may have moved on meanwhile).
    void reopen(const QList<SetupPageId>& pages);

    ProgramServices& m_services;
    FieldSetupPage& m_page;
    int m_pageNumber = 0;
};

// Hands the grid's button and icon clicks on these pages to `clicked` (row, column key) while receiver lives.
void routeSetupClicks(FieldSetupPage& page, QObject* receiver, const QList<SetupPageId>& pages,
                      const std::function<void(int row, const QString& key)>& clicked);
// Hands the edits of cells their page saves itself (SetupColumn::ownAction) on these pages to `edited`.
void routeSetupEdits(FieldSetupPage& page, QObject* receiver, const QList<SetupPageId>& pages,
                     const std::function<void(int row, int column, const QString& before, const QString& after)>& edited);

// A small dialog of labelled line edits (a password prompt hides what is typed), opened without blocking;
// `accepted` gets the texts in order. The prompts are shown translated.
QWidget* openSetupForm(QWidget* parent, const QString& title, const QList<QPair<QString, bool>>& prompts,
                       const std::function<void(const QStringList&)>& accepted);

} // namespace ovira
