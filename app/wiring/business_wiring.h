#pragma once

namespace ovira {

struct Wiring;

// The agents' business: the accounting desk and the quotes desk, each on a page of the whole width.
void wireAccounts(Wiring& w);
void wireQuotes(Wiring& w);

} // namespace ovira
