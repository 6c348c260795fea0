#include "quantizer/BoxSplitting.h"

#include <algorithm>
#include <cstring>

namespace {

// The splittable box with the largest error; on equal errors the earlier box
// wins. -1 when no box has an error above 0 and can be split.
int32_t ChooseBox(const ColourBox* boxes, int32_t boxCount)
{
    int32_t chosen = -1;
    double largest = 0.0;
    for (int32_t i = 0; i < boxCount; ++i) {
        if (boxes[i].CanSplit() && boxes[i].error > largest) {
            chosen = i;
            largest = boxes[i].error;
        }
    }
    return chosen;
}

ColourBox BoxOf(const ColourCount* colours, int32_t first, int32_t count)
{
    ColourBox box = ColourBox::Empty(first);
    for (int32_t i = 0; i < count; ++i)
        box.AddPoint(colours[first + i]);
    box.ComputeError(colours);
    return box;
}

} // namespace

int32_t CutIntoBoxes(ColourCount* colours, int32_t colourCount, int32_t target, ColourBox* boxes)
{
    boxes[0] = BoxOf(colours, 0, colourCount);
    int32_t boxCount = 1;
    while (boxCount < target) {
        const int32_t chosen = ChooseBox(boxes, boxCount);
        if (chosen < 0)
            break;
        ColourBox& parent = boxes[chosen];
        const int axis = parent.SplitAxis();
        const double threshold = parent.mean[axis];

        // Entries below the mean go to the lower child, the rest to the upper
        // one, each side keeping the parent's order.
        ColourCount* begin = colours + parent.first;
        ColourCount* middle =
            std::stable_partition(begin, begin + parent.count, [axis, threshold](const ColourCount& entry) {
                return ChannelScale(AxisChannel(entry.colour, axis)) < threshold;
            });
        const int32_t lowerCount = static_cast<int32_t>(middle - begin);
        const ColourBox lower = BoxOf(colours, parent.first, lowerCount);
        const ColourBox upper = BoxOf(colours, parent.first + lowerCount, parent.count - lowerCount);

        if (lower.weight > 0 && upper.weight > 0) {
            std::memmove(boxes + chosen, boxes + chosen + 1,
                         sizeof(ColourBox) * static_cast<size_t>(boxCount - chosen - 1));
            boxes[boxCount - 1] = lower;
            boxes[boxCount] = upper;
            ++boxCount;
        } else {
            // The mean sits on the lowest value present: this box cannot be
            // cut any further.
            parent.Collapse();
        }
    }
    return boxCount;
}
