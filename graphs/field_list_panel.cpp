/*
 * Builds the field list panel and turns what happens in it into signals for the page. The
 * constructor makes the widgets and connects them; clicks and arrow steps both leave as
 * `itemPicked`, and `openItem` then marks the item and gives its field name. Items are rebuilt and
 * changed by the free functions of graphs/field_list.h, which get their farm, database and
 * settings from `m_services`. A ticked period is stored before it is announced, while
 * `choosePeriodQuietly` and `restoreLoadPeriod` move the tick without doing either.
 */
#include "graphs/field_list_panel.h"

#include "graphs/field_list.h"
#include "ui/program_services.h"
#include "ui/translation.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr int kFieldListWidth = 220;

// The radio's text may be translated, so the setting is written and compared with this property,
// which stays the same in any language.
QString englishCaption(const QAbstractButton* button)
{
    return button->property("english").toString();
}

} // namespace

FieldListPanel::FieldListPanel(QWidget* page) : QObject(page)
{
    pnlListbox13 = new QWidget(page);
    pnlListbox13->setObjectName(u"pnlListbox13"_s);
    pnlListbox13->setFixedWidth(kFieldListWidth);
    auto* layout = new QVBoxLayout(pnlListbox13);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* viewData = new QPushButton(pnlListbox13);
    viewData->setObjectName(u"Label78"_s);
    viewData->setFlat(true);
    viewData->setCursor(Qt::WhatsThisCursor);
    setTranslatableText(viewData, u"View data"_s);
    setTranslatableToolTip(viewData, u"What is this?"_s);
    connect(viewData, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(u"quickview"_s); });
    layout->addWidget(viewData);
    // The position here is the index that `loadPeriodChosen` sends and `choosePeriodQuietly`
    // takes; the number goes into the object name alone. "6 months" is RadioButton8 but index 5.
    const std::pair<int, QString> radios[] = {
        {3, u"2 weeks (fastest)"_s}, {4, u"4 weeks (fast)"_s}, {5, u"Full view"_s},  {6, u"2 months"_s},
        {7, u"3 months"_s},          {8, u"6 months"_s},       {11, u"12 months"_s},
    };
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    for (size_t i = 0; i < std::size(radios); ++i) {
        auto* radio = new QRadioButton(pnlListbox13);
        radio->setObjectName(u"RadioButton"_s + QString::number(radios[i].first));
        radio->setProperty("english", radios[i].second);
        setTranslatableText(radio, radios[i].second);
        periodRadioButtons[i] = radio;
        grid->addWidget(radio, int(i), 0);
        // Ticking one radio unticks its sibling, so `toggled` comes twice; the unticked one is
        // ignored and a choice is handled once.
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) {
            if (checked)
                RadioButton5Change(radio);
        });
    }
    // Index 2 is "Full view" in the table above; a change of order there must be followed here.
    RadioButton5 = periodRadioButtons[2];
    layout->addLayout(grid);
    ListBox13 = new QListWidget(pnlListbox13);
    ListBox13->setObjectName(u"ListBox13"_s);
    setTranslatableAccessibleName(ListBox13, u"Fields"_s);
    auto* delegate = new FieldListDelegate(ListBox13);
    connect(delegate, &FieldListDelegate::markerDoubleClicked, this, &FieldListPanel::fieldMarkerDoubleClicked);
    connect(delegate, &FieldListDelegate::flagClicked, this, &FieldListPanel::fieldFlagClicked);
    layout->addWidget(ListBox13, 1);
    connect(ListBox13, &QListWidget::itemClicked, this, &FieldListPanel::itemPicked);
}

void FieldListPanel::showFieldList(bool shown)
{
    pnlListbox13->setVisible(shown);
}

void FieldListPanel::listFields(const QStringList& fields, const QString& selected)
{
    // Making an item current does not emit `itemClicked`, so filling the list opens no field. If a
    // name occurs twice, the last match ends up current.
    ListBox13->clear();
    for (const QString& name : fields) {
        auto* item = new QListWidgetItem(name, ListBox13);
        item->setData(FieldListRoles::TagRole, 1);
        item->setData(FieldListRoles::FieldRole, name);
        if (name == selected)
            ListBox13->setCurrentItem(item);
    }
}

