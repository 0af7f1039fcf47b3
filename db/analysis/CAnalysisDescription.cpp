// The table descriptions built from the analysis: a table record or a
// materialised view turned into a CTableDesc of CItem, keys, links,
// full-text indexes and a default record, then cached. The builders run
// under the analysis lock; on any error the description under way goes with
// everything it holds and nothing is cached.
#include <memory>
#include <string>

#include "db/access/CLinkCache.h"
#include "db/analysis/CAnalysis.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/table/CTable.h"
#include "db/tables/CTableDesc.h"
#include "include/ICombinaisonVM.h"
#include "include/IEnumerationCombinaisonManager.h"
#include "include/IEnumerationVM.h"
#include "include/IGlobalFactory.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

// The description under way: released (destroyed) unless handed over.
struct SAnalysisDescEnCours {
  CTableDesc* p;
  SAnalysisDescEnCours() : p(new CTableDesc()) { p->dwAddRef(); }
  ~SAnalysisDescEnCours() {
    if (p != nullptr) p->dwRelease();
  }
  CTableDesc* pclRend() {
    CTableDesc* q = p;
    p = nullptr;
    return q;
  }
};

// The enumeration and combination list of one build, released at its end.
struct SAnalysisListeTypes {
  IEnumerationCombinaisonManager* pi = nullptr;
  ~SAnalysisListeTypes() {
    if (pi != nullptr) pi->vRelease();
  }
};

// A cipher's method and strong flag from the masked value of the table
// flags (the masks' three nibbles line up: data, index, memo).
void Analysis_Crypt(u32 dwMasque, unsigned nDecalage, u8* pnMethode, bool* pbFort) {
  *pbFort = false;
  *pnMethode = 0;
  const u32 dwFort = dwMasque & 0xF0000000u;
  const u32 n = (dwMasque & 0x0FFFFFFFu) >> nDecalage;
  if (n < 1 || n > 3) return;
  if (dwFort != 0 && n != 3) return;
  if ((dwMasque & 0x0FFFFFFFu) != (n << nDecalage)) return;
  *pnMethode = static_cast<u8>(n);
  *pbFort = dwFort != 0;
}

std::string Analysis_GUIDTexte(const wchar_t* psz) {
  std::string s;
  for (; psz != nullptr && *psz != 0 && s.size() < 32; ++psz) s += static_cast<char>(*psz & 0x7F);
  return s;
}

// The data type of a table from its database and file types; 0 refused.
int Analysis_eTypeDonnees(u16 eBase, u16 eFichier) {
  const bool bNatif = eBase <= 5 || (eBase >= 200 && eBase <= 209) || eBase == 300 || eBase == 303 || eBase == 304;
  if (bNatif) return eFichier == 0 || eFichier == 7 ? 13 : eFichier == 3 ? 7 : 0;
  switch (eBase) {
    case 100: return 1;
    case 101: return 6;
    case 103: return 18;
    default: return 0;
  }
}

}  // namespace

u16 CAnalysis::_wConvertKeyFlag(u8 byOptions) {
  u16 w = (byOptions & 0x8) != 0 ? CItem::kCLE_DESCENDANT : CItem::kCLE_ASCENDANT;
  if ((byOptions & 0x1) != 0) w |= CItem::kCLE_IGNORE_CASSE;
  if ((byOptions & 0x2) != 0) w |= CItem::kCLE_IGNORE_PONCTUATION;
  if ((byOptions & 0x4) != 0) w |= CItem::kCLE_IGNORE_ACCENTS;
  return w;
}

static void Analysis_BitsCle(CItem* pclItem, u16 wTypeCle, bool bComposee) {
  pclItem->m_wCle = static_cast<u16>(pclItem->m_wCle & 0x1FFF);
  switch (wTypeCle) {
    case 1: pclItem->m_wCle |= CItem::kCLE_UNIQUE; break;
    case 2: pclItem->m_wCle |= CItem::kCLE_DOUBLONS; break;
    case 3: pclItem->m_wCle |= CItem::kCLE_PRIMAIRE; break;
    default: break;
  }
  if (bComposee) pclItem->m_wCle |= CItem::kCLE_COMPOSEE;
  pclItem->m_bCle = true;
}

