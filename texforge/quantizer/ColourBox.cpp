/*
 * Keeps a running weight, extent and mean for a cluster of histogram cells, then measures how far
 * the cells lie from that mean and picks the channel to cut along. A box starts as Empty and grows
 * through AddPoint, which wraps each entry as a Point and merges it. ComputeError comes after the
 * last AddPoint, because it reads the finished mean and the run given by first and count.
 */
#include "quantizer/ColourBox.h"

namespace {

constexpr double kMinSplitWidth = 1.0 / 63;
constexpr double kLuma[3] = {0.299, 0.587, 0.114};

} // namespace

ColourBox ColourBox::Empty(int32_t firstEntry)
{
    ColourBox box;
    for (int axis = 0; axis < 3; ++axis) {
        // The extent starts inverted so that the first merge replaces both ends; until then the
        // width is -1 and CanSplit is false.
        box.min[axis] = 1.0f;
        box.max[axis] = 0.0f;
        box.mean[axis] = 0.0f;
    }
    box.weight = 0.0f;
    box.first = firstEntry;
    box.count = 0;
    box.error = 0.0;
    return box;
}

ColourBox ColourBox::Point(const ColourCount& entry)
{
    ColourBox box = Empty(0);
    for (int axis = 0; axis < 3; ++axis) {
        const float value = static_cast<float>(ChannelScale(AxisChannel(entry.colour, axis)));
        box.min[axis] = value;
        box.max[axis] = value;
        box.mean[axis] = value;
    }
    box.weight = entry.weight;
    return box;
}

void ColourBox::Merge(const ColourBox& source)
{
    const float wb = weight;
    const float ws = source.weight;
    // The combined weight must not be zero, or the means become NaN.
    const float r = 1.0f / (wb + ws);
    for (int axis = 0; axis < 3; ++axis) {
        mean[axis] = (source.mean[axis] * ws + mean[axis] * wb) * r;
        if (source.min[axis] < min[axis])
            min[axis] = source.min[axis];
        if (source.max[axis] > max[axis])
            max[axis] = source.max[axis];
    }
    weight = wb + ws;
}

void ColourBox::AddPoint(const ColourCount& entry)
{
    Merge(Point(entry));
    ++count;
}

void ColourBox::ComputeError(const ColourCount* entries)
{
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const ColourCount& entry = entries[first + i];
        // The luma factor is applied before squaring, so green counts by 0.587 squared, about
        // 0.345.
        const double r = kLuma[0] * (static_cast<double>(mean[0]) - ChannelScale(AxisChannel(entry.colour, 0)));
        const double g = kLuma[1] * (static_cast<double>(mean[1]) - ChannelScale(AxisChannel(entry.colour, 1)));
        const double b = kLuma[2] * (static_cast<double>(mean[2]) - ChannelScale(AxisChannel(entry.colour, 2)));
        sum += static_cast<double>(entry.weight) * (r * r + g * g + b * b);
    }
    error = sum;
}

bool ColourBox::CanSplit() const
{
    for (int axis = 0; axis < 3; ++axis) {
        if (max[axis] - min[axis] >= kMinSplitWidth)
            return true;
    }
    return false;
}

int ColourBox::SplitAxis() const
{
    double extent[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float width = max[axis] - min[axis];
        // Widths of 0.10 in red and 0.06 in green give 0.0299 and 0.0352, so green is chosen
        // although red is wider.
        extent[axis] = width < kMinSplitWidth ? 0.0 : width * kLuma[axis];
    }
    const double dR = extent[0], dG = extent[1], dB = extent[2];
    if (dG > dR && dG > dB)
        return 1;
    if (dR > dG && dR > dB)
        return 0;
    return 2;
}

void ColourBox::Collapse()
{
    // Weight, mean and run stay intact, so the box still yields its colour while CanSplit sees
    // zero width.
    for (int axis = 0; axis < 3; ++axis) {
        min[axis] = mean[axis];
        max[axis] = mean[axis];
    }
}
