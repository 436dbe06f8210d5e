#pragma once

#include <QString>

namespace ovira::standin {

class StandIn;

// The farm map page ("/actcode/apps/getmapfarm.php"), the newsletter question ("/actcode/apps/getNewsletter.php")
// and the newsletter page it names, which lies on the stand-in's own root.
void registerMapAndNewsletterScripts(StandIn& service);

// The newsletter page's path under the root; only "demo" is offered it.
inline constexpr char16_t kNewsletterPagePath[] = u"newsletters/2026-12.html";

} // namespace ovira::standin
