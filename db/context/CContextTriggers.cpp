// The trigger functions of the language name their targets by lists: files
// ("*": every table of the analysis and of the context), database
// functions ("*": the five a trigger wraps) and a position (before, after,
// or 0 for both). The context expands the lists into one operation per
// file, function and position on the triggers the file's parameters keep.
// The language's operations (describe, activate, deactivate, destroy, list,
// the switch, their old forms and the server's check of the analysis's
// triggers) run these walks in the operation frame.
#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "db/items/CItemNameExtractor.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/CTrigger.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Internal reference of the errors raised here.
constexpr unsigned int kCTXTRG_SOURCE = 3;

// Gives the extractor and the error texts an empty string in place of a null pointer.
const wchar_t* CtxTrg_psz(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

// The table manager's list of the tables, freed with it.
class CCtxTrgListeTables {
 public:
  explicit CCtxTrgListeTables(CTableManager* pclTM) {
    pclTM->xMakeTableDescriptionArray(CTableManager::kLISTE_PROGRAMME, &m_n, &m_p, 1);
  }
  ~CCtxTrgListeTables() { CTableManager::FreeDescriptionArray(&m_p, m_n); }
  CCtxTrgListeTables(const CCtxTrgListeTables&) = delete;
  CCtxTrgListeTables& operator=(const CCtxTrgListeTables&) = delete;
  // A null array counts as empty whatever m_n holds, which keeps loops over the list from reading
  // through it.
  unsigned int nGetCount() const { return m_p != nullptr ? m_n : 0; }
  const wchar_t* pszGetName(unsigned int i) const { return CtxTrg_psz(m_p[i].pszDescription); }

 private:
  CTableManager::_stTABLEDESCRIPTION* m_p = nullptr;
  unsigned int m_n = 0;
};

}  // namespace

// Null means that the file has no parameters and none were asked for, which callers take as
// nothing to do. An unknown name that already has parameters raises in both modes; without any, it
// raises only when bCree is set.
CDataAccessParameters* CContext::__xpclParametresTrigger(const wchar_t* pszFichier, signed char bCree) {
  const bool bConnu = m_clTableManager.bTableNameExists(pszFichier, static_cast<signed char>(0));
  CDataAccessParameters* pcl = m_clTableManager.xpclGetDataAccessParameters(pszFichier, nullptr, 0, 1);
  // Parameters are made only for a name the table manager knows: an
  // unknown one fails without leaving parameters registered under it.
  if (pcl == nullptr && bCree != 0) {
    if (!bConnu) xThrowError(kCTXTRG_SOURCE, 21, 72123u, pszFichier);
    pcl = m_clTableManager.xpclGetDataAccessParameters(pszFichier, nullptr, 1, 1);
  }
  if (pcl != nullptr && !bConnu) xThrowError(kCTXTRG_SOURCE, 22, 72123u, pszFichier);
  return pcl;
}

void CContext::FOR_EVERY_FILE_AND_FUNCTION(signed char bCree, int eOperation, const wchar_t* pszFichiers,
                                           const wchar_t* pszFonctions, const wchar_t* pszProcedure,
                                           int ePosition) {
  // Tested before the lists are read, so a wrong position changes no trigger. 0 is valid here and
  // stands for both positions.
  if (ePosition < 0 || ePosition > static_cast<int>(CTrigger::ePOSITION_APRES))
    xThrowError(kCTXTRG_SOURCE, 20, 72605u, std::to_wstring(ePosition).c_str(), CtxTrg_psz(pszFonctions),
                CtxTrg_psz(pszProcedure));
  std::vector<std::wstring> tabFichiers;
  std::vector<std::wstring> tabFonctions;
  CItemNameExtractor clExtracteur;
  clExtracteur.xExtraction(CtxTrg_psz(pszFichiers), &tabFichiers, false);
  clExtracteur.xExtraction(CtxTrg_psz(pszFonctions), &tabFonctions, false);
  // Files are treated one after another with no undoing: an error on the third leaves the
  // operation done on the first two.
  for (const std::wstring& sFichier : tabFichiers) {
    if (sFichier != L"*") {
      if (CDataAccessParameters* pcl = __xpclParametresTrigger(sFichier.c_str(), bCree))
        FOR_EVERY_FUNCTION(tabFonctions, pcl, ePosition, pszProcedure, eOperation);
      continue;
    }
    // For "*" on files and functions with position 0, two tables that both have parameters give 2
    // x 5 x 2 = 20 calls of xDoOperation.
    const CCtxTrgListeTables clListe(&m_clTableManager);
    for (unsigned int i = 0; i < clListe.nGetCount(); ++i) {
      const wchar_t* pszNom = clListe.pszGetName(i);
      // Tested for each name just before its use. With bCree at 0, __xpclParametresTrigger would
      // pass over an unknown name in silence; here it becomes an error.
      if (!m_clTableManager.bTableNameExists(pszNom, static_cast<signed char>(0)))
        xThrowError(kCTXTRG_SOURCE, 23, 72123u, pszNom);
      if (CDataAccessParameters* pcl = __xpclParametresTrigger(pszNom, bCree))
        FOR_EVERY_FUNCTION(tabFonctions, pcl, ePosition, pszProcedure, eOperation);
    }
  }
}

