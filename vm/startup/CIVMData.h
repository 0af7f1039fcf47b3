// The main machine's faces of its versioned interfaces, as the libraries
// reach them: CIVMData (machine data, version 22 compatible since 19),
// CIImageLoader (image loader, version 3; not counted, the main machine
// lives as long as the library; it keeps the forced screen density factor,
// -1 until set) and CFaceMainVM (main-machine interface, version 26
// compatible since 1). Each face answers its own version slots, which the
// main machine, deriving from several of them, could not tell apart. The
// machine's library number is 0 on every face (the machine is component 0).
#pragma once

#include "include/CIMainVM.h"
#include "include/IImageLoader.h"
#include "include/IVMData.h"

namespace vj {

class CIVMData : public IVMData {
 public:
  static constexpr int kVERSION = 22;
  static constexpr int kCOMPATIBLE_DEPUIS = 19;
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPATIBLE_DEPUIS; }
  int nGetDllNum() override { return 0; }

 protected:
  ~CIVMData() = default;
};

class CIImageLoader : public IImageLoader {
 public:
  static constexpr int kVERSION = 3;
  static constexpr int kFACTEUR_AUCUN = -1;
  int vnGetVersionIImageLoader() override { return kVERSION; }
  bool vbLoadBufferImage_OBSOLETE(const wchar_t*, void**, unsigned int*) override { return false; }
  void vAddRef() override {}
  void vRelease() override {}
  void vSetFacteurDPI(int nFacteur) override { m_nFacteurDPI = nFacteur; }
  int veGetFacteurDPI() override { return m_nFacteurDPI; }

 protected:
  ~CIImageLoader() = default;

 private:
  int m_nFacteurDPI = kFACTEUR_AUCUN;
};

class CFaceMainVM : public CIMainVM {
 public:
  static constexpr int kVERSION = 26;
  static constexpr int kCOMPATIBLE_DEPUIS = 1;
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPATIBLE_DEPUIS; }
  int nGetDllNum() override { return 0; }

 protected:
  ~CFaceMainVM() = default;
};

}  // namespace vj
