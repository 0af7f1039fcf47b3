// The start of an execution context: the sets of its internal components,
// the components loaded at start, the analyses of its sets, and the list of
// external library files.
#include <string>

#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CVM.h"
#include "vm/context/CComposantExec.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/project/CInfoEnsembleCommunPrj.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"

namespace vj {

// Builds a context's own component sets from a project description, opens their analyses, loads
// the external components still missing and reads the list of external libraries. For one library,
// _bInitialiseVJLAvecCI reads the project element, has _bInitialiseProjet add the sets, opens the
// analyses, binds the library and only then signals the new sets. These steps share
// m_tabEnsemblePropre and count on new sets landing at its end: a size taken beforehand separates
// old sets from new ones. A step that fails stops the sequence and returns false.
bool CContexteExecution::_bInitialiseProjet(CInfoProjet* pclInfo, CInfoProjet* pclInfoParent,
                                            const wchar_t* pszRepertoire, CFichierVJLContexte* pclFichier,
                                            CXError* pclErreur) {
  // No description means no internal component to create, which counts as success.
  if (pclInfo == nullptr) return true;
  if (pszRepertoire != nullptr) pclInfo->SetRepertoireEnsemble(pszRepertoire, true);
  pclInfo->DeRelativiseFichierComposant(nullptr);
  if (gpclMainVM != nullptr && (gpclMainVM->m_nModeLancement & CMainVM::kMODE_TEST) != 0) {
    _InitialiseListeComposant(pclInfoParent);
  }
  const std::size_t nAnciens = m_tabEnsemblePropre.size();
  for (CInfoEnsemble* pclFils : pclInfo->tabFils()) {
    auto* pclInterne = dynamic_cast<CInfoComposantInterne*>(pclFils);
    // A child that is not an internal component, or whose m_bSecond is 0, gets no set.
    if (pclInterne == nullptr || pclInterne->m_bSecond == 0) continue;
    const wchar_t* pszNom = pclInterne->m_sNomComposant.pszGet();
    if (_pclGetEnsemble(pszNom) != nullptr) continue;  // its set exists already
    CEnsembleBase* pclEnsemble = nullptr;
    if (!pclInterne->vbIsComposantInternePartage()) {
      // The set is made before its context because the context's constructor takes it; a
      // standalone component runs in a context of its own, unlike the shared kinds below, which
      // are given this one.
      auto* pclSet = new CEnsembleComposantInterneAutonome(pszNom, pclInterne, m_pclEnsemble, nullptr);
      auto* pclContexte = new CComposantInterneExec(pclSet, pclInfoParent, this, pclInterne);
      // Assigned ahead of the initialisation, so the component descriptions are in place when it
      // runs.
      pclContexte->clGetDescComposant() = m_tabDescComposant;
      if (pclFichier != nullptr) {
        pclContexte->InitialiseVJL(pclFichier);
      } else {
        pclContexte->Initialise(clGetDynamicLinker());
      }
      // Its machine and class loader, against the global client context
      // and this context's main element (its own when this one has none).
      CElementExecution* pclPrincipal =
          nGetNbElementExecution() > 0 ? pclGetElementExecution(0) : pclContexte->pclGetElementPropre();
      if (pclPrincipal != nullptr) {
        pclContexte->bPrepareContexte(s_pclGetContexteGlobalClient(pclGetVMProjet()), *pclPrincipal);
      }
      pclEnsemble = pclSet;
    } else if (!pclInfo->m_bValeurStockee) {
      // A description of a format before the stored value: the older set.
      pclEnsemble = new CEnsembleComposantInternePartage_C14(pszNom, this);
    } else {
      pclEnsemble = new CEnsembleComposantInternePartage(pszNom, pclInterne, m_pclEnsemble, this);
    }
    AjouteEnsemblePropre(pclEnsemble);
  }
  // Cross visibility between the sets that were there and the new ones.
  const std::size_t nTous = m_tabEnsemblePropre.size();
  // With 2 old sets and 3 new ones, nAnciens is 2 and nTous is 5: this loop shows sets 2 to 4 to
  // the contexts of sets 0 and 1, and the next loop shows each new context the four sets other
  // than its own.
  for (std::size_t i = 0; i < nAnciens; ++i) {
    CContexteExecution* pcl = m_tabEnsemblePropre[i]->pclGetContexte();
    // A set without a context has nowhere to record visibility, and one that runs in this context
    // needs no entry for its own siblings.
    if (pcl == nullptr || pcl == this) continue;
    for (std::size_t j = nAnciens; j < nTous; ++j) pcl->AjouteEnsembleVisible(m_tabEnsemblePropre[j].get());
  }
  for (std::size_t j = nAnciens; j < nTous; ++j) {
    CContexteExecution* pcl = m_tabEnsemblePropre[j]->pclGetContexte();
    if (pcl == nullptr || pcl == this) continue;
    for (std::size_t k = 0; k < nTous; ++k) {
      if (k != j) pcl->AjouteEnsembleVisible(m_tabEnsemblePropre[k].get());
    }
  }
  (void)pclErreur;
  return true;
}

bool CContexteExecution::_bInitialiseVJLAvecCI(CContexteGlobalClient* pclGlobal, CFichierVJLContexte* pclFichier,
                                               CEnsembleBase* pclEnsemble, CInfoProjet* pclInfoParent, CVM* pclVM,
                                               CXError* pclErreur) {
  if (pclFichier == nullptr) return false;
  // The library's project element, read without its code.
  CSimpleBuffer clBuffer;
  STRechercheInterne st(pclGlobal, pclGlobal != nullptr ? pclGlobal->eGetLangueCourante() : LANGUE_AUCUNE);
  st.nType = formatvjl::kTYPE_ELEMENT_PROJET;
  // With this flag eGetElementVJL fills clBuffer and returns without loading anything into the
  // code block.
  st.nFlags = STRechercheInterne::kSANS_CODE;
  st.pclBuffer = &clBuffer;
  const int e = eGetElementVJL(pclFichier, &st, pclEnsemble, 0, pclErreur);
  if (e != 0) {
    // Result 1 comes back without an error text, so it is written here; a failed read has already
    // been described by eGetElementVJL.
    if (e == 1 && pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, formatvjl::kERR_ELEMENT_ABSENT, L"");
    }
    return false;
  }
  m_bCodeProjetCharge = true;
  auto* pclInfo = new CInfoProjet(gpclMainVM != nullptr ? gpclMainVM->nGetCodeProduitExecution() : 0, nullptr);
  // The reference taken here is given back by Echec on the failing paths. The success path does
  // not release it, since the library keeps the description.
  pclInfo->dwAddRef();
  const auto Echec = [pclInfo]() {
    pclInfo->Vide();
    pclInfo->dwRelease();
    return false;
  };
  bool bLu;
  try {
    // The load can fail by returning false or by throwing; both end as bLu false and leave through
    // Echec.
    bLu = pclInfo->bCharge(&clBuffer, pclErreur);
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    bLu = false;
  }
  if (!bLu) return Echec();
  // The sets that the description makes are the ones bound to this library.
  const std::size_t nAnciens = m_tabEnsemblePropre.size();
  if (!_bInitialiseProjet(pclInfo, pclInfoParent, nullptr, pclFichier, pclErreur)) return Echec();
  // All own sets are opened here, the older ones included, whereas vInitOK further down goes only
  // to those added by this call, and only once the library is initialised.
  for (std::size_t i = 0; i < m_tabEnsemblePropre.size(); ++i) {
    if (!m_tabEnsemblePropre[i]->vbOuvreAnalyse(false, pclErreur)) return Echec();
  }
  if (!_bInitialiseVJL(pclFichier, pclEnsemble, nullptr, pclVM, pclErreur)) return Echec();
  for (std::size_t i = nAnciens; i < m_tabEnsemblePropre.size(); ++i) m_tabEnsemblePropre[i]->vInitOK();
  pclFichier->SetInfoProjet(pclInfo);  // the library keeps it; the one it held goes
  return true;
}

