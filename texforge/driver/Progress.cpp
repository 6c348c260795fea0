/*
 * Counts what becomes of a run's textures and shows the counts as a status line on a terminal,
 * then as a closing summary. Each tally raises or lowers its atomic counter and asks for a redraw,
 * which is dropped when the last one was too recent. Counting goes on whether or not the line is
 * shown; StartProgress and EndProgress only switch the drawing.
 */
#include "driver/Progress.h"

#include "platform/Output.h"
#include "platform/Platform.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> shown{false};
// Results do not lower this; the line subtracts them. With 10 queued, 3 converted and 1 failed it
// shows 6 queued.
std::atomic<int64_t> queued{0};
std::atomic<int64_t> converted{0};
std::atomic<int64_t> failed{0};
std::atomic<int64_t> upToDate{0};
std::atomic<int64_t> skipped{0};
Clock::time_point start = Clock::now();
// The progress line is redrawn at most ten times a second, in nanoseconds
// since start, so that thousands of tiny textures do not flood the terminal.
std::atomic<int64_t> lastDrawn{-1};
constexpr int64_t kRedrawInterval = 100000000;

double SecondsSinceStart()
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Redraw(bool always)
{
    if (!shown.load())
        return;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    int64_t last = lastDrawn.load();
    if (!always && last >= 0 && now - last < kRedrawInterval)
        return;
    // Of several threads that read the same last time, one wins the exchange and draws; the others
    // leave it to that one.
    if (!lastDrawn.compare_exchange_strong(last, now) && !always)
        return;
    // Read before queued, so that a conversion queued and finished in between cannot turn the
    // difference negative.
    const int64_t done = converted.load() + failed.load();
    char line[160];
    std::snprintf(line, sizeof line, "texforge: %lld done, %lld failed, %lld queued, %.1f s",
                  static_cast<long long>(done + upToDate.load() + skipped.load()),
                  static_cast<long long>(failed.load()), static_cast<long long>(queued.load() - done),
                  SecondsSinceStart());
    ShowStatusLine(line);
}

} // namespace

void StartProgress()
{
    if (StandardErrorIsTerminal() && !shown.exchange(true))
        Redraw(true);
}

void TallyQueued()
{
    ++queued;
    Redraw(false);
}

void TallyResult(int32_t result)
{
    ++(result == 0 ? converted : failed);
    Redraw(false);
}

// Takes back a TallyQueued whose conversion will report no result, which would otherwise stay
// queued in the line.
void TallyDropped()
{
    --queued;
    Redraw(false);
}

void TallyUpToDate()
{
    ++upToDate;
    Redraw(false);
}

void TallySkipped()
{
    ++skipped;
    Redraw(false);
}

void TallyFailed()
{
    // Counted as a conversion taken and failed, so that nothing looks queued.
    ++queued;
    ++failed;
    Redraw(false);
}

void EndProgress()
{
    EndStatusLine();
    if (!shown.load())
        return;
    // Cleared before the summary prints, so that a later tally does not draw the status line
    // again.
    shown = false;
    char skippedText[40] = "";
    if (skipped.load() != 0)
        std::snprintf(skippedText, sizeof skippedText, "%lld skipped, ", static_cast<long long>(skipped.load()));
    char line[200];
    std::snprintf(line, sizeof line, "texforge: %lld converted, %lld up to date, %s%lld failed in %.1f s\n",
                  static_cast<long long>(converted.load()), static_cast<long long>(upToDate.load()), skippedText,
                  static_cast<long long>(failed.load()), SecondsSinceStart());
    PrintError("%s", line);
}