void CAnalysis::__xDefineComposantes(CTableDesc* pclDesc, const stVJDCOMPOSANTE& st, CItem* pclItem, bool bVue) {
  u32 nTaille = 0;
  int k = 0;
  for (std::size_t i = 0; i < st.tabIndices.size(); ++i) {
    CItem* pclComposante = nullptr;
    for (CItem* p : pclDesc->tabGetItems())
      if (p->nGetPhysicalIndice() == st.tabIndices[i]) pclComposante = p;
    if (pclComposante == nullptr) continue;
    pclItem->SetComponent(k, pclComposante, _wConvertKeyFlag(st.tabFlags[i]));
    const u16 eStockage = pclComposante->m_nType;
    const bool bUtile = eStockage == CItem::TYPE_TEXTE || (!bVue && eStockage == CItem::TYPE_UNICODE);
    nTaille += bUtile ? pclComposante->nGetUsefulSize(0) : pclComposante->nGetItemSize();
    if (eStockage == CItem::TYPE_UNICODE || eStockage == CItem::TYPE_MEMO_UNICODE)
      pclItem->SetUnicodeSortFromLocal(static_cast<long>(k));
    ++k;
  }
  pclItem->m_nTaille = static_cast<u16>(pclDesc->m_bXBase ? pclItem->nGetItemSize() - 2 : nTaille);
}

void CAnalysis::_xDefineKey(CTableDesc* pclDesc, CVJDInfoRubrique* pRubrique, CItem* pclItem) {
  const stVJDTABRUB& st = pRubrique->stGet();
  const bool bComposee = (st.wComposite & 0xFF) != 0;
  Analysis_BitsCle(pclItem, st.wTypeCle, bComposee);
  pclItem->SetAscendant((st.byOptionsCle & 0x8) == 0);
  const bool bTexte = pRubrique->bEstTypeTexte() || pRubrique->bEstTypeMemoTexte();
  pclItem->SetIgnoreCase(bTexte && (st.byOptionsCle & 0x1) != 0);
  pclItem->SetIgnorePunctuation(bTexte && (st.byOptionsCle & 0x2) != 0);
  pclItem->SetIgnoreAccent(bTexte && (st.byOptionsCle & 0x4) != 0);
  if (!bComposee) {
    pclItem->SetComponent(0, pclItem, 0);
    return;
  }
  CVJDComposante clComposante(this);
  if (!pRubrique->xbGetComposante(&clComposante)) __xThrowErreur(1, 6, nullptr, 70101, pszGetOpenFileName());
  __xDefineComposantes(pclDesc, clComposante.stGet(), pclItem, false);
}

void CAnalysis::_xDefineKey(CTableDesc* pclDesc, const CVJDInfoRubriqueVue& clRubrique, CItem* pclItem) {
  const stVJDInfoRubriqueVue& st = const_cast<CVJDInfoRubriqueVue&>(clRubrique).stGet();
  const bool bComposee = st.bComposite != 0;
  Analysis_BitsCle(pclItem, static_cast<u16>(st.eTypeCle), bComposee);
  pclItem->SetAscendant(true);
  pclItem->SetIgnoreCase(false);
  pclItem->SetIgnorePunctuation(false);
  pclItem->SetIgnoreAccent(false);
  if (!bComposee) {
    pclItem->SetComponent(0, pclItem, 0);
    return;
  }
  __xDefineComposantes(pclDesc, st.stComposante, pclItem, true);
}

void CAnalysis::_xDefineLink(CTableManager*, CLinkCache* pclLiens, CTableDesc* pclDesc, CVJDInfoFichier* pFichier,
                             bool) {
  if (pclLiens == nullptr) return;
  CVJDInfoLiaison clLiaison(this);
  for (u16 i = 0; i < pFichier->nGetNbLiaison(); ++i) {
    if (!pFichier->xbGetInfoLiaison(i, &clLiaison)) __xThrowErreur(1, 4, nullptr, 70101, pszGetOpenFileName());
    if (clLiaison.nGetContrainte() == 64) continue;
    const bool bSource =
        CHashTableBounce::nStringLogiqueCompare(pclDesc->pszGetLogicalName(), clLiaison.pszGetFicSource()) == 0;
    CItem* pclItem = pclDesc->pclGetItem(bSource ? clLiaison.pszGetRubSource() : clLiaison.pszGetRubRelie());
    if (pclItem == nullptr) continue;
    CLink* pclLien = pclLiens->xpclGetLink(&clLiaison);
    try {
      pclItem->xAddLink(bSource, pclLien);
    } catch (...) {
      pclLien->dwRelease();
      throw;
    }
    pclLien->dwRelease();
  }
}

