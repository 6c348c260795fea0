#pragma once

#include "quantizer/ColourCount.h"

#include <cstdint>

// A channel 0..255 on the 0..1 scale the boxes work in. The product with the
// double nearest to 1/255 (not a division) is what the box error and the
// split test compare against, so it must stay exactly this expression.
inline double ChannelScale(uint32_t value)
{
    return value * (1.0 / 255);
}

// Channel of a colour word for axis 0 (red), 1 (green) or 2 (blue).
inline uint32_t AxisChannel(uint32_t colour, int axis)
{
    return (colour >> (16 - 8 * axis)) & 0xFF;
}

// One cluster of histogram cells. Its entries are the run
// [first, first + count) of the colour list the boxes are cut from; a split
// reorders only the parent's own run, keeping entry order on each side.
struct ColourBox {
    float min[3];
    float max[3];
    float mean[3];
    float weight;
    int32_t first;
    int32_t count;
    double error;

    // An empty box whose entries will start at firstEntry.
    static ColourBox Empty(int32_t firstEntry);
    // A box holding one entry alone (not part of any list).
    static ColourBox Point(const ColourCount& entry);

    // Takes source's weight, extent and mean into this box. The arithmetic is
    // single precision throughout, in this order, so the means come out with
    // the same bits everywhere.
    void Merge(const ColourBox& source);
    // Merges the entry as a point and counts it as the box's next entry.
    void AddPoint(const ColourCount& entry);

    // Luma-weighted squared distance of the entries from the mean.
    void ComputeError(const ColourCount* entries);

    // True when some channel spans at least 1/63: two distinct cells always
    // do, a single cell never does.
    bool CanSplit() const;

    // The axis of largest luma-weighted extent; every tie ends on blue.
    int SplitAxis() const;

    // Shrinks the box to its mean so that it is never chosen again.
    void Collapse();
};
