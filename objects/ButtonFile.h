#pragma once
// A button file (".btn") in memory: a zip archive with the manifest "_manifest.xml" and one
// picture per face. Loads and parses the archive, decodes each member once, and hands out each
// face scaled to a requested size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "foundation/RasterImage.h"
#include "objects/DesignObjectType.h"

class CZipItemList;

// The caption layout of one face.
struct SButtonState {
  std::string Image;  // archive member of the picture
  COLORREF FontColor = 0xFFFFFF;
  int32_t DeltaX = 0;  // caption shift in per cent of the face, added to CenterX / CenterY
  int32_t DeltaY = 0;
};

// A member of the archive decoded once.
struct SButtonImageRecord {
  std::string Name;
  CRasterImage Image;
  ~SButtonImageRecord() { Image.Free(); }
};

class CButtonFile {
 public:
  // Faces: 0 up/normal, 1 up/highlight, 2 up/disabled, 3 down/normal, 4 down/highlight,
  // 5 down/disabled.
  static constexpr int kFaceCount = 6;
  // Members larger than these are not read.
  static constexpr uint64_t kMaxManifestSize = 4u << 20;
  static constexpr uint64_t kMaxImageMemberSize = 64u << 20;

  CButtonFile();
  virtual ~CButtonFile();
  CButtonFile(const CButtonFile&) = delete;
  CButtonFile& operator=(const CButtonFile&) = delete;

  void Reset();
  void FreeImages();
  // Reads the archive at path (a native path); false with ErrorText when it cannot be used.
  [[nodiscard]] bool Load(const std::string& path);
  bool ParseManifest(const std::string& text);
  // Decodes each face's member; faces whose picture fails are left out. Always true.
  [[nodiscard]] bool LoadStateImages(const CZipItemList& directory);
  // The decoded member (cached by name without regard to case), or null.
  CRasterImage* GetArchiveImage(const std::string& member, const CZipItemList& directory);
  // The face at that size (one scaled copy per face); -1 for either side gives it unscaled.
  // Null when the face has no picture.
  CRasterImage* GetStateImage(int face, int width, int height);
  // The up/normal face's size; 150 by 50 without it.
  void GetImageSize(int& width, int& height) const;
  std::string WriteManifest() const;

  int32_t Type = 0;
  std::string Name, Desc, Author, Copyright, URL, Email, Other;
  int32_t HitThreshold = 200;
  std::string Text;
  std::string Face = "Arial";
  int32_t CharSet = 0;
  int32_t Size = 12;
  int32_t Bold = 0, Italic = 0, Underline = 0, Strikeout = 0;
  int32_t CenterX = 50, CenterY = 50;
  SButtonState States[kFaceCount];
  std::string ErrorText;
  std::string ArchivePath;

  // How often a member was decoded; for tests of the cache.
  int DecodeCount() const { return m_nDecodes; }

 private:
  CRasterImage* m_pStateImages[kFaceCount] = {};
  std::unique_ptr<CRasterImage> m_pScaledImages[kFaceCount];
  std::vector<std::unique_ptr<SButtonImageRecord>> m_cache;
  int m_nDecodes = 0;
};

// The fit of a face of natural size (w, h) into a client area: the size drawn and its
// top-left corner, the face centred and shrunk by whole per cents when it does not fit.
wxRect FitButtonFace(int w, int h, int clientWidth, int clientHeight);
