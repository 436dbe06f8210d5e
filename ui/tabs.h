/*
 * Numbers the main window's pages from 0 and takes their count from the last one.
 */
#pragma once

namespace ovira {

// The pages of the main window, in their order.
enum class Tab {
    tabHome,
    tabAanbevelings,
    tabLogin,
    tabReportFault,
    tabLandOpstellings,
    tabCreateNewField,
    tabCreateNewClient,
    tabWeatherstationGraph,
    tabProbesMonitor,
    tabAccounting,
    tabNuweFieldSetup,
    tabSoilTemps,
    tabQuotes,
    tabMap,
    tabAccountsList,
    tabReport,
    tabColdUnits,
    tabSensorList,
    tabFlowData,
    tabBigScreen,
    tabGraphs,
    tabSeasonSummary,
    tabBirdsEyeView,
};

// Right only while tabBirdsEyeView stays last: its value 22 gives 23 pages.
inline constexpr int kTabCount = static_cast<int>(Tab::tabBirdsEyeView) + 1;

} // namespace ovira
