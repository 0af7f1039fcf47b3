// CIVMData and CIImageLoader: the main machine's faces of the machine data
// interface and of the image loader, as the libraries reach them. CIVMData
// answers the machine's library number (0, the machine is component 0);
// CIImageLoader is not counted (the main machine lives as long as the
// library), answers version 1 and keeps the screen density factor (-1 until
// set). Images held in libraries are not served yet: a load answers false.
#pragma once

#include "include/IImageLoader.h"
#include "include/IVMData.h"

namespace vj {

class CIVMData : public IVMData {
 public:
  int nGetDllNum() override { return 0; }

 protected:
  ~CIVMData() = default;
};

class CIImageLoader : public IImageLoader {
 public:
  int vnGetVersionIImageLoader() override { return 1; }
  bool vbLoadBufferImage_OBSOLETE(const wchar_t*, void**, unsigned int*) override { return false; }
  bool vbLoadBufferImage(const wchar_t*, const void**, unsigned int*, CXError*) override { return false; }
  void vAddRef() override {}
  void vRelease() override {}
  void vSetFacteurDPI(int nFacteur) override { m_nFacteurDPI = nFacteur; }
  int veGetFacteurDPI() override { return m_nFacteurDPI; }

 protected:
  ~CIImageLoader() = default;

 private:
  int m_nFacteurDPI = -1;
};

}  // namespace vj
