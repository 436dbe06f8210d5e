/*
 * Places a line edit inside a column heading of the field-setup grid and saves what is typed there
 * as a client-level setting. A model reset runs follow(), which shows or hides the edit and loads
 * the stored value from the model; header changes and sideways scrolling run place(), which only
 * moves it. When editing ends, save() compares the text with m_saved, the last value known to be
 * stored, so an unchanged text posts nothing.
 */
#include "fieldsetup/crop_factor_adjust.h"

#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_setters.h"
#include "ui/net/value_setter.h"
#include "ui/program_services.h"

#include <QHeaderView>
#include <QScrollBar>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kKey = u"cropfactor_adjust"_s;

} // namespace

CropFactorAdjustEdit::CropFactorAdjustEdit(FieldSetupPage& page, ProgramServices& services)
    : QLineEdit(page.lbFieldSetup->horizontalHeader()->viewport()), m_page(page), m_services(services)
{
    setObjectName(u"edCropfactorAdjust"_s);
    setAlignment(Qt::AlignCenter);
    setToolTip(u"Adjust cropfactor by this factor"_s);
    setProperty("TagString", kKey);
    hide();
    SetupGridView* grid = page.lbFieldSetup;
    connect(page.model, &QAbstractItemModel::modelReset, this, &CropFactorAdjustEdit::follow);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &CropFactorAdjustEdit::place);
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, &CropFactorAdjustEdit::place);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CropFactorAdjustEdit::place);
    connect(this, &QLineEdit::editingFinished, this, &CropFactorAdjustEdit::save);
}

void CropFactorAdjustEdit::follow()
{
    // The column is tested as well as the page, since without a cf_factor column there is no
    // heading to stand over or to take a name from.
    const bool shown = m_page.shownPage() == SetupPageId::IrrigationSystem && m_page.model->columnOf(u"cf_factor"_s) >= 0;
    if (!shown) {
        hide();
        return;
    }
    // A reset replaces text that was typed but not saved, and the mark for it is cleared below.
    m_saved = m_page.model->extra(kKey);
    setText(m_saved);
    // Read by the heading it stands in.
    const int column = m_page.model->columnOf(u"cf_factor"_s);
    setAccessibleName(m_page.model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().simplified());
    setStyleSheet({});
    // The edit must be shown before place() runs, because place() returns at once while it is
    // hidden.
    show();
    place();
}

void CropFactorAdjustEdit::place()
{
    // Read from the heading itself, which also resizes while the page is being taken down.
    auto* header = qobject_cast<QHeaderView*>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
    auto* model = header ? qobject_cast<SetupGridModel*>(header->model()) : nullptr;
    const int column = model ? model->columnOf(u"cf_factor"_s) : -1;
    if (column < 0 || isHidden())
        return;
    // In a heading 50 high, a section at 120 that is 60 wide gives x 121, y 30, width 58 and
    // height 18.
    const int height = 18;
    // At the bottom of the heading, 2 below the caption's first line.
    setGeometry(header->sectionViewportPosition(column) + 1, header->height() - height - 2,
                header->sectionSize(column) - 2, height);
}

void CropFactorAdjustEdit::save()
{
    const QString value = text().trimmed();
    if (value == m_saved || isHidden())
        return;
    SetterTarget target;
    target.groep = m_page.setters->groep();
    target.plaas = m_page.setters->plaas();
    m_services.valueSetter().setValue(SetterLevel::Client, target, kKey, value, this,
                                      [this, value](SetOutcome outcome, const HttpResult&) {
                                          // A superseded answer changes neither m_saved nor the
                                          // mark.
                                          if (outcome == SetOutcome::Superseded)
                                              return;
                                          // What the service did not take stays typed, marked as not saved.
                                          if (outcome == SetOutcome::Saved)
                                              m_saved = value;
                                          setStyleSheet(outcome == SetOutcome::Saved
                                                            ? QString()
                                                            : u"QLineEdit { background: #FFE0E0; }"_s);
                                      });
}

void installCropFactorAdjust(FieldSetupPage& page, ProgramServices& services)
{
    // The constructor makes the heading's viewport the parent, so Qt deletes the edit together
    // with the grid.
    new CropFactorAdjustEdit(page, services);
}

} // namespace ovira

#include "moc_crop_factor_adjust.cpp"
