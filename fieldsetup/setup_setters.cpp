/*
 * Turns edits and clicks in the setup grid into requests to the service and brings the answers
 * back to the cells. An edit runs from the model's signal through cellEdited and save to the value
 * setter, whose answer then marks, colours or puts back cells; a click either becomes a signal for
 * the page or starts the deletion of a crop-stage line. Answers arrive later and know their cell
 * by row number, so each callback keeps the page number it started with and leaves the grid alone
 * once that has changed. The farm has to be set before the page's rows are edited, because it is
 * read at the moment of the edit.
 */
#include "fieldsetup/setup_setters.h"

#include "core/net/requests.h"
#include "ui/ask_yes_no.h"
#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QInputDialog>

namespace ovira {

using namespace Qt::StringLiterals;

SetupSetters::SetupSetters(ProgramServices& services, SetupGridModel& model, QWidget* dialogParent, QObject* parent)
    : QObject(parent), m_services(services), m_model(model), m_dialogParent(dialogParent)
{
    connect(&m_model, &SetupGridModel::cellEdited, this, &SetupSetters::cellEdited);
    // A reset can put another field at the same row number, so answers still on their way must no
    // longer match.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { ++m_pageNumber; });
    // Rows put in or taken out above others move them: an answer about a row by its old place is dropped.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int, int last) {
        // Rows added at the end move nothing, and pending answers stay good. With 5 rows, adding
        // one at place 5 gives last + 1 = 6 against a count of 6, so the number stays; adding one
        // at place 2 gives 3 against 6, so it rises.
        if (last + 1 < m_model.rowCountOf())
            ++m_pageNumber;
    });
    // Unlike an insertion, a removal at the end counts too, since the pending answer may be about
    // the removed row itself.
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, [this] { ++m_pageNumber; });
}

// Leaves the page number as it is: requests already made keep the farm they were built with, and
// later edits take the new one.
void SetupSetters::setFarm(const QString& groep, const QString& plaas)
{
    m_groep = groep;
    m_plaas = plaas;
}

// Whatever farm the row's own identity carries is overwritten by the page's.
SetterTarget SetupSetters::targetOf(int row) const
{
    SetterTarget target = m_model.row(row).identity;
    target.groep = m_groep;
    target.plaas = m_plaas;
    return target;
}

void SetupSetters::cellEdited(int row, int column, const QString& before, const QString& after)
{
    const SetupColumn& col = m_model.columns()[column];
    if (col.ownAction)
        return;
    const SetupCellKind kind = SetupGridModel::cellKind(m_model.row(row), col);
    if (kind == SetupCellKind::Combo && after == QLatin1StringView(kAddNew)) {
        // The typed crop type is what gets saved; a cancel puts the earlier choice back and saves nothing.
        auto* dialog = new QInputDialog(m_dialogParent);
        // open() below returns at once, so the dialog has to delete itself when it closes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(translated(u"Add new crop type"_s));
        dialog->setLabelText(
            u"If you are sure your crop type is not in the list above, you can type a new one here:"_s);
        dialog->setTextValue(QString());
        const int page = m_pageNumber;
        // The dialog answers after this method has returned, so the column is copied rather than
        // held as a reference into the model's list.
        const SetupColumn copy = col;
        connect(dialog, &QInputDialog::textValueSelected, this, [this, page, row, copy, before](const QString& text) {
            if (page != m_pageNumber)
                return;
            // Text of nothing but spaces counts as a cancel. The trimming is for this test alone;
            // other text is saved as typed.
            if (text.trimmed().isEmpty()) {
                m_model.setValueQuietly(row, copy.key, before);
                return;
            }
            m_model.addChoice(row, copy.key, text);
            m_model.setValueQuietly(row, copy.key, text);
            save(row, copy, text);
        });
        connect(dialog, &QDialog::rejected, this, [this, page, row, key = col.key, before] {
            if (page == m_pageNumber)
                m_model.setValueQuietly(row, key, before);
        });
        dialog->open();
        return;
    }
    // Irrigation taken off automatically leaves nothing to type in the linked cell.
    if (col.key.compare(u"auto_onttrekking"_s, Qt::CaseInsensitive) == 0 && !col.linkedKey.isEmpty())
        m_model.setCellEnabled(row, col.linkedKey, after != u"1"_s);
    // A flow meter shows its picture beside the sensor's kind.
    if (col.level == SetterLevel::Probe && kind == SetupCellKind::Combo && !col.linkedKey.isEmpty())
        m_model.setCellHidden(row, col.linkedKey, after.compare(u"flow meter"_s, Qt::CaseInsensitive) != 0);
    save(row, col, after, before);
}

