/*
 * Creates the option boxes and reading choices of a graphs page, stores what the user picks as
 * named settings and restores it later. Both place methods must run before the reset, restore and
 * query methods, which use the widgets without a null test. Comments and "Analyze" last only until
 * the next load and are not stored. Rain, auto-show and the two reading choices go through the
 * settings, and changes made by the code are kept from writing them back.
 */
#include "graphs/chart_options.h"

#include "ui/program_services.h"
#include "ui/translation.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// A check box that tells when the pointer comes onto it and leaves it.
class HoverCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    // Both callbacks are optional; an empty one is skipped.
    std::function<void()> entered;
    std::function<void()> left;

protected:
    // The base class handles the event first, so the box keeps its normal hover behaviour.
    void enterEvent(QEnterEvent* event) override
    {
        QCheckBox::enterEvent(event);
        if (entered)
            entered();
    }
    void leaveEvent(QEvent* event) override
    {
        QCheckBox::leaveEvent(event);
        if (left)
            left();
    }
};

} // namespace

ChartOptions::ChartOptions(QWidget* page) : QObject(page), m_page(page) {}

// Without services every setting reads as empty, which the queries below take as nothing stored.
QString ChartOptions::setting(const QString& name) const
{
    return m_services ? m_services->ReadSetting(name) : QString();
}

// Without services the choice lasts only as long as the widget that shows it.
void ChartOptions::writeSetting(const QString& name, const QString& value)
{
    if (m_services)
        m_services->WriteSetting(name, value);
}

void ChartOptions::placeOptionBoxes(QBoxLayout* into)
{
    cbGraphsShowComments = new QCheckBox(m_page);
    cbGraphsShowComments->setObjectName(u"cbGraphsShowComments"_s);
    setTranslatableText(cbGraphsShowComments, u"Comments"_s);
    setTranslatableToolTip(cbGraphsShowComments, u"Show all comments on graph"_s);
    cbHideRain = new QCheckBox(m_page);
    cbHideRain->setObjectName(u"cbHideRain"_s);
    setTranslatableText(cbHideRain, u"Hide Rain"_s);
    cbAutoShowComments = new QCheckBox(m_page);
    cbAutoShowComments->setObjectName(u"cbAutoShowComments"_s);
    setTranslatableText(cbAutoShowComments, u"Auto show when not empty"_s);
    auto* analyze = new HoverCheckBox(m_page);
    cbAnalyzeIrrigation = analyze;
    cbAnalyzeIrrigation->setObjectName(u"cbAnalyzeIrrigation"_s);
    setTranslatableText(cbAnalyzeIrrigation, u"Analyze"_s);
    // While the pointer is on "Analyze", a callout says what the bars' colours mean.
    callOutAnalyze = new QLabel(m_page);
    callOutAnalyze->setObjectName(u"callOutAnalyze"_s);
    // Plain text keeps a translation with markup characters from being read as rich text.
    callOutAnalyze->setTextFormat(Qt::PlainText);
    callOutAnalyze->setFrameShape(QFrame::Box);
    callOutAnalyze->setAutoFillBackground(true);
    callOutAnalyze->setMargin(6);
    callOutAnalyze->hide();
    // The lines are translated each time the pointer enters, so they follow a change of language.
    analyze->entered = [this] {
        QStringList lines;
        for (const QString& text : {u"Irrigation needed to be much bigger"_s, u"Irrigation was too small"_s,
                                    u"Irrigation was not necessary yet"_s, u"Irrigation was good"_s})
            lines << translated(text);
        callOutAnalyze->setText(lines.join(u'\n'));
        // The size must be settled before the move, because the clamp below uses the callout's
        // width.
        callOutAnalyze->adjustSize();
        const QPoint below = cbAnalyzeIrrigation->mapTo(m_page, QPoint(0, cbAnalyzeIrrigation->height() + 2));
        // Keeps the callout within the page's width. On a page 400 wide, a callout of 250 below a
        // box at x = 300 moves to 150. The inner max gives 0 when the callout is wider than the
        // page, since std::clamp needs an upper bound no lower than the lower one.
        callOutAnalyze->move(std::clamp(below.x(), 0, std::max(0, m_page->width() - callOutAnalyze->width())),
                             below.y());
        callOutAnalyze->show();
        callOutAnalyze->raise();
    };
    analyze->left = [this] { callOutAnalyze->hide(); };
    for (QCheckBox* box : {cbGraphsShowComments, cbHideRain, cbAutoShowComments, cbAnalyzeIrrigation})
        into->addWidget(box);

    connect(cbGraphsShowComments, &QCheckBox::toggled, this, &ChartOptions::commentsToggled);
    connect(cbHideRain, &QCheckBox::toggled, this, [this](bool checked) {
        // The signal goes out before the setting is written. A directly connected slot should use
        // the value it is given, as rainShown() still answers from the old setting at that point.
        Q_EMIT hideRainToggled(checked);
        // The stored word says whether rain is shown, so it is the reverse of the tick: "nee" when
        // the box is checked, "ja" when it is not.
        writeSetting(u"wysreen"_s, checked ? u"nee"_s : u"ja"_s);
    });
    connect(cbAutoShowComments, &QCheckBox::toggled, this,
            [this](bool checked) { writeSetting(u"auto show comments"_s, checked ? u"yes"_s : u"no"_s); });
    connect(cbAnalyzeIrrigation, &QCheckBox::toggled, this, &ChartOptions::analyzeToggled);
}

