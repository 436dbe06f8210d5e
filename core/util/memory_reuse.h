#pragma once

namespace ovira {

// Lets the storage kept for the next load go (core/util/spare_storage.h), then hands the memory the allocator
// keeps free back to the system, in every heap. Takes a while on a large heap and holds each heap while it works
// there: for a worker thread, once the program has settled.
void returnFreedMemory();

} // namespace ovira