void SetupSetters::save(int row, const SetupColumn& column, const QString& shown, const QString& before)
{
    const bool revert = column.revertOnFailure;
    const SetterLevel level = column.level;
    const SetupCellKind kind = SetupGridModel::cellKind(m_model.row(row), column);
    // The cell keeps the shown text while the service gets its value. If choiceValues maps "Yes"
    // to "1", "1" is sent; a choice without an entry goes through setterChoiceValue, and cells
    // other than combos send their text unchanged.
    const QString value = kind != SetupCellKind::Combo          ? shown
                          : column.choiceValues.contains(shown) ? column.choiceValues.value(shown)
                                                                : setterChoiceValue(level, shown);
    const int page = m_pageNumber;
    const QString key = column.key;
    const QString linked = column.linkedKey;
    const bool numberBox = kind == SetupCellKind::Number;
    m_services.valueSetter().setValue(
        level, targetOf(row), key, value, this,
        [this, page, row, key, linked, level, shown, numberBox, revert, before](SetOutcome outcome,
                                                                                const HttpResult& result) {
            // An overtaken save says nothing about the cell's present text; the newer save's
            // answer settles the marks.
            if (page != m_pageNumber || outcome == SetOutcome::Superseded)
                return;
            Q_EMIT saveAnswered(row, key, outcome);
            // Slots connected to the signal may have run during the emit and reloaded the page, so
            // the number is checked a second time before the row is touched.
            if (page != m_pageNumber)
                return;
            if (revert && outcome != SetOutcome::Saved) {
                // A switch shows only what the service holds.
                m_model.setValueQuietly(row, key, before);
                ShowMessageTranslated(u"Problem updating"_s);
                return;
            }
            // Also clears the mark that an earlier failed save left on the cell.
            m_model.setUnsaved(row, key, outcome != SetOutcome::Saved);
            if (outcome == SetOutcome::Saved && level == SetterLevel::Field &&
                (numberBox || key.compare(u"whc_auto"_s, Qt::CaseInsensitive) == 0))
                applyWhc(row, key, result.body);
            // A permanent crop has no planting date to show.
            if (key.compare(u"gewas_permanent"_s, Qt::CaseInsensitive) == 0 && !linked.isEmpty())
                m_model.setCellHidden(row, linked, shown != u"1"_s);
            // An irrigation amount of nothing stands out in red.
            if (level == SetterLevel::CropStage && (key.compare(u"besprhoeveel"_s, Qt::CaseInsensitive) == 0 ||
                                                    key.compare(u"besprhoevonder"_s, Qt::CaseInsensitive) == 0)) {
                bool number = false;
                // Text that is no number counts as blue, not red: "12.5" and "abc" give blue, "0"
                // and "-2" give red.
                const double amount = shown.toDouble(&number);
                m_model.setCellColour(row, key, QColor::fromRgba(!number || amount > 0 ? 0xFF0000FFu : 0xFFFF0000u));
            }
        },
        !revert);
}

// Brings the water-holding capacities in a field's save reply into its row; a reply that cannot be
// read as such changes nothing.
void SetupSetters::applyWhc(int row, const QString& key, const QByteArray& reply)
{
    const std::optional<WhcReply> whc = readWhcReply(reply);
    if (!whc)
        return;
    const QString lower = key.toLower();
    if (lower == u"whc_auto"_s) {
        // While automatic is on, both capacities are locked against typing; switching it off opens
        // them again with the reply's figures in place.
        const bool automatic = m_model.value(row, key) == u"1"_s;
        m_model.setValueQuietly(row, u"whc_top"_s, whc->top);
        m_model.setValueQuietly(row, u"whc_bottom"_s, whc->bottom);
        m_model.setCellEnabled(row, u"whc_top"_s, !automatic);
        m_model.setCellEnabled(row, u"whc_bottom"_s, !automatic);
    } else if (lower != u"whc_top"_s && lower != u"whc_bottom"_s) {
        // Reached after another number box of the field, such as soil_sand, was saved: both
        // capacities and their check colours follow the reply. A save of whc_top or whc_bottom
        // itself skips this, so the typed figure stands.
        m_model.setValueQuietly(row, u"whc_bottom"_s, whc->bottom);
        m_model.setCellColour(row, u"whc_bottom"_s, QColor::fromRgba(whcCheckColour(whc->bottomCheck)));
        m_model.setValueQuietly(row, u"whc_top"_s, whc->top);
        m_model.setCellColour(row, u"whc_top"_s, QColor::fromRgba(whcCheckColour(whc->topCheck)));
    }
}