void CContext::FOR_EVERY_FUNCTION(const std::vector<std::wstring>& tabFonctions, CDataAccessParameters* pclParametres,
                                  int ePosition, const wchar_t* pszProcedure, int eOperation) {
  for (const std::wstring& sFonction : tabFonctions) {
    if (sFonction == L"*") {
      for (const CTrigger::STFonction& st : CTrigger::sTabQBFunction)
        FOR_EVERY_TYPE(pclParametres, st.nId, ePosition, pszProcedure, eOperation);
    } else {
      // The name is turned into its identifier for each file, and only once that file's parameters
      // were found. When every file is skipped, the function names are not looked up at all.
      FOR_EVERY_TYPE(pclParametres, CTrigger::sxnGetTriggerFunctionID(sFonction.c_str()), ePosition, pszProcedure,
                     eOperation);
    }
  }
}

void CContext::FOR_EVERY_TYPE(CDataAccessParameters* pclParametres, unsigned int nFonction, int ePosition,
                              const wchar_t* pszProcedure, int eOperation) {
  if (ePosition != 0) {
    xDoOperation(pclParametres, nFonction, ePosition, pszProcedure, eOperation);
    return;
  }
  // Before comes first, then after. If the first throws, the second is not tried.
  xDoOperation(pclParametres, nFonction, CTrigger::ePOSITION_AVANT, pszProcedure, eOperation);
  xDoOperation(pclParametres, nFonction, CTrigger::ePOSITION_APRES, pszProcedure, eOperation);
}

void CContext::xDoOperation(CDataAccessParameters* pclParametres, unsigned int nFonction, int ePosition,
                            const wchar_t* pszProcedure, int eOperation) {
  const auto ePos = static_cast<CTrigger::ePOSITION>(ePosition);
  // Only the description uses pszProcedure; the other operations arrive here with null. A value
  // outside the four does nothing and reports nothing.
  switch (eOperation) {
    case eTRIGGER_DECRIT:
      pclParametres->xAddTrigger(nFonction, ePos, pszProcedure, this);
      break;
    case eTRIGGER_ACTIVE:
      pclParametres->xActivateTrigger(nFonction, ePos);
      break;
    case eTRIGGER_DESACTIVE:
      pclParametres->xDeActivateTrigger(nFonction, ePos);
      break;
    case eTRIGGER_DETRUIT:
      pclParametres->xDeleteTrigger(nFonction, ePos);
      break;
    default:
      break;
  }
}

// ---- The language's operations.

void CContext::__xHDecritTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions,
                                 const wchar_t* pszProcedure, int nType) {
  // The procedure is tested before the position, so a call wrong in both gets 72604. Positions
  // below 0 or too large are left to the walk, which raises the same 72605 as 0 does here.
  if (pszProcedure == nullptr || *pszProcedure == 0) xThrowError(kCTXTRG_SOURCE, 18, 72604u, L"");
  // A description names its position: before or after.
  if (nType == 0)
    xThrowError(kCTXTRG_SOURCE, 17, 72605u, std::to_wstring(nType).c_str(), CtxTrg_psz(pszFonctions), pszProcedure);
  // The 1 lets parameters be made for a known file that has none, since a description needs a
  // place to be kept. The other operations pass 0.
  FOR_EVERY_FILE_AND_FUNCTION(1, eTRIGGER_DECRIT, pszFichiers, pszFonctions, pszProcedure, nType);
}

