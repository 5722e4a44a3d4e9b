#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Data of a named format on the system clipboard (the desktop's selection "CLIPBOARD").
namespace platform::clipboard {

// Largest block accepted from the clipboard: another program may put anything there.
inline constexpr std::size_t kMaxNamedData = 16u * 1024u * 1024u;

bool IsFormatAvailable(const std::string& formatName);
// Empties the clipboard and puts the bytes on it under the format's name.
bool SetNamedData(const std::string& formatName, const std::vector<uint8_t>& bytes);
std::optional<std::vector<uint8_t>> GetNamedData(const std::string& formatName);

}  // namespace platform::clipboard
