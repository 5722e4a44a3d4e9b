#pragma once
// One still frame of a movie, decoded by a GStreamer pipeline (filesrc, decodebin,
// videoconvert, appsink) that is stopped as soon as the first frame has arrived.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::media {

struct StillFrame {
  int width = 0;
  int height = 0;
  // Rows top-down without padding, 3 bytes per pixel: red, green, blue.
  std::vector<uint8_t> rgb;
};

// Frames larger than this are refused rather than decoded.
inline constexpr int kMaxFrameSide = 8192;

// The first frame of the movie file. False with an English reason when GStreamer is missing,
// the file is no movie it can decode or no frame arrives within timeoutMs: as long as the
// player's own open waits, since the callers (inserting a movie, its size buttons) hold the
// window meanwhile.
bool CaptureStillFrame(const std::string& path, StillFrame& out, std::string& error,
                       int timeoutMs = 5000);

}  // namespace platform::media
