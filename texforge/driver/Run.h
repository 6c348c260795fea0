#pragma once

#include "driver/Plan.h"

class ConversionRunner;
struct Settings;

// Carries out a plan's steps as the Planner yields them: prints what they
// print, hands each conversion to runner (one thread, or the pool), and keeps
// the tally of the progress line. After a failed frame, the rest of its
// animation is dropped, as a runner that converts ahead drops it.
class Run final : public StepSink {
public:
    // settings are those of a combine.
    Run(ConversionRunner& runner, const Settings& settings) : runner(runner), settings(settings) {}
    void Take(const Step& step) override;
    // Whether a step failed (a failed conversion counts in the runner's Finish).
    bool Failed() const { return failed; }

private:
    ConversionRunner& runner;
    const Settings& settings;
    bool framesStopped = false; // a frame failed: the rest of the animation is dropped
    bool inFrames = false;
    bool failed = false;
};

// Prints a plan instead of carrying it out (-plan): one JSON object per line on
// standard output for each conversion, up-to-date destination, skipped source
// and failure, with its source, destination and limit; the warnings and
// reasons go to standard error as in a run.
class PlanPrinter final : public StepSink {
public:
    void Take(const Step& step) override;
    bool Failed() const { return failed; }

private:
    bool failed = false;
};