void FieldListPanel::setFieldMarker(const QString& land, int marker)
{
    setFieldItemMarker(*ListBox13, land, marker);
}

void FieldListPanel::setFieldFlag(const QString& land, bool flagged)
{
    setFieldItemFlag(*ListBox13, land, flagged);
}

void FieldListPanel::recolourField(const QString& land, const QColor& top, const QColor& bottom)
{
    recolourFieldItem(*ListBox13, land, top, bottom);
}

void FieldListPanel::loadLysVirQuickView()
{
    if (!m_services)
        return;
    const SignInState& state = m_services->signIn();
    // The `ovira::` prefix reaches the free function, which this method's own name hides. An unset
    // `birdsEyeFilterOn` counts as filter off.
    ovira::loadLysVirQuickView(*ListBox13, m_services->memory(), state.sCurrentGroep, state.sCurrentPlaas,
                               state.sCurrentLand, birdsEyeFilterOn && birdsEyeFilterOn());
}

void FieldListPanel::btnFieldsQuickViewClick()
{
    if (!m_services)
        return;
    ovira::btnFieldsQuickViewClick(
        *pnlListbox13, *ListBox13, m_services->signIn().bHistoryMode, [this] { loadLysVirQuickView(); },
        m_services->settings());
}

bool FieldListPanel::stepFieldList(int direction)
{
    // An empty list gives `last` = -1 and row -1, so both directions return false before an item
    // is read. With no current row, a step down starts at row 0.
    const int last = ListBox13->count() - 1;
    int index = ListBox13->currentRow();
    if ((direction > 0 && index >= last) || (direction < 0 && index <= 0))
        return false;
    index += direction;
    // Headings carry tag 0; skip them while there is somewhere further to go.
    while (ListBox13->item(index)->data(FieldListRoles::TagRole).toInt() == 0 &&
           (direction > 0 ? index < last : index > 0))
        index += direction;
    // Selecting a row in code emits no click, so `itemPicked` is sent by hand. With headings at
    // rows 0 and 2, down from row 1 picks row 3.
    ListBox13->setCurrentRow(index);
    Q_EMIT itemPicked(ListBox13->item(index));
    return true;
}

bool FieldListPanel::leavesArrowKeys() const
{
    // A focused list moves through its rows with the arrow keys itself.
    return pnlListbox13->isVisible() && !ListBox13->hasFocus();
}

QString FieldListPanel::openItem(QListWidgetItem* item)
{
    return m_services ? listbox13itemclickself(*ListBox13, item) : QString();
}

void FieldListPanel::choosePeriodQuietly(size_t index)
{
    // An index past the end changes nothing. Without the blocker, the tick would write the setting
    // and emit `loadPeriodChosen`.
    if (QRadioButton* radio = index < periodRadioButtons.size() ? periodRadioButtons[index] : nullptr) {
        const QSignalBlocker quiet(radio);
        radio->setChecked(true);
    }
}

void FieldListPanel::restoreLoadPeriod()
{
    const QString load = m_services ? m_services->ReadSetting(u"quickviewdays"_s) : QString();
    for (QRadioButton* radio : periodRadioButtons) {
        const QSignalBlocker quiet(radio);
        // An empty setting, or no services, ticks "Full view"; "3 months" ticks index 4. Qt
        // refuses to untick the ticked radio of an exclusive group directly, so a stored text that
        // matches nothing leaves the tick where it was.
        radio->setChecked(radio == RadioButton5 ? load.isEmpty() : englishCaption(radio) == load);
    }
}

void FieldListPanel::RadioButton5Change(QRadioButton* button)
{
    if (!button->isChecked())
        return;
    // Stored before the signal, because `FieldLoad` reads "quickviewdays" as it starts a load.
    // "Full view" is stored as empty text.
    if (m_services)
        m_services->WriteSetting(u"quickviewdays"_s, button == RadioButton5 ? QString() : englishCaption(button));
    const auto index = std::find(periodRadioButtons.begin(), periodRadioButtons.end(), button);
    Q_EMIT loadPeriodChosen(int(index - periodRadioButtons.begin()));
}

} // namespace ovira
