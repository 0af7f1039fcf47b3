/*
 * Turns the member names stored for a link into pointers to the values or options of a type found
 * by name. The shared template does the locking and the reading of names, and each derived class
 * looks up its type and builds its entries. Entries gather in local tables and reach the link only
 * once the whole section has been read. Storing the type pointer comes last, because a non-null
 * pointer is what lets the accessors read the table without the lock.
 */
#include "vm/types/CLinkEnumerationCombinaison.h"

#include <memory>

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CGestPOO.h"
#include "vm/context/CDynamicLinker.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/LectureSection.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr unsigned int kCODE_PAGE_ANCIEN = 1252;
constexpr u64 kTAILLE_MIN_NOM = 4;  // a name's section field
constexpr int kLIEU_LIEN_ENUMERATION = 1186;
constexpr int kLIEU_LIEN_COMBINAISON = 1188;

void ErreurPosition(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_POSITION_MEMBRE);
}

}  // namespace

template <class T>
bool CTLinkType<T>::vbVerifieValidite(CDynamicLinker& clLinker, CXError* pclErreur) {
  // Resolved links take this path without locking; the acquire load makes the table written before
  // the pointer visible too.
  if (pclGetType() != nullptr) return true;
  std::lock_guard<std::recursive_mutex> verrou(clLinker.mutexResolution());
  // Another thread may have resolved the link during the wait for the lock. Resolving again would
  // swap a table that readers already use.
  if (pclGetType() != nullptr) return true;
  return __vbVerifieValidite(clLinker, pclErreur);
}

template <class T>
template <class F>
bool CTLinkType<T>::__s_bLitNoms(CVJBuffer& buffer, F f) {
  u32 nFin = 0;
  if (!bOuvreSection(buffer, nFin)) return false;
  u32 n = 0;
  bool bOk = buffer.Get(&n, sizeof n);
  if (bOk) {
    // Dividing the room left avoids overflowing a product with n. With 20 bytes left, 5 names may
    // fit and a count of 6 is refused before the loop.
    const u64 nPlace = nResteSection(buffer, nFin) / kTAILLE_MIN_NOM;
    if (n > nPlace) bOk = false;  // names announced that the section cannot hold
  }
  for (u32 i = 0; bOk && i < n; ++i) {
    CTString clNom;
    u32 nFinNom = 0;
    bOk = bOuvreSection(buffer, nFinNom);
    if (bOk) bOk = buffer.bReadString(clNom, buffer.eGetModeDeserialTString(), kCODE_PAGE_ANCIEN);
    // The name's section must close and end within the outer one; otherwise the name came from
    // bytes that belong to something else.
    if (bOk) bOk = bFermeSection(buffer, nFinNom) && buffer.dwGetOffset() <= nFin;
    if (bOk) f(clNom);
  }
  // The outer section is closed even after a failure, hence its place before bOk. Names may
  // already have gone to f by then, so callers must keep them provisional.
  return bFermeSection(buffer, nFin) && bOk;
}

// The template's members are defined in this file only, so both uses are instantiated here.
template class CTLinkType<CEnumerationExec>;
template class CTLinkType<CCombinaisonExec>;

// ---- Enumeration links -------------------------------------------------------------

CLinkEnumeration::~CLinkEnumeration() {
  // Only the members made by the link are deleted; the other table entries belong to the type.
  for (CValeurEnumerationExec* p : m_tabInconnue) delete p;
}

CBaseTypeUtilisateur* CLinkEnumeration::vpclGetCBaseTypeUtilisateur() const {
  CEnumerationExec* pcl = pclGetType();
  return pcl != nullptr ? static_cast<CEnumerationCommun*>(pcl) : nullptr;
}

