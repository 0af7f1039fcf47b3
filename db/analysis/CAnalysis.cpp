/*
 * Opens an analysis file, checks its password and answers questions about its tables, items,
 * triggers, queries and connections. A table description asked by name is sought in the last one
 * found, then in one of two hash caches, with links or without, and only then through the file's
 * own records. The mutex of m_clBuffer guards the caches and the last found entries. A cache holds
 * one reference for each key, and callers get either its shared read-only object or a clone.
 * Asking for the description of a table the file does not hold throws error 70117.
 */
#include "db/analysis/CAnalysis.h"

#include <cstdarg>
#include <cwchar>
#include <mutex>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "util/strings/StringCase.h"
#include "util/strings/StringLocale.h"

namespace vj {

CAnalysis::CAnalysis() {
  // Both caches need the same pair of functions, set before the first element is added: names that
  // compare equal must also hash alike, or a look-up would search the wrong bucket.
  for (CHashTableBounce* p : {&m_clDescAvecLiens, &m_clDescSansLiens}) {
    p->SetCmp(&CHashTableBounce::nStringLogiqueCompare);
    p->SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
  }
}

CAnalysis::~CAnalysis() {
  // Gives back the cached descriptions while the analysis file is still open.
  FreeTableDescCache(true, true);
  FermeVJD();
}

// The arguments after nCode must fit that code's message: 70117 takes a name and a path, 70101
// only the path. A null pszInfo6 leaves the logical table name out of the error. It never returns,
// and xpclGetTableDesc ends on it without a return value.
void CAnalysis::__xThrowErreur(unsigned a, unsigned b, const wchar_t* pszInfo6, unsigned nCode, ...) const {
  _CXErrorModule7 cl;
  va_list args;
  va_start(args, nCode);
  cl.SetUserErrorList(&gstMyModuleInfo7, nCode, args);
  va_end(args);
  QBAddReferenceIE(&cl, a, b);
  cl.AddInfo(CXError::EIT_PATHVJD, pszGetOpenFileName());
  if (pszInfo6 != nullptr) cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pszInfo6);
  throw cl;
}

// ---- Opening.

static std::wstring Analysis_Id(const CVJDANALYSE& cl) {
  // The generation is part of the id, so the same path at generation 12 and at 13 gives two ids,
  // ending in _12 and _13.
  return std::wstring(cl.pszGetOpenFileName()) + L"_" + std::to_wstring(cl.dwGetNumGenerationAnalyse());
}

void CAnalysis::xOpen(const wchar_t* pszChemin, const wchar_t* pszMotDePasse, const CSimpleBuffer* pclContenu,
                      const wchar_t* pszNom) {
  // With the content in memory the path only accompanies it and the name is the caller's;
  // otherwise the path serves as the name. A null name or path becomes an empty one.
  if (pclContenu != nullptr) {
    xOuvreVJD(pclContenu, pszChemin);
    m_sNom = pszNom != nullptr ? pszNom : L"";
  } else {
    xOuvreVJD(pszChemin);
    m_sNom = pszChemin != nullptr ? pszChemin : L"";
  }
  // Computed only once the file is open, since both of its parts are read from the open file.
  m_sId = Analysis_Id(*this);
  // The null password is tried first: when it is accepted, the one given by the caller is not
  // looked at.
  if (!bGetMotDePasseOK(nullptr) && !bGetMotDePasseOK(pszMotDePasse)) {
    // The password is never part of the error.
    _CXErrorModule7 cl;
    const wchar_t* psz = pszChemin != nullptr ? pszChemin : L"";
    cl.SetUserError(&gstMyModuleInfo7, 70111, psz);
    QBAddReferenceIE(&cl, 1, 2);
    cl.AddInfo(CXError::EIT_PATHVJD, psz);
    throw cl;
  }
}