bool CContexteExecution::bChargeComposantExterne(CVM* pclVM, CXError* pclErreur) {
  for (int i = 0; i < m_tabDescComposant.nGetNb(); ++i) {
    if (m_tabDescComposant[i].m_nValeur != 0) continue;
    // A copy of the name, so it stays valid if loading the component changes the description
    // table.
    const std::wstring sNom = m_tabDescComposant[i].m_sNom.pszGet();
    CEnsembleBase* pclEnsemble = nullptr;
    const int e = eGetComposant(sNom.c_str(), nullptr, 0, pclEnsemble, 1, pclVM, pclErreur);
    if (e == 1 && pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, sNom.c_str());
    }
    if (e != 0) return false;
  }
  return true;
}

// Own sets load their external components first, then this context loads its own; the first
// failure ends the start.
bool CContexteExecution::_bChargeComposantLancement(CVM* pclVM, CXError* pclErreur) {
  // The table may grow while components load: the bound is read each step.
  for (std::size_t i = 0; i < m_tabEnsemblePropre.size(); ++i) {
    if (!m_tabEnsemblePropre[i]->vbChargeComposantExterne(pclErreur)) return false;
  }
  return bChargeComposantExterne(pclVM, pclErreur);
}

bool CContexteExecution::_bOuvreAnalyseComposantInterne(bool bAvecAnalyse, CXError* pclErreur) {
  for (std::size_t i = 0; i < m_tabEnsemblePropre.size(); ++i) {
    if (!m_tabEnsemblePropre[i]->vbOuvreAnalyse(bAvecAnalyse, pclErreur)) return false;
  }
  return true;
}