void CAnalysis::_xInitNullAndDefaultValueProperties(CVJDInfoRubrique* pRubrique, CItem* pclItem, CRecord* pclDefaut,
                                                    u32* pnMemos) {
  if (pclItem->bComposedKey()) return;
  // A computed column that is not stored has no default of its own.
  if (pclItem->bIsComputed() && !pclItem->vbComputedColumnPersist() && !pclItem->vbComputedColumnBySource()) return;
  const u16 eStockage = pclItem->m_nType;
  const bool bMemo = eStockage == CItem::TYPE_MEMO_TEXTE || eStockage == CItem::TYPE_MEMO_BINAIRE ||
                     eStockage == CItem::TYPE_MEMO_UNICODE;
  auto* pclRecordQB = dynamic_cast<CRecordQB*>(pclDefaut);
  for (int e = 0; e < pclItem->m_nDimension; ++e) {
    const bool bFormule = pRubrique->bIsFormuleDefaut(e);
    if (bFormule) pclItem->xSetDefaultExpression(e, pRubrique->pszGetValDefaut(e), pRubrique->bIsFormuleDefautUnicode(e));
    if (bMemo) {
      ++*pnMemos;
      pclDefaut->vxSetNullMemo(pclItem);
    } else if (!bFormule) {
      std::wstring s = pRubrique->pszGetValDefaut(e) != nullptr ? pRubrique->pszGetValDefaut(e) : L"";
      // No option is named by the empty text: an enumeration or combination
      // without default keeps the record's zero value.
      if (!s.empty() || !pclItem->bEnumerationOrCombination()) pclItem->xSetValueFromString(1252, pclDefaut, s.data(), e);
    }
    const bool bNullDefaut = pRubrique->bIsValNULLDefaut(e);
    if (pclRecordQB != nullptr) pclRecordQB->vItemValueDefined(pclItem, !bNullDefaut, *pnMemos - (bMemo ? 1 : 0));
    pclItem->m_byCalcule = static_cast<u8>(bNullDefaut ? (pclItem->m_byCalcule | CItem::kETAT_DEFAUT_NULL)
                                                       : (pclItem->m_byCalcule & ~CItem::kETAT_DEFAUT_NULL));
  }
}