bool CContext::bHDecritTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, const wchar_t* pszProcedure,
                               int nType) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    __xHDecritTrigger(pszFichiers, pszFonctions, pszProcedure, nType);
    return true;
  });
}

bool CContext::__bTriggersParListes(int eOperation, const wchar_t* pszFichiers, const wchar_t* pszFonctions,
                                    int nType) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // A null list means everything here, whereas a description takes it as an empty list. As
    // parameters are not created, a known file without them is skipped and the call still
    // succeeds.
    FOR_EVERY_FILE_AND_FUNCTION(0, eOperation, pszFichiers != nullptr ? pszFichiers : L"*",
                                pszFonctions != nullptr ? pszFonctions : L"*", nullptr, nType);
    return true;
  });
}

bool CContext::bHActiveTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) {
  return __bTriggersParListes(eTRIGGER_ACTIVE, pszFichiers, pszFonctions, nType);
}

bool CContext::bHDesactiveTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) {
  return __bTriggersParListes(eTRIGGER_DESACTIVE, pszFichiers, pszFonctions, nType);
}

bool CContext::bHDetruitTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) {
  return __bTriggersParListes(eTRIGGER_DETRUIT, pszFichiers, pszFonctions, nType);
}

bool CContext::bHListeTrigger(wchar_t** ppszListe, const wchar_t* pszFichiers, const wchar_t* /*pszReserve1*/,
                              const wchar_t* /*pszReserve2*/, unsigned int /*nOptions*/) {
  // Refused outside the operation frame: the caller gets false and the context's error is not
  // touched.
  if (ppszListe == nullptr) return false;
  *ppszListe = nullptr;
  STAppel st;
  st.pszTable = CtxTrg_psz(pszFichiers);
  const bool b = bOperation(st, [&](STAppel&) {
    // The pointer was set to null before the frame, so a block found here comes from an earlier
    // run of this body and is freed before being replaced.
    if (*ppszListe != nullptr) {
      std::free(*ppszListe);
      *ppszListe = nullptr;
    }
    m_clTableManager.xHListeTrigger(ppszListe, pszFichiers);
    return true;
  });
  if (!b) {
    // The caller always has a block to free: an empty text on failure.
    void* p = *ppszListe != nullptr ? std::realloc(*ppszListe, sizeof(wchar_t)) : std::malloc(sizeof(wchar_t));
    // When realloc fails the old block is still owned, so it is freed here; free accepts the null
    // of the other case. The caller then gets a null pointer.
    if (p == nullptr) {
      std::free(*ppszListe);
      *ppszListe = nullptr;
      return false;
    }
    *ppszListe = static_cast<wchar_t*>(p);
    **ppszListe = 0;
  }
  return b;
}

bool CContext::bHGereTrigger(int* pnPrecedent, int nActive) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The former state is read before it is replaced, so a caller can switch the triggers off and
    // later put back what it found.
    if (pnPrecedent != nullptr) *pnPrecedent = m_bGereTrigger ? 1 : 0;
    m_bGereTrigger = nActive != 0;
    return true;
  });
}

// ---- The old forms.

int CContext::s_nCodeDecritTrigger55(unsigned int nErreur) {
  switch (nErreur) {
    case 70101: return 2;
    case 70114: case 70117: case 70118: case 70132: case 70407: case 70516: case 70520: case 70521:
    case 70522: case 70525: case 70526: case 70527: case 70541: case 72109: case 72121: case 72123:
    case 72301: case 72315: case 72316:
      return 1;
    case 72603: return 5;
    case 72604: return 7;
    case 72605: return 6;
    default: return 4;
  }
}

bool CContext::bHDecritTrigger_55(int* pnCode, const wchar_t* pszFichiers, const wchar_t* pszFonctions,
                                  const wchar_t* pszProcedure, int nType) {
  STAppel st;
  st.bNonFatal = true;
  return bOperation(st, [&](STAppel&) {
    // The code is taken while the exception is at hand, then the exception goes on to bOperation,
    // which still has to see the failure.
    try {
      __xHDecritTrigger(pszFichiers, pszFonctions, pszProcedure, nType);
    } catch (const CXError& e) {
      if (pnCode != nullptr) *pnCode = s_nCodeDecritTrigger55(e.nGetUserErrorCode());
      throw;
    } catch (...) {
      if (pnCode != nullptr) *pnCode = 4;
      throw;
    }
    if (pnCode != nullptr) *pnCode = 0;
    return true;
  });
}