void CAnalysis::MakeId(CTString* pclId, const wchar_t* pszChemin, const CSimpleBuffer* pclContenu) {
  // A separate reader is opened, so the id is had without a password check and without touching
  // any open analysis. It matches the id xOpen computes, because both use Analysis_Id.
  CVJDANALYSE cl;
  if (pclContenu != nullptr) {
    cl.xOuvreVJD(pclContenu, pszChemin);
  } else {
    cl.__xOuvreVJD(pszChemin, IXStream::ACCESS_LECTURE, false);
  }
  *pclId = Analysis_Id(cl).c_str();
  cl.FermeVJD();
}

// ---- Description caches.

void CAnalysis::__VideCache(CHashTableBounce* pcl) {
  unsigned nPos = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  std::vector<std::pair<wchar_t*, CTableDesc*>> tab;
  while (pcl->bParseTable(&nPos, 0, &pValeur, &pCle)) tab.emplace_back(static_cast<wchar_t*>(pCle), static_cast<CTableDesc*>(pValeur));
  // The table is emptied before its keys are freed, so it never holds a key that points to freed
  // memory. A description filed under two keys is in the list twice and is released twice, once
  // for each reference taken when it was added.
  pcl->DeleteAll(7);
  for (auto& p : tab) {
    delete[] p.first;
    p.second->dwRelease();
  }
}

void CAnalysis::FreeTableDescCache(bool bAvecLiens, bool bSansLiens) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  if (bAvecLiens) {
    // The last found entry holds no reference of its own, so it must be forgotten before the cache
    // releases the description.
    m_tabRetenues[1].pcl = nullptr;
    __VideCache(&m_clDescAvecLiens);
  }
  if (bSansLiens) {
    m_tabRetenues[0].pcl = nullptr;
    __VideCache(&m_clDescSansLiens);
  }
}

CTableDesc* CAnalysis::__pclDescRetenue(const wchar_t* pszNom, bool bAvecLiens) const {
  const STDescRetenue& st = m_tabRetenues[bAvecLiens ? 1 : 0];
  // An entry kept under another locale is not used. The name must also match character for
  // character, so a different spelling that the cache treats as equal misses here and is found by
  // the hash look-up.
  if (st.pcl == nullptr || st.pLocale != &STR_InfoLocale()) return nullptr;
  const std::size_t n = std::wcslen(pszNom);
  return st.n == n && std::wmemcmp(st.szNom, pszNom, n) == 0 ? st.pcl : nullptr;
}

void CAnalysis::__RetiensDesc(const wchar_t* pszNom, bool bAvecLiens, CTableDesc* pcl) {
  STDescRetenue& st = m_tabRetenues[bAvecLiens ? 1 : 0];
  // Cleared first, so a name too long to keep leaves no entry instead of the previous one. The
  // text is stored without its terminator, which is why its length is kept beside it.
  st.pcl = nullptr;
  const std::size_t n = std::wcslen(pszNom);
  if (n > kNOM_RETENU) return;
  std::wmemcpy(st.szNom, pszNom, n);
  st.n = n;
  st.pLocale = &STR_InfoLocale();
  st.pcl = pcl;
}

int CAnalysis::nGetNbTableDescCache(bool bAvecLiens) const {
  auto& cl = const_cast<CAnalysis*>(this)->m_clBuffer;
  std::lock_guard<std::recursive_mutex> verrou(cl.clGetMutex());
  // Counts keys, not descriptions: a table cached under its name and its abbreviation counts for
  // two.
  return static_cast<int>((bAvecLiens ? m_clDescAvecLiens : m_clDescSansLiens).dwGetNumElement());
}

// The copy belongs to the cache, which frees it with delete[] in __VideCache.
static wchar_t* Analysis_Copie(const wchar_t* psz) {
  const std::size_t n = std::wcslen(psz);
  auto* p = new wchar_t[n + 1];
  std::wmemcpy(p, psz, n + 1);
  return p;
}

