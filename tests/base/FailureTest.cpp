#include "base/Failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {

// The deepest reason is recorded first and is the one kept; a capture inside
// another takes what is recorded while it lives and leaves the outer one's
// reason as it was, recorded or not.
TEST(FailureCapture, KeepsTheFirstReasonAndNestsWithoutMixing)
{
    const FailureCapture outer;
    RecordFailure("the file ends inside the %s", "pixel data");
    {
        const FailureCapture inner;
        RecordFailure("cannot open: %s", "gone");
        RecordFailure("cannot load");
        EXPECT_EQ(inner.Reason(), "cannot open: gone");
    }
    RecordFailure("cannot load");
    EXPECT_EQ(outer.Reason(), "the file ends inside the pixel data");

    const FailureCapture fresh;
    EXPECT_FALSE(fresh.Recorded());
    {
        const FailureCapture inner;
        RecordSystemFailure(ENOENT, "cannot write");
        inner.PassOn();
    }
    EXPECT_EQ(fresh.Reason(), "cannot write");
    EXPECT_EQ(fresh.Result().SystemError(), ENOENT);
}

TEST(FailureCapture, ReasonsStayOnTheirThread)
{
    const FailureCapture here;
    std::thread other([] {
        RecordFailure("no capture on this thread: nobody reads it");
        const FailureCapture there;
        RecordFailure("elsewhere");
        EXPECT_EQ(there.Reason(), "elsewhere");
    });
    other.join();
    EXPECT_FALSE(here.Recorded());
}

} // namespace
