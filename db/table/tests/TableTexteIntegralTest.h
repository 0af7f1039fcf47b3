// A local table of texts with full-text indexes for the tests of their
// upkeep, rebuild and searches: CODE a unique key of 10 characters, TEXTE
// a text of 60 and, if asked, NOTE a second text of 30; the full-text index
// "FTTEXTE" over TEXTE (and NOTE when asked) with the filters given. The
// files are created or opened at the path given, with a cursor holding
// every item.
#pragma once

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "db/files/CFileFTX.h"
#include "db/files/CNode.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/fulltext/CFTIndex.h"
#include "db/fulltext/COpFullTextQB.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTableQB.h"
#include "db/tables/CFTDesc.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"

namespace vj::test {

inline CTableDesc* pclDescTexteIntegral(const std::vector<CFTDesc::STFiltre>& tabFiltres, bool bNote) {
  auto* pcl = new CTableDesc();
  pcl->m_sNomLogique = L"TEXTES";
  pcl->m_sNomPhysique = L"textes";
  CItem* pclCode = pcl->pclAddItem(new CItem(L"CODE", CItem::TYPE_TEXTE, 10));
  pclCode->m_bCle = true;
  pclCode->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
  pclCode->m_nTailleCle = 10;
  pcl->pclAddItem(new CItem(L"TEXTE", CItem::TYPE_TEXTE, 60));
  if (bNote) pcl->pclAddItem(new CItem(L"NOTE", CItem::TYPE_TEXTE, 30));
  auto* pclFT = new CFTDesc(L"FTTEXTE", 1);
  pclFT->m_tabItems.push_back(1);
  if (bNote) pclFT->m_tabItems.push_back(2);
  pclFT->m_tabFiltres = tabFiltres;
  pcl->AddFTIndex(pclFT);
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  return pcl;
}

class CTableTexte : public CTableQBOuverte {
 public:
  CTableTexte(const std::wstring& sChemin, bool bCree, const std::vector<CFTDesc::STFiltre>& tabFiltres = {},
              bool bNote = false, bool bOuvre = true, int eMode = CQBFile::HMODE_MULTI)
      : CTableQBOuverte(sChemin, pclDescTexteIntegral(tabFiltres, bNote), L"TEXTES", bCree, eMode, bOuvre) {}

  CFTIndex* pclIndex() const { return m_pclTable->tabGetFTIndexes().at(0).get(); }

  // Adds a record of that code and texts; its number.
  i64 nAjoute(const char* pszCode, const char* pszTexte, const char* pszNote = "") {
    Remplit(pszCode, pszTexte, pszNote);
    m_pclAcces->xHAjoute(0);
    return m_pclAcces->llHNumEnr();
  }
  // Record n read, its texts replaced, written back.
  void Modifie(i64 n, const char* pszTexte, const char* pszNote = "") {
    m_pclAcces->xHLit(n, 1, 0, false);
    u8* p = (*m_pclAcces->vpclGetCurrentRecord())[0];
    std::memset(p + 10, 0, 60);
    std::memcpy(p + 10, pszTexte, std::strlen(pszTexte));
    if (m_pclTable->pclGetTableDesc()->tabGetItems().size() > 2) {
      std::memset(p + 70, 0, 30);
      std::memcpy(p + 70, pszNote, std::strlen(pszNote));
    }
    m_pclAcces->xHModifie(n, 0);
  }
  void Supprime(i64 n) { m_pclAcces->xHSupprime(n, 0); }
  void Lit(i64 n) { m_pclAcces->xHLit(n, 1, 0, false); }

  // Every entry of the index's tree: the key's text (its first 20 bytes up
  // to the first zero), the record and the weight, in the tree's order,
  // under a read parse.
  std::vector<std::tuple<std::string, i64, double>> tabEntrees() {
    std::vector<std::tuple<std::string, i64, double>> tab;
    CFileFTX* pclFTX = m_pclTable->pclGetFTX();
    CFTIndex* pclArbre = pclIndex();
    CFileNdx::CParcoursLecture clParcours(pclFTX);
    pclArbre->__xReadHeader(m_pclAcces);
    CNode* pcl = pclArbre->__xGetNode(m_pclAcces, pclArbre->oGetRoot());
    for (u32 nNiveau = 1; nNiveau < pclArbre->nGetDepth(); ++nNiveau) {
      const i64 o = pcl->__oGetKeyOffset(0);
      pclArbre->__xForgetNode(pcl);
      pcl = pclArbre->__xGetNode(m_pclAcces, o);
    }
    for (;;) {
      for (u32 i = 0; i < pcl->nGetKeyCount(); ++i) {
        const i64 r = pcl->__oGetKeyOffset(static_cast<int>(i));
        if (r < 0) continue;
        const char* pCle = reinterpret_cast<const char*>(pcl->pGetEntry(static_cast<int>(i)));
        tab.emplace_back(std::string(pCle, strnlen(pCle, 20)), r, pcl->__oGetKeyInfo(static_cast<int>(i)));
      }
      const i64 o = pcl->oGetRight();
      pclArbre->__xForgetNode(pcl);
      if (o < 0) break;
      pcl = pclArbre->__xGetNode(m_pclAcces, o);
    }
    return tab;
  }
  // The records a search finds, in the cursor's order (lowest weight
  // first).
  std::vector<i64> tabCherche(const wchar_t* pszTexte, bool bAll = false) {
    COpFullTextQB* pcl = m_pclTable->piGetOpFullText(m_pclAcces, L"FTTEXTE", pszTexte, bAll);
    std::vector<i64> tab;
    i64 n = -1;
    for (pcl->IndexedRead(&n, 1, 0); n != -1; pcl->IndexedRead(&n, 1, 2)) tab.push_back(n);
    pcl->dwRelease();
    return tab;
  }

 private:
  void Remplit(const char* pszCode, const char* pszTexte, const char* pszNote) {
    CRecord* pclEnr = m_pclAcces->vpclGetCurrentRecord();
    u8* p = (*pclEnr)[0];
    std::memset(p, 0, pclEnr->nGetDataSize());
    std::memcpy(p, pszCode, std::strlen(pszCode));
    std::memcpy(p + 10, pszTexte, std::strlen(pszTexte));
    if (m_pclTable->pclGetTableDesc()->tabGetItems().size() > 2) std::memcpy(p + 70, pszNote, std::strlen(pszNote));
  }
};

}  // namespace vj::test
