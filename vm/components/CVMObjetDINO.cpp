// The machine's calls into native classes for component objects: accessor
// interfaces, reset, allocation and clone. The functions of a class record
// have these forms (the native object is what vpGetObjetC answered):
//   accessor  (native object, call context, error) -> the accessor's
//             IObjetBase with one reference, or null
//   reset     (native object, call context, error)
//   copy      (destination, source, call context, error)
//   clone     (native object, call context, error) -> the new component
//             object with one reference
//   constructor (parameters, call context, error) -> the new component
//             object with one reference
// After a reset or copy the machine's error level tells: level 1 success.
#include <cstdint>

#include "include/CCtxInfo.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "include/STKLFonction.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CSectionCritiqueDINO.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/components/CObjetDINO.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CServicesValeur.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using PFN_Accesseur = void* (*)(void* pObjet, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_RAZ = void (*)(void* pObjet, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_Clone = void* (*)(void* pObjet, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_Getter = int (*)(void* pObjet, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_Setter = void (*)(void* pObjet, void** ppParametre, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_Constructeur = void* (*)(void** ppParametre, CCtxInfo* pclCtx, CXError* pclErreur);

// A failure the class reports through the machine's error: copied into the
// caller's and cleared.
bool bReponseMachine(CVM* pclVM, CXError* pclErreur) {
  if (pclVM == nullptr) return true;
  CXError* pclMachine = pclVM->pclGetErreur();
  if (pclMachine->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) return true;
  if (pclErreur != nullptr) *pclErreur = *pclMachine;
  pclMachine->RAZ();
  return false;
}

}  // namespace

IObjetBase* CVM::piGetInterfaceAccesseur(CObjetDINO* pclObjet, int nAccesseur, CXError* pclErreur) {
  return s_piGetInterfaceAccesseur(this, pclObjet, nAccesseur, pclErreur);
}

IObjetBase* CVM::s_piGetInterfaceAccesseur(CVM* pclVM, CObjetDINO* pclObjet, int nAccesseur, CXError* pclErreur) {
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, pclErreur, 0) != CObjetDINO::kOBJET_VALIDE) return nullptr;
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  const STKLOClasse* pst = pclClasse != nullptr ? pclClasse->pstGetClasse() : nullptr;
  if (pst == nullptr || nAccesseur < 0 || static_cast<std::uint32_t>(nAccesseur) >= pst->nNbAccesseur ||
      pst->ptabAccesseur[nAccesseur].pfnAccesseur == nullptr) {
    return nullptr;
  }
  CSectionCritiqueDINO clSection;
  clSection.EntreSection(pclObjet);
  CCtxAppel clCtx(pclVM, &clSection);
  void* p = reinterpret_cast<PFN_Accesseur>(pst->ptabAccesseur[nAccesseur].pfnAccesseur)(pclObjet->pGetObjetC(), &clCtx,
                                                                                         pclErreur);
  if (p == nullptr) bReponseMachine(pclVM, pclErreur);
  return static_cast<IObjetBase*>(p);
}

bool CVM::s_bRAZObjetDINO(CObjetDINO* pclObjet, CVM* pclVM, CXError* pclErreur) {
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, pclErreur, 0) != CObjetDINO::kOBJET_VALIDE) return false;
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  if (pclClasse == nullptr || pclClasse->pfnRAZ() == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RAZ_DINO, pclObjet->vpszGetNomClasse());
    }
    return false;
  }
  CSectionCritiqueDINO clSection;
  clSection.EntreSection(pclObjet);
  CCtxAppel clCtx(pclVM, &clSection);
  reinterpret_cast<PFN_RAZ>(pclClasse->pfnRAZ())(pclObjet->pGetObjetC(), &clCtx, pclErreur);
  return bReponseMachine(pclVM, pclErreur);
}

