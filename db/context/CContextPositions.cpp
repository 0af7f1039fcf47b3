// The language's saved positions through the engine context: save,
// restore, release, copy and compare them, the record number and the file
// name they hold, the current record number of a file, the proportional
// moves and positions, the old-syntax save and restore of the language's
// loops and the virtual moves of table controls. The positions are the data
// access's; the context hands them out as handles of its table manager's
// two bags (the program's and the table controls'), keeps with each the
// access's new-record mark, and checks the options. A server table's
// access answers these calls with its own operations.
#include <algorithm>
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/CKLParseCtx.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableAccessNative.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Internal references of the errors raised here.
constexpr unsigned int kCTXP_SOURCE_OPTIONS = 4;
constexpr unsigned int kCTXP_SOURCE = 3;
constexpr unsigned int kCTXP_SOURCE_ACCES = 43;
// Options of the saves and restores.
constexpr u32 kCTXP_SAUVE_MAX = 3;
constexpr u32 kCTXP_RETOUR_MAX = 15;
constexpr u32 kCTXP_RETOUR_GARDE = 0x2;
constexpr u32 kCTXP_CONTROLE_TABLE = 0x80000000u;
constexpr u32 kCTXP_RETOUR_TABLE = 0x81000000u;
constexpr u32 kCTXP_RETOUR_55 = 0x1;
// Proportional positions: thousandths of the file, and the precisions.
constexpr int kCTXP_POSITION_MIN = 1;
constexpr int kCTXP_POSITION_MAX = 1000;
constexpr int kCTXP_PRECISION_MIN = 1040;
constexpr int kCTXP_PRECISION_MAX = 1042;
// The access kinds whose driver compares table-control positions.
constexpr int kCTXP_ACCES_NATIF = 2;
constexpr int kCTXP_REQUETE_NATIVE = 3;

CTableAccess* CtxP_xpclTable(CDataAccess* pcl, unsigned int nPlace) {
  CTableAccess* pclTable = pcl != nullptr ? pcl->vpclCastToTableAccess() : nullptr;
  if (pclTable == nullptr) xThrowError(kCTXP_SOURCE_ACCES, nPlace, kQB_ERREUR_GPF);
  return pclTable;
}

// The call f on the access as a server table's access, else as a table
// access (the error at nPlace for neither).
template <class F>
decltype(auto) CtxP_xSurTable(CDataAccess* pcl, unsigned int nPlace, F&& f) {
  if (auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pcl); pclServeur != nullptr) return f(*pclServeur);
  return f(*CtxP_xpclTable(pcl, nPlace));
}

// The access when it is a server table's or a table access.
CDataAccess* CtxP_xpclAccesTable(CDataAccess* pcl, unsigned int nPlace) {
  if (dynamic_cast<CDataAccessQBClient*>(pcl) != nullptr) return pcl;
  return CtxP_xpclTable(pcl, nPlace);
}

void CtxP_xCheckPrecision(int ePrecision) {
  if (ePrecision < kCTXP_PRECISION_MIN || ePrecision > kCTXP_PRECISION_MAX)
    xThrowError(kCTXP_SOURCE_OPTIONS, 1, 72302u);
}

void CtxP_xCheckRetour(u32 nOptions) {
  if (nOptions > kCTXP_RETOUR_MAX) xThrowError(kCTXP_SOURCE_OPTIONS, 2, 72302u);
}

// The name of a position's access copied into the caller's buffer (at most
// nCapacite characters with the terminator); empty for none.
void CtxP_CopieNom(wchar_t* pszNom, int nCapacite, const CDataAccess* pclAcces) {
  if (pszNom == nullptr || nCapacite <= 0) return;
  const wchar_t* psz = pclAcces != nullptr ? pclAcces->pszGetName() : nullptr;
  if (psz == nullptr) psz = L"";
  const std::size_t n = std::min(std::wcslen(psz), static_cast<std::size_t>(nCapacite - 1));
  std::wmemcpy(pszNom, psz, n);
  pszNom[n] = 0;
}

void CtxP_Vide(wchar_t* pszNom, int nCapacite) {
  if (pszNom != nullptr && nCapacite > 0) pszNom[0] = 0;
}

}  // namespace

