#pragma once

namespace ovira {

// Makes the allocator keep the large blocks the program frees and hand them out again, rather than give them back
// to the system and take fresh pages for the next load. A graph or list reply of tens of megabytes is read, made
// into rows and series and freed again at every load; on fresh pages each of those steps costs more in page faults
// than in its own work (a six-year graph reply: twice as long to read). The memory a load used stays with the
// program, up to a bound, for the next one; with the workers sharing one heap, the program holds less after a series
// of large loads than with the allocator's defaults. Call once, first thing in the process, before any thread starts.
void keepFreedMemoryForReuse();

// Hands the memory the allocator keeps free back to the system, in every heap. Takes a while on a large heap and
// holds each heap while it works there: for a worker thread, once the program has settled.
void returnFreedMemory();

} // namespace ovira
