// What the language asks about descriptions and changes in them: the counts
// and index report of a file, one item's line, file sizes, the identity of
// an analysis, files, items, links and full-text indexes the program
// describes, server links and properties, the property access by number of
// the machine, its existence tests, the hash of a table's item names and the
// hierarchic links of a file. The table manager does the work; the context
// runs it in the operation skeleton and hands the texts over.
#include <cstdint>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CLink.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CFTDesc.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/buffers/CXUnknown.h"
#include "util/errors/CXError.h"
#include "util/files/CXFile.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr unsigned int kCTXDSC_SOURCE = 3;
constexpr unsigned int kCTXDSC_ERREUR_OPTION = 72302;
// The largest option word of the file sizes.
constexpr u32 kCTXDSC_OPTIONS_INFO_FICHIER = 0xFFFF;
// The record counts of the file information: the active records, the
// crossed-out and deleted ones.
constexpr int kCTXDSC_COMPTE_ACTIFS = 16;
constexpr int kCTXDSC_COMPTE_INACTIFS = 32;

// A description object of the language as the engine's own class; an
// object of another library is an internal error.
template <class T, class I>
T* CtxDsc_xpcl(I* pi, unsigned int nPoint) {
  // dynamic_cast gives null for an object of another class and for a null argument, so both end in
  // the same error. Callers pass their own nPoint, which tells the refused argument.
  T* pcl = dynamic_cast<T*>(pi);
  if (pcl == nullptr) xThrowError(kCTXDSC_SOURCE, nPoint, kQB_ERREUR_GPF);
  return pcl;
}

}  // namespace

bool CContext::bHInfoGene(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& s) {
    // Declared outside the try so that the handler can still pass it on; it is null there when the
    // opening itself failed.
    CDataAccess* pclAcces = nullptr;
    try {
      pclAcces = xpclAccesAppel(s, eOPENTIME_LECTURE);
      // Both counts are read before the lock is taken: the mutex is not held while counting, and a
      // failure of either count leaves both variables unchanged.
      const i64 llActifs = pclAcces->xllHNbEnr(0, kCTXDSC_COMPTE_ACTIFS);
      const i64 llInactifs = pclAcces->xllHNbEnr(0, kCTXDSC_COMPTE_INACTIFS);
      {
        // One lock covers both assignments, so a reader holding the same mutex gets two counts of
        // the same call.
        std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
        m_stVariablesQB.ll21 = llActifs;
        m_stVariablesQB.ll24 = llInactifs;
      }
      SetQB55Var(pclAcces);
      SetQB55RecordVar(pclAcces);
    } catch (const CXError&) {
      // On an engine error the record variables are still set before the error goes on to
      // bOperation. Other exceptions do not pass through here.
      SetQB55RecordVar(pclAcces);
      throw;
    }
    return true;
  });
}

bool CContext::bHInfoIndex(const wchar_t* pszFichierTexte, const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& s) {
    CXFile clTexte;
    // The report file is opened before the table, so a path that cannot be opened fails without
    // touching the data. A null path is passed as an empty one.
    clTexte.xOpen(pszFichierTexte != nullptr ? pszFichierTexte : L"", IXStream::ACCESS_LECTURE_ECRITURE,
                  IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
    CDataAccess* pclAcces = xpclAccesAppel(s, eOPENTIME_LECTURE);
    // A local data file writes its report; a memory table refuses; the
    // tables of servers and native databases have none.
    if (auto* pclTable = dynamic_cast<CTableAccess*>(pclAcces)) {
      // A memory table is also reached through a CTableAccess, so it has to be told apart by the
      // table behind the access. It gets the access and not the report file.
      if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclTable->pclGetTable()))
        pclMemoire->xHInfoIndex(pclAcces);
      else
        pclTable->xHInfoIndex(&clTexte);
    }
    clTexte.Close();
    return true;
  });
}

bool CContext::bHInfoRubrique(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    wchar_t* psz = nullptr;
    m_clTableManager.xHInfoRubrique(&psz, pszFichier, pszRubrique);
    // The resulting block has one owner: the caller when it gave a place for it, otherwise this
    // method, which frees it at once.
    wchar_t* pszDonne = __s_pszTexteDonne(psz);
    if (ppszTexte != nullptr)
      *ppszTexte = pszDonne;
    else
      FreeMemory(pszDonne);
    return true;
  });
}

bool CContext::bHInfoRubrique(wchar_t** ppszTexte, const wchar_t* pszFichier, int nRubrique) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    wchar_t* psz = nullptr;
    // The number goes to the table manager as given, with no range check here.
    m_clTableManager.xHInfoRubrique(&psz, pszFichier, nRubrique);
    wchar_t* pszDonne = __s_pszTexteDonne(psz);
    if (ppszTexte != nullptr)
      *ppszTexte = pszDonne;
    else
      FreeMemory(pszDonne);
    return true;
  });
}

