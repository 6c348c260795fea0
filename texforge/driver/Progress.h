#pragma once

#include <cstdint>

// The tally of a run's conversions, and what a person watching a folder scan
// on a terminal sees of it: a progress line kept up to date on standard error
// (textures done, failed and still queued, and the time so far) and one
// summary line at the end. Neither is printed when standard error is a pipe
// or a file, so scripts see the same bytes as before.

// The folder scan has begun: from here on the progress line is shown.
void StartProgress();

// A conversion has been handed on (it may run later on a worker).
void TallyQueued();
// A queued conversion has ended, in its turn: result 0 converted, else failed.
void TallyResult(int32_t result);
// A queued conversion was dropped unconverted (a frame after a failed one).
void TallyDropped();
// A destination was found up to date.
void TallyUpToDate();
// A source was passed over, another taking its destination.
void TallySkipped();
// Something the run needed failed outside any conversion (a folder that
// cannot be listed, a destination refused), so the summary agrees with the
// exit status.
void TallyFailed();

// Erases the progress line and, when the progress was shown, prints the
// summary, such as "texforge: 412 converted, 3 up to date, 2 failed in 2.1 s"
// ("..., 3 up to date, 1 skipped, 2 failed ..." when sources were skipped).
void EndProgress();
