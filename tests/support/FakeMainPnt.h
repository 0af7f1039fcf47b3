// The image component for tests: served by CFakeLibShop as interface 47
// "MainPnt" of component 61. Its images load any non-empty bytes or an
// existing file as a 640 x 480 picture; a copy fitted to w x h encodes
// itself as the text "IMG <w>x<h>", except for the width the test names as
// failing. With bDisponible false it makes no image at all.
//
//   test::CFakeMainPnt clImages;
//   shop.Sert(IMainPnt::kINTERFACE, IMainPnt::kCOMPOSANTE, static_cast<IMainPnt*>(&clImages));
#pragma once

#include <cstdio>
#include <string>

#include "include/IMainPnt.h"
#include "util/strings/CKLBIN.h"

namespace vj::test {

class CFakeImagePnt final : public IImagePnt, public IThumbnailMakerPnt {
 public:
  CFakeImagePnt(u32 nEchec, u32 w = 640, u32 h = 480) : m_nEchec(nEchec), m_w(w), m_h(h) {}
  u32 dwAddRef() override { return ++m_nRef; }
  u32 dwRelease() override {
    const u32 n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  bool bLoadFile(const wchar_t* pszPath, int) override {
    std::string s;
    for (const wchar_t* p = pszPath; p != nullptr && *p != 0; ++p) s.push_back(static_cast<char>(*p));
    FILE* f = std::fopen(s.c_str(), "rb");
    if (f == nullptr) return __bEchec(L"The image file cannot be read.");
    std::fclose(f);
    return true;
  }
  bool bLoadMemory(const u8* pby, u32 n, int) override {
    return pby != nullptr && n != 0 ? true : __bEchec(L"The image is empty.");
  }
  u32 dwGetDimension1() const override { return m_w; }
  u32 dwGetDimension2() const override { return m_h; }
  IThumbnailMakerPnt* piGetThumbnailMaker(int nDemande) override {
    if (nDemande != kDEMANDE_VIGNETTES) return nullptr;
    dwAddRef();
    return this;
  }
  IImagePnt* piCopyToFit(u32 w, u32 h) override {
    if (w == m_nEchec) {
      __bEchec(L"The thumbnail cannot be made.");
      return nullptr;
    }
    auto* p = new CFakeImagePnt(m_nEchec, w, h);
    p->dwAddRef();
    return p;
  }
  bool bEncodeToMemory(CKLBIN& clOut, const CParametrageImage*) override {
    const std::string s = "IMG " + std::to_string(m_w) + "x" + std::to_string(m_h);
    return clOut.nAssign(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()), 0) == 0;
  }
  const wchar_t* pszGetLastError() const override { return m_sErreur.c_str(); }

 private:
  bool __bEchec(const wchar_t* psz) {
    m_sErreur = psz;
    return false;
  }
  u32 m_nRef = 0;
  u32 m_nEchec;
  u32 m_w, m_h;
  std::wstring m_sErreur;
};

class CFakeMainPnt final : public IMainPnt {
 public:
  IImagePnt* piNewImage() override {
    ++m_nImages;
    if (!m_bDisponible) return nullptr;
    auto* p = new CFakeImagePnt(m_nLargeurEchec);
    p->dwAddRef();
    return p;
  }
  bool m_bDisponible = true;
  u32 m_nLargeurEchec = 0xFFFFFFFFu;
  int m_nImages = 0;
};

}  // namespace vj::test
