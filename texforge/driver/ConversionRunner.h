#pragma once

#include "driver/Plan.h"
#include "formats/ConversionSettings.h"

// What the planner hands its conversions to. The planner (folder scan, naming,
// size table, sequences, time tests) decides what is converted and in which
// order; the runner decides when, and on which thread. Either way the lines of
// each conversion come out in plan order, so a run prints the same bytes at
// any thread count.
class ConversionRunner {
public:
    // Takes a Convert step: its source into its destination, with its limit
    // and memory estimate. False when it has already failed (its lines are
    // printed); true when it succeeded or runs later, and then a failure of
    // its own counts in Finish.
    virtual bool Run(const Step& step) = 0;

    // Whether the runner weighs each conversion's memory estimate: only then
    // does the planner read the sources' headers for it.
    virtual bool WeighsMemory() const = 0;

    // The conversions taken between these two are the frames of one
    // animation: once a frame has failed, what follows it is dropped, files
    // and lines, as if the walk had stopped there.
    virtual void BeginSequence() = 0;
    virtual void EndSequence() = 0;

    // Waits for every conversion taken and prints what is still held. True
    // when every conversion succeeded.
    virtual bool Finish() = 0;

protected:
    ~ConversionRunner() = default;
};

// Runs each conversion at once, on the planner's own thread. A failed frame
// is known at once, so the walk stops there itself and nothing is dropped.
class ImmediateRunner final : public ConversionRunner {
public:
    explicit ImmediateRunner(const ConversionSettings& settings) : settings(settings) {}
    bool Run(const Step& step) override;
    bool WeighsMemory() const override { return false; }
    void BeginSequence() override {}
    void EndSequence() override {}
    bool Finish() override { return !anyFailed; }

private:
    const ConversionSettings settings;
    bool anyFailed = false;
};