bool CLinkEnumeration::__vbVerifieValidite(CDynamicLinker& clLinker, CXError* pclErreur) {
  CGestPOO* pclGestPOO = clLinker.pclGetGestPOO();
  // A linker without a class loader is reported like a type that is not found.
  CEnumerationExec* pclType =
      pclGestPOO != nullptr ? pclGestPOO->pclGetEnumeration(m_clNom.pszGet(), m_clComposante.pszGet()) : nullptr;
  if (pclType == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ENUMERATION_INTROUVABLE, m_clNom.pszGet());
    }
    return false;
  }
  std::vector<CValeurEnumerationExec*> tab;
  // Owns the unknown values until the commit, so damaged data frees them on return. The raw
  // pointers in tab stay good when this vector grows, since only the owners move.
  std::vector<std::unique_ptr<CValeurEnumerationExec>> tabInconnue;
  const bool bLu = __s_bLitNoms(clLinker.clGetBuffer(this), [&](CTString& clNom) {
    CValeurEnumerationExec* p = pclType->pclGetValeur(clNom.pszGet(), 1);
    if (p == nullptr) {
      tabInconnue.push_back(std::make_unique<CValeurEnumerationExecInconnue>(*pclType, clNom));
      p = tabInconnue.back().get();
    }
    tab.push_back(p);
  });
  if (!bLu) {
    RemplitErreurInterne(pclErreur, kLIEU_LIEN_ENUMERATION, 1);
    return false;
  }
  m_tabValeur.swap(tab);
  // Reserved first so that push_back cannot throw between a release and its storage, which would
  // leak the value.
  m_tabInconnue.reserve(tabInconnue.size());
  for (auto& p : tabInconnue) m_tabInconnue.push_back(p.release());
  // Must stay last: readers take a non-null type as proof that the table is complete.
  m_pclType.store(pclType, std::memory_order_release);
  return true;
}

CValeurEnumerationExec* CLinkEnumeration::pclGetValeur(int n, CXError* pclErreur) const {
  // The type is tested before the table is measured, since the table may still be changing until
  // the type is published.
  if (pclGetType() == nullptr || n < 0 || n >= nGetNbValeur()) {
    ErreurPosition(pclErreur);
    return nullptr;
  }
  return m_tabValeur[static_cast<std::size_t>(n)]->vpclVerifieValidite(pclErreur);
}

// ---- Combination links -------------------------------------------------------------

CLinkCombinaison::~CLinkCombinaison() {
  for (COptionCombinaisonExec* p : m_tabInconnue) delete p;
}

CBaseTypeUtilisateur* CLinkCombinaison::vpclGetCBaseTypeUtilisateur() const {
  CCombinaisonExec* pcl = pclGetType();
  return pcl != nullptr ? static_cast<CCombinaisonCommun*>(pcl) : nullptr;
}

bool CLinkCombinaison::__vbVerifieValidite(CDynamicLinker& clLinker, CXError* pclErreur) {
  CGestPOO* pclGestPOO = clLinker.pclGetGestPOO();
  CCombinaisonExec* pclType =
      pclGestPOO != nullptr ? pclGestPOO->pclGetCombinaison(m_clNom.pszGet(), m_clComposante.pszGet()) : nullptr;
  if (pclType == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMBINAISON_INTROUVABLE, m_clNom.pszGet());
    }
    return false;
  }
  std::vector<COptionCombinaisonExec*> tab;
  std::vector<std::unique_ptr<COptionCombinaisonExec>> tabInconnue;
  const bool bLu = __s_bLitNoms(clLinker.clGetBuffer(this), [&](CTString& clNom) {
    COptionCombinaisonExec* p = pclType->pclGetOption(clNom.pszGet(), 1);
    if (p == nullptr) {
      tabInconnue.push_back(std::make_unique<COptionCombinaisonExecInconnue>(*pclType, clNom));
      p = tabInconnue.back().get();
    }
    tab.push_back(p);
  });
  if (!bLu) {
    RemplitErreurInterne(pclErreur, kLIEU_LIEN_COMBINAISON, 1);
    return false;
  }
  // Same commit order as for enumerations: table, owned unknown options, then the type.
  m_tabOption.swap(tab);
  m_tabInconnue.reserve(tabInconnue.size());
  for (auto& p : tabInconnue) m_tabInconnue.push_back(p.release());
  m_pclType.store(pclType, std::memory_order_release);
  return true;
}

CObjetCombinaison* CLinkCombinaison::pclGetObjetCombinaison(int n, CXError* pclErreur) const {
  // An unresolved link and a position outside the table both end in the position error.
  COptionCombinaisonExec* pcl = pclGetType() != nullptr ? pclGetOption(n) : nullptr;
  if (pcl == nullptr) {
    ErreurPosition(pclErreur);
    return nullptr;
  }
  pcl = pcl->vpclVerifieValidite(pclErreur);
  // The linker is held by reference since construction, so it must outlive the link.
  return pcl != nullptr ? pcl->pclGetObjetCombinaison(m_clLinker, pclErreur) : nullptr;
}

}  // namespace vj
