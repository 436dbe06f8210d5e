/*
 * Builds the columns, rows and small parse results that setup pages are put together from, and
 * connects a page's grid to the code that acts on it. The column and row builders return plain
 * values, while the routing functions make lasting signal connections that check the shown page
 * each time a signal arrives. SetupPageActions belongs to the page as a QObject child and counts
 * model resets. The dialog builder hands its result to a callback, so its caller carries on before
 * the user has answered.
 */
#include "fieldsetup/setup_page_parts.h"

#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "ui/shared_helpers.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include <charconv>
#include <utility>

namespace ovira {

using namespace Qt::StringLiterals;

SetupColumn setupColumn(const QString& key, SetupCellKind kind, int width, const QString& caption,
                        const QString& hint, SetterLevel level)
{
    SetupColumn c;
    c.key = key;
    c.kind = kind;
    c.width = width;
    c.caption = caption;
    c.hint = hint;
    c.level = level;
    if (kind == SetupCellKind::Edit || kind == SetupCellKind::Number || kind == SetupCellKind::Date)
        c.alignment = Qt::AlignCenter;
    return c;
}

SetupColumn setupChartColumn()
{
    SetupColumn chart = setupColumn(u"chart"_s, SetupCellKind::Icon, 20, {}, u"View charts"_s);
    chart.picture = u"charticon"_s;
    return chart;
}

SetupColumn setupQuickViewColumn()
{
    SetupColumn quick = setupColumn(kSetupQuickView, SetupCellKind::Icon, 35, {}, translated(u"Quick view"_s));
    quick.picture = u"iconquickview"_s;
    return quick;
}

// "Oranje" matches the second entry and gives red 255, green 165, blue 0. Words are not trimmed,
// so an empty or padded one falls through to black. The colours are read with fromRgba, so the
// leading FF is needed to keep them opaque.
QColor setupMarkerColour(const QString& word)
{
    // Compared in place, without a lower-cased copy of each row's word.
    static constexpr std::pair<QStringView, quint32> kColours[] = {{u"groen", 0xFF008000u}, {u"oranje", 0xFFFFA500u},
                                                                   {u"rooi", 0xFFFF0000u},  {u"blou", 0xFF0000FFu},
                                                                   {u"pink", 0xFFFF00FFu}};
    for (const auto& [name, colour] : kColours)
        if (word.compare(name, Qt::CaseInsensitive) == 0)
            return QColor::fromRgba(colour);
    return QColor::fromRgba(0xFF000000u);
}

std::optional<double> setupNumber(const QString& text)
{
    const QByteArray utf8 = text.trimmed().toUtf8();
    double value = 0;
    const auto [end, error] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
    // Parsing must use up the whole trimmed text: " 12.5 " gives 12.5, but "12,5" stops at the
    // comma and gives nothing. Numbers out of range for a double are refused through the error
    // code.
    if (utf8.isEmpty() || error != std::errc() || end != utf8.data() + utf8.size())
        return std::nullopt;
    return value;
}

SetupRow setupTextRow(SetupRowKind kind, const QString& text)
{
    SetupRow row;
    row.kind = kind;
    row.text = text;
    return row;
}

void setupAddFailure(SetupPageContent& content, const QString& text)
{
    content.rows << setupTextRow(SetupRowKind::Failure, text);
}

SetupPageActions::SetupPageActions(ProgramServices& services, FieldSetupPage& page)
    : QObject(&page), m_services(services), m_page(page)
{
    // The count follows model resets rather than page ids, so a number kept from before a reset no
    // longer matches, even if the same page is shown again.
    connect(page.model, &QAbstractItemModel::modelReset, this, [this] { ++m_pageNumber; });
}

void SetupPageActions::reopen(const QList<SetupPageId>& pages)
{
    if (pages.contains(m_page.shownPage()))
        m_page.lbFieldSetupMenuClick(m_page.shownPage());
}

void routeSetupClicks(FieldSetupPage& page, QObject* receiver, const QList<SetupPageId>& pages,
                      const std::function<void(int, const QString&)>& clicked)
{
    // The page list and callback are copied into the connection, but the page is held by reference
    // and must outlive it.
    QObject::connect(page.lbFieldSetup->gridDelegate(), &SetupGridDelegate::buttonClicked, receiver,
                     [&page, pages, clicked](const QModelIndex& index) {
                         // Checking the page at click time lets several receivers share one grid,
                         // each with its own pages. A click on a row the model no longer has is
                         // dropped.
                         if (pages.contains(page.shownPage()) && index.row() < page.model->rowCountOf())
                             clicked(index.row(), index.data(SetupGridModel::KeyRole).toString());
                     });
}

void routeSetupEdits(FieldSetupPage& page, QObject* receiver, const QList<SetupPageId>& pages,
                     const std::function<void(int, int, const QString&, const QString&)>& edited)
{
    QObject::connect(page.model, &SetupGridModel::cellEdited, receiver,
                     [&page, pages, edited](int row, int column, const QString& before, const QString& after) {
                         if (pages.contains(page.shownPage()) && page.model->columns()[column].ownAction)
                             edited(row, column, before, after);
                     });
}

QWidget* openSetupForm(QWidget* parent, const QString& title, const QList<QPair<QString, bool>>& prompts,
                       const std::function<void(const QStringList&)>& accepted)
{
    auto* dialog = new QDialog(parent);
    // The dialog deletes itself once closed, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto* layout = new QFormLayout(dialog);
    QList<QLineEdit*> edits;
    for (const auto& [prompt, secret] : prompts) {
        auto* edit = new QLineEdit(dialog);
        // The untranslated prompt is the object name, so an edit can be found by it in any
        // language.
        edit->setObjectName(prompt);
        if (secret)
            edit->setEchoMode(QLineEdit::Password);
        layout->addRow(translated(prompt), edit);
        edits.append(edit);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Runs only on OK, while the edits still exist, because Qt defers the deletion on close. Both
    // captures are copies, as this function has returned by then.
    QObject::connect(dialog, &QDialog::accepted, dialog, [edits, accepted] {
        QStringList texts;
        for (QLineEdit* edit : edits)
            texts << edit->text();
        accepted(texts);
    });
    dialog->open();
    return dialog;
}

} // namespace ovira
