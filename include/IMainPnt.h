// IMainPnt: the image component of the run time (component 61, interface
// 47 "MainPnt", asked through the library shop), as far as the engine uses
// it: to make the thumbnails of binary memos. The component's formats and
// settings are its own; the engine only creates an image, loads it, asks
// its two dimensions, gets its thumbnail maker, has the maker copy it to
// fit a box, and has the copy encode itself into memory.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CKLBIN;
class IImagePnt;

// The settings an image is encoded with; the default ones when null.
class CParametrageImage;

class IThumbnailMakerPnt {
 public:
  // A copy of the image that fits w x h (one reference, the caller's);
  // null when it cannot be made.
  virtual IImagePnt* piCopyToFit(u32 nLargeur, u32 nHauteur) = 0;
  virtual u32 dwRelease() = 0;

 protected:
  ~IThumbnailMakerPnt() = default;
};

class IImagePnt {
 public:
  static constexpr int kCHARGE_FICHIER = 2;
  static constexpr int kCHARGE_MEMOIRE = 3;
  static constexpr int kDEMANDE_VIGNETTES = 9;
  virtual u32 dwAddRef() = 0;
  virtual u32 dwRelease() = 0;
  // From a file (mode 2) or from n bytes in memory (mode 3); true on success.
  virtual bool bLoadFile(const wchar_t* pszPath, int nMode) = 0;
  virtual bool bLoadMemory(const u8* pby, u32 n, int nMode) = 0;
  virtual u32 dwGetDimension1() const = 0;
  virtual u32 dwGetDimension2() const = 0;
  // The thumbnail maker (request code 9; one reference, the caller's); null
  // when the image has none.
  virtual IThumbnailMakerPnt* piGetThumbnailMaker(int nDemande) = 0;
  // Encodes the image into clOut; true on success.
  virtual bool bEncodeToMemory(CKLBIN& clOut, const CParametrageImage* pclParametres) = 0;
  // Why the last call failed (the component's text; empty when none).
  virtual const wchar_t* pszGetLastError() const = 0;

 protected:
  ~IImagePnt() = default;
};

class IMainPnt {
 public:
  static constexpr int kCOMPOSANTE = 61;
  static constexpr int kINTERFACE = 47;
  static constexpr const wchar_t* kNOM = L"MainPnt";
  // A new image (one reference, the caller's); null when none can be made.
  virtual IImagePnt* piNewImage() = 0;

 protected:
  ~IMainPnt() = default;
};

}  // namespace vj
