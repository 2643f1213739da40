/*
 * Trains a random forest that separates two classes, and measures the shape of a finished one.
 * trainForest grows the trees independently, then joins their tables into flat arrays with a root
 * index per tree. A TreeGrower draws a bootstrap sample and splits it recursively, reordering one
 * array of draws in place so that a node is a range of it. Nodes are stored in pre-order: the
 * first child directly follows its parent, and the second comes after the first child's whole
 * subtree. shapeOf relies on that order to walk a forest without reading the child offsets.
 */
#include "ForestTrainer.h"

#include "ModelRandom.h"
#include "ParallelItems.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace breathmodel
{
namespace
{
constexpr std::uint64_t treeStreams = 0x7472656573; // the purpose of the trees' random streams
constexpr size_t maxTreeNodes = 65536;              // child offsets are 16 bit

/** One training row in a tree's bootstrap sample, with the number of times it was drawn. */
struct Draw
{
    std::uint32_t row;
    std::uint32_t count;
};

// A feature of -1 means that no split was found, which makes the node a leaf. The initial score
// lies below that of any real split. For 4 positives and 4 negatives, a perfect split scores 16/4
// + 16/4 = 8, while two evenly mixed halves score 2 + 2 = 4.
struct Split
{
    int feature = -1;
    float threshold = 0.0f;
    double score = -1.0; // sum over both sides of (positives^2 + negatives^2) / weight: larger is purer
};

// Grows a single tree and is good for one call of grow(), which moves the tables out. The rows,
// labels and settings are borrowed and must outlive it.
class TreeGrower
{
public:
    TreeGrower (std::span<const breathforest::FeatureRow> rowsToUse, std::span<const std::uint8_t> labelsToUse,
                const TrainerSettings& settingsToUse, std::uint64_t treeIndex)
        : rows (rowsToUse), labels (labelsToUse), settings (settingsToUse), random (ModelRandom::stream (settingsToUse.seed, treeStreams, treeIndex))
    {
    }

    ForestTables grow()
    {
        // Draws as many rows as there are, with replacement, and keeps repeats as a count: picks
        // 2, 0, 2, 3 out of four rows give the draws (0, 1), (2, 2) and (3, 1), and row 1 is left
        // out.
        std::vector<std::uint32_t> counts (rows.size(), 0);
        for (size_t i = 0; i < rows.size(); ++i)
            ++counts[random.below (rows.size())];

        for (std::uint32_t row = 0; row < counts.size(); ++row)
            if (counts[row] > 0)
                draws.push_back ({ row, counts[row] });

        sorted.resize (draws.size());
        scratch.resize (draws.size());
        growNode (0, draws.size(), 0);
        return std::move (tree);
    }

private:
    float value (const Draw& draw, int f) const noexcept { return rows[draw.row][(size_t) f]; }

    // Adds the node for draws[begin, end) and, through recursion, its whole subtree. The range is
    // never empty, because a chosen threshold leaves rows on both sides.
    void growNode (size_t begin, size_t end, int depth)
    {
        double weight = 0.0, positives = 0.0;
        for (auto i = begin; i < end; ++i)
        {
            weight += draws[i].count;
            positives += labels[draws[i].row] != 0 ? draws[i].count : 0;
        }

        const auto node = tree.feature.size();
        if (node >= maxTreeNodes)
            throw std::length_error ("a tree has outgrown 16-bit child offsets");

        // The entries are reserved before the children are grown, which fixes the node's place
        // ahead of them. They are filled in later by index, since the recursion may reallocate the
        // vectors.
        tree.feature.push_back (0);
        tree.thresh.push_back (0.0f);
        tree.childT.push_back (0);
        tree.childF.push_back (0);

        const auto pure = positives == 0.0 || positives == weight;
        const auto split = pure || depth >= settings.maxDepth || end - begin < 2 * (size_t) settings.minSamplesLeaf
                               ? Split {}
                               : bestSplit (begin, end);

        if (split.feature < 0)
        {
            const auto numTrees = static_cast<float> (settings.numTrees);
            tree.feature[node] = 0xff;
            // A leaf holds its share of positives divided by the number of trees, so that adding
            // up one leaf per tree gives the forest's mean. With 3 of 4 positive and 100 trees
            // that is 0.0075. The cap keeps float rounding from lifting a leaf above one tree's
            // share.
            tree.thresh[node] = std::min (static_cast<float> (positives / weight / settings.numTrees), 1.0f / numTrees);
            return;
        }

        // Rows at or below the threshold go first, each side keeping its order.
        auto low = begin;
        // Writing the low rows in place is sound because low never passes i. The scratch buffer
        // can be shared by all nodes, as it is copied back before the recursion starts.
        size_t high = 0;
        for (auto i = begin; i < end; ++i)
            if (value (draws[i], split.feature) <= split.threshold)
                draws[low++] = draws[i];
            else
                scratch[high++] = draws[i];
        std::copy_n (scratch.begin(), high, draws.begin() + (std::ptrdiff_t) low);

        tree.feature[node] = static_cast<std::uint8_t> (split.feature);
        tree.thresh[node] = split.threshold;
        tree.childT[node] = static_cast<std::uint16_t> (node + 1);
        growNode (begin, low, depth + 1);

        // The check has to come before the cast: an offset of 65536 would wrap to 0 and point at
        // the root.
        if (tree.feature.size() >= maxTreeNodes)
            throw std::length_error ("a tree has outgrown 16-bit child offsets");
        tree.childF[node] = static_cast<std::uint16_t> (tree.feature.size());
        growNode (low, end, depth + 1);
    }

    // Tries features in random order until featuresPerSplit of them that vary within the node have
    // been scanned, and returns the best threshold among them. If none varies, or the leaf minimum
    // rules out every threshold, the feature stays -1.
    Split bestSplit (size_t begin, size_t end)
    {
        std::array<int, breathforest::numFeatures> order {};
        std::iota (order.begin(), order.end(), 0);
        Split best;
        int tried = 0;

        for (size_t k = 0; k < order.size() && tried < settings.featuresPerSplit; ++k)
        {
            // One step of a Fisher-Yates shuffle: the pick comes from the features not yet
            // visited, so none is drawn twice.
            std::swap (order[k], order[k + random.below (order.size() - k)]);
            const auto f = order[k];

            const auto first = sorted.begin(), last = sorted.begin() + (std::ptrdiff_t) (end - begin);
            std::copy (draws.begin() + (std::ptrdiff_t) begin, draws.begin() + (std::ptrdiff_t) end, first);
            // A row occurs once among the draws, so breaking ties by row gives one definite order,
            // whatever the sorting algorithm does with equal values.
            std::sort (first, last, [this, f] (const Draw& a, const Draw& b)
                       { return value (a, f) < value (b, f) || (value (a, f) == value (b, f) && a.row < b.row); });

            if (value (*first, f) == value (*(last - 1), f))
                continue; // constant here: draw another feature

            ++tried;
            scanFeature (f, end - begin, best);
        }
        return best;
    }

    /** Finds the best threshold of a feature over the node's draws, sorted by it. */
    void scanFeature (int f, size_t count, Split& best) const
    {
        double totalWeight = 0.0, totalPositives = 0.0;
        for (size_t i = 0; i < count; ++i)
        {
            totalWeight += sorted[i].count;
            totalPositives += labels[sorted[i].row] != 0 ? sorted[i].count : 0;
        }

        double leftWeight = 0.0, leftPositives = 0.0;
        const auto minLeaf = (size_t) settings.minSamplesLeaf;

        for (size_t i = 0; i + 1 < count; ++i)
        {
            leftWeight += sorted[i].count;
            leftPositives += labels[sorted[i].row] != 0 ? sorted[i].count : 0;

            const auto here = value (sorted[i], f), next = value (sorted[i + 1], f);
            // A threshold cannot part equal values. The leaf minimum counts distinct rows, not
            // their repeats: with 5 draws and a minimum of 2, the cut may fall after the second or
            // the third.
            if (here == next || i + 1 < minLeaf || count - (i + 1) < minLeaf)
                continue;

            const auto rightWeight = totalWeight - leftWeight, rightPositives = totalPositives - leftPositives;
            const auto leftNegatives = leftWeight - leftPositives, rightNegatives = rightWeight - rightPositives;
            const auto score = (leftPositives * leftPositives + leftNegatives * leftNegatives) / leftWeight
                               + (rightPositives * rightPositives + rightNegatives * rightNegatives) / rightWeight;

            // The strict comparison keeps the earlier candidate on a tie, also across features,
            // since best is carried from one scan to the next.
            if (score > best.score)
            {
                // Halfway, unless the halfway value rounds onto the upper one: then the lower one itself.
                auto threshold = static_cast<float> (0.5 * ((double) here + (double) next));
                // Between neighbouring floats the midpoint can round up to next, and the
                // partition's "at or below" test would then send next's rows to the low side as
                // well.
                if (! (threshold < next))
                    threshold = here;
                best = { f, threshold, score };
            }
        }
    }

    std::span<const breathforest::FeatureRow> rows;
    std::span<const std::uint8_t> labels;
    const TrainerSettings& settings;
    ModelRandom random;
    std::vector<Draw> draws, sorted, scratch;
    ForestTables tree; // one tree, its node offsets counted from its root
};
} // namespace

ForestShape shapeOf (const breathforest::Forest& forest)
{
    ForestShape shape;
    // The node count of the whole forest is an upper bound for any tree, so the first tree
    // replaces it or equals it.
    shape.smallestTree = forest.feature.size();

    for (const auto root : forest.treeBase)
    {
        // Pre-order: each node's depth was pushed by its parent, the first child's last so that it comes next.
        std::vector<int> pending { 0 };
        auto node = (size_t) root;

        // The stack holds the depths of nodes still to come, so it runs empty just past the tree's
        // last node. A root with two leaves goes through sizes 1, 2, 1, 0, and node - root ends at
        // 3.
        for (; ! pending.empty(); ++node)
        {
            const auto depth = pending.back();
            pending.pop_back();

            if ((forest.feature[node] & breathforest::leafBit) != 0)
            {
                ++shape.leaves;
                shape.deepest = std::max (shape.deepest, depth);
            }
            else
            {
                pending.push_back (depth + 1);
                pending.push_back (depth + 1);
            }
        }

        shape.smallestTree = std::min (shape.smallestTree, node - root);
        shape.largestTree = std::max (shape.largestTree, node - root);
    }
    return shape;
}

ForestTables trainForest (std::span<const breathforest::FeatureRow> rows, std::span<const std::uint8_t> labels, const TrainerSettings& settings)
{
    if (rows.empty() || rows.size() != labels.size() || settings.numTrees < 1 || settings.featuresPerSplit < 1 || settings.minSamplesLeaf < 1)
        throw std::invalid_argument ("a forest needs labelled rows and at least one tree, feature and row per leaf");

    std::vector<ForestTables> trees ((size_t) settings.numTrees);
    // A tree's random stream depends on the seed and its index, and its result goes into its own
    // slot, so the forest does not depend on which thread grows which tree.
    forEachItem (settings.numTrees, settings.threads, [&] (int t, int)
                 { trees[(size_t) t] = TreeGrower (rows, labels, settings, (std::uint64_t) t).grow(); });

    ForestTables forest;
    for (const auto& tree : trees)
    {
        // The root's index is taken before the tree's nodes are appended. Child offsets count from
        // the root and are copied unchanged: trees of 5 and 7 nodes get the bases 0 and 5.
        forest.treeBase.push_back (static_cast<std::uint32_t> (forest.feature.size()));
        forest.feature.insert (forest.feature.end(), tree.feature.begin(), tree.feature.end());
        forest.thresh.insert (forest.thresh.end(), tree.thresh.begin(), tree.thresh.end());
        forest.childT.insert (forest.childT.end(), tree.childT.begin(), tree.childT.end());
        forest.childF.insert (forest.childF.end(), tree.childF.begin(), tree.childF.end());
    }
    return forest;
}

} // namespace breathmodel
