#pragma once
// A read of an outside file for the main thread. The open and the reads run on a thread of
// their own and the caller waits only while they make progress: a file on a mount that has
// stalled (a network server gone away), where even open() or stat() can wait for minutes,
// holds that thread and not the designer. The thread ends whenever the system lets it go.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::chrono::milliseconds kStalledReadLimit{2000};

// ReadRegularFile's result, or ETIMEDOUT once `stall` passed without the open finishing or a
// byte arriving (out is then empty).
[[nodiscard]] int ReadRegularFileUnlessStalled(
    const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t maxBytes,
    std::chrono::milliseconds stall = kStalledReadLimit);

// The same for any reading work, which counts up `progress` as it gets on and fills its own
// buffer: its result and buffer, or ETIMEDOUT when `progress` stood still for `stall`.
using StallableRead = std::function<int(std::atomic<std::uint64_t>& progress,
                                        std::vector<std::uint8_t>& buffer)>;
[[nodiscard]] int RunReadUnlessStalled(StallableRead work, std::vector<std::uint8_t>& out,
                                       std::chrono::milliseconds stall);

}  // namespace platform