bool CContext::bHInfoFichier(CAny* pclValeur, const wchar_t* pszFichier, int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // The unsigned cast lets one comparison refuse both ends: -1 becomes 0xFFFFFFFF, which is
    // above 0xFFFF, while 0 and 0xFFFF pass.
    const auto n = static_cast<u32>(nOptions);
    if (n > kCTXDSC_OPTIONS_INFO_FICHIER) xThrowError(kCTXDSC_SOURCE, 1501, kCTXDSC_ERREUR_OPTION);
    m_clTableManager.xHInfoFichier(pclValeur, pszFichier, n);
    return true;
  });
}

bool CContext::bHInfoFichier(CAny* pclValeur, const wchar_t* pszConnexion, const wchar_t* pszFichier, int nOptions) {
  // st names no table in this form; the file goes to the table manager together with its
  // connection. The reference 1502 tells its refusals from those of the form above, 1501.
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const auto n = static_cast<u32>(nOptions);
    if (n > kCTXDSC_OPTIONS_INFO_FICHIER) xThrowError(kCTXDSC_SOURCE, 1502, kCTXDSC_ERREUR_OPTION);
    m_clTableManager.xHInfoFichier(pclValeur, pszConnexion, pszFichier, n);
    return true;
  });
}

bool CContext::bHInfoAnalyse(CXYString<wchar_t>& sTexte, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) {
  // Emptied first, so a failed call does not leave the caller with the text of an earlier one.
  sTexte.Vide();
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    std::wstring s;
    // An empty analysis name is turned into null, so the table manager sees one single form of "no
    // name". The password is passed as it is.
    m_clTableManager.xHInfoAnalyse(&s, pszAnalyse != nullptr && *pszAnalyse != 0 ? pszAnalyse : nullptr,
                                   pszMotDePasse);
    // The string class reports failure by a status, which has to become an exception here or the
    // operation would count as a success.
    if (sTexte.nAffecteConversion(s.c_str(), static_cast<int>(s.size())) != STRMEM_OK) throw std::bad_alloc();
    return true;
  });
}

bool CContext::bHDecritFichier(IQBDataSourceDescription* piDescription) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The cast is made inside the operation's body, so that a refused object is handled like its
    // other errors.
    m_clTableManager.xHDecritFichier(CtxDsc_xpcl<CTableDesc>(piDescription, 1503));
    return true;
  });
}

bool CContext::bHDecritRubrique(IQBDataSourceDescription* piDescription, IQBItemDescription* piRubrique) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The two numbers tell which of the two objects was refused. C++ does not fix the order in
    // which arguments are evaluated, so when both are wrong either number can be reported.
    m_clTableManager.xHDecritRubrique(CtxDsc_xpcl<CTableDesc>(piDescription, 1504),
                                      CtxDsc_xpcl<CItem>(piRubrique, 1505));
    return true;
  });
}

bool CContext::bHDecritLiaison(IQBLinkDescription* piLiaison) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHDecritLiaison(CtxDsc_xpcl<CLink>(piLiaison, 1506));
    return true;
  });
}

bool CContext::bHDecritIndex(IQBDataSourceDescription* piDescription, CFTDesc* pclIndex) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CTableDesc* pclTable = CtxDsc_xpcl<CTableDesc>(piDescription, 1507);
    if (pclIndex == nullptr) xThrowError(kCTXDSC_SOURCE, 1508, kQB_ERREUR_GPF);
    // Both checks run on the program's index before the copy is made: first the index by itself,
    // then against this table. A refusal leaves the table's description without the new index.
    pclIndex->xCheckDescription();
    pclTable->xCheckNewFTIndexDescription(pclIndex);
    // The copy takes the items the program named and its lists' binaries.
    auto pclCopie = std::make_unique<CFTDesc>(*pclIndex);
    // The copy is completed before it is added, so a failure here adds nothing and the unique_ptr
    // destroys the copy.
    pclCopie->xCompleteDescription(pclTable);
    // The pointer is lent with get() and released only after the call returns: if AddFTIndex
    // throws, the copy still belongs to this method and is destroyed.
    pclTable->AddFTIndex(pclCopie.get());
    (void)pclCopie.release();  // the table description's now
    return true;
  });
}

bool CContext::bHCreeStructureExterne(const wchar_t* pszFichierCible, const wchar_t* pszAnalyse,
                                      const wchar_t* pszMotDePasse, int nLangage, unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The options are reduced to 0 or 1 before narrowing. A direct cast to signed char would turn
    // 0x100 into 0 and lose the request.
    m_clTableManager.xExLang_CreateStructures(pszFichierCible, pszAnalyse, pszMotDePasse, nLangage,
                                              static_cast<signed char>(nOptions != 0));
    return true;
  });
}

bool CContext::bHSupprimeLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                                 IQBLinkDescription* piLiaison) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The link goes on as an interface pointer, without the cast to CLink that bHDecritLiaison
    // makes.
    m_clTableManager.xHSupprimeLiaison(pszConnexion, pszConnexion2, piLiaison);
    return true;
  });
}

bool CContext::bHSupprimeLiaisonAna(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                                    const wchar_t* pszLiaison) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHSupprimeLiaison(pszConnexion, pszConnexion2, pszLiaison);
    return true;
  });
}

// ---- Properties.

