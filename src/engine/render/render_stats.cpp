/*
 * Holds the single process-wide set of counts, zero at first use.
 */
#include "engine/render/render_stats.h"

namespace eng {

RenderCounts &RenderCounters() {
    static RenderCounts counts;
    return counts;
}

}  // namespace eng