void CAnalysis::__xAjouteRubriques(CTableDesc* pclDesc, CVJDInfoFichier* pFichier,
                                   IEnumerationCombinaisonManager* piManager) {
  u32 nOffset = 0;
  int nCle = 0;
  CVJDInfoRubrique clRubrique(this);
  for (int i = 0; i < pFichier->wGetNbRubrique(); ++i) {
    _xGetItemInfo(pFichier, &clRubrique, i);
    const stVJDTABRUB& st = clRubrique.stGet();
    const u16 eType = clRubrique.eGetType();
    const auto nTaille = static_cast<u32>(CConvertType::nQB6PhysicalItemSize(eType, st.wTaille, st.byEntiers + st.byDecimales));
    const int nDimension = st.wNbElements != 0 ? st.wNbElements : 1;
    auto* pclItem = new CItem(st.sNom.pszGet(), pclDesc->pszGetLogicalName(), st.sNom.pszGet(), -1, st.wIndiceLogique,
                              st.wIndicePhysique, st.wTypeCle != 0 ? nCle : -1, nDimension, nTaille, nOffset, eType,
                              Analysis_GUIDTexte(st.szGUID).c_str());
    pclItem->AddRef();
    struct SLibereItem {
      CItem* p;
      ~SLibereItem() { p->dwRelease(); }
    } clLibere{pclItem};
    const u16 eStockage = pclItem->m_nType;
    if (pclDesc->m_bXBase) {
      switch (eType) {
        case 3: case 4: case 5: case 6: case 7: case 9: case 25: case 26: case 27: case 36:
          pclItem->SetNumericXBase(true);
          pclItem->SetIntegerPart(st.byEntiers);
          pclItem->SetDecimalPart(st.byDecimales);
          break;
        default:
          pclItem->SetNumericXBase(false);
          break;
      }
      pclItem->xSetXBaseIndexPath(st.sCheminIndex.pszGet());
      pclItem->xSetXBaseKeyExpression(st.sExpressionCle.pszGet());
    } else if (pclItem->bNumerical()) {
      pclItem->SetIntegerPart(st.byEntiers);
      pclItem->SetDecimalPart(st.byDecimales);
      pclItem->SetNumericXBase(false);
    } else if (eStockage == CItem::TYPE_ENUMERATION || eStockage == CItem::TYPE_COMBINAISON) {
      const bool bEnum = eStockage == CItem::TYPE_ENUMERATION;
      const int nIndice = static_cast<int>(st.nIndiceType);
      // A table without type block has no list to ask: as for index -1.
      if (nIndice == -1 || piManager == nullptr) __xThrowErreur(1, bEnum ? 22 : 23, nullptr, 70101, pszGetOpenFileName());
      if (bEnum) {
        IEnumerationVM* pi = piManager->vpiGetEnumeration(nIndice);
        if (pi == nullptr) __xThrowErreur(1, 22, nullptr, 70101, pszGetOpenFileName());
        pclItem->SetDescriptionEnumeration(pi);
        pi->vRelease();
      } else {
        ICombinaisonVM* pi = piManager->vpiGetCombinaison(nIndice);
        if (pi == nullptr) __xThrowErreur(1, 23, nullptr, 70101, pszGetOpenFileName());
        pclItem->SetDescriptionCombinaison(pi);
        pi->vRelease();
      }
    }
    if (eStockage == CItem::TYPE_UNICODE || eStockage == CItem::TYPE_MEMO_UNICODE) {
      pclItem->SetUnicodeLocale(st.sInfoSousType.pszGet());
      pclItem->SetDescribedUnicodeLocale(st.sInfoSousType.pszGet());
      pclItem->SetUnicodeSortFromLocal();
    }
    if ((eStockage == CItem::TYPE_MEMO_TEXTE || eStockage == CItem::TYPE_MEMO_UNICODE) && st.wTypeCle != 0) {
      const u32 n = clRubrique.nGetTailleIndexPartielMemo() + 1;
      pclItem->SetKeySize(eStockage == CItem::TYPE_MEMO_TEXTE ? n : 2 * n);
    }
    pclItem->xSetCaption(st.sLibelle.pszGet());
    pclItem->xSetExtendedInfo(st.sExtendedInfo.pszGet());
    if (clRubrique.bGetJournal()) {
      pclItem->m_wContenu |= CItem::kITEM_LOG;
      if (clRubrique.bGetCleDansJournal()) pclItem->m_nOptions |= CItem::kOPTION_LOG_CLE;
    }
    if ((st.dwFlags & 0x4) != 0) pclItem->SetContentType(CItem::kCONTENU_2071);
    if ((st.dwFlags & 0x80) != 0) {
      pclItem->SetTimestampType(1);
    } else if ((st.dwFlags & 0x100) != 0) {
      pclItem->SetTimestampType(2);
    }
    if (pclItem->vbIsTimestamp() && (st.dwFlags & 0x200) != 0) pclItem->m_nOptions |= CItem::kOPTION_TIMESTAMP_UTC;
    if (st.byCache == 0) {
      pclItem->m_nOptions |= CItem::kOPTION_VISIBLE;
    } else {
      pclItem->m_nOptions &= ~CItem::kOPTION_VISIBLE;
    }
    if (eType == 30 && clRubrique.bGetGestionVignette()) {
      for (int v = 0; v < clRubrique.nGetNbVignette(); ++v) {
        const CInfoVignette cl = clRubrique.rclGetInfoVignette(v);
        CItem::STThumbnail stV{};
        stV[CItem::kTHUMB_TYPE] = 1;
        stV[CItem::kTHUMB_LARGEUR] = static_cast<u16>(cl.nLargeur);
        stV[CItem::kTHUMB_HAUTEUR] = static_cast<u16>(cl.nHauteur);
        pclItem->AddThumbnailType(stV);
      }
      pclItem->SetThumbnailsDefined(pclItem->nGetNumThumbnailType() > 0);
    }
    if (!st.sExpression.bEstVide())
      pclItem->xSetValueExpression(st.sExpression.pszGet(), (st.dwFlags & 0x20) != 0, (st.dwFlags & 0x40) != 0);
    if (st.wTypeCle != 0) {
      _xDefineKey(pclDesc, &clRubrique, pclItem);
      ++nCle;
    }
    if (clRubrique.bIsNotNULL(0)) pclItem->m_nOptions |= CItem::kOPTION_NULL_REFUSE;
    pclDesc->xAddItem(pclItem, true, false);
    nOffset += static_cast<u32>(nDimension) * pclItem->nGetItemSize();
  }
}