// ---- Saving and restoring the program's positions.

CRecordedPosition* CContext::__xpclSauvePositionAcces(CDataAccess* pclAcces, const wchar_t* pszRubrique, u32 nOptions) {
  CRecordedPosition* pcl =
      CtxP_xSurTable(pclAcces, 1, [&](auto& cl) { return cl.xpclHSauvePosition(pszRubrique, nOptions); });
  if (pcl == nullptr) xThrowError(kCTXP_SOURCE_ACCES, 2, kQB_ERREUR_GPF);
  pcl->SetNewRecordMark(pclAcces->bNewRecord());
  return pcl;
}

int CContext::__xhGardePosition(CRecordedPosition* pclPosition, bool bTable) {
  try {
    const int h = bTable ? m_clTableManager.xhRemindTableFieldPosition(pclPosition)
                         : m_clTableManager.xhRemindPosition(pclPosition);
    pclPosition->dwRelease();
    return h;
  } catch (...) {
    pclPosition->dwRelease();
    throw;
  }
}

void CContext::__xRetourPositionAcces(CDataAccess* pclAcces, CRecordedPosition* pclPosition, u32 nOptions) {
  if (pclAcces->vbNeedOpen(0, true)) __xAutoOpen(pclAcces, false);
  CtxP_xSurTable(pclAcces, 3, [&](auto& cl) { cl.xHRetourPosition(pclPosition, nOptions); });
  pclAcces->SetNewRecordMark(pclPosition->bGetNewRecordMark());
}

bool CContext::__bHSauvePosition(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                 u32 nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    if (nOptions > kCTXP_SAUVE_MAX) xThrowError(kCTXP_SOURCE_OPTIONS, 84, 72302u);
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    const int h = __xhGardePosition(__xpclSauvePositionAcces(pclAcces, pszRubrique, nOptions), false);
    if (pnPosition != nullptr) *pnPosition = h;
    pclAcces->SetLastSavedPosition(h);
    return true;
  });
  if (!b && pnPosition != nullptr) *pnPosition = -1;
  return b;
}

bool CContext::bHSauvePosition(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bHSauvePosition(pnPosition, pszFichier, pszRubrique, 0);
}

bool CContext::bHSauvePositionEx(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                 unsigned int nOptions) {
  return __bHSauvePosition(pnPosition, pszFichier, pszRubrique, nOptions);
}

bool CContext::bHRetourPosition(int nPosition, int nOptionsAppel) {
  STAppel st;
  return bOperation(st, [&](STAppel& stAppel) {
    const u32 nOptions = static_cast<u32>(nOptionsAppel);
    CtxP_xCheckRetour(nOptions);
    CRecordedPosition* pclPosition = m_clTableManager.xpclGetPosition(nPosition);
    CDataAccess* pclAcces = CtxP_xpclAccesTable(pclPosition->pclGetDataAccess(), 4);
    try {
      // From here on the errors name the position's file.
      stAppel.pszTable = pclAcces->pszGetName();
      __xRetourPositionAcces(pclAcces, pclPosition, nOptions | static_cast<u32>(kOPTION_APPEL_LANGAGE));
      if ((nOptions & kCTXP_RETOUR_GARDE) == 0) m_clTableManager.DeletePosition(nPosition);
      stAppel.pclAcces = pclAcces;
      SetQB55RecordVar(pclAcces);
    } catch (CXError&) {
      SetQB55RecordVar(pclAcces);
      throw;
    }
    return true;
  });
}

bool CContext::bHRetourPosition_55(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    try {
      const int h = pclAcces->nGetLastSavedPosition();
      CRecordedPosition* pclPosition = m_clTableManager.xpclGetPosition(h);
      __xRetourPositionAcces(pclAcces, pclPosition, kCTXP_RETOUR_55);
      m_clTableManager.DeletePosition(h);
      SetQB55RecordVar(pclAcces);
    } catch (CXError&) {
      SetQB55RecordVar(pclAcces);
      throw;
    }
    return true;
  });
}