// The old activation and destruction answer true: their result is the
// code, which tells a failure as the description's does (a code of 0 for
// a failed walk would report it as done); the error stays the context's.
int CContext::__nCodeTriggers55(bool bFait) const {
  // Reads the error left in the context, so it has to be called right after the operation, before
  // another one replaces that error.
  return bFait ? 0 : s_nCodeDecritTrigger55(m_clErreur.nGetDetailId());
}

bool CContext::bHActivateTrigger_55(int* pnCode, const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType,
                                    bool bActive) {
  const bool b = bActive ? bHActiveTrigger(pszFichiers, pszFonctions, nType)
                         : bHDesactiveTrigger(pszFichiers, pszFonctions, nType);
  if (pnCode != nullptr) *pnCode = __nCodeTriggers55(b);
  return true;
}

bool CContext::bHDetruitTrigger_55(int* pnCode, const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) {
  const bool b = bHDetruitTrigger(pszFichiers, pszFonctions, nType);
  if (pnCode != nullptr) *pnCode = __nCodeTriggers55(b);
  return true;
}

// ---- The server's check of the analysis's triggers.

stTRIGGER_CHECK* CContext::s_xpTriggerCheck(const CTableManager::stTRIGGER_CHECK* p, u32 nNombre) {
  // An empty check gives null and not an empty array; s_FreeTriggerCheck accepts null.
  if (p == nullptr || nNombre == 0) return nullptr;
  auto* pTab = static_cast<stTRIGGER_CHECK*>(std::calloc(nNombre, sizeof(stTRIGGER_CHECK)));
  if (pTab == nullptr) throw std::bad_alloc();
  for (u32 i = 0; i < nNombre; ++i) {
    const std::wstring& s = p[i].sNom;
    auto* psz = static_cast<wchar_t*>(std::malloc((s.size() + 1) * sizeof(wchar_t)));
    if (psz == nullptr) {
      // Passing i frees the names already copied and the array: if the copy for entry 2 fails,
      // entries 0 and 1 are released.
      s_FreeTriggerCheck(static_cast<int>(i), pTab);
      throw std::bad_alloc();
    }
    // The extra character is the closing zero, for which the allocation above made room.
    std::wmemcpy(psz, s.c_str(), s.size() + 1);
    pTab[i].pszNom = psz;
    pTab[i].nValeur = p[i].nValeur;
  }
  return pTab;
}

// The count must be the one given with the array, as it decides how many names are freed before
// the array itself.
void CContext::s_FreeTriggerCheck(int nNombre, void* pEntrees) {
  auto* pTab = static_cast<stTRIGGER_CHECK*>(pEntrees);
  if (pTab == nullptr) return;
  for (int i = 0; i < nNombre; ++i) std::free(pTab[i].pszNom);
  std::free(pTab);
}

bool CContext::bHCheckTrigger(const wchar_t* pszConnexion, int* pnNombre, void** ppEntrees) {
  if (pnNombre != nullptr) *pnNombre = 0;
  if (ppEntrees != nullptr) *ppEntrees = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    u32 n = 0;
    CTableManager::stTRIGGER_CHECK* p = nullptr;
    m_clTableManager.xHCheckTrigger(pszConnexion, &n, &p);
    stTRIGGER_CHECK* pTab = nullptr;
    // The table manager's array is released with delete[] on both ways out. What the caller
    // receives is a separate copy made with malloc and calloc.
    try {
      pTab = s_xpTriggerCheck(p, n);
    } catch (...) {
      delete[] p;
      throw;
    }
    delete[] p;
    if (ppEntrees != nullptr) {
      *ppEntrees = pTab;
      if (pnNombre != nullptr) *pnNombre = static_cast<int>(n);
    } else {
      // Without a place for the entries the copy is freed and the count stays 0, so a count is not
      // announced for entries the caller never got.
      s_FreeTriggerCheck(static_cast<int>(n), pTab);
    }
    return true;
  });
}

// The counterpart of bHCheckTrigger: callers give back the count and the array they received from
// it.
void CContext::FreeTriggerCheck(int nNombre, void* pEntrees) { s_FreeTriggerCheck(nNombre, pEntrees); }

}  // namespace vj