void SetupSetters::cellClicked(int row, int column)
{
    // A click outside the cells can come with -1, and the lookups below need a valid place.
    if (row < 0 || row >= m_model.rowCountOf() || column < 0 || column >= m_model.columns().size())
        return;
    const SetupColumn& col = m_model.columns()[column];
    const QString land = m_model.row(row).identity.land;
    const SetupCellKind kind = SetupGridModel::cellKind(m_model.row(row), col);
    if (kind == SetupCellKind::Icon) {
        // The chart picture of a field row; the probe pictures act in their own pages, and the quick-view picture in
        // the page frame, which knows where the picture is.
        if (col.key.compare(u"chart"_s, Qt::CaseInsensitive) == 0 && !land.trimmed().isEmpty())
            Q_EMIT fieldGraphsRequested(land);
        return;
    }
    if (kind != SetupCellKind::Button)
        return;
    if (col.level == SetterLevel::Field && col.key.compare(u"archive"_s, Qt::CaseInsensitive) == 0) {
        Q_EMIT archiveRequested(land);
        return;
    }
    if (col.level == SetterLevel::CropStage)
        deleteStage(row, col.key);
}

// The request is sent from the answer to the question, not from here. The target is taken
// beforehand, so what gets deleted is the line that was clicked.
void SetupSetters::deleteStage(int row, const QString& key)
{
    const int page = m_pageNumber;
    const SetterTarget target = targetOf(row);
    askYesNo(u"Delete this line?"_s, m_dialogParent, [this, page, row, key, target] {
        // The page may have been reloaded while the question stood open.
        if (page != m_pageNumber)
            return;
        // Kept so that a failed deletion can give the button its old text back.
        const QString caption = m_model.index(row, m_model.columnOf(key)).data().toString();
        m_model.setCellCaption(row, key, translated(u"Deleting..."_s));
        // Keeps the button from sending a second deletion while the first is unanswered.
        m_model.setCellEnabled(row, key, false);
        m_services.sStatusText().set(u"Busy, please wait..."_s);
        const SignInState& state = m_services.signIn();
        const FormFields fields{{u"us"_s, state.sCurrentUser},    {u"pw"_s, state.sCurrentPassword},
                                {u"groepnaam"_s, target.groep},   {u"plaasnaam"_s, target.plaas},
                                {u"land"_s, target.land},         {u"dnp"_s, target.dnp},
                                {u"id"_s, QString::number(randomId())}};
        postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/deleteGewasstadia.php"_s,
                 fields, [this, page, row, key, caption](const HttpResult& result) {
                     // The status text belongs to the whole program, not to the page, so it is set
                     // even when the page has changed since.
                     m_services.sStatusText().set(result.transportOk ? u"Done"_s : u"Problem with connection"_s);
                     if (page != m_pageNumber)
                         return;
                     // The body has to match exactly; any other answer counts as a refusal. The
                     // deleted line stays in the grid, disabled, so the rows below keep their
                     // numbers and their pending answers.
                     if (result.transportOk && result.body == "sukses") {
                         m_model.setCellCaption(row, key, translated(u"Deleted"_s));
                         m_model.setRowEnabled(row, false);
                         return;
                     }
                     // A lost connection is already told in the status text; the message is for a
                     // request that was answered but refused.
                     if (result.transportOk)
                         ShowMessageTranslated(u"Problem deleting"_s);
                     m_model.setCellCaption(row, key, caption);
                     m_model.setCellEnabled(row, key, true);
                 });
    });
}

} // namespace ovira

#include "moc_setup_setters.cpp"
