#include "quantizer/ColourClusters.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Passes of k-means refinement after the cut. Most of the gain comes in the
// first few; the rest is time.
constexpr int kRefinePasses = 6;

// Sums of a run of colours, from which its mean and its squared error follow.
struct Moments {
    int64_t weight = 0;
    int64_t sum[3] = {0, 0, 0};
    double squares = 0; // sum of weight x channel^2 over the three channels

    void Add(const WeightedColour& c)
    {
        weight += c.weight;
        for (int k = 0; k < 3; ++k) {
            sum[k] += c.weight * c.channel[k];
            squares += static_cast<double>(c.weight) * c.channel[k] * c.channel[k];
        }
    }
    Moments Minus(const Moments& part) const
    {
        Moments rest;
        rest.weight = weight - part.weight;
        for (int k = 0; k < 3; ++k)
            rest.sum[k] = sum[k] - part.sum[k];
        rest.squares = squares - part.squares;
        return rest;
    }
    // Weighted squared distance of the run from its mean.
    double Error() const
    {
        if (weight == 0)
            return 0;
        double centre = 0;
        for (int k = 0; k < 3; ++k)
            centre += static_cast<double>(sum[k]) * static_cast<double>(sum[k]);
        return squares - centre / static_cast<double>(weight);
    }
    int32_t Mean(int k) const { return static_cast<int32_t>((sum[k] + weight / 2) / weight); }
};

struct Box {
    int32_t first;
    int32_t count;
    Moments moments;
    double error;
};

Box MakeBox(const WeightedColour* colours, int32_t first, int32_t count)
{
    Box box{first, count, Moments{}, 0};
    for (int32_t i = 0; i < count; ++i)
        box.moments.Add(colours[first + i]);
    box.error = count > 1 ? box.moments.Error() : 0;
    return box;
}

// The channel along which the box spreads most.
int WidestChannel(const WeightedColour* colours, const Box& box)
{
    double spread[3] = {0, 0, 0};
    for (int32_t i = 0; i < box.count; ++i) {
        const WeightedColour& c = colours[box.first + i];
        for (int k = 0; k < 3; ++k) {
            const double d = c.channel[k] - static_cast<double>(box.moments.sum[k]) / box.moments.weight;
            spread[k] += static_cast<double>(c.weight) * d * d;
        }
    }
    int widest = 0;
    for (int k = 1; k < 3; ++k) {
        if (spread[k] > spread[widest])
            widest = k;
    }
    return widest;
}

// Sorts the box along its widest channel and cuts it where the two halves
// have the least error together. Returns the size of the lower half.
int32_t CutPoint(WeightedColour* colours, const Box& box)
{
    const int axis = WidestChannel(colours, box);
    WeightedColour* begin = colours + box.first;
    // Ties are broken on the other channels, so the order (and the cut) does
    // not depend on the sort's algorithm.
    std::sort(begin, begin + box.count, [axis](const WeightedColour& a, const WeightedColour& b) {
        for (int k = 0; k < 3; ++k) {
            const int channel = (axis + k) % 3;
            if (a.channel[channel] != b.channel[channel])
                return a.channel[channel] < b.channel[channel];
        }
        return false;
    });
    Moments lower;
    int32_t best = 1;
    double bestError = 0;
    for (int32_t i = 0; i + 1 < box.count; ++i) {
        lower.Add(begin[i]);
        const double error = lower.Error() + box.moments.Minus(lower).Error();
        if (i == 0 || error < bestError) {
            best = i + 1;
            bestError = error;
        }
    }
    return best;
}

