// IImageKL: an image object, implemented by the component that shows
// images. Image memo values hold one counted reference to it and ask it for
// the image's bytes.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CKLBIN;

class IImageKL {
 public:
  virtual u32 dwAddRef() = 0;
  virtual u32 dwRelease() = 0;
  // The version of the interface the object implements; bEcritKLBIN exists
  // from version 8.
  virtual int nGetVersionInterface() = 0;
  // Writes the image's bytes into clBin; false when it cannot.
  virtual bool bEcritKLBIN(CKLBIN& clBin) = 0;

 protected:
  ~IImageKL() = default;  // released, never deleted, by its holders
};

}  // namespace vj
