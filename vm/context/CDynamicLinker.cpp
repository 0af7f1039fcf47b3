#include "vm/context/CDynamicLinker.h"

#include "vm/types/CLinkEnumerationCombinaison.h"

namespace vj {

CDynamicLinker::~CDynamicLinker() {
  for (int i = 0; i < m_tabLink.nGetNbElement(); ++i) delete m_tabLink[i];
}

CLinkBase* CDynamicLinker::__pclGetLink(int i, CXError* pclErreur) {
  if (i < 0 || i >= m_tabLink.nGetNbElement()) return nullptr;
  CLinkBase* pcl = m_tabLink[i];
  return pcl != nullptr && pcl->vbVerifieValidite(*this, pclErreur) ? pcl : nullptr;
}

CVJBufferMark& CDynamicLinker::clGetBuffer(const CLinkBase* pclLink) {
  m_clBuffer.SeekNoResize(static_cast<long>(pclLink->nGetPosition()), CVJBuffer::BUFFER_SEEK_DEBUT);
  return m_clBuffer;
}

void CDynamicLinker::AjouteLink(CLinkBase* pclLink) {
  try {
    m_tabLink.xAjoute(pclLink);
  } catch (...) {
    delete pclLink;
    throw;
  }
}

}  // namespace vj
