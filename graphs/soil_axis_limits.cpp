/*
 * Keeps the user's fixed value-axis limits of the two soil charts in the settings. The charts
 * fetch them through the savedSoilLimits hook, and a click on a soil axis starts two prompts whose
 * answers are stored before the axes are reset and redrawn. Both directions build the same keys
 * from the layer and the text of chartFarm, so a change of the key must be made in both.
 */
#include "graphs/soil_axis_limits.h"

#include "core/convert/numbers.h"
#include "graphs/moisture_charts.h"
#include "ui/program_services.h"
#include "ui/translation.h"

#include <QInputDialog>

namespace ovira {

using namespace Qt::StringLiterals;

SoilAxisLimits::SoilAxisLimits(MoistureCharts& charts, QWidget* page) : QObject(page), m_charts(charts), m_page(page)
{
    connect(&charts, &MoistureCharts::soilAxisClicked, this, &SoilAxisLimits::askSoilAxisLimits);
    charts.savedSoilLimits = [this] { return savedSoilLimits(); };
}

QString SoilAxisLimits::setting(const QString& name) const
{
    // Without services a setting reads as empty text.
    return m_services ? m_services->ReadSetting(name) : QString();
}

std::pair<AxisLimits, AxisLimits> SoilAxisLimits::savedSoilLimits() const
{
    if (!m_services)
        return {};
    const QString place = chartFarm ? chartFarm() : QString();
    auto read = [&](const QString& layer) {
        AxisLimits limits;
        const auto minimum = parseNumber(setting(u"chart"_s + layer + u"Min"_s + place));
        const auto maximum = parseNumber(setting(u"chart"_s + layer + u"Max"_s + place));
        // Both values must be numbers and the maximum strictly greater, otherwise the pair is left
        // unset. Stored 10 and 45 give an axis from 10 to 45; 0 and 0, or 45 and 10, give an
        // automatic one.
        if (minimum && maximum && *maximum > *minimum) {
            limits.minimum = minimum;
            limits.maximum = maximum;
        }
        return limits;
    };
    return {read(u"Topsoil"_s), read(u"Bottomsoil"_s)};
}

void SoilAxisLimits::askSoilAxisLimits(bool topSoil)
{
    if (!m_services || !fieldShown || !fieldShown())
        return;
    const QString layer = topSoil ? u"Topsoil"_s : u"Bottomsoil"_s;
    const QString place = chartFarm ? chartFarm() : QString();
    const QString minKey = u"chart"_s + layer + u"Min"_s + place;
    const QString maxKey = u"chart"_s + layer + u"Max"_s + place;
    auto startValue = [this](const QString& key) {
        const auto value = parseNumber(setting(key));
        return value ? formatNumber(*value) : u"0"_s;
    };
    const QString which = topSoil ? u"topsoil"_s : u"bottomsoil"_s;
    // Two questions, one after the other, without blocking the window; Cancel on either saves nothing.
    auto ask = [this](const QString& caption, const QString& prompt, const QString& value,
                      std::function<void(const QString&)> answered) {
        // open() returns at once and the dialog deletes itself on closing, so it must live on the
        // heap and nothing may wait for its result here.
        auto* dialog = new QInputDialog(m_page->window());
        dialog->setObjectName(u"axisLimitPrompt"_s);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(translated(caption));
        dialog->setLabelText(translated(prompt));
        dialog->setTextValue(value);
        connect(dialog, &QInputDialog::textValueSelected, this, std::move(answered));
        dialog->open();
    };
    const QString maxStart = startValue(maxKey);
    ask(u"Fix "_s + which + u" chart scales - minimum"_s,
        u"Enter new minimum value for "_s + which + u" chart? (Use 0 to revert to automatic)"_s, startValue(minKey),
        [this, ask, which, minKey, maxKey, maxStart](const QString& minimum) {
            ask(u"Fix "_s + which + u" chart scales - maximum"_s,
                u"Enter new maximum value for "_s + which + u" chart? (Use 0 to revert to automatic)"_s, maxStart,
                [this, minimum, minKey, maxKey](const QString& maximum) {
                    // Text that is not a number is stored as "0".
                    auto asNumber = [](const QString& text) {
                        const auto value = parseNumber(text);
                        return value ? formatNumber(*value) : u"0"_s;
                    };
                    // Tested again because setServices() may have changed the pointer while the
                    // prompts were open.
                    if (m_services) {
                        m_services->WriteSetting(minKey, asNumber(minimum));
                        m_services->WriteSetting(maxKey, asNumber(maximum));
                    }
                    m_charts.ResetGraphAxes();
                    for (TimeChart* chart : {m_charts.chartRegs1, m_charts.chartRegs2})
                        chart->replotChart();
                });
        });
}

} // namespace ovira
