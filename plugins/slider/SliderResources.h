#pragma once
// The resources that the Slider library carries in itself (the action templates) and its help
// page, which lies beside the library.
#include <cstddef>
#include <string>

inline constexpr char kTextFileResourceType[] = "TEXTFILE";
inline constexpr int kActionTemplatesResourceId = 2000;
inline constexpr std::size_t kActionXmlBufferSize = 10000;

// Zero-fills the buffer, then copies the resource's text into it when the text and its zero
// fit. False, with the buffer left empty, when there is no such resource or it does not fit.
bool LoadTextResource(const char* type, int id, char* buffer, std::size_t size);

// Opens the page in the desktop's viewer for its type; false when the file does not exist.
bool OpenHelpPage(const std::string& path);