bool CContext::bHLiberePosition(int nPosition) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CRecordedPosition* pclPosition = m_clTableManager.xpclGetPosition(nPosition);
    if (CTableAccess* pclTable = pclPosition->pclGetDataAccess() != nullptr
                                     ? pclPosition->pclGetDataAccess()->vpclCastToTableAccess()
                                     : nullptr;
        pclTable != nullptr)
      pclTable->xHLiberePosition(pclPosition);
    m_clTableManager.DeletePosition(nPosition);
    return true;
  });
}

// ---- What a position holds.

bool CContext::bHNumEnr(long long* pllNumero, const wchar_t* pszFichier) {
  if (pllNumero != nullptr) *pllNumero = -1;
  STAppel st;
  st.pszTable = pszFichier;
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE);
    const CTableAccess* pclTable = pclAcces->vpclCastToTableAccess();
    const i64 n = pclTable != nullptr ? pclTable->llHNumEnr()
                                      : pclAcces->vllGetOriginalRecNum(pclAcces->vpclGetCurrentRecord());
    if (pllNumero != nullptr) *pllNumero = n;
    return true;
  });
  if (!b && pllNumero != nullptr) *pllNumero = -1;
  return b;
}

bool CContext::__bNumEnrPosition(long long* pllNumero, int nPosition, bool bTable) {
  if (pllNumero != nullptr) *pllNumero = -1;
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    const CRecordedPosition* pcl = bTable ? m_clTableManager.xpclGetTableFieldPosition(nPosition)
                                          : m_clTableManager.xpclGetPosition(nPosition);
    if (pllNumero != nullptr) *pllNumero = pcl->llGetRecNum();
    return true;
  });
  if (!b && pllNumero != nullptr) *pllNumero = -1;
  return b;
}

bool CContext::bHNumEnrPosition(long long* pllNumero, int nPosition) {
  return __bNumEnrPosition(pllNumero, nPosition, false);
}

bool CContext::bHNumEnrTablePosition(long long* pllNumero, int nPosition) {
  return __bNumEnrPosition(pllNumero, nPosition, true);
}

bool CContext::__bFichierPosition(wchar_t* pszNom, int nCapacite, int nPosition, bool bTable) {
  CtxP_Vide(pszNom, nCapacite);
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    const CRecordedPosition* pcl = bTable ? m_clTableManager.xpclGetTableFieldPosition(nPosition)
                                          : m_clTableManager.xpclGetPosition(nPosition);
    CtxP_CopieNom(pszNom, nCapacite, pcl->pclGetDataAccess());
    return true;
  });
  if (!b) CtxP_Vide(pszNom, nCapacite);
  return b;
}

bool CContext::bHFichierPosition(wchar_t* pszNom, int nCapacite, int nPosition) {
  return __bFichierPosition(pszNom, nCapacite, nPosition, false);
}

bool CContext::bHFichierTablePosition(wchar_t* pszNom, int nCapacite, int nPosition) {
  return __bFichierPosition(pszNom, nCapacite, nPosition, true);
}

bool CContext::bComparePosition(int nPosition1, int nPosition2) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CRecordedPosition* pclA = m_clTableManager.xpclGetPosition(nPosition1);
    return pclA->vbOnSameRecord(m_clTableManager.xpclGetPosition(nPosition2));
  });
}

// ---- The table controls' positions.

bool CContext::bHSauveTablePosition(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  STAppel st;
  st.pszTable = pszFichier;
  CDataAccess* pclDernier = m_clTableManager.pclGetLastUsedDataAccess();
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    // The table controls' calls leave the last used access as it was.
    stAppel.pclAcces = pclDernier;
    const int h = __xhGardePosition(__xpclSauvePositionAcces(pclAcces, pszRubrique, kCTXP_CONTROLE_TABLE), true);
    if (pnPosition != nullptr) *pnPosition = h;
    return true;
  });
  if (!b && pnPosition != nullptr) *pnPosition = -1;
  return b;
}

