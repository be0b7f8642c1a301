// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of the program as separate processes, released together, as when a
// class finishes a test at the same moment. Shared by the lock and burst
// benchmarks.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Forks `copies` processes, releases them at once, runs work(copy) in each and
// returns what they hand back, one copy's bytes after another in the order
// they finished. A copy's bytes must fit one pipe write (4 KB), so that they
// never interleave with another's. A copy that fails ends the benchmark.
std::string RunCopies(int copies, const std::function<std::string(int copy)>& work);

// The copies' bytes as records of a plain type.
template <class Record> std::vector<Record> Records(const std::string& bytes) {
    std::vector<Record> records(bytes.size() / sizeof(Record));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(Record));
    return records;
}
template <class Record> std::string Bytes(const std::vector<Record>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()),
                       records.size() * sizeof(Record));
}
