#pragma once

// Timing a job beside its baseline: the pairs' medians hold where the
// machine's speed changes between two rows of the table.

#include <algorithm>
#include <chrono>
#include <vector>

template <typename Job> double benchSeconds(Job&& job)
{
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double benchMedian(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