CTableDesc* CAnalysis::__xpclGetTableDesc(CTableManager* pclManager, CLinkCache* pclLiens, CVJDInfoFichier* pFichier,
                                          bool bAvecLiens, bool bClone) {
  if ((pFichier->qwGetFonctionnaliteNecessaire() & ~kFONCTIONNALITES_CONNUES) != 0)
    __xThrowErreur(1, 17, pFichier->pszGetNom(), 70130, pszGetNomAnalyse(), pFichier->pszGetNom());
  SAnalysisDescEnCours clEnCours;
  CTableDesc* pclDesc = clEnCours.p;
  pclDesc->m_nGeneration = pFichier->nGetNumGen();
  pclDesc->xSetLogicalName(pFichier->pszGetNom());
  pclDesc->xSetAbbreviation(pFichier->pszGetAbr());
  pclDesc->xSetSubstDirectory(pszGetRepDefautFichier());
  pclDesc->m_sNomPhysique = pFichier->pszGetNomPhysique()[0] != 0 ? pFichier->pszGetNomPhysique() : pFichier->pszGetNom();
  pclDesc->xSetDefaultDirectory(pFichier->pszGetRepertoire());
  pclDesc->xSetExtension(pFichier->pszGetExtension()[0] != 0 ? pFichier->pszGetExtension() : nullptr);
  const u16 eBase = pFichier->eGetTypeBase();
  const int eTypeDonnees = Analysis_eTypeDonnees(eBase, pFichier->eGetTypeFichier());
  if (eTypeDonnees == 0)
    __xThrowErreur(1, 3, pFichier->pszGetNom(), eBase == 102 ? 70132 : 70118, pszGetOpenFileName(),
                   pFichier->pszGetNom());
  pclDesc->m_eTypeDonnees = eTypeDonnees;
  pclDesc->m_bXBase = (eBase == 102 && pFichier->eGetType5() == 3) ||
                      ((eBase == 209 || (eBase >= 1 && eBase <= 5)) && pFichier->eGetTypeFichier() == 0);
  pclDesc->m_eSousType = eBase >= 1 && eBase <= 5 ? eBase : -1;
  pclDesc->m_sVJD5Nom = pFichier->pszGetCheminVJD5();
  pclDesc->m_sVJD5NomInitial = pFichier->pszGetVJD5Initial();
  pclDesc->m_sVJD5MotDePasse = pFichier->pszGetMotDePasse5();
  pclDesc->m_sNomTableBD = pFichier->pszGetNomLogiqueQB5();
  pclDesc->m_sInfoEtendue = pFichier->pszGetExtendedInfo();
  __InitConnection(pclManager, pclDesc, pFichier);
  pclDesc->m_sGUIDAnalyse = std::wstring(pFichier->pszGetGUIDAnalyse()).substr(0, 32);
  pclDesc->m_sGUIDTable = std::wstring(pFichier->pszGetGUID()).substr(0, 32);
  bool bFort = false;
  pclDesc->m_nFlags &= ~(CTableDesc::kFLAG_VARIANTE_DONNEES | CTableDesc::kFLAG_VARIANTE_INDEX | CTableDesc::kFLAG_VARIANTE_MEMO);
  Analysis_Crypt(pFichier->eGetCryptFic(), 8, &pclDesc->m_nCryptDonnees, &bFort);
  if (bFort) pclDesc->m_nFlags |= CTableDesc::kFLAG_VARIANTE_DONNEES;
  Analysis_Crypt(pFichier->eGetCryptNdx(), 12, &pclDesc->m_nCryptIndex, &bFort);
  if (bFort) pclDesc->m_nFlags |= CTableDesc::kFLAG_VARIANTE_INDEX;
  Analysis_Crypt(pFichier->eGetCryptMmo(), 16, &pclDesc->m_nCryptMemo, &bFort);
  if (bFort) pclDesc->m_nFlags |= CTableDesc::kFLAG_VARIANTE_MEMO;
  pclDesc->m_nPackMemo = pFichier->eGetCompressMmo() == 0x100000 ? 1 : 0;
  const u32 dwFlag = pFichier->dwGetFlag();
  pclDesc->m_bHuge = pFichier->eGetMode() == 1;
  pclDesc->m_bLog = false;
  pclDesc->m_bSecure = pFichier->bEstCryptSecurise();
  pclDesc->m_bEspace55 = pFichier->bCompleteEspace();
  pclDesc->m_bReplique = (dwFlag & (1u << 24)) != 0;
  pclDesc->m_bNull = pFichier->bNULLSupporte();
  pclDesc->m_bRepeatableRead = pFichier->bLectureRepetable();
  pclDesc->xSetReplicationPath(pszGetRepReplica());
  pclDesc->m_sLegende = pFichier->pszGetLibelle();
  // The types of the enumeration and combination items, from the machine.
  SAnalysisListeTypes clTypes;
  const std::vector<u8>& tabBloc = pFichier->tabGetBlocTypes();
  if (!tabBloc.empty()) {
    if (CInformationDLL::ms_piGlobalFactory != nullptr)
      clTypes.pi = CInformationDLL::ms_piGlobalFactory->vpiAlloueEnumerationCombinaisonManager();
    if (clTypes.pi != nullptr) {
      CVJBufferMark clBloc;
      clBloc.Set(tabBloc.data(), static_cast<unsigned long>(tabBloc.size()));
      clBloc.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      _CXErrorModule7 clErreur;
      if (!clTypes.pi->vbCharge(&clBloc, &clErreur)) throw clErreur;
    }
  }
  __xAjouteRubriques(pclDesc, pFichier, clTypes.pi);
  pclDesc->PrimaryKeyToNotNull();
  // Full-text indexes.
  CVJDInfoIndexFullText clFT;
  for (u32 i = 0; i < pFichier->dwGetNbIndexFullText(); ++i) {
    if (!pFichier->bGetIndexFullText(i, &clFT)) __xThrowErreur(1, 19, nullptr, 70101, pszGetOpenFileName());
    auto pclFT = std::make_unique<CFTDesc>(clFT.pszGetNom(), clFT.dwGetIdentifiant());
    for (i16 n : clFT.tabGetRubriques()) pclFT->m_tabItems.push_back(static_cast<u32>(n));
    for (const stVJDFiltreFullText& st : clFT.tabGetFiltres())
      pclFT->xAddFilter({st.eType, st.dwInfo, st.tabParametres}, pclDesc->m_sNomLogique.c_str());
    pclDesc->AddFTIndex(pclFT.release());
  }
  if (bAvecLiens && (eTypeDonnees == 1 || eTypeDonnees == 18)) _xDefineLink(pclManager, pclLiens, pclDesc, pFichier, bAvecLiens);
  // The default record.
  // One reference from its maker, given back at the end of the build.
  CRecord* pclDefaut = CTable::xpclNewRecord(pclDesc, -1);
  if (pclDefaut != nullptr) {
    struct SLibereRecord {
      CRecord* p;
      ~SLibereRecord() { p->dwRelease(); }
    } clLibereRecord{pclDefaut};
    u32 nMemos = 0;
    CVJDInfoRubrique clRubrique(this);
    for (int i = 0; i < pFichier->wGetNbRubrique() && i < pclDesc->nGetNumItems(); ++i) {
      _xGetItemInfo(pFichier, &clRubrique, i);
      _xInitNullAndDefaultValueProperties(&clRubrique, pclDesc->pclGetItem(i), pclDefaut, &nMemos);
    }
    pclDesc->SetDefaultRecord(pclDefaut);
  }
  pclDesc->xSetSaveTablePath(pFichier->pszGetRepJournal());
  pclDesc->xSetLogBackupPath(pFichier->pszGetRepJournal(), true);
  pclDesc->xSetOperationTablePath(pFichier->pszGetRepOperation());
  u32 nMethode = 0;
  if ((dwFlag & (1u << 25)) != 0) nMethode += 8;
  if ((dwFlag & (1u << 26)) != 0) nMethode += 4;
  if (pFichier->eGetTypeJournal() == 16) nMethode += 1;
  if (pFichier->eGetTypeJournal() == 32) nMethode += 2;
  pclDesc->SetLogMethod(nMethode);
  CTableDesc* pclRendu = __xpclAddInCache(pclDesc, bAvecLiens, bClone);
  clEnCours.pclRend()->dwRelease();
  return pclRendu;
}