bool CContext::bHRetourTablePosition(int nPosition, unsigned int nOptions) {
  STAppel st;
  CDataAccess* pclDernier = m_clTableManager.pclGetLastUsedDataAccess();
  return bOperation(st, [&](STAppel& stAppel) {
    CtxP_xCheckRetour(nOptions);
    CRecordedPosition* pclPosition = m_clTableManager.xpclGetTableFieldPosition(nPosition);
    CDataAccess* pclAcces = pclPosition->pclGetDataAccess();
    stAppel.pclAcces = pclDernier;
    try {
      if (pclAcces != nullptr) {
        stAppel.pszTable = pclAcces->pszGetName();
        __xRetourPositionAcces(pclAcces, pclPosition, nOptions | kCTXP_RETOUR_TABLE);
      }
      if ((nOptions & kCTXP_RETOUR_GARDE) == 0) m_clTableManager.DeleteTableFieldPosition(nPosition);
      SetQB55RecordVar(pclAcces);
    } catch (CXError&) {
      SetQB55RecordVar(pclAcces);
      throw;
    }
    return true;
  });
}

bool CContext::bHLibereTablePosition(int nPosition) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CRecordedPosition* pclPosition = m_clTableManager.xpclGetTableFieldPosition(nPosition);
    CDataAccess* pclAcces = pclPosition->pclGetDataAccess();
    if (CTableAccess* pclTable = pclAcces != nullptr ? pclAcces->vpclCastToTableAccess() : nullptr; pclTable != nullptr)
      pclTable->xHLiberePosition(pclPosition);
    m_clTableManager.DeleteTableFieldPosition(nPosition);
    return true;
  });
}

bool CContext::bHCopieTablePosition(int* pnCopie, int nPosition) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CRecordedPosition* pclPosition = m_clTableManager.xpclGetTableFieldPosition(nPosition);
    if (pclPosition->pclGetDataAccess() == nullptr) {
      if (pnCopie != nullptr) *pnCopie = -1;
      return true;
    }
    const int h = m_clTableManager.xhRemindTableFieldPosition(pclPosition);
    pclPosition->SetKeepCount(pclPosition->nGetKeepCount() + 1);
    if (pnCopie != nullptr) *pnCopie = h;
    return true;
  });
}

bool CContext::bHTablePositionValide(int nPosition) {
  try {
    const CRecordedPosition* pcl = m_clTableManager.xpclGetTableFieldPosition(nPosition);
    return pcl->pclGetDataAccess() != nullptr;
  } catch (...) {
    return false;
  }
}

bool CContext::bCompareTablePosition(int nPosition1, int nPosition2) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CRecordedPosition* pclA = m_clTableManager.xpclGetTableFieldPosition(nPosition1);
    CRecordedPosition* pclB = m_clTableManager.xpclGetTableFieldPosition(nPosition2);
    if (!pclA->vbOnSameRecord(pclB)) return false;
    CDataAccess* pclAcces = pclA->pclGetDataAccess();
    if (pclAcces == nullptr || pclB->pclGetDataAccess() == nullptr) return true;
    const int eGenre = pclAcces->eGetAccessType();
    if (eGenre != kCTXP_ACCES_NATIF && eGenre != kCTXP_REQUETE_NATIVE) return true;
    auto* pclNatif = dynamic_cast<CTableAccessNative*>(pclAcces);
    if (pclNatif == nullptr) return true;
    if (pclAcces->vbNeedOpen(0, true)) __xAutoOpen(pclAcces, false);
    return pclNatif->xbCompareTablePosition(pclA, pclB);
  });
}

// ---- Proportional moves and positions.

bool CContext::_bHPositionne(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nPosition, int ePrecision,
                             u32 nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    if (nPosition < kCTXP_POSITION_MIN || nPosition > kCTXP_POSITION_MAX)
      xThrowError(kCTXP_SOURCE, 4, 72303u, std::to_wstring(nPosition).c_str(),
                  std::to_wstring(kCTXP_POSITION_MIN).c_str(), std::to_wstring(kCTXP_POSITION_MAX).c_str());
    CtxP_xCheckPrecision(ePrecision);
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    try {
      CtxP_xSurTable(pclAcces, 5, [&](auto& cl) {
        cl.xHPositionne(pszRubrique, static_cast<u32>(nPosition), ePrecision, nOptions);
      });
      SetQB55RecordVar(pclAcces);
    } catch (CXError&) {
      SetQB55RecordVar(pclAcces);
      throw;
    }
    return !pclAcces->bGetHEnDehors();
  });
}

bool CContext::bHPositionne(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nPosition, int nPrecision) {
  return _bHPositionne(pszFichier, pszRubrique, nPosition, nPrecision, 0);
}