// Cuts the colours into at most target boxes, splitting the box of largest
// error each time (the earlier box on equal errors).
int32_t CutIntoBoxes(WeightedColour* colours, int32_t count, int32_t target, Box* boxes)
{
    boxes[0] = MakeBox(colours, 0, count);
    int32_t boxCount = 1;
    while (boxCount < target) {
        int32_t chosen = -1;
        for (int32_t i = 0; i < boxCount; ++i) {
            if (boxes[i].count > 1 && boxes[i].error > 0 && (chosen < 0 || boxes[i].error > boxes[chosen].error))
                chosen = i;
        }
        if (chosen < 0)
            break;
        const Box parent = boxes[chosen];
        const int32_t lowerCount = CutPoint(colours, parent);
        boxes[chosen] = MakeBox(colours, parent.first, lowerCount);
        boxes[boxCount++] = MakeBox(colours, parent.first + lowerCount, parent.count - lowerCount);
    }
    return boxCount;
}

int32_t Distance(const int32_t* a, const int32_t* b)
{
    const int32_t dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return dr * dr + dg * dg + db * db;
}

// The centre nearest to the colour; the lowest index on equal distances.
int32_t NearestCentre(const int32_t (*centres)[3], int32_t centreCount, const int32_t* colour)
{
    int32_t best = 0;
    int32_t bestDistance = Distance(centres[0], colour);
    for (int32_t i = 1; i < centreCount && bestDistance > 0; ++i) {
        const int32_t dr = centres[i][0] - colour[0];
        if (dr * dr >= bestDistance)
            continue;
        const int32_t distance = Distance(centres[i], colour);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Lloyd passes: every colour goes to its nearest centre, and every movable
// centre (from fixedCount on) moves to the mean of its colours. A centre that
// wins no colour stays where it is. Stops early once nothing moves.
void Refine(const WeightedColour* colours, int32_t count, int32_t (*centres)[3], int32_t centreCount,
            int32_t fixedCount)
{
    Moments moments[256 + 8];
    for (int pass = 0; pass < kRefinePasses; ++pass) {
        for (int32_t i = 0; i < centreCount; ++i)
            moments[i] = Moments{};
        for (int32_t i = 0; i < count; ++i) {
            const WeightedColour& c = colours[i];
            Moments& m = moments[NearestCentre(centres, centreCount, c.channel)];
            m.weight += c.weight;
            for (int k = 0; k < 3; ++k)
                m.sum[k] += c.weight * c.channel[k];
        }
        bool moved = false;
        for (int32_t i = fixedCount; i < centreCount; ++i) {
            if (moments[i].weight == 0)
                continue;
            for (int k = 0; k < 3; ++k) {
                const int32_t mean = moments[i].Mean(k);
                moved = moved || mean != centres[i][k];
                centres[i][k] = mean;
            }
        }
        if (!moved)
            break;
    }
}

} // namespace

int32_t ClusterColours(WeightedColour* colours, int32_t count, int32_t target, const uint32_t* fixed,
                       int32_t fixedCount, uint32_t* out)
{
    if (count <= 0 || target <= 0)
        return 0;
    std::unique_ptr<Box[]> boxes(new (std::nothrow) Box[static_cast<size_t>(target)]);
    if (!boxes)
        return -1;
    const int32_t boxCount = CutIntoBoxes(colours, count, target, boxes.get());

    int32_t centres[256 + 8][3];
    const int32_t centreCount = fixedCount + boxCount;
    for (int32_t i = 0; i < fixedCount; ++i) {
        for (int k = 0; k < 3; ++k)
            centres[i][k] = static_cast<int32_t>((fixed[i] >> (16 - 8 * k)) & 0xFF);
    }
    for (int32_t i = 0; i < boxCount; ++i) {
        for (int k = 0; k < 3; ++k)
            centres[fixedCount + i][k] = boxes[i].moments.Mean(k);
    }
    Refine(colours, count, centres, centreCount, fixedCount);

    for (int32_t i = 0; i < boxCount; ++i) {
        const int32_t* c = centres[fixedCount + i];
        out[i] = static_cast<uint32_t>(c[0] << 16 | c[1] << 8 | c[2]);
    }
    return boxCount;
}