CTableDesc* CAnalysis::__xpclGetTableDesc(CTableManager* pclManager, const CVJDInfoVue& clVueC, bool bAvecLiens,
                                          bool bClone) {
  auto& clVue = const_cast<CVJDInfoVue&>(clVueC);
  const stVJDInfoVue& stVue = clVue.stGet();
  if ((stVue.qwFeatures & ~kFONCTIONNALITES_CONNUES) != 0)
    __xThrowErreur(1, 17, stVue.sNom.pszGet(), 70130, pszGetNomAnalyse(), stVue.sNom.pszGet());
  SAnalysisDescEnCours clEnCours;
  CTableDesc* pclDesc = clEnCours.p;
  pclDesc->m_bVue = true;
  pclDesc->xInitDefaultDescription(stVue.sNom.pszGet());
  pclDesc->m_nGeneration = stVue.nGeneration;
  pclDesc->m_eTypeDonnees = 18;
  pclDesc->m_eSousType = -1;
  __InitConnection(pclManager, pclDesc, clVue);
  pclDesc->m_sGUIDAnalyse = std::wstring(pszGetGUIDAnalyse()).substr(0, 32);
  pclDesc->m_sGUIDTable = std::wstring(stVue.szGUID).substr(0, 32);
  pclDesc->m_bHuge = true;
  pclDesc->m_bNull = true;
  pclDesc->m_bRepeatableRead = true;
  u32 nOffset = 0;
  int nCle = 0;
  CVJDInfoRubriqueVue clRubrique;
  for (int i = 0; i < static_cast<int>(stVue.tabRubriques.size()); ++i) {
    _xGetItemInfo(clVue, &clRubrique, i);
    const stVJDInfoRubriqueVue& st = clRubrique.stGet();
    const u16 eType = CVJDInfoRubrique::s_eGetType(static_cast<u16>(st.eType));
    const auto nTaille = static_cast<u32>(
        CConvertType::nQB6PhysicalItemSize(eType, static_cast<u16>(st.nTaille), st.byEntiers + st.byDecimales));
    auto* pclItem = new CItem(st.sNom.pszGet(), pclDesc->pszGetLogicalName(), st.sNom.pszGet(), -1, i, i,
                              st.eTypeCle != 0 ? nCle : -1, 1, nTaille, nOffset, eType, "");
    pclItem->AddRef();
    struct SLibereItem {
      CItem* p;
      ~SLibereItem() { p->dwRelease(); }
    } clLibere{pclItem};
    if (pclItem->bNumerical()) {
      pclItem->SetIntegerPart(st.byEntiers);
      pclItem->SetDecimalPart(st.byDecimales);
    }
    if (st.eTypeCle != 0) {
      _xDefineKey(pclDesc, clRubrique, pclItem);
      ++nCle;
    }
    if (pclItem->m_nType == CItem::TYPE_UNICODE) {
      pclItem->SetUnicodeLocale(L"##CREATION##\t##CREATION##\t##CREATION##");
      pclItem->SetDescribedUnicodeLocale(L"##CREATION##\t##CREATION##\t##CREATION##");
    }
    pclDesc->xAddItem(pclItem, true, false);
    nOffset += pclItem->nGetItemSize();
  }
  pclDesc->PrimaryKeyToNotNull();
  CRecord* pclDefaut = CTable::xpclNewRecord(pclDesc, -1);
  pclDesc->SetDefaultRecord(pclDefaut);
  if (pclDefaut != nullptr) pclDefaut->dwRelease();
  CTableDesc* pclRendu = __xpclAddInCache(pclDesc, bAvecLiens, bClone);
  clEnCours.pclRend()->dwRelease();
  return pclRendu;
}

}  // namespace vj
