#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// ExpectSameBytes(actual, expected): a failure names the first offset at which
// the two differ and the byte each holds there (or that one ends there), and
// when expected is a PAC or PAA file, the section and level that hold the
// offset, as texinfo names them ("palette", "level 2: 8x8"). A macro, so that
// the failure shows the caller's line and takes a streamed note (<< name).
#define ExpectSameBytes(actual, expected) EXPECT_PRED_FORMAT2(SameBytesFormat, actual, expected)

::testing::AssertionResult SameBytesFormat(const char* actualText, const char* expectedText,
                                           const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected);

// ExpectSameFiles(actual, expected) for sets of files by name: a failure names
// the first name only one set holds, or the first file whose bytes differ and
// where, as ExpectSameBytes does.
#define ExpectSameFiles(actual, expected) EXPECT_PRED_FORMAT2(SameFilesFormat, actual, expected)

using FileSet = std::map<std::string, std::vector<uint8_t>>;
::testing::AssertionResult SameFilesFormat(const char* actualText, const char* expectedText, const FileSet& actual,
                                           const FileSet& expected);