void ChartOptions::placeReadingsChoices(QBoxLayout* bottom)
{
    btnChartOptions = new QPushButton(m_page);
    btnChartOptions->setObjectName(u"btnChartOptions"_s);
    setTranslatableText(btnChartOptions, u"Chart Options"_s);
    btnChartOptions->setFlat(true);
    bottom->addWidget(btnChartOptions);
    // The chart options: what the secondary views load and show. Hidden with every new field.
    tcChartOptions = new QWidget(m_page);
    tcChartOptions->setObjectName(u"tcChartOptions"_s);
    auto* options = new QHBoxLayout(tcChartOptions);
    options->setContentsMargins(0, 0, 0, 0);
    auto* loadLabel = new QLabel(tcChartOptions);
    setTranslatableText(loadLabel, u"Data to load:"_s);
    options->addWidget(loadLabel);
    cbLoadREadings = new QComboBox(tcChartOptions);
    // These items are left untranslated because their text is itself the stored value, and it is
    // matched again when the choice is restored.
    cbLoadREadings->addItems({u"1 month"_s, u"2 months"_s, u"3 months"_s, u"4 months"_s, u"5 months"_s, u"6 months"_s,
                              u"9 months"_s, u"1 year"_s, u"2 years"_s, u"3 years"_s});
    // Preselected, and used by loadReadings() for as long as nothing is stored.
    cbLoadREadings->setCurrentText(u"6 months"_s);
    options->addWidget(cbLoadREadings);
    auto* showLabel = new QLabel(tcChartOptions);
    setTranslatableText(showLabel, u"Only show:"_s);
    options->addWidget(showLabel);
    cbShowReadings = new QComboBox(tcChartOptions);
    cbShowReadings->addItems(
        {u"1 reading per hour"_s, u"1 reading per 2 hours"_s, u"1 reading per 4 hours"_s, u"All readings"_s});
    cbShowReadings->setCurrentText(u"1 reading per 2 hours"_s);
    options->addWidget(cbShowReadings);
    auto* closeOptions = new QPushButton(tcChartOptions);
    closeOptions->setObjectName(u"btnCloseChartOptions"_s);
    setTranslatableText(closeOptions, u"Close Chart Options"_s);
    options->addWidget(closeOptions);
    connect(closeOptions, &QPushButton::clicked, tcChartOptions, &QWidget::hide);
    connect(btnChartOptions, &QPushButton::clicked, tcChartOptions, &QWidget::show);
    // Hidden explicitly, or it would appear together with the page.
    tcChartOptions->hide();
    bottom->addWidget(tcChartOptions);
    // activated fires only when the user picks an item, so setting the box from code does not
    // write the setting.
    connect(cbLoadREadings, &QComboBox::activated, this,
            [this] { writeSetting(u"loadreadings"_s, cbLoadREadings->currentText()); });
    connect(cbShowReadings, &QComboBox::activated, this,
            [this] { writeSetting(u"showreadings"_s, cbShowReadings->currentText()); });
}

// Puts the per-field options back to their starting state. The blockers stop the unticking from
// emitting commentsToggled and analyzeToggled, so listeners get no signal and must reset their own
// state. Each blocker ends with its braces.
void ChartOptions::resetForLoad()
{
    tcChartOptions->hide();
    {
        const QSignalBlocker quiet(cbGraphsShowComments);
        cbGraphsShowComments->setChecked(false);
    }
    {
        const QSignalBlocker quiet(cbAnalyzeIrrigation);
        cbAnalyzeIrrigation->setChecked(false);
    }
    cbAnalyzeIrrigation->show();
}

// The blockers last to the end of the method. Without them, restoring a tick would write the
// setting again and emit hideRainToggled. "nee" is accepted in any letter case, "yes" only
// exactly.
void ChartOptions::restoreOptionSettings()
{
    const QSignalBlocker rain(cbHideRain);
    cbHideRain->setChecked(setting(u"wysreen"_s).compare(u"nee"_s, Qt::CaseInsensitive) == 0);
    const QSignalBlocker comments(cbAutoShowComments);
    cbAutoShowComments->setChecked(setting(u"auto show comments"_s) == u"yes"_s);
    // The readings boxes show the stored choices the requests use, however the start went (a password asked or not).
    restoreReadingsChoices(setting(u"loadreadings"_s), setting(u"showreadings"_s));
}

bool ChartOptions::commentsShown() const
{
    return cbGraphsShowComments->isChecked();
}

// Answers from the setting, not from the box. Anything other than "nee", an empty value included,
// means that rain is shown.
bool ChartOptions::rainShown() const
{
    return setting(u"wysreen"_s).compare(u"nee"_s, Qt::CaseInsensitive) != 0;
}

// The stored text wins and is returned as it stands, even if the box has no such item. The box's
// current text is only the fallback.
QString ChartOptions::loadReadings() const
{
    const QString stored = setting(u"loadreadings"_s);
    return stored.isEmpty() ? cbLoadREadings->currentText() : stored;
}

QString ChartOptions::showReadings() const
{
    const QString stored = setting(u"showreadings"_s);
    return stored.isEmpty() ? cbShowReadings->currentText() : stored;
}

// A text that is not in the list, such as an empty one, gives -1 and leaves that box on its
// current choice. The two boxes are handled independently.
void ChartOptions::restoreReadingsChoices(const QString& loadReadings, const QString& showReadings)
{
    if (const int i = cbLoadREadings->findText(loadReadings, Qt::MatchExactly); i >= 0)
        cbLoadREadings->setCurrentIndex(i);
    if (const int i = cbShowReadings->findText(showReadings, Qt::MatchExactly); i >= 0)
        cbShowReadings->setCurrentIndex(i);
}

} // namespace ovira
