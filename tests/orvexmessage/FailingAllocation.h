// Lets a test make every nothrow allocation of the process fail.
#pragma once

namespace orvextest {

extern bool failNothrowAllocations;

} // namespace orvextest
