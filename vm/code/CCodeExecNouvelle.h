// A frame's take from its treatment's kept frames (CCodeExec::s_pclNouvelle,
// all its forms) and the kept declaration of its variables
// (CCodeExec::__bDeclarationReprise), inline: every call of a treatment
// takes one, and the run's and the methods' roads take it without a call of
// their own; so is the give-back at the run's end (CCodeExec::RendRun's
// pass). Included by the frame, by the code blocks and by those roads.
#pragma once

#include <atomic>
#include <cassert>

#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CFramesGardeesThread.h"
#include "vm/code/CGestVarReprise.h"
#include "vm/types/CompteMT.h"

namespace vj {
namespace codeexec {

// The flag of a treatment's kept frames, held for a few instructions while
// several threads run (with one, nothing else reaches the list). The list
// and its count change only under it: a plain store of the count serves.
class CVerrouFramesLibres {
 public:
  explicit CVerrouFramesLibres(CCodeTraitement* pcl) : CVerrouFramesLibres(pcl, bMTEnCours()) {}
  // bMT: whether several threads run, as the caller read it.
  CVerrouFramesLibres(CCodeTraitement* pcl, bool bMT) : m_pcl(bMT ? pcl : nullptr) {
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

[[gnu::always_inline]] inline void CCodeExec::__Reprend(CCodeTraitement* pclTraitement, bool bMT) {
  // (The end of the code stays as the construction set it, the only writer
  // of it: a treatment's code is laid once, when the treatment is made.
  // The treatment is the frame's own, a kept frame staying with its
  // treatment: held in hand, not read back after the count's store.)
  m_pbyCode = pclTraitement->pbyGetCode();
  if (bMT) {
    pclTraitement->AddRef();
  } else {
    pclTraitement->AddRefUnThread();
  }
  pclTraitement->m_pclDerniereFrame.store(this, std::memory_order_relaxed);
}

[[gnu::always_inline]] inline bool CCodeExec::__bDeclarationReprise(CCodeTraitement* pclTraitement, int nNbParam,
                                                                    CSLevel* pclSommet, STLocaleEntier4* pstLocale) {
  // A frame its treatment kept declared by the plan (a treatment with a
  // description and locals, without optional parameters nor globals) whose
  // call passes the plan's count: its variables taken back at once, as the
  // general road would declare them (which sets the same two fields first,
  // the treatment having a description: the plan is made from it).
  // (The plan made it: it is made. Read before the mark, which the test
  // reads once after it.)
  const CPlanDeclaration* pclPlan = pclTraitement->pclGetPlanDeclarationFaite();
  if (pclPlan == nullptr || !bRepriseDeclarationServie(*pclPlan, nNbParam)) return false;
  m_nNbParametrePasse = nNbParam;
  m_pclBaseParametre = pclSommet - 1;
  return bRepriseDeclaration(*pclPlan, pclSommet, pstLocale);
}

[[gnu::always_inline]] inline bool CCodeExec::__bDeclarationRepriseChainesEnLigne(const CPlanDeclaration& clPlan,
                                                                                  int nNbParam, CSLevel* pclSommet,
                                                                                  STLocaleEntier4* pstLocale) {
  // (As __bDeclarationRepriseChaines.)
  if (!bRepriseDeclarationChainesServie(clPlan, nNbParam)) return false;
  m_nNbParametrePasse = nNbParam;
  m_pclBaseParametre = pclSommet - 1;
  return bRepriseDeclarationChainesEnLigne(clPlan, pclSommet, pstLocale);
}

[[gnu::always_inline]] inline CCodeExec* CCodeExec::__s_pclDepile(CCodeTraitement* pclTraitement) {
  auto* pclFrame = static_cast<CCodeExec*>(pclTraitement->m_pFramesLibres);
  if (pclFrame != nullptr) {
    // (Its link stays: only the list reads it, and the next give-back
    // writes it.)
    pclTraitement->m_pFramesLibres = pclFrame->m_pclFrameLibreSuivante;
    pclTraitement->m_nNbFramesLibres.store(pclTraitement->m_nNbFramesLibres.load(std::memory_order_relaxed) - 1,
                                           std::memory_order_relaxed);
  }
  return pclFrame;
}

template <class FnMT>
[[gnu::always_inline]] inline CCodeExec* CCodeExec::__s_pclReprise(CCodeTraitement* pclTraitement, FnMT fnMT) {
  if (pclTraitement == nullptr || pclTraitement->pclGetDescription() == nullptr) return nullptr;
  // (Read once: with one thread running, no other can start one. While
  // several run, their road, out of line.)
  if (fnMT()) return __s_pclRepriseMT(pclTraitement);
  // (One thread: nothing else reaches the list.)
  CCodeExec* pclFrame = __s_pclDepile(pclTraitement);
  if (pclFrame != nullptr) pclFrame->__Reprend(pclTraitement, false);
  return pclFrame;
}

[[gnu::always_inline]] inline CCodeExec* CCodeExec::__s_pclCree(CCodeTraitement* pclTraitement) {
  auto* pclFrame = new CCodeExec(pclTraitement);
  pclFrame->m_stMarques.bReprenable = pclTraitement != nullptr && pclTraitement->pclGetDescription() != nullptr;
  pclFrame->SetGardeBloc(true);
  return pclFrame;
}

[[gnu::always_inline]] inline CCodeExec* CCodeExec::s_pclNouvelle(CCodeTraitement* pclTraitement) {
  if (CCodeExec* pclFrame = __s_pclReprise(pclTraitement, [] { return bMTEnCours(); })) return pclFrame;
  return __s_pclCree(pclTraitement);
}

[[gnu::always_inline]] inline CCodeExec* CCodeExec::s_pclNouvelle(CCodeTraitement* pclTraitement, bool bMT) {
  if (CCodeExec* pclFrame = __s_pclReprise(pclTraitement, [bMT] { return bMT; })) return pclFrame;
  return __s_pclCree(pclTraitement);
}

[[gnu::always_inline]] inline CCodeExec* CCodeExec::s_pclNouvelle(CCodeTraitement* pclTraitement,
                                                                  const std::nothrow_t&) noexcept {
  if (CCodeExec* pclFrame = __s_pclReprise(pclTraitement, [] { return bMTEnCours(); })) return pclFrame;
  return __s_pclCree(pclTraitement, std::nothrow);
}

[[gnu::always_inline]] inline CCodeExec* CCodeExec::s_pclNouvelle(CCodeTraitement* pclTraitement,
                                                                  const std::nothrow_t&, bool bMT) noexcept {
  if (CCodeExec* pclFrame = __s_pclReprise(pclTraitement, [bMT] { return bMT; })) return pclFrame;
  return __s_pclCree(pclTraitement, std::nothrow);
}

[[gnu::always_inline]] inline void CCodeExec::__Garde(CCodeTraitement* pclTraitement, bool bSansCode, u32 nNbGardees) {
  // (The count again: the end of what the frame held may have run code
  // that took or gave back frames of the treatment. With no code run since
  // it was read, one thread running, the frame goes on the list at once,
  // by the count read then.)
  const auto Empile = [&](u32 nNb) {
    m_pclFrameLibreSuivante = static_cast<CCodeExec*>(pclTraitement->m_pFramesLibres);
    pclTraitement->m_pFramesLibres = this;
    pclTraitement->m_nNbFramesLibres.store(nNb + 1, std::memory_order_relaxed);
  };
  bool bGardee = bSansCode;
  if (bSansCode) {
    Empile(nNbGardees);
  } else if (bMTEnCours()) {
    // While several threads run, the frame stays with its thread, for the
    // thread's next call of the treatment (up to the treatment's cap of its
    // own): the list, which every thread calling the treatment would write
    // at each call, is left to the frames the threads send back.
    bGardee = CFramesGardeesThread::s_bGarde(pclTraitement, this,
                                             pclTraitement->m_nMaxFramesLibres.load(std::memory_order_relaxed));
  } else {
    // (One thread: nothing else reaches the list, as read just above.)
    const u32 nNb = pclTraitement->m_nNbFramesLibres.load(std::memory_order_relaxed);
    if (nNb < pclTraitement->m_nMaxFramesLibres.load(std::memory_order_relaxed)) {
      Empile(nNb);
      bGardee = true;
    }
  }
  if (bGardee) {
    // Kept: the reference on the treatment goes (the treatment deletes
    // the frames it keeps; without code run, another one remains).
    if (bSansCode) {
      pclTraitement->RetireRefUnThread();
    } else {
      pclTraitement->Release();
    }
    return;
  }
  delete this;
}

[[gnu::always_inline]] inline bool CCodeExec::__bRendDirectEnLigne(bool bProuve) {
  // __Fin's and __bVidePourReprise's steps for a frame on which all but
  // the parent's give-back, the instance's and the treatment's last frame
  // would do nothing: nothing of what a call seldom uses written (no error
  // or exception choice, indirection, direct cache, deferred treatment,
  // table of a call), no search cache, variables gone (their manager
  // holds nothing: a manager kept declared holds nothing by its mark, the
  // writers of all else giving it up), nothing captured. (A frame that may
  // be kept has a treatment with a description, by its mark.)
  CCodeTraitement* pclTraitement = m_pclTraitement;
  // (Both marks in one test: may be kept, nothing rare written.)
  // (Proven, the threads, the search cache, the captures and the
  // instance are not asked: see bProuve. An internal procedure's frame
  // designates no instance: only a method's run or a handler gives it one;
  // a proven method's frame forgot its borrowed one before.)
  assert(!bProuve || (!bMTEnCours() && !bCacheAlloue() &&
                      m_nNbVariableCapture.load(std::memory_order_relaxed) == 0 && !m_clInstance.bDesigne()));
  if (std::bit_cast<u16>(m_stMarques) != std::bit_cast<u16>(STMarques{true, false})) return false;
  // (While several threads run, the road of their own, out of line.)
  if (!bProuve && bMTEnCours()) [[unlikely]] return __bRendDirectPlusieursThreads();
  // (The count of kept frames read once: with one thread and no code run,
  // it is still this when the frame goes on the list.)
  const u32 nNbGardees = pclTraitement->m_nNbFramesLibres.load(std::memory_order_relaxed);
  if (nNbGardees >= pclTraitement->m_nMaxFramesLibres.load(std::memory_order_relaxed) ||
      (!bProuve && (bCacheAlloue() || m_nNbVariableCapture.load(std::memory_order_relaxed) != 0)) ||
      !(bDeclarationGardee() ? nGetEtat() < ETAT_DECLARATION : bRienALiberer())) {
    return false;
  }
  // The run's reference is the last: from here the frame is kept or
  // deleted. The commonest end runs no code: a parent that keeps other
  // references and variables, an instance holder that gives nothing back,
  // a treatment that keeps another reference than the frame's; its count
  // stays the one a kept frame has (nothing reads it between).
  // (A lent parent is only forgotten, with the collection, below: see
  // SetParentPrete. A proven run's parent is lent, or it has none (a
  // method's): none captured.)
  assert(!bProuve || m_pclParent == nullptr);
  CCodeExec* pclParent = bProuve ? nullptr : m_pclParent;
  if ((pclParent == nullptr ||
       (pclParent->m_nNbVariableCapture.load(std::memory_order_relaxed) > 1 && pclParent->m_nRef > 1)) &&
      pclTraitement->nGetRef() > 1 && (bProuve || !m_clInstance.bDesigne() || m_clInstance.bOublieSansRendre())) {
    if (pclParent != nullptr) {
      m_pclParent = nullptr;
      pclParent->m_nNbVariableCapture.store(pclParent->m_nNbVariableCapture.load(std::memory_order_relaxed) - 1,
                                            std::memory_order_relaxed);
      --pclParent->m_nRef;
    }
    // (The treatment's last frame may stay this one: only the frames read
    // it, each to forget itself when it goes, and a kept frame stays with
    // the treatment until it goes or is taken, which names it again.)
    __RemetPourReprise(pclTraitement, true, nNbGardees, bProuve);
    return true;
  }
  m_nRef = 0;
  return __RendAvecCode(pclTraitement);
}

[[gnu::always_inline]] inline void CCodeExec::__RemetPourReprise(CCodeTraitement* pclTraitement, bool bSansCode,
                                                          u32 nNbGardees, bool bProuve) {
  // (A frame without the rare mark whose run ended: what its end left as a
  // new frame has it, or what the next run writes first, stays as it is;
  // so does the frame's internal state but its collection, each of whose
  // other writers sets the mark. Without code run since the give-back
  // found its manager below a declaration's state, the state alone goes
  // back to a new frame's.)
  if (bSansCode) {
    RemetConstruit();
  } else {
    SetEtat(ETAT_CONSTRUIT);
  }
  // (After a proven run, only the run's preparation and its entry wrote
  // the block: its object and its machine. The other fields are written
  // by handlers only, and the frame came as a new one has them.)
  if (bProuve) {
    m_piObjetAPCode = nullptr;
    m_pclVM = nullptr;
    assert(static_cast<const STEtatAppelCodeExec&>(*this) == STEtatAppelCodeExec{});
  } else {
    static_cast<STEtatAppelCodeExec&>(*this) = STEtatAppelCodeExec{};
  }
  m_pclGestVarCol = nullptr;
  m_pclParentPrete = nullptr;
  assert(static_cast<const STEtatAppelInterneCodeExec&>(*this) == STEtatAppelInterneCodeExec{});
  m_nNbVariableCapture.store(1, std::memory_order_relaxed);
  __Garde(pclTraitement, bSansCode, nNbGardees);
}

}  // namespace vj
