#include "engine/Network.h"

#include <algorithm>

namespace ovt10 {

namespace {

// Walks from `node` towards its line's head among the branches first..last:
// each step takes the lowest unplaced branch that ends at the node and moves
// to its start, until a head section (negative start). False when no branch
// ends at the node; a branch is never taken twice, so a circle ends there too.
bool WalkToHead(RegimeNetwork& n, std::vector<bool>& placed, int node, int first, int last)
{
    for (;;) {
        int found = 0;
        for (int b = first; b <= last; ++b)
            if (!placed[b] && n.Branches[b].EndNode == node) {
                found = b;
                break;
            }
        if (found == 0)
            return false;
        n.BranchOrder.push_back(found);
        placed[found] = true;
        if (n.Branches[found].StartNode < 0)
            return true;
        node = n.Branches[found].StartNode;
    }
}

} // namespace

bool BuildRegimeNetwork(RegimeNetwork& n, const RegimeRecord& regime)
{
    const int count = n.BranchCount();
    std::vector<bool> placed(count + 1, false);
    std::vector<bool> finished(count + 1, false);
    n.BranchOrder.assign(1, 0);
    n.BranchOrder.push_back(1);
    placed[1] = true;

    if (regime.SecondLineCode != 0) {
        const int firstLast = 1 + n.FirstLineBranches;
        const int secondLast = firstLast + n.SecondLineBranches;
        const int link = secondLast + 1;
        const std::size_t chain = n.BranchOrder.size();
        if (!WalkToHead(n, placed, regime.FirstLinkNode, 2, firstLast))
            return false;
        std::reverse(n.BranchOrder.begin() + static_cast<long>(chain), n.BranchOrder.end());
        n.BranchOrder.push_back(link);
        placed[link] = true;
        const std::size_t second = n.BranchOrder.size();
        if (!WalkToHead(n, placed, regime.SecondLinkNode, firstLast + 1, secondLast))
            return false;
        for (std::size_t p = second; p < n.BranchOrder.size(); ++p) {
            Branch& b = n.Branches[n.BranchOrder[p]];
            std::swap(b.StartNode, b.EndNode);
        }
        Branch& head = n.Branches[n.BranchOrder.back()];
        head.EndNode = regime.SecondLineCode;
        head.DeadEnd = true;
    }

    // Depth first from the last placed position, stepping back one position
    // whenever a branch has nothing more under it.
    int current = static_cast<int>(n.BranchOrder.size()) - 1;
    while (current != 0) {
        const int b = n.BranchOrder[current];
        if (!finished[b]) {
            int child = 0;
            if (!n.Branches[b].DeadEnd) {
                for (int c = 2; c <= count; ++c)
                    if (!placed[c] && n.Branches[c].StartNode == n.Branches[b].EndNode) {
                        child = c;
                        break;
                    }
            }
            if (child != 0) {
                n.BranchOrder.push_back(child);
                placed[child] = true;
                current = static_cast<int>(n.BranchOrder.size()) - 1;
                continue;
            }
            finished[b] = true;
        }
        --current;
    }
    if (static_cast<int>(n.BranchOrder.size()) - 1 < count)
        return false;

    n.ParentPosition.assign(count + 1, 0);
    for (int p = count; p >= 2; --p) {
        const int start = n.Branches[n.BranchOrder[p]].StartNode;
        for (int q = p - 1; q >= 1; --q) {
            const Branch& feeder = n.Branches[n.BranchOrder[q]];
            if (!feeder.DeadEnd && feeder.EndNode == start) {
                n.ParentPosition[p] = q;
                break;
            }
        }
    }

    if (regime.CutNode != 0) {
        int cut = 0;
        for (int p = 2; p <= count; ++p) {
            const Branch& b = n.Branches[n.BranchOrder[p]];
            if (!b.DeadEnd && b.EndNode == regime.CutNode) {
                cut = p;
                break;
            }
        }
        if (cut != 0)
            for (int p = cut + 1; p <= count && n.ParentPosition[p] >= cut; ++p)
                n.Branches[n.BranchOrder[p]].Off = true;
    }
    return true;
}

int FindVdtPair(const std::vector<VdtRow>& rows, int start, int end)
{
    // The original compared the row after the last one as well.
    for (std::size_t k = 0; k + 1 < rows.size(); ++k)
        if (rows[k].FirstNode == start && rows[k + 1].SecondNode == end)
            return static_cast<int>(k) + 1;
    return 0;
}

} // namespace ovt10
