#pragma once
/// The general heap on huge pages. A frame that walks many characters reads their records,
/// containers and strings from all over the heap: on the system's 4 KB pages that is more
/// pages than the processor's address cache holds, so that most of those reads also walk
/// the page tables. The entity pool maps its own regions on huge pages; this hands the
/// heap's grown part to the system in whole 2 MB pages, to be backed the same way.

#include <cstddef>

namespace eng::detail {

/// Asks the system to back with huge pages, now, the whole 2 MB pages by which the heap
/// has grown since the last call. Costs next to nothing while the heap has not grown by a
/// whole huge page; the system may decline, which changes nothing but speed. Returns the
/// bytes asked for (0 when the heap had not grown by a whole huge page).
std::size_t KeepHeapOnHugePages();

}  // namespace eng::detail
