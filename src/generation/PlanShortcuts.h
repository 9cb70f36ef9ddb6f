// Whether the planner takes its shortcuts: the contacts' shapes, and the walls no ground grid
// stands for, read into an index of cells (again only once the world has changed) and tested
// there directly; ground whose coarse map rules a step out passed over without walking its grid.
// Each answers exactly as the way it stands in for; switched off, the planner casts as it did
// without them, so the benchmark and the tests can run both side by side.
#pragma once

namespace Lyren {

struct PlanShortcuts {
    static bool enabled;  // on by default
};

}  // namespace Lyren
