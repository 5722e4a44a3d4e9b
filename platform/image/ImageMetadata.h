#pragma once
// Texts stored in a JPEG file's metadata: the Exif block (APP1, a TIFF structure of tagged
// directories) and the IPTC record inside Photoshop's image resources (APP13, "8BIM" blocks).
// Every offset, count and length is checked against the data: damaged metadata reads as absent,
// never beyond the buffer.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The Exif texts the designer asks for, by the keys it uses, with the tag of the first image
// directory each one reads.
enum ExifTextKey : int {
  kExifImageDescription = 257,  // tag 270
  kExifMake = 258,              // tag 271
  kExifModel = 260,             // tag 272
  kExifDateTime = 264,          // tag 306
  kExifCopyright = 272,         // tag 33432
};
// The key of the whole IPTC record.
constexpr int kIptcRecordKey = 256;

// The text under an Exif key of a JPEG file's data (UTF-8; texts in another encoding are read
// as Windows-1252); false when the file, its Exif block or that text is missing or damaged, or
// the text is empty.
bool ReadExifText(const std::uint8_t* data, std::size_t size, int key, std::string& text);
// Same for the text of a TIFF structure as the Exif block holds it (from its byte-order mark).
bool ReadTiffText(const std::uint8_t* tiff, std::size_t size, std::uint16_t tag,
                  std::string& text);

// The application record (2) of the IPTC data of a JPEG file as lines "Name: value" joined by
// CR LF, in the order stored; false when there is no IPTC data or none of it is text.
bool ReadIptcRecord(const std::uint8_t* data, std::size_t size, std::string& text);
// Same for IPTC datasets as they stand in the "8BIM" resource 0x0404.
bool ParseIptcDatasets(const std::uint8_t* data, std::size_t size, std::string& text);

}  // namespace platform
