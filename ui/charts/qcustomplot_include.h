#pragma once

// QCustomPlot's header spells Qt's keyword macros, which this build switches off; they hold for that
// header only.
#ifndef signals
#define signals Q_SIGNALS
#define OVIRA_QCP_SIGNALS
#endif
#ifndef foreach
#define foreach Q_FOREACH
#define OVIRA_QCP_FOREACH
#endif

#include <qcustomplot.h>

#ifdef OVIRA_QCP_SIGNALS
#undef signals
#undef OVIRA_QCP_SIGNALS
#endif
#ifdef OVIRA_QCP_FOREACH
#undef foreach
#undef OVIRA_QCP_FOREACH
#endif