CObjetDINO* CVM::pclAlloueObjetDINO(CClasseDINOExec* pclClasse, const CListeAttributCommun*) {
  const STKLOClasse* pst = pclClasse != nullptr ? pclClasse->pstGetClasse() : nullptr;
  if (pst == nullptr) return nullptr;
  CCtxAppel clCtx(this);
  void* p = nullptr;
  if (pst->pfnObjetGlobal != nullptr) {
    p = reinterpret_cast<CClasseDINOExec::PFN_ObjetGlobal>(pst->pfnObjetGlobal)(&clCtx, &m_clErreur);
  } else if (pst->nNbConstructeur > 0) {
    const auto* ptab = static_cast<const STKLSyntaxe*>(pst->ptabConstructeur);
    if (ptab[0].pfnFonction != nullptr) {
      p = reinterpret_cast<PFN_Constructeur>(ptab[0].pfnFonction)(nullptr, &clCtx, &m_clErreur);
    }
  }
  auto* piObjet = static_cast<IObjetComposante*>(p);
  if (piObjet == nullptr) return nullptr;
  CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(piObjet, static_cast<signed char>(1));
  piObjet->vRelease();
  return pcl;
}

CObjetDINO* CVM::pclCloneObjetDINO(CObjetDINO* pclObjet, CXError* pclErreur) {
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, pclErreur, 0) != CObjetDINO::kOBJET_VALIDE) return nullptr;
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  if (pclClasse->pfnClone() != nullptr) {
    CSectionCritiqueDINO clSection;
    clSection.EntreSection(pclObjet);
    CCtxAppel clCtx(this, &clSection);
    auto* piObjet =
        static_cast<IObjetComposante*>(reinterpret_cast<PFN_Clone>(pclClasse->pfnClone())(pclObjet->pGetObjetC(), &clCtx, pclErreur));
    if (piObjet == nullptr) {
      bReponseMachine(this, pclErreur);
      return nullptr;
    }
    CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(piObjet, static_cast<signed char>(1));
    piObjet->vRelease();
    return pcl;
  }
  CObjetDINO* pcl = pclAlloueObjetDINO(pclClasse, nullptr);
  if (pcl == nullptr) {
    bReponseMachine(this, pclErreur);
    return nullptr;
  }
  if (gpclServicesValeur == nullptr || !gpclServicesValeur->vbCopieObjetDINO(pcl, pclObjet, this, pclErreur)) {
    pcl->vRelease();
    return nullptr;
  }
  return pcl;
}

unsigned int CVM::s_eAppelleProprieteDINO(CVM* pclVM, CProprieteComposante& cl, bool bEcriture) {
  CObjetDINO* pclObjet = cl.m_pclObjet;
  const STKLOPropriete* pst = cl.m_pstPropriete;
  void* pfn = pst != nullptr ? (bEcriture ? pst->pfnSet : pst->pfnGet) : nullptr;
  if (pclObjet == nullptr || pfn == nullptr || cl.m_pclNiveau == nullptr) {
    if (cl.m_pclErreur != nullptr) cl.m_pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
    return kSTATUT_ECHEC;
  }
  // A read tolerates a tolerated stored error when the entry allows it
  // (byte 41 bit 0).
  const int nMode = !bEcriture && (pst->nOptions & STKLOPropriete::kDEFAUT) != 0 ? CObjetDINO::kMODE_LECTURE : 0;
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, cl.m_pclErreur, nMode) != CObjetDINO::kOBJET_VALIDE) {
    return kSTATUT_ECHEC;
  }
  CSectionCritiqueDINO clSection;
  clSection.EntreSection(pclObjet);
  CCtxAppel clCtx(pclVM, &clSection);
  if (bEcriture) {
    void* tabParametre[] = {cl.m_pclNiveau->pbyGetValeur()};
    reinterpret_cast<PFN_Setter>(pfn)(pclObjet->pGetObjetC(), tabParametre, &clCtx, cl.m_pclErreur);
  } else {
    clCtx.m_pclRetour = cl.m_pclNiveau;
    reinterpret_cast<PFN_Getter>(pfn)(pclObjet->pGetObjetC(), &clCtx, cl.m_pclErreur);
  }
  if (cl.m_pclErreur != nullptr && cl.m_pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) return kSTATUT_ECHEC;
  return bReponseMachine(pclVM, cl.m_pclErreur) ? 0u : kSTATUT_ECHEC;
}

}  // namespace vj
