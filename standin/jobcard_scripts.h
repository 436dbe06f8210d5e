#pragma once

namespace ovira::standin {

class StandIn;

// "jobcards.php", the repair job cards, holding its cards for the life of the stand-in:
// - "listjobcards": the addresses of the agent listed ("demo" one pickup address, "agent1" two, anyone else
//   none) and head office's two delivery addresses ("user" "default"), the agents (head office, that is a user
//   with the stock-capture right, gets the two agents "demo" and "agent1"; anyone else only itself) and the agent's
//   cards: kListedJobCards of "demo" cycling through every status ("new", "OPENED", "Agent Submitted",
//   "Feedback received", "Feedback from agent", "closed", "CLOSED", an empty one, "On hold"), a few of "agent1".
// - "jobsearch": the cards whose number holds the search text ("header") and the units whose serial number or
//   description does ("detail"); "garbage" gets an error page.
// - "loadjobcard": header, items and parcels; every ninth card allows no submit, kJobCardWithoutHeader comes
//   without a header.
// - "updateitemdetails" ("veld", "waarde"): "sukses", or "failed" for the value kRefusedJobCardValue.
// - "deleteparcel" (item or parcel), "newjcaddress", "newjobdetail", "newparcel", "savejccomment": "sukses".
// - "newjobcard": the next number (garbage and stalls through the stand-in's faults).
// - "submitjobcard1" to "submitjobcard4": the card moves on to its next status; "sukses".
void registerJobCardScripts(StandIn& service);

inline constexpr int kListedJobCards = 300;
inline constexpr int kFirstJobCard = 5001;
inline constexpr const char* kJobCardWithoutHeader = "5299";
inline constexpr const char* kRefusedJobCardValue = "REFUSE";

} // namespace ovira::standin
