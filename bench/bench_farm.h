#pragma once

#include "ui/program_services.h"
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendations_reply.h"
#include "standin/recommendation_scripts.h"
#include "standin/sample_data.h"

#include <QStringList>
#include <QTemporaryDir>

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

// The program's services on a scratch folder, signed in with every right on the sample world's first farm
// (60 fields), as the list benches start from. Check ok() before use.
struct SampleFarmServices {
    QTemporaryDir dir;
    RequestPool pool;
    ProgramServices services{dir.path(), QStringLiteral("http://127.0.0.1:9/"), nullptr, pool};
    standin::SampleData world = standin::SampleData::generate();
    const standin::Farm& farm = world.farms.front();
    bool opened = services.openDatabases();

    SampleFarmServices()
    {
        SignInState& state = services.signIn();
        state.sCurrentGroep = farm.groepnaam;
        state.sCurrentPlaas = farm.plaasnaam;
        state.bMayEditFields = true;
        state.bMayEditData = true;
    }
};

} // namespace ovira::bench