CTableDesc* CAnalysis::__xpclAddInCache(CTableDesc* pclDesc, bool bAvecLiens, bool bClone) {
  // A key added ahead of the others may answer a name the kept one did
  // (an abbreviation shared): the next ask looks up again.
  m_tabRetenues[bAvecLiens ? 1 : 0].pcl = nullptr;
  // The same object is handed to every caller that does not ask for a clone, so it must not be
  // changed from here on.
  pclDesc->bSetReadOnly(true);
  CHashTableBounce& clCache = __clCache(bAvecLiens);
  wchar_t* pszNom = Analysis_Copie(pclDesc->pszGetLogicalName());
  try {
    // The reference is taken only after the key is in. If adding throws, the key is freed and
    // there is no reference to give back; should the second key fail, the first stays with its
    // own.
    clCache.xAddElement(pszNom, pclDesc);
  } catch (...) {
    delete[] pszNom;
    throw;
  }
  pclDesc->dwAddRef();
  const wchar_t* pszAbr = pclDesc->vpszGetAbbreviation();
  // An abbreviation equal to the name would be a duplicate key, so it is skipped. A table CLIENT
  // abbreviated CL gets two keys and two references; abbreviated CLIENT, or not at all, it gets
  // one.
  if (pszAbr[0] != 0 && CHashTableBounce::nStringLogiqueCompare(pszAbr, pclDesc->pszGetLogicalName()) != 0) {
    wchar_t* psz = Analysis_Copie(pszAbr);
    try {
      clCache.xAddElement(psz, pclDesc);
    } catch (...) {
      delete[] psz;
      throw;
    }
    pclDesc->dwAddRef();
  }
  return bClone ? pclDesc->xpclGetClone(8, true) : pclDesc;
}

CTableDesc* CAnalysis::xpclGetTableDesc(CTableManager* pclManager, CLinkCache* pclLiens, const wchar_t* pszNom,
                                        bool bAvecLiens, bool bClone) {
  // Held until the description is returned, so two threads asking for the same name can't both
  // miss the cache and build it twice. The mutex is recursive, so methods called from here may
  // lock it again.
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  void* pValeur = nullptr;
  if (pszNom != nullptr) {
    CTableDesc* p = __pclDescRetenue(pszNom, bAvecLiens);
    if (p == nullptr && __clCache(bAvecLiens).bGetElement(pszNom, &pValeur, nullptr)) {
      p = static_cast<CTableDesc*>(pValeur);
      __RetiensDesc(pszNom, bAvecLiens, p);
    }
    // Without a clone the caller gets the cache's own object and no added reference; a caller that
    // keeps it beyond FreeTableDescCache needs a reference of its own.
    if (p != nullptr) return bClone ? p->xpclGetClone(8, true) : p;
  }
  CVJDInfoFichier* pFichier = nullptr;
  if (xbGetInfoFichier(pszNom, &pFichier)) {
    struct SLibere {
      CVJDInfoFichier* p;
      // Runs on an exception too, so the file information is released when building the
      // description throws.
      ~SLibere() { p->Release(); }
    } clLibere{pFichier};
    return __xpclGetTableDesc(pclManager, pclLiens, pFichier, bAvecLiens, bClone);
  }
  CVJDInfoVue clVue;
  // Views come after tables, and only a materialised one can stand for a table; an ordinary view
  // ends in the same error as an unknown name.
  if (pszNom != nullptr && xbGetInfoVue(pszNom, &clVue) && clVue.stGet().bMaterialisee())
    return __xpclGetTableDesc(pclManager, clVue, bAvecLiens, bClone);
  __xThrowErreur(1, 20, pszNom, 70117, pszNom != nullptr ? pszNom : L"", pszGetOpenFileName());
}

CTableDesc* CAnalysis::xpclGetTableDesc(CTableManager* pclManager, CLinkCache* pclLiens, const CVJDGUID* pGUID,
                                        bool bClone) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  CVJDInfoFichier* pFichier = nullptr;
  if (!xbGetInfoFichier(pGUID, &pFichier))
    __xThrowErreur(1, 20, pGUID != nullptr ? pGUID->sz : L"", 70117, pGUID != nullptr ? pGUID->sz : L"",
                   pszGetOpenFileName());
  struct SLibere {
    CVJDInfoFichier* p;
    ~SLibere() { p->Release(); }
  } clLibere{pFichier};
  void* pValeur = nullptr;
  // The cache is keyed by name, so the GUID is first turned into the table's name. This road
  // always uses the descriptions with links.
  if (m_clDescAvecLiens.bGetElement(pFichier->pszGetNom(), &pValeur, nullptr)) {
    auto* p = static_cast<CTableDesc*>(pValeur);
    return bClone ? p->xpclGetClone(8, true) : p;
  }
  return __xpclGetTableDesc(pclManager, pclLiens, pFichier, true, bClone);
}

