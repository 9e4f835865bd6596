// What reading the next character of a record yields besides a byte value
// 0..255: the codes every source of records shares.
#pragma once

namespace sotra {

constexpr int kEndOfRecord = -1;
constexpr int kEndOfFile = -2;
constexpr int kReadFailure = -3;

}  // namespace sotra
