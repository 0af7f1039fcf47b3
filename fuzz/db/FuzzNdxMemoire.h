// A new index file of the engine in a memory stream, on a buffer of its own:
// what the B-tree targets lay their input over. The file goes before the
// buffer and the stream it stands on.
#pragma once

#include <memory>

#include "db/files/CFileNdx.h"
#include "fuzz/db/FuzzFluxFic.h"
#include "util/buffers/CVJBuffer.h"

namespace vj::fuzz {

class CNdxMemoire {
 public:
  explicit CNdxMemoire(int nKeys) : m_pclFlux(new CFluxFic()), m_pclBuffer(new CVJBuffer()) {
    m_pclFlux->dwAddRef();
    m_pclBuffer->dwAddRef();
    m_pclNdx = std::make_unique<CFileNdx>(nKeys);
    m_pclNdx->SetStream(m_pclFlux);
    m_pclNdx->xOpen(L"fuzz.ndx", L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
                    IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr, 0);
    m_pclNdx->xInitVJBuffer(m_pclBuffer);
  }
  ~CNdxMemoire() {
    m_pclNdx.reset();
    m_pclBuffer->dwRelease();
    m_pclFlux->dwRelease();
  }
  CNdxMemoire(const CNdxMemoire&) = delete;
  CNdxMemoire& operator=(const CNdxMemoire&) = delete;

  CFileNdx& clNdx() { return *m_pclNdx; }
  CVJBuffer* pclGetBuffer() const { return m_pclBuffer; }

 private:
  CFluxFic* m_pclFlux;
  CVJBuffer* m_pclBuffer;
  std::unique_ptr<CFileNdx> m_pclNdx;
};

}  // namespace vj::fuzz
