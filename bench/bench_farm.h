#pragma once

#include "ui/program_services.h"
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendations_reply.h"
#include "standin/recommendation_scripts.h"
#include "standin/sample_data.h"

#include <QStringList>

namespace ovira::bench {

// Fills the memory tables with a farm's recommendations and rain columns the way the loader does, from the
// stand-in's replies; returns the day labels of the reply.
inline QStringList fillFarm(ProgramServices& services, const standin::Farm& farm)
{
    const RecommendationsReply reply = parseRecommendationsReply(standin::recommendationsReply(farm));
    loadRecommendations(services.memory(), farm.groepnaam, farm.plaasnaam, reply);
    const RainReply rain = parseRainReply(standin::rainReply(farm));
    for (const auto& [column, label] : rain.labels)
        services.WriteSetting(RainReply::labelSetting(column), label);
    loadRainReply(services.memory(), farm.groepnaam, farm.plaasnaam, rain);
    return reply.dayLabels.value_or(QStringList());
}

} // namespace ovira::bench