bool CAnalysis::bTableNameExists(const wchar_t* pszNom, bool bVuesMaterialisees, bool bAutresVues) {
  return bFichierExiste(pszNom) || (bVuesMaterialisees && bVueMaterialiseeExists(pszNom)) ||
         (bAutresVues && bVueNonMaterialiseeExists(pszNom));
}

// ---- Look-ups.

void CAnalysis::xGetTableInfoByName(const wchar_t* pszNom, CVJDInfoFichier** pp) {
  if (!xbGetInfoFichier(pszNom, pp))
    __xThrowErreur(1, 1, pszNom, 70117, pszNom != nullptr ? pszNom : L"", pszGetOpenFileName());
}

// A missing item answers false, but a missing table throws.
bool CAnalysis::xbItemInTable(const wchar_t* pszTable, const wchar_t* pszRubrique) {
  CVJDInfoFichier* p = nullptr;
  if (!xbGetInfoFichier(pszTable, &p))
    __xThrowErreur(1, 10, pszTable, 70117, pszTable != nullptr ? pszTable : L"", pszGetOpenFileName());
  const bool b = p->bRubriqueExiste(pszRubrique);
  p->Release();
  return b;
}

void CAnalysis::_xGetItemInfo(CVJDInfoFichier* pFichier, CVJDInfoRubrique* p, int nIndice) {
  // The range is checked before the cast to 16 bits: without it, index 65536 would become 0 and
  // return the first item.
  if (nIndice < 0 || nIndice > 0xFFFF || !pFichier->xbGetInfoRubrique(static_cast<u16>(nIndice), p))
    __xThrowErreur(1, 5, nullptr, 70101, pszGetOpenFileName());
}

void CAnalysis::_xGetItemInfo(const CVJDInfoVue& clVue, CVJDInfoRubriqueVue* p, int nIndice) {
  if (!const_cast<CVJDInfoVue&>(clVue).bGetInfoRubrique(static_cast<long>(nIndice), p)) __xThrowErreur(1, 5, nullptr, 70101, pszGetOpenFileName());
}

// The caller starts at 0 and calls until the position is -1. With three items, the calls at 0, 1
// and 2 fill p, and the fourth sets -1 and leaves p as it was.
void CAnalysis::xEnumItem(int* pnPos, CVJDInfoFichier* pFichier, CVJDInfoRubrique* p) {
  if (*pnPos == -1 || pFichier == nullptr || *pnPos >= pFichier->wGetNbRubrique()) {
    *pnPos = -1;
    return;
  }
  _xGetItemInfo(pFichier, p, *pnPos);
  ++*pnPos;
}

void CAnalysis::xEnumItem(int* pnPos, const wchar_t* pszTable, CVJDInfoFichier** ppFichier, CVJDInfoRubrique* p) {
  // Only the call at position 0 fetches the table; the later ones reuse the pointer, so the caller
  // must keep it throughout and release it afterwards.
  if (*pnPos == 0) xGetTableInfoByName(pszTable, ppFichier);
  xEnumItem(pnPos, *ppFichier, p);
}

static void Analysis_CopieTexte(wchar_t* pszCible, const wchar_t* pszSource) {
  if (pszCible == nullptr) return;
  // The target needs room for 261 characters even for a short text, because wcsncpy pads with
  // zeros up to 260. It adds no terminator to a longer text, hence the next line.
  std::wcsncpy(pszCible, pszSource, 260);
  pszCible[260] = 0;
}

