// The snapshots the table manager makes: the language's views of one or two
// accesses (plain, fusion, join), the materialised results of queries, the
// copies that give a second access on a snapshot, the numbers of unnamed
// views and the temporary names of their files.
//
// The language's views of one or two accesses are built by their factories
// (description, memory table, parameters, view); materialised results live
// on a memory table of their own, made the same way.
#include <cstdint>
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/DataAccessDe.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/manager/CNomCompare.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CQuery.h"
#include "db/query/CSnapShot.h"
#include "db/query/CSnapShotFactory.h"
#include "db/query/CSnapShotJoin.h"
#include "db/query/CSnapShotQuery.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "include/IDecimal.h"
#include "include/IEnumInfoRubrique.h"
#include "include/IInfoRubrique.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CDiskFileRecherche.h"

namespace vj {

namespace {
// Engine types read here.
constexpr u16 kTMS_DECIMAL = 41;
constexpr u16 kTMS_ENUMERATION = 42;
constexpr u16 kTMS_COMBINAISON = 43;
constexpr u16 kTMS_UNICODE = 39;
constexpr u16 kTMS_MEMO_UNICODE = 40;
// The description of a materialised query result.
constexpr int kTMS_TYPE_RESULTAT = 10;
// The comparison of two fused tables' descriptions.
constexpr int kTMS_COMPARAISON_FUSION = 4;
// Key words from this value on are keys.
constexpr u16 kTMS_CLE_MIN = 0x1000;
}  // namespace

int CTableManager::nGetNewSnapshotId() {
  const CSection cs(this);
  for (;;) {
    const int n = static_cast<int>(++m_nLastSnapshotId);
    const std::wstring s = std::to_wstring(n);
    if (!bTableNameExists(s.c_str(), static_cast<signed char>(0))) return n;
  }
}

CDataAccess* CTableManager::xpclGetNewSnapShot(const wchar_t* pszNom, CDataAccess* pclSource,
                                               const wchar_t* pszRubriques, int eMode) {
  const CSection cs(this);
  if (pclSource == nullptr) xThrowError(kTM_SOURCE, 102, kQB_ERREUR_GPF);
  CSnapShotFactory clFabrique(this);
  clFabrique.xInit(pszNom, pclSource, pszRubriques, eMode);
  CSnapShot* pcl = clFabrique.pclGetSnapShot();
  pcl->AddTMRef();
  return pcl;
}

CTable* CTableManager::__xpclSnapShotMemoryTable(const wchar_t* pszNom, CTableDesc* pclDesc,
                                                 CDataAccessParameters* pclParametres) {
  // Private to this context, as every memory table.
  auto* pclTable = new CTableMemory(pszNom, m_nIdContexte);
  // The road's own user, given back once the view holds the table.
  pclTable->_AddRefQBManager(0);
  try {
    pclTable->xPrendPlaceEnregistrements();  // here, where the view's end frees it
    pclTable->xInit(this, pclDesc, nullptr, pclParametres, m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr);
    if (gpclQBManager != nullptr) gpclQBManager->xAddTable(pclTable);
  } catch (...) {
    pclTable->dwReleaseQBManager(0);
    throw;
  }
  return pclTable;
}

template <class T, class F>
T* CTableManager::__xpclNewSnapShotOn(const wchar_t* pszNom, CTableDesc* pclDesc, F&& fnCree) {
  const CParametresTenus pclParametres = xpclTakeDataAccessParameters(pszNom, nullptr, true, true);
  CTable* pclTable = __xpclSnapShotMemoryTable(pszNom, pclDesc, pclParametres.get());
  T* pcl = nullptr;
  try {
    pcl = fnCree(pclTable, pclParametres.get());
    xAddRefTableByContext(pclTable);
  } catch (...) {
    delete pcl;
    ReleaseTable(pclTable, 0);
    throw;
  }
  ReleaseTable(pclTable, 0);
  pcl->AddTMRef();
  return pcl;
}

CDataAccess* CTableManager::xpclGetNewSnapShotFusion(const wchar_t* pszNom, CDataAccess* pclPremier,
                                                     CDataAccess* pclSecond, int eOperation) {
  if (pclPremier == nullptr || pclSecond == nullptr) xThrowError(kTM_SOURCE, 104, 71913u, pszNom);
  const CSection cs(this);
  CSnapShotFactoryFusion clFabrique(this);
  clFabrique.xInitFusion(pszNom, pclPremier, pclSecond, eOperation);
  CSnapShot* pcl = clFabrique.pclGetSnapShot();
  pcl->AddTMRef();
  return pcl;
}

CDataAccess* CTableManager::xpclGetNewSnapShotJoin(const wchar_t* pszNom, CDataAccess* pclPremier,
                                                   CDataAccess* pclSecond, const wchar_t* pszRubrique1,
                                                   const wchar_t* pszRubrique2) {
  if (pclPremier == nullptr || pclSecond == nullptr) xThrowError(kTM_SOURCE, 105, 71913u, pszNom);
  const CSection cs(this);
  CSnapShotFactoryJoin clFabrique(this);
  clFabrique.xInitJoin(pszNom, pclPremier, pclSecond, pszRubrique1, pszRubrique2);
  CSnapShot* pcl = clFabrique.pclGetSnapShot();
  pcl->AddTMRef();
  return pcl;
}

CDataAccess* CTableManager::xpclGetNewSnapShotAndKeepIt(const wchar_t* pszNom, CDataAccess* pclPremier,
                                                        CDataAccess* pclSecond, int eModeVue,
                                                        const wchar_t* pszRubriques, const wchar_t* pszRubrique1,
                                                        const wchar_t* pszRubrique2) {
  CDataAccess* pcl = nullptr;
  switch (eModeVue) {
    case kVUE_SIMPLE:
      pcl = xpclGetNewSnapShot(pszNom, pclPremier, pszRubriques, 0);
      break;
    case kVUE_FUSION_VERIFIEE_1:
    case kVUE_FUSION_VERIFIEE_2: {
      const CTableDesc* pclDesc1 = pclPremier != nullptr ? pclPremier->pclGetTableDesc() : nullptr;
      const CTableDesc* pclDesc2 = pclSecond != nullptr ? pclSecond->pclGetTableDesc() : nullptr;
      _CXErrorModule7 clComparaison;
      if (pclDesc1 == nullptr || pclDesc2 == nullptr ||
          !pclDesc1->bHasSameDescriptionAs(pclDesc2, kTMS_COMPARAISON_FUSION, &clComparaison)) {
        _CXErrorModule7 cl;
        cl.SetUserError(&gstMyModuleInfo7, 70120u, pclPremier != nullptr ? pclPremier->pszGetName() : L"",
                        pclSecond != nullptr ? pclSecond->pszGetName() : L"");
        QBAddReferenceIE(&cl, kTM_SOURCE, 101);
        if (*clComparaison.pszGetUserMessage() != 0) cl.AddUserMessageNoFormat(clComparaison.pszGetUserMessage());
        cl.AddInfo(static_cast<CXError::eERRORINFOTYPE>(6), pszNom != nullptr ? pszNom : L"");
        throw cl;
      }
      pcl = xpclGetNewSnapShotFusion(pszNom, pclPremier, pclSecond, eModeVue);
      break;
    }
    case kVUE_FUSION_1:
    case kVUE_FUSION_2:
      pcl = xpclGetNewSnapShotFusion(pszNom, pclPremier, pclSecond, eModeVue);
      break;
    case kVUE_JOINTURE:
      pcl = xpclGetNewSnapShotJoin(pszNom, pclPremier, pclSecond, pszRubrique1, pszRubrique2);
      break;
    default:
      return nullptr;
  }
  if (pcl == nullptr) return nullptr;
  return __xpclRegisterNewView(pcl);
}

CDataAccess* CTableManager::xpclCreateSnapShotQuery(const wchar_t* pszNom, CDataAccess* pclSource,
                                                    IEnumInfoRubrique* piColonnes, int eMode) {
  const CSection cs(this);
  // Mode 0 keeps each record's way back to its source record.
  u32 nDebut = 0;
  if (eMode == 0 && pclSource != nullptr) {
    pclSource->xInitRouting();
    // A node's zone is its subtree's (the leaves' numbers, a union's member).
    nDebut = CQuery::s_nRoutingSize(pclSource);
  }
  CTableDesc* pclDesc = __xpclSnapShotQuery_MakeTableDesc(nDebut, pszNom, piColonnes, pclSource);
  // The description's reference of this road goes once the table holds it.
  struct STRelache {
    CTableDesc* pcl;
    ~STRelache() { pcl->dwRelease(); }
  } stDesc{pclDesc};
  CSnapShotQuery* pcl = __xpclNewSnapShotOn<CSnapShotQuery>(
      pszNom, pclDesc, [&](CTable* pclTable, CDataAccessParameters* pclParametres) {
        return CSnapShotQuery::pclCreateSnapShotQuery(pszNom, pclTable, pclParametres, m_pclContext, 0, 0);
      });
  try {
    pcl->vSetSourceDataAccess(pclSource);
    if (eMode == 0 && pclSource != nullptr) CQuery::s_SetRoutingOffset(pclSource, 0);
    pcl->xInit(piColonnes);
    // The rows are the query's as it gives them: a column that is a unique
    // key of its table repeats in a join or a union, and the fill keeps
    // every row.
    pcl->_xSetDuplicatesCheck(L"*", false);
    // Modes 1 to 3 end in a data file (an INTO of a grouping query).
    pcl->SetFlag(CSnapShot::kF_VERS_DISQUE, eMode != CSnapShotFactory::kMODE_ROUTAGE);
    pcl->SetFlag(CSnapShot::kF_INTO_SANS_REMPLIR, eMode == 2);
    pcl->SetFlag(CSnapShot::kF_MODE3, eMode == 3);
  } catch (...) {
    pcl->dwTMRelease();
    throw;
  }
  return pcl;
}

IDataAccess* CTableManager::xpiCreateSnapShotQuery(const wchar_t* pszNom, IDataAccess* piSource,
                                                   IEnumInfoRubrique* piColonnes, int nMode) {
  return xpclCreateSnapShotQuery(pszNom, dynamic_cast<CDataAccess*>(piSource), piColonnes, nMode);
}

IDataAccess* CTableManager::xpiGetNewSnapShot(const wchar_t* pszNom, IDataAccess* piSource, const wchar_t* pszRubriques,
                                              int nMode) {
  CDataAccess* pcl = xpclGetNewSnapShot(pszNom, DataAccess_pclDe(piSource), pszRubriques, nMode);
  // The SQL library's result: the rows as the query gives them. A column
  // that is a unique key of its table repeats in a join, and the memory
  // table has no index to find a duplicate by: each add would compare its
  // key with every row before it.
  try {
    pcl->_xSetDuplicatesCheck(L"*", false);
  } catch (...) {
    pcl->dwTMRelease();
    throw;
  }
  return pcl;
}

CDataAccess* CTableManager::__xpclGetNewSnapShot(CDataAccess* pclInstantane, signed char bNouvelleSource) {
  // A new access of the same kind over the same rows: a plain view over
  // its source (a new access on it with bNouvelleSource), a grouping view
  // over the same source, a merged or joined view over new accesses on
  // both sources, a server's view over a new access the server makes from
  // the view's.
  auto* pclVue = dynamic_cast<CSnapShot*>(pclInstantane);
  const int eType = pclVue != nullptr ? pclVue->eGetAccessType() : -1;
  if (eType != 5 && eType != 6 && eType != 7 && eType != 8 && eType != CSnapShotQBClient::kTYPE_ACCES)
    xThrowError(kTM_SOURCE, 106, kQB_ERREUR_GPF);
  pclVue->vxWaitUntilFillTerminated();
  const CSection cs(this);
  const wchar_t* pszNom = pclVue->pszGetName();
  CDataAccessParameters* pclParametres = xpclGetDataAccessParameters(pszNom, nullptr, true, true);
  CTable* pclTable = pclVue->pclGetTable();
  CContext* pclContexte = m_pclContext;
  CSnapShot* pcl = nullptr;
  switch (eType) {
    case 6:
      pcl = CSnapShotQuery::pclCreateSnapShotQuery(pszNom, pclTable, pclParametres, pclContexte, 0, 0);
      break;
    case 7:
      pcl = CSnapShotFusion::pclCreateSnapShotFusion(pszNom, pclTable, pclParametres, pclContexte, 0, 0);
      break;
    case 8:
      pcl = CSnapShotJoin::pclCreateSnapShotJoin(pszNom, pclTable, pclParametres, pclContexte, 0, 0);
      break;
    case CSnapShotQBClient::kTYPE_ACCES:
      pcl = CSnapShotQBClient::pclCreateSnapShotQBClient(static_cast<CSnapShotQBClient*>(pclVue)->pclGetConnection(),
                                                         pszNom, pclTable, pclParametres, pclContexte, 0);
      break;
    default:
      pcl = CSnapShot::pclCreateSnapShot(pszNom, pclTable, pclParametres, pclContexte, 0, 0);
      break;
  }
  pcl->AddTMRef();
  xAddRefTableByContext(pclTable);
  try {
    const bool bRoutage = !pclVue->bFlag(CSnapShot::kF_VERS_DISQUE);
    if (eType == CSnapShotQBClient::kTYPE_ACCES) {
      // The server's exchange runs outside the section, taken back at its
      // depth however it ends.
      const int nProfondeur = nLeaveCritical();
      try {
        static_cast<CSnapShotQBClient*>(pcl)->xInitFromSnapShot(static_cast<CSnapShotQBClient*>(pclVue));
      } catch (...) {
        EnterCritical(nProfondeur);
        throw;
      }
      EnterCritical(nProfondeur);
    } else if (eType == 7 || eType == 8) {
      auto* pclJoin = static_cast<CSnapShotJoin*>(pclVue);
      auto* pclCopie = static_cast<CSnapShotJoin*>(pcl);
      // The copy's own accesses on both sources, each routed as the
      // original's.
      const auto Source = [this](CDataAccess* pclSource) -> CDataAccess* {
        if (pclSource == nullptr) return nullptr;
        // A source that is a view gets a new access over its rows.
        CDataAccess* pclNouvelle = pclSource->vbSnapShot() && !pclSource->vbQuery()
                                       ? __xpclGetNewSnapShot(pclSource, 0)
                                       : xpclGetNewDataAccess(pclSource, 1, 0);
        pclNouvelle->xInitRouting();
        return pclNouvelle;
      };
      CDataAccess* pclSource1 = Source(pclJoin->pclGetSourceDataAccess1());
      pclCopie->SetSourceDataAccess1(pclSource1);
      if (pclSource1 != nullptr) pclSource1->dwTMRelease();
      CDataAccess* pclSource2 = Source(pclJoin->pclGetSourceDataAccess2());
      pclCopie->SetSourceDataAccess2(pclSource2);
      if (pclSource2 != nullptr) pclSource2->dwTMRelease();
      if (eType == 7)
        static_cast<CSnapShotFusion*>(pclCopie)->SetOperation(
            static_cast<int>(static_cast<CSnapShotFusion*>(pclJoin)->nGetOperation()));
      pclCopie->xInitRouting();
      if (pclJoin->pclGetSortItem1() != nullptr) pclCopie->xSetSortItem1(pclJoin->pclGetSortItem1()->pszGetName());
      if (pclJoin->pclGetSortItem2() != nullptr) pclCopie->xSetSortItem2(pclJoin->pclGetSortItem2()->pszGetName());
    } else {
      CDataAccess* pclSource = pclVue->vpclGetSourceDataAccess();
      CDataAccess* pclNouvelle = nullptr;
      if (eType == 5 && bNouvelleSource != 0 && pclSource != nullptr)
        pclNouvelle = pclSource = xpclGetNewDataAccess(pclSource, 1, 0);
      pcl->vSetSourceDataAccess(pclSource);
      if (pclNouvelle != nullptr) pclNouvelle->dwTMRelease();
      if (pclSource != nullptr && bRoutage) {
        pcl->xInitRouting();
        CQuery::s_SetRoutingOffset(pclSource, 0);
      }
    }
    if (pcl->nGetNumItemData() == 0 && pcl->pclGetTableDesc() != nullptr)
      pcl->xAddItemDatasToDataAccess(pcl->pclGetTableDesc());
    pcl->vxInitAfterCopy(pclVue);
    pcl->SetFlag(CSnapShot::kF_REMPLIE, pclVue->bFlag(CSnapShot::kF_REMPLIE));
    pcl->SetFlag(CSnapShot::kF_VERS_DISQUE, pclVue->bFlag(CSnapShot::kF_VERS_DISQUE));
    pcl->SetFillTerminated();
  } catch (...) {
    pcl->dwTMRelease();
    throw;
  }
  return pcl;
}

CTableDesc* CTableManager::__xpclSnapShotQuery_MakeTableDesc(u32 nDebutEnregistrement, const wchar_t* pszNom,
                                                             IEnumInfoRubrique* piColonnes, CDataAccess* pclSource) {
  auto* pclDesc = new CTableDesc();
  pclDesc->dwAddRef();
  CItem* pclItem = nullptr;
  try {
    pclDesc->m_eTypeDonnees = kTMS_TYPE_RESULTAT;
    pclDesc->xSetLogicalName(pszNom);
    // A node over several tables gives null values of its own (the side
    // without partner of an outer join) whatever its tables hold.
    if (pclSource != nullptr && (pclSource->bNullSupported() || !pclSource->bMonoTable()))
      pclDesc->bSetNullSupported(true, nullptr);
    const CTableDesc* pclDescSource = pclSource != nullptr ? pclSource->pclGetTableDesc() : nullptr;
    const wchar_t* pszSource = pclSource != nullptr ? pclSource->pszGetName() : L"";
    int nIndice = 0;
    int nCles = 0;
    u32 nOffset = nDebutEnregistrement;
    for (IInfoRubrique* pi = piColonnes != nullptr ? piColonnes->piEnumRubriqueOUT(1) : nullptr; pi != nullptr;
         pi = piColonnes->piEnumRubriqueOUT(0)) {
      const bool bSimple = pi->eGetTypeRubrique() == IInfoRubrique::kRUBRIQUE_NORMALE;
      // The source's column of that name, else its description's item: a
      // query node has columns without a description of its own (a join's
      // are its leaves' items).
      const CItemData* pclDonneeSource =
          pclSource != nullptr ? pclSource->pclGetItemData(pi->pszGetNomRubrique()) : nullptr;
      const CItem* pclItemSource = pclDonneeSource != nullptr ? pclDonneeSource->pclGetItem() : nullptr;
      if (pclItemSource == nullptr && pclDescSource != nullptr)
        pclItemSource = pclDescSource->pclGetItem(pi->pszGetNomRubrique());
      if (bSimple && pclItemSource == nullptr) continue;
      const u16 eType = static_cast<u16>(pi->eGetTypeQB(pclSource));
      u32 nTaille = static_cast<u32>(pi->nGetTaillePhysique(pclSource));
      int nEntiers = 32;
      int nDecimales = 6;
      if (eType == kTMS_DECIMAL) {
        pi->GetIntegerAndDecimalPart(pclSource, &nEntiers, &nDecimales);
        const int nChiffres = nEntiers + nDecimales;
        nTaille = nChiffres == 0 ? 18u : IDecimal::mg_PToN[nChiffres > 38 ? 38 : (nChiffres < 0 ? 0 : nChiffres)];
      }
      const wchar_t* pszTable = bSimple ? pi->pszGetNomFichier() : pszSource;
      const wchar_t* pszOriginal = bSimple ? pi->pszGetNomRubriqueOriginale() : pi->pszGetNomRubrique();
      pclItem = new CItem(pi->pszGetNomRubrique(), pszTable != nullptr ? pszTable : L"",
                          pszOriginal != nullptr ? pszOriginal : L"", -1, nIndice, nIndice, nCles, 1, nTaille,
                          nOffset, eType, "");
      const bool bUnicode = eType == kTMS_UNICODE || eType == kTMS_MEMO_UNICODE;
      if (pclItemSource != nullptr) {
        pclItem->m_sLegende = pclItemSource->m_sLegende;
        if (bUnicode && *pclItem->pszGetUnicodeLocale() == 0)
          pclItem->SetUnicodeLocale(pclItemSource->pszGetUnicodeLocale());
        if (pclItemSource->m_wCle >= kTMS_CLE_MIN) {
          const u16 wSource = pclItemSource->m_wCle;
          u16 w = static_cast<u16>(CItem::kCLE_ASCENDANT | (wSource & CItem::kCLE_DOUBLONS));
          if ((wSource & (CItem::kCLE_UNIQUE | CItem::kCLE_PRIMAIRE)) != 0) w |= CItem::kCLE_UNIQUE;
          w |= static_cast<u16>(wSource & (CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS |
                                           CItem::kCLE_IGNORE_PONCTUATION));
          pclItem->m_wCle = w;
          pclItem->m_bCle = true;
          pclItem->m_nIndiceCle = nCles++;
        }
      } else if (bUnicode && pi->eGetTypeRubrique() == 2) {
        pclItem->SetUnicodeLocale(pi->pszGetUnicodeLocale(pclSource));
      }
      if (eType == kTMS_COMBINAISON) pclItem->SetCombinaisonVM(pi->vpiGetDescriptionCombinaison(pclSource));
      if (eType == kTMS_ENUMERATION) pclItem->SetEnumerationVM(pi->vpiGetDescriptionEnumeration(pclSource));
      if (eType == kTMS_DECIMAL) {
        pclItem->m_nChiffresEntiers = static_cast<u32>(nEntiers);
        pclItem->SetDecimalPart(nDecimales);
      }
      if (!pclItem->m_bCle && !pclItem->bMemo()) {
        pclItem->m_wCle = static_cast<u16>(CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
        pclItem->m_bCle = true;
        pclItem->m_nIndiceCle = nCles++;
      }
      for (CItem::CDefaultValue& cl : pclItem->m_tabDefauts) {
        cl.m_clValeur = CAny();
        cl.m_clValeur.__SetType(pclItem->bMemo() ? 29 : pclItem->wGetKLType());
        cl.m_clValeur.SetFlags(0);
      }
      CItem* pclAjoute = pclItem;
      pclItem = nullptr;
      pclDesc->xAddItem(pclAjoute, false, false);
      ++nIndice;
      nOffset += pclAjoute->nGetTailleDisque();
    }
    // Room for each HAVING value after the items, and its null flag (a
    // null aggregate is not read as a defined zero).
    // A table's column is held by the item that is that column (its table
    // as the statement names it, and its name there), else by the item of
    // its name unless that one is another table's column of its name
    // (HAVING k2.m beside a selected k1.m); any other entry by the item of
    // its name. The view's grouping makes its own items for the others
    // (CSnapShotQuery::xInit) by the same rule.
    const auto bTenue = [&](IInfoRubrique* pi) {
      const CItem* pclNomme = pclDesc->pclGetItem(pi->pszGetNomRubrique());
      const wchar_t* pszTable = CSnapShotQuery::s_pszTableDeLaColonne(pi);
      if (pszTable == nullptr) return pclNomme != nullptr;
      const CNomCompare clTable(pszTable);
      const CNomCompare clColonne(pi->pszGetNomRubriqueOriginale());
      for (const CItem* pcl : pclDesc->tabGetItems()) {
        if (CNomCompare(pcl->pszGetSourceName()).sv() == clTable.sv() &&
            CNomCompare(pcl->pszGetNameInSource()).sv() == clColonne.sv())
          return true;
      }
      if (pclNomme == nullptr) return false;
      const CNomCompare clSource(pclNomme->pszGetSourceName());
      return clSource.sv().empty() || clSource.sv() == clTable.sv() ||
             CNomCompare(pclNomme->pszGetNameInSource()).sv() != clColonne.sv();
    };
    for (IInfoRubrique* pi = piColonnes != nullptr ? piColonnes->piEnumRubriqueHaving(1) : nullptr; pi != nullptr;
         pi = piColonnes->piEnumRubriqueHaving(0)) {
      if (bTenue(pi)) continue;
      pclDesc->SetDiskRecordSize(static_cast<u32>(pi->nGetTaillePhysique(pclSource)) + pclDesc->nGetDiskRecordSize());
      pclDesc->AddReservedNullFlag();
    }
    pclDesc->xCreateDefaultRecord();
  } catch (...) {
    delete pclItem;
    pclDesc->dwRelease();
    throw;
  }
  return pclDesc;
}

void CTableManager::__xSnapShot_SetPhysicalName(CTableDesc* pclDesc) {
  wchar_t szTemp[CDiskFileChemins::kTailleChemin] = {};
  _CXErrorModule7 clSysteme;
  if (!CDiskFileRecherche::bGetTempDirectory(szTemp, &clSysteme)) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, 71902u);
    QBAddReferenceIE(&cl, kTM_SOURCE, 102);
    if (*clSysteme.pszGetUserMessage() != 0) cl.AddUserMessageNoFormat(clSysteme.pszGetUserMessage());
    throw cl;
  }
  const std::wstring sRepertoire = szTemp;
  const auto nBase = reinterpret_cast<std::uintptr_t>(pclDesc);
  for (u64 i = 0; i <= 0xFFFFFFFFull; ++i) {
    wchar_t szNom[32];
    std::swprintf(szNom, 32, L"%p", reinterpret_cast<void*>(nBase + static_cast<std::uintptr_t>(i)));
    if (bTableNameExists(szNom, static_cast<signed char>(0))) continue;
    const std::wstring sChemin = sRepertoire + szNom;
    if (CDiskFileNoms::bExist((sChemin + L".fic").c_str()) || CDiskFileNoms::bExist((sChemin + L".ndx").c_str()) ||
        CDiskFileNoms::bExist((sChemin + L".mmo").c_str()))
      continue;
    _CXErrorModule7 cl;
    if (!pclDesc->bSetPhysicalName(szNom, &cl)) throw cl;
    pclDesc->xSetExtension(L".fic");
    pclDesc->xSetDefaultDirectory(sRepertoire.c_str());
    return;
  }
  xThrowError(kTM_SOURCE, 103, 71903u);
}

}  // namespace vj
