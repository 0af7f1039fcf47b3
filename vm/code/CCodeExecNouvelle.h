// A frame's take from its treatment's kept frames (CCodeExec::s_pclNouvelle),
// inline: every call of a treatment takes one, and the run's roads take it
// without a call of their own. Included by the frame and by those roads.
#pragma once

#include <atomic>

#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/types/CompteMT.h"

namespace vj {
namespace codeexec {

// The flag of a treatment's kept frames, held for a few instructions while
// several threads run (with one, nothing else reaches the list). The list
// and its count change only under it: a plain store of the count serves.
class CVerrouFramesLibres {
 public:
  explicit CVerrouFramesLibres(CCodeTraitement* pcl) : m_pcl(bMTEnCours() ? pcl : nullptr) {
    while (m_pcl != nullptr && m_pcl->m_bVerrouFramesLibres.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~CVerrouFramesLibres() {
    if (m_pcl != nullptr) m_pcl->m_bVerrouFramesLibres.clear(std::memory_order_release);
  }
  CVerrouFramesLibres(const CVerrouFramesLibres&) = delete;
  CVerrouFramesLibres& operator=(const CVerrouFramesLibres&) = delete;

 private:
  CCodeTraitement* m_pcl;
};

}  // namespace codeexec

[[gnu::always_inline]] inline void CCodeExec::__Reprend() {
  m_pbyCode = m_pclTraitement->pbyGetCode();
  m_pbyFinCode = m_pbyCode != nullptr ? m_pbyCode + m_pclTraitement->nGetTailleCode() : nullptr;
  m_pclTraitement->AddRef();
  m_pclTraitement->m_pclDerniereFrame.store(this, std::memory_order_relaxed);
}

[[gnu::always_inline]] inline CCodeExec* CCodeExec::s_pclNouvelle(CCodeTraitement* pclTraitement) {
  if (pclTraitement != nullptr && pclTraitement->pclGetDescription() != nullptr) {
    CCodeExec* pclFrame = nullptr;
    {
      codeexec::CVerrouFramesLibres clVerrou(pclTraitement);
      pclFrame = static_cast<CCodeExec*>(pclTraitement->m_pFramesLibres);
      if (pclFrame != nullptr) {
        pclTraitement->m_pFramesLibres = pclFrame->m_pclFrameLibreSuivante;
        pclTraitement->m_nNbFramesLibres.store(pclTraitement->m_nNbFramesLibres.load(std::memory_order_relaxed) - 1,
                                               std::memory_order_relaxed);
      }
    }
    if (pclFrame != nullptr) {
      pclFrame->m_pclFrameLibreSuivante = nullptr;
      pclFrame->__Reprend();
      return pclFrame;
    }
  }
  auto* pclFrame = new CCodeExec(pclTraitement);
  pclFrame->m_bReprenable = true;
  pclFrame->SetGardeBloc(true);
  return pclFrame;
}

}  // namespace vj