void CAnalysis::xGetTableLocation(const wchar_t* pszTable, wchar_t* pszRepertoire, wchar_t* pszRepTable,
                                  wchar_t* pszNomPhysique, wchar_t* pszExtension) {
  CVJDInfoFichier* p = nullptr;
  xGetTableInfoByName(pszTable, &p);
  const wchar_t* pszDefaut = pszGetRepDefautFichier();
  Analysis_CopieTexte(pszRepertoire, pszDefaut[0] != 0 ? pszDefaut : L".");
  Analysis_CopieTexte(pszRepTable, p->pszGetRepertoire());
  Analysis_CopieTexte(pszNomPhysique, p->pszGetNomPhysique());
  Analysis_CopieTexte(pszExtension, p->pszGetExtension());
  // Released only after the copies, since the texts copied above are read through it.
  p->Release();
}

void CAnalysis::xGetInfoTrigger(const wchar_t* pszNom, CVJDInfoTrigger* p) {
  void* pCurseur = StartEnumTrigger();
  while (xbEnumNextTrigger(&pCurseur, p)) {
    if (pszNom != nullptr && CHashTableBounce::nStringLogiqueCompare(p->pszGetNom(), pszNom) == 0) {
      // An enumeration left before its end has to be stopped by hand; p already holds the trigger
      // found.
      __StopEnum(&m_clTriggers);
      return;
    }
  }
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, 70131, pszNom != nullptr ? pszNom : L"", pszGetOpenFileName());
  QBAddReferenceIE(&cl, 1, 18);
  throw cl;
}

void CAnalysis::xGetQueryInfoByName(const wchar_t* pszNom, CVJDInfoLibrary* p) {
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  if (!xbGetInfoLibrary(pszNom, p)) __xThrowErreur(1, 15, nullptr, 70129, psz, pszGetOpenFileName());
  // A library entry counts as a query only if its first element has type 5. Places 15 and 16 tell
  // an unknown name from an entry of another kind, under the same message.
  if (p->wGetNbElement() == 0 || p->dwGetType(0) != 5) __xThrowErreur(1, 16, nullptr, 70129, psz, pszGetOpenFileName());
}

void CAnalysis::xGetCollectionInfoByName(const wchar_t* pszNom, CVJDInfoLibrary* p) {
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  if (!xbGetInfoLibrary(pszNom, p)) __xThrowErreur(1, 15, nullptr, 70128, psz, pszGetOpenFileName());
  // The same test as for a query, with type 7 for a collection.
  if (p->wGetNbElement() == 0 || p->dwGetType(0) != 7) __xThrowErreur(1, 16, nullptr, 70128, psz, pszGetOpenFileName());
}

void CAnalysis::xGetTriggerTableList(u64 qwTrigger, CTStringArray* pTab) {
  for (u16 i = 0; i < wGetNbFichier(); ++i) {
    CVJDInfoFichier* p = nullptr;
    if (!xbGetInfoFichier(i, &p)) continue;
    for (u16 j = 0; j < p->nGetNbTrigger(); ++j) {
      if (static_cast<u64>(p->hGetQWordTrigger(j)) != qwTrigger) continue;
      pTab->Ajoute(p->pszGetNom());
      // One match is enough, so a table that carries the trigger several times is listed once. The
      // list is added to, not emptied first.
      break;
    }
    p->Release();
  }
}

int CAnalysis::nGetNbElement(int eKind) const {
  if (eKind == OBJECTLIST_TABLE) return wGetNbFichier();
  if (eKind == OBJECTLIST_CONNEXION) return nGetNbConnection();
  // A kind other than tables and connections counts as empty rather than as an error.
  return 0;
}

void CAnalysis::__StopEnum(CHashTableBounce* pcl) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  pcl->StopParsing();
}

bool CAnalysis::bConnectionExists(const wchar_t* pszNom) {
  CVJDInfoConnexion clCnx(this);
  void* pCurseur = StartEnumConnexion();
  while (xbEnumNextConnexion(&pCurseur, &clCnx)) {
    // A null name matches nothing: the enumeration runs to its end and the answer is false.
    if (pszNom != nullptr && CHashTableBounce::nStringLogiqueCompare(clCnx.pszGetNom(), pszNom) == 0) {
      __StopEnum(&m_clConnexions);
      return true;
    }
  }
  return false;
}

}  // namespace vj
