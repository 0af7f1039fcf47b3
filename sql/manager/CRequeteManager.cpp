/*
 * Turns a table name into a data access: one the table manager already has, else the one-record
 * memory table that stands for DUAL, else a new access on the table or view. The order matters,
 * since an access already declared under a name wins over the rest, and a real table called DUAL
 * wins over the pseudo-table. Engine calls report into a local error object, which is thrown from
 * here when they fail. An access built here carries one reference that the caller must release.
 */
#include "sql/manager/CRequeteManager.h"

#include <cstdio>
#include <cwchar>

#include "include/IDataAccess.h"
#include "include/IQBDataSourceDescription.h"
#include "include/IQBItemDescription.h"
#include "include/IQBUtil.h"
#include "include/ITableManager.h"
#include "sql/manager/CSQLManager.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"

namespace vj {

IDataAccess* CRequeteManager::xpiGetNewDataAccess(ITableManager* piTableManager, ICommandeForOp*,
                                                  const wchar_t* pszNom, const CTableauView* pclVues,
                                                  CCorrecteurSqlQBExec*, signed char b1, signed char b2,
                                                  signed char b3) {
  if (IDataAccess* pi = piTableManager->xpiSQL_GetExistingDataAccess(pszNom, b1, b2, b3)) return pi;
  if (pszNom != nullptr &&
      (std::wcscmp(pszNom, L"###DUAL0###") == 0 ||
       (STR_nCompareW(pszNom, L"DUAL", 3) == 0 && !piTableManager->bSQL_TableNameExists(pszNom))))
    return __piGetDualDataAccess(piTableManager);
  _CXErrorModule28 clErreur;
  IDataAccess* pi = piTableManager->vpiGetNewDataAccessSQL(pszNom, pclVues, 0, nullptr, nullptr, b3, &clErreur);
  // Null without an error is passed on as null, for the caller to handle; null with an error set
  // is thrown.
  if (pi == nullptr && clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) throw clErreur;
  if (pi != nullptr) pi->dwAddRef();  // the caller's
  return pi;
}

IDataAccess* CRequeteManager::__piGetDualDataAccess(ITableManager* piTableManager) {
  // The utility of the table manager's own engine, whose descriptions its
  // accesses take.
  IQBUtil* piUtil = piTableManager->piGetQBUtil();
  if (piUtil == nullptr) piUtil = CSQLManager::s_piGetQBUtil();
  auto* piDesc =
      static_cast<IQBDataSourceDescription*>(piUtil != nullptr ? piUtil->piGetQBDataSourceDescription() : nullptr);
  if (piDesc == nullptr) xThrowErrorSQL(38, 2, ERRSQL_INTERNE, L"DUAL");
  struct STRelache {
    IQBDescription* pi;
    ~STRelache() {
      if (pi != nullptr) pi->nExternalRelease();
    }
  } stDesc{piDesc};
  _CXErrorModule28 clErreur;
  wchar_t szNom[32];
  // The cast keeps the low 32 bits of the address: a description at 0x12ab3400 is named
  // DUAL_12ab3400, well within the 32 characters.
  std::swprintf(szNom, 32, L"DUAL_%x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(piDesc)));
  if (!piDesc->bSetLogicalName(szNom, &clErreur) || !piDesc->bSetDataType(55, &clErreur)) throw clErreur;
  {
    auto* piItem = static_cast<IQBItemDescription*>(piUtil->piGetQBItemDescription());
    if (piItem == nullptr) xThrowErrorSQL(38, 3, ERRSQL_INTERNE, L"DUAL");
    // Gives the item back at the end of this block, or earlier if one of the steps below throws.
    STRelache stItem{piItem};
    CXYString<char> sX("X");
    CAny clDefaut;
    clDefaut.__SetType(19);
    clDefaut.pclGetKind()->SetValue(&sX);
    clDefaut.SetFlags(0);
    if (!piItem->bSetName(L"dummy", &clErreur) || !piItem->bSetType(2, &clErreur) ||
        !piItem->bSetLogicalSize(2, &clErreur) || !piItem->bSetDefaultValue(&clDefaut, -1, &clErreur) ||
        !piDesc->bAddItem(piItem, &clErreur))
      throw clErreur;
  }
  if (!piDesc->vbCompleteDescription(&clErreur)) throw clErreur;
  IDataAccess* pi = piTableManager->vxpiGetNewDataAccess(piDesc, nullptr);
  if (pi == nullptr) return nullptr;
  pi->dwAddRef();  // the caller's
  try {
    pi->xHOuvre(2, 0x20000000, nullptr);
    pi->xHAjoute(0, nullptr, nullptr);
  } catch (...) {
    // The caller gets an exception and no pointer, so the reference just taken for it must be
    // given back here.
    pi->dwRelease();
    throw;
  }
  return pi;
}

}  // namespace vj
