#pragma once
// Process-wide start and end of the sound output (SDL2 with SDL2_mixer).
#include <string>
#include <vector>

namespace soundkit {

// Opens 44100 Hz output: first with the default driver, then with each fall-back driver.
// False with the last error text when none works; the program then goes on without sound.
bool Start(std::string& errorText);
void Stop();
// The drivers tried after the default one.
const std::vector<std::string>& FallbackDrivers();

}  // namespace soundkit
