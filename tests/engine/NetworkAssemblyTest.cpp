// A regime's network as a tree from the source: the back-up chain, the depth-
// first order, parents, the cut-off node, broken networks.
#include "engine/EngineTables.h"
#include "engine/Network.h"

#include <gtest/gtest.h>

using namespace ovt10;

namespace {

// A network from branch (start, end) pairs: branch 1 is the source bus of the
// first line, then the first line's sections, the second line's, the link.
RegimeNetwork Make(const RegimeRecord& r, const std::vector<std::pair<int, int>>& first,
    const std::vector<std::pair<int, int>>& second = {})
{
    RegimeNetwork n;
    n.Branches.assign(2, Branch {});
    n.Branches[1] = { 0, -r.FirstLineCode };
    for (auto [s, e] : first)
        n.Branches.push_back({ s, e });
    for (auto [s, e] : second)
        n.Branches.push_back({ s, e });
    n.FirstLineBranches = static_cast<int>(first.size());
    n.SecondLineBranches = static_cast<int>(second.size());
    if (r.SecondLineCode != 0)
        n.Branches.push_back({ r.FirstLinkNode, r.SecondLinkNode });
    return n;
}

std::vector<int> Order(const RegimeNetwork& n)
{
    return { n.BranchOrder.begin() + 1, n.BranchOrder.end() };
}

TEST(BuildRegimeNetwork, OneLineDepthFirst)
{
    // Sections in file order: head 1, 1-2, 1-3, 2-4 (branches 2..5). Depth
    // first takes 1-2, then 2-4 under it, then 1-3.
    RegimeRecord r;
    r.FirstLineCode = 3101;
    RegimeNetwork n = Make(r, { { -3101, 1 }, { 1, 2 }, { 1, 3 }, { 2, 4 } });
    ASSERT_TRUE(BuildRegimeNetwork(n, r));
    EXPECT_EQ(Order(n), (std::vector<int> { 1, 2, 3, 5, 4 }));
    EXPECT_EQ(n.ParentPosition, (std::vector<int> { 0, 0, 1, 2, 3, 2 }));
    EXPECT_EQ(n.ParentBranch(4), 3); // 2-4 is fed by 1-2
}

TEST(BuildRegimeNetwork, BackupChainReversesTheSecondLineWithADeadEnd)
{
    // First line 3101: head 1, 1-2, 1-3 (branches 2-4). Second line 3102:
    // head 5, 5-6, 6-7, 5-8 (branches 5-8). Link 2-7 (branch 9).
    RegimeRecord r;
    r.FirstLineCode = 3101;
    r.SecondLineCode = 3102;
    r.FirstLinkNode = 2;
    r.SecondLinkNode = 7;
    RegimeNetwork n
        = Make(r, { { -3101, 1 }, { 1, 2 }, { 1, 3 } }, { { -3102, 5 }, { 5, 6 }, { 6, 7 }, { 5, 8 } });
    ASSERT_TRUE(BuildRegimeNetwork(n, r));
    // Chain head-1-2, the link, then the second line walked from 7 up to its
    // head; then depth first from the end: 5-8 under 5, 1-3 under 1.
    EXPECT_EQ(Order(n), (std::vector<int> { 1, 2, 3, 9, 7, 6, 5, 8, 4 }));
    EXPECT_EQ(n.Branches[7].StartNode, 7);
    EXPECT_EQ(n.Branches[7].EndNode, 6);
    EXPECT_EQ(n.Branches[6].StartNode, 6);
    EXPECT_EQ(n.Branches[6].EndNode, 5);
    EXPECT_EQ(n.Branches[5].StartNode, 5);
    EXPECT_EQ(n.Branches[5].EndNode, 3102); // where the second line's source was
    EXPECT_TRUE(n.Branches[5].DeadEnd);
    EXPECT_EQ(n.Branches[8].StartNode, 5); // not reversed: it hangs off the chain
    EXPECT_EQ(n.ParentPosition, (std::vector<int> { 0, 0, 1, 2, 3, 4, 5, 6, 6, 2 }));
    for (int b = 1; b <= 9; ++b)
        EXPECT_FALSE(n.Branches[b].Off);
}

TEST(BuildRegimeNetwork, CutNodeSwitchesOffWhatTheOrderPlacedUnderIt)
{
    RegimeRecord r;
    r.FirstLineCode = 3101;
    r.SecondLineCode = 3102;
    r.FirstLinkNode = 2;
    r.SecondLinkNode = 7;
    r.CutNode = 6;
    RegimeNetwork n
        = Make(r, { { -3101, 1 }, { 1, 2 }, { 1, 3 } }, { { -3102, 5 }, { 5, 6 }, { 6, 7 }, { 5, 8 } });
    ASSERT_TRUE(BuildRegimeNetwork(n, r));
    // Node 6 stays fed; 6-5, the dead end and 5-8 beyond it are off; 1-3,
    // placed later but fed from before the cut, stays on.
    EXPECT_FALSE(n.Branches[7].Off);
    EXPECT_TRUE(n.Branches[6].Off);
    EXPECT_TRUE(n.Branches[5].Off);
    EXPECT_TRUE(n.Branches[8].Off);
    EXPECT_FALSE(n.Branches[4].Off);
    EXPECT_FALSE(n.Branches[9].Off);
}

TEST(BuildRegimeNetwork, TheDeadEndIsNoNode)
{
    // The second line's code 201 is also a node of the first line: the section
    // 201-3 must hang under 1-201, not under the dead end (end "201").
    RegimeRecord r;
    r.FirstLineCode = 3101;
    r.SecondLineCode = 201;
    r.FirstLinkNode = 1;
    r.SecondLinkNode = 11;
    RegimeNetwork n = Make(r, { { -3101, 1 }, { 1, 201 }, { 201, 3 } }, { { -201, 10 }, { 10, 11 } });
    ASSERT_TRUE(BuildRegimeNetwork(n, r));
    EXPECT_EQ(Order(n), (std::vector<int> { 1, 2, 7, 6, 5, 3, 4 }));
    EXPECT_TRUE(n.Branches[5].DeadEnd);
    EXPECT_EQ(n.ParentBranch(7), 3); // 201-3 fed by 1-201
    EXPECT_EQ(n.ParentBranch(6), 2); // 1-201 fed by the head section
}

TEST(BuildRegimeNetwork, BrokenNetworks)
{
    RegimeRecord one;
    one.FirstLineCode = 3101;
    // A section that starts at a node nothing ends at.
    RegimeNetwork loose = Make(one, { { -3101, 1 }, { 50, 51 } });
    EXPECT_FALSE(BuildRegimeNetwork(loose, one));

    RegimeRecord two;
    two.FirstLineCode = 3101;
    two.SecondLineCode = 3102;
    two.FirstLinkNode = 3;
    two.SecondLinkNode = 5;
    // The chain from the link node runs in a circle (2-3, 3-2) and never
    // reaches the head: broken, not an endless walk.
    RegimeNetwork circle = Make(two, { { -3101, 1 }, { 2, 3 }, { 3, 2 } }, { { -3102, 5 } });
    EXPECT_FALSE(BuildRegimeNetwork(circle, two));
    // The second line's chain does not reach its head.
    RegimeNetwork cut = Make(two, { { -3101, 1 }, { 1, 3 } }, { { -3102, 4 }, { 9, 5 } });
    EXPECT_FALSE(BuildRegimeNetwork(cut, two));
}

TEST(FindVdtPair, NeverReadsPastTheLastRow)
{
    // Rows of one VDT (number 1) on section 1-2 of length 2, 0.5 km from 1.
    std::vector<VdtRow> rows
        = { { 1, -1, 0.5f, 1, 10 }, { -1, 2, 1.5f, 1, 10 }, { 2, -1, 1.5f, 1, 10 }, { -1, 1, 0.5f, 1, 10 } };
    EXPECT_EQ(FindVdtPair(rows, 1, 2), 1);
    EXPECT_EQ(FindVdtPair(rows, 2, 1), 3); // the reversed section of a back-up regime
    EXPECT_EQ(FindVdtPair(rows, 1, 3), 0);
    rows.resize(1); // a lone last row has no partner
    EXPECT_EQ(FindVdtPair(rows, 1, 2), 0);
    EXPECT_EQ(FindVdtPair({}, 1, 2), 0);
}

} // namespace
