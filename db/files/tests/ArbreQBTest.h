// What the tests of a B-tree share: an index file of its own in the test
// folder, a cache of the tests' size in place of the engine's, a buffer, and
// a 4-byte integer key item.
#pragma once

#include <memory>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "db/files/CQBConvertKey.h"
#include "db/files/CVJCache.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItem.h"
#include "util/buffers/CVJBuffer.h"

namespace vj::test {

// A 4-byte key whose byte order is the integers' order.
inline std::vector<u8> tabCleEntier(i32 n) {
  std::vector<u8> tab(4);
  CQBConvertKey::_I4_to_Key(tab.data(), n);
  return tab;
}

class ArbreFichierQB : public FichiersQB {
 protected:
  explicit ArbreFichierQB(const wchar_t* pszNdx) : m_pszNdx(pszNdx) {}

  void SetUp() override {
    FichiersQB::SetUp();
    m_pclCacheAvant = CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
    m_clItem.m_bCle = true;
  }
  void TearDown() override {
    m_pclArbre.reset();
    if (m_pclNdx) {
      m_pclNdx->Close();
      m_pclNdx.reset();
    }
    if (m_pclBuffer != nullptr) m_pclBuffer->dwRelease();
    delete CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = m_pclCacheAvant;
  }
  // The index file opened or created, on the fixture's one buffer.
  void OuvreNdx(IXStream::eCREATE e) {
    m_pclNdx = std::make_unique<CFileNdx>(1);
    m_pclNdx->SetMode(CQBFile::HMODE_MULTI);
    m_pclNdx->xOpen(W(m_pszNdx).c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN,
                    IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, e, IXStream::FLAG_AUCUN, nullptr, 0);
    if (m_pclBuffer == nullptr) {
      m_pclBuffer = new CVJBuffer();
      m_pclBuffer->dwAddRef();
    }
    m_pclNdx->xInitVJBuffer(m_pclBuffer);
  }

  const wchar_t* m_pszNdx;
  CVJCache* m_pclCacheAvant = nullptr;
  CItem m_clItem{L"CLE", 0, 4};
  std::unique_ptr<CFileNdx> m_pclNdx;
  std::unique_ptr<CBTree> m_pclArbre;
  CVJBuffer* m_pclBuffer = nullptr;
};

}  // namespace vj::test
