#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

// The conversions queued and not started yet, in plan order, and which of
// them starts next: the one expected to take the most memory, as the largest
// conversions tend to take the longest, so that a large texture late in the
// plan does not run alone at the end of a batch while the other workers idle.
// Of equal estimates the first in plan order goes first.
//
// Only conversions whose plan number lies below an end that the caller gives
// take part: those started ahead of their turn hold their finished files until
// every conversion before them has printed, and the end bounds how many can.
template <typename Item> class StartQueue {
public:
    // Queues item, the conversion numbered number in plan order (numbers
    // rise), expected to take memory bytes. May throw std::bad_alloc, leaving
    // the queue as it was.
    void Push(Item* item, uint64_t number, uint64_t memory)
    {
        queued.push_back({item, number, memory});
        known = false;
    }

    bool Empty() const { return queued.empty(); }

    // The next to start among the conversions numbered below end; null when
    // none is. Every waiting worker asks whenever one is woken: the answer is
    // kept until the queue or end changes.
    Item* Next(uint64_t end)
    {
        if (known && end == knownEnd)
            return next;
        const Queued* largest = nullptr;
        for (const Queued& waiting : queued) {
            if (waiting.number >= end)
                break;
            if (!largest || waiting.memory > largest->memory)
                largest = &waiting;
        }
        next = largest ? largest->item : nullptr;
        known = true;
        knownEnd = end;
        return next;
    }

    // Takes item, which Next gave, off the queue.
    void Take(const Item* item)
    {
        for (auto it = queued.begin(); it != queued.end(); ++it) {
            if (it->item == item) {
                queued.erase(it);
                break;
            }
        }
        known = false;
    }

    // The first conversion in plan order; null when none is queued.
    Item* First() const { return queued.empty() ? nullptr : queued.front().item; }
    void TakeFirst()
    {
        queued.pop_front();
        known = false;
    }

private:
    struct Queued {
        Item* item;
        uint64_t number;
        uint64_t memory;
    };
    std::deque<Queued> queued;
    bool known = false; // whether next is the answer for knownEnd
    uint64_t knownEnd = 0;
    Item* next = nullptr;
};