bool CContext::bGetProperty(const wchar_t* pszNom, int nIndice, int nPropriete, CAny* pclValeur,
                            CXError* pclErreur) {
  // The property calls take this lock themselves instead of running in bOperation, so they also
  // copy their errors themselves.
  CVerrouOperation verrou(this);
  // The error is first collected in a local object, so that a read made in debugger mode leaves
  // the context's own error as the program last saw it.
  _CXErrorModule7 clLocale;
  if (m_clTableManager.bGetObjectProperty(pszNom, nIndice, nPropriete, pclValeur, &clLocale)) return true;
  if ((m_nModeAppel & kMODE_APPEL_DEBOGUEUR) != 0) {
    if (pclErreur != nullptr) pclErreur->Copy(clLocale);
  } else {
    // Outside debugger mode the context's error is set first and the caller's is copied from it.
    // The address test avoids copying m_clErreur onto itself.
    m_clErreur.LightCopy(&clLocale);
    if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(m_clErreur);
  }
  return false;
}

bool CContext::bSetProperty(const wchar_t* pszNom, int nIndice, int nPropriete, const CAny* pclValeur,
                            CXError* pclErreur) {
  CVerrouOperation verrou(this);
  // Setting writes straight into the context's error and makes no exception for debugger mode,
  // unlike bGetProperty.
  if (m_clTableManager.bSetObjectProperty(pszNom, nIndice, nPropriete, pclValeur, &m_clErreur)) return true;
  if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(m_clErreur);
  return false;
}

bool CContext::bItemDataExist(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  // This test and the next one call the table manager directly, without bOperation and without
  // taking the operation lock here.
  return m_clTableManager.bItemNameExists(pszFichier, pszRubrique);
}

bool CContext::vbTableNameExists(const wchar_t* pszFichier) {
  return m_clTableManager.bTableNameExists(pszFichier, static_cast<signed char>(1));
}

// ---- The hash of a table's item names.

u64 CContext::s_nHashNomsRubriques(const std::vector<std::wstring>& tabNoms) {
  // Each name is hashed from the same starting value and then folded into the result, so the order
  // of the names counts: two names with hashes h1 and h2 give h1 * kHASH_FACTEUR + h2. Overflow
  // wraps modulo 2^64, which is defined for unsigned types. An empty list gives 0.
  u64 nResultat = 0;
  for (const std::wstring& s : tabNoms) {
    u64 h = kHASH_DEPART_NOM;
    // The step through u32 prevents sign extension where wchar_t is signed: a value of -1 adds
    // 0xFFFFFFFF and not 64 set bits. Letters count as they are, without case folding.
    for (const wchar_t c : s) h = h * kHASH_FACTEUR + static_cast<u64>(static_cast<u32>(c));
    nResultat = nResultat * kHASH_FACTEUR + h;
  }
  return nResultat;
}

unsigned long long CContext::nHGetHashDescription(const wchar_t* pszFichier, unsigned int /*nOptions*/) {
  try {
    // Only an access that is already open is used; the file is not opened for the hash, and the
    // result is then 0.
    const CDataAccess* pclAcces = m_clTableManager.pclGetUserDataAccessIfOpened(pszFichier);
    if (pclAcces == nullptr) return 0;
    std::vector<std::wstring> tabNoms;
    for (u32 i = 0; i < pclAcces->nGetNumItemData(); ++i) {
      const CItemData* pclItemData = pclAcces->pclGetNItemData(i);
      const CItem* pclItem = pclItemData != nullptr ? pclItemData->pclGetItem() : nullptr;
      // One item without a description gives 0 for the whole table, since a hash of the remaining
      // names would pass for that of another table.
      if (pclItem == nullptr) return 0;
      tabNoms.emplace_back(pclItem->pszGetNAME());
    }
    return s_nHashNomsRubriques(tabNoms);
  } catch (...) {
    // Exceptions stop here and become 0, so callers must read 0 as "no hash" and not as a table's
    // identity.
    return 0;
  }
}

// ---- Hierarchic links.

IQBLinkDescription* CContext::piEnumHierarchicLink(void** ppCurseur, const wchar_t* pszFichier) {
  IQBLinkDescription* piLien = nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  (void)bOperation(st, [&](STAppel&) {
    // Without a cursor there is no position to go on from: the operation succeeds and the result
    // stays null.
    if (ppCurseur == nullptr) return true;
    // The cursor holds the position of the next link of the file's record.
    int nPosition = static_cast<int>(reinterpret_cast<std::intptr_t>(*ppCurseur));
    CXUnknown<CLink> clLien;
    // The position is written back to the cursor only after this call returns, so an exception
    // leaves the cursor where it was and the same step can be asked again.
    m_clTableManager.xEnumHierarchicLink(&nPosition, pszFichier, clLien);
    *ppCurseur = reinterpret_cast<void*>(static_cast<std::intptr_t>(nPosition));
    // Detach gives up the reference without releasing it, so the link outlives clLien and the
    // caller has to release it.
    piLien = clLien.Detach();  // the caller's reference
    return true;
  });
  return piLien;
}

}  // namespace vj