bool CContexteExecution::__bInitVJLExterne(const wchar_t* pszNomListe, const CSimpleBuffer* pclListe,
                                           CXError* pclErreur) {
  // Recorded before the empty-list exit, and used as the name shown in both error messages below.
  m_sNomListeVJLExterne = pszNomListe != nullptr ? pszNomListe : L"";
  if (pclListe == nullptr || pclListe->nGetSize() == 0) return true;
  // Stands in when the caller passes no error object, so the code below can write to pcl without
  // testing it.
  _CXErrorModule0 clLocale;
  CXError* pcl = pclErreur != nullptr ? pclErreur : &clLocale;
  try {
    CVJBufferMark clBuffer;
    clBuffer.SetCryptMethod(CVJBuffer::BUFFER_CRYPT_HOMEMADE);
    clBuffer.SetPackMethod(CVJBuffer::BUFFER_PACK_1);
    clBuffer.SetPassword(formatvjl::kMOT_DE_PASSE_BLOCS);
    clBuffer.SetCodedData(pclListe->pGetData(), static_cast<unsigned long>(pclListe->nGetSize()));
    // Data that is not coded skips the decoding and is read as it stands.
    if (clBuffer.bIsCoded() && !clBuffer.__UncodeBuffer()) {
      pcl->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ILLISIBLE, m_sNomListeVJLExterne.pszGet());
      return false;
    }
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    u32 nReserve = 0;
    u32 nNb = 0;
    clBuffer >> nReserve >> nNb;
    // Each name takes at least its word and its length.
    if (static_cast<u64>(nNb) * 8 > clBuffer.dwGetReste()) clBuffer.xpbyLit(clBuffer.dwGetReste() + 1);
    for (u32 i = 0; i < nNb; ++i) {
      // The word in front of each name is read to move past it; its value is not used.
      clBuffer >> nReserve;
      CTString s;
      if (!clBuffer.bReadString(s, CVJBuffer::MTS_LECTURE, 1252)) clBuffer.xpbyLit(clBuffer.dwGetReste() + 1);
      m_tabVJLExterne.push_back(s);
    }
  } catch (const CXError& cl) {
    pcl->Copy(cl);
    pcl->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ILLISIBLE, m_sNomListeVJLExterne.pszGet());
    return false;
  }
  return true;
}

}  // namespace vj