bool CContext::bHTablePositionne(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nPosition,
                                 int nPrecision) {
  return _bHPositionne(pszFichier, pszRubrique, nPosition, nPrecision, kCTXP_CONTROLE_TABLE);
}

bool CContext::_bHPositionCourante(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                   int ePrecision, u32 nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    CtxP_xCheckPrecision(ePrecision);
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    int n = -1;
    CtxP_xSurTable(pclAcces, 6, [&](auto& cl) { cl.xHPositionCourante(&n, pszRubrique, ePrecision, nOptions); });
    if (pnPosition != nullptr) *pnPosition = n;
    return true;
  });
  if (!b && pnPosition != nullptr) *pnPosition = -1;
  return b;
}

bool CContext::bHPositionCourante(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                  int nPrecision) {
  return _bHPositionCourante(pnPosition, pszFichier, pszRubrique, nPrecision, 0);
}

bool CContext::bHTablePositionCourante(int* pnPosition, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                       int nPrecision) {
  return _bHPositionCourante(pnPosition, pszFichier, pszRubrique, nPrecision, kCTXP_CONTROLE_TABLE);
}

// ---- The old-syntax save and restore of a browse.

bool CContext::bKL_HSauvePosition(void* pParcours) {
  auto* pclParcours = static_cast<CKLParseCtx*>(pParcours);
  if (pclParcours == nullptr) return false;
  STAppel st;
  st.pszTable = pclParcours->pszGetTableName();
  CDataAccess* pclDernier = m_clTableManager.pclGetLastUsedDataAccess();
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    stAppel.pclAcces = pclDernier;
    pclParcours->SetPosition(__xhGardePosition(__xpclSauvePositionAcces(pclAcces, pclParcours->pszGetItemName(), 0),
                                               false));
    return true;
  });
  if (!b) {
    void* p = pclParcours;
    KL_FreeParseCtx(&p);
  }
  return b;
}

bool CContext::bKL_HRetourPosition(void* pParcours, unsigned int nOptionsAppel) {
  auto* pclParcours = static_cast<CKLParseCtx*>(pParcours);
  if (pclParcours == nullptr) return false;
  STAppel st;
  st.pszTable = pclParcours->pszGetTableName();
  CDataAccess* pclDernier = m_clTableManager.pclGetLastUsedDataAccess();
  bool bTrouve = false;
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    const u32 nOptions = nOptionsAppel + 1;
    if (nOptions > kCTXP_RETOUR_MAX + 1) xThrowError(kCTXP_SOURCE_OPTIONS, 2, 72302u);
    const int h = pclParcours->nGetPosition();
    CRecordedPosition* pclPosition = m_clTableManager.xpclGetPosition(h);
    CDataAccess* pclAcces = CtxP_xpclAccesTable(pclPosition->pclGetDataAccess(), 7);
    stAppel.pclAcces = pclDernier;
    try {
      __xRetourPositionAcces(pclAcces, pclPosition, nOptions | kCTXP_RETOUR_55);
      if ((nOptionsAppel & kCTXP_RETOUR_GARDE) == 0) {
        m_clTableManager.DeletePosition(h);
        pclParcours->SetPosition(-1);
      }
      SetQB55RecordVar(pclAcces);
    } catch (CXError&) {
      SetQB55RecordVar(pclAcces);
      throw;
    }
    bTrouve = pclAcces->bGetHTrouve();
    return bTrouve;
  });
  if (!b || !bTrouve) {
    void* p = pclParcours;
    KL_FreeParseCtx(&p);
    return false;
  }
  return true;
}

// ---- The virtual moves of table controls.

bool CContext::bHTableVirtualMove(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long* pllDeplacement,
                                  unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    i64 n = pllDeplacement != nullptr ? *pllDeplacement : 0;
    CtxP_xSurTable(pclAcces, 8, [&](auto& cl) { cl.vxTableVirtualMove(pszRubrique, &n, nOptions, nullptr); });
    if (pllDeplacement != nullptr) *pllDeplacement = n;
    return true;
  });
}

bool CContext::bTableVirtualMoveSupported(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    return xpclAccesAppel(stAppel, eOPENTIME_LECTURE)->vbTableVirtualMoveSupported();
  });
}

}  // namespace vj
