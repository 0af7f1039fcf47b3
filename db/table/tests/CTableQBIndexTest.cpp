// A local table keeps its keys in step with the records it writes: a
// unique key value another record holds is refused before anything is
// written, and only the keys a modification changes move in the trees.
// The automatic identifier of an add, a modification and an exhausted range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordQB.h"
#include "db/items/tests/CleItemTest.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"

namespace vj::test {

namespace {


// A local table made of the description a fixture builds, created empty in
// its file, the records a test makes released at its end.
class TableLocaleCles : public FichiersQB {
 protected:
  explicit TableLocaleCles(const wchar_t* pszAcces) : m_clAcces{pszAcces, nullptr, &m_clContexte} {}
  void CreeTable(const wchar_t* pszFichier) {
    m_pclTable = std::make_unique<CTableQB>(W(pszFichier).c_str(), 1031, 1);
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    m_clAcces.SetTableDesc(m_pclDesc);
    m_clAcces.xAddItemDatasToDataAccess(m_pclDesc);
    m_pclTable->xHCreation(&m_clAcces, CCreateParameters{}, nullptr);
  }
  void TearDown() override {
    for (CRecordQB* pcl : m_tabEnr) pcl->dwRelease();
    m_pclTable.reset();
    m_pclDesc->dwRelease();
  }
  // A new record numbered n, its values the default ones.
  CRecordQB* pclNouvelEnr(i64 n) {
    CRecordQB* pcl = m_pclTable->vxpclNewDefaultRecord(0);
    m_tabEnr.push_back(pcl);
    pcl->m_llNumero = n;
    return pcl;
  }
  void Ajoute(CRecordQB* pcl) {
    m_pclTable->__xPrepareFileNdx(&m_clAcces, 1, 0);
    m_pclTable->_xInsertIndex(&m_clAcces, nullptr, pcl, 0);
    m_pclTable->__xEndFileNdx(&m_clAcces, 1);
  }

  CContext m_clContexte{1};
  CDataAccess m_clAcces;
  CTableDesc* m_pclDesc = nullptr;
  std::unique_ptr<CTableQB> m_pclTable;
  std::vector<CRecordQB*> m_tabEnr;
};

class IndexTableLocale : public TableLocaleCles {
 protected:
  IndexTableLocale() : TableLocaleCles(L"CLIENT") {}
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclDesc = pclDescClesTest(bReplique(), false);
    CreeTable(L"client");
  }
  virtual bool bReplique() const { return false; }

  // A record numbered n holding the two key values.
  CRecordQB* pclEnr(i64 n, const char* pszCode, const char* pszNom) {
    CRecordQB* pcl = pclNouvelEnr(n);
    Texte(pcl, 0, pszCode);
    Texte(pcl, 1, pszNom);
    return pcl;
  }
  void Texte(CRecordQB* pcl, int nItem, const char* psz) {
    const CItem* pclItem = m_pclDesc->pclGetItem(static_cast<std::size_t>(nItem));
    std::memset((*pcl)[pclItem->m_nOffset], 0, 10);
    std::memcpy((*pcl)[pclItem->m_nOffset], psz, std::strlen(psz));
  }
  i32 nId(const CRecordQB* pcl) const {
    i32 n = 0;
    std::memcpy(&n, (*pcl)[m_pclDesc->pclGetItem(2)->m_nOffset], 4);
    return n;
  }
  void SetId(CRecordQB* pcl, i32 n) { std::memcpy((*pcl)[m_pclDesc->pclGetItem(2)->m_nOffset], &n, 4); }
  // The record number the key's tree gives for a value, -1 none.
  i64 nCherche(std::size_t nCle, const char* psz) {
    CRecordQB* pcl = pclEnr(-1, psz, psz);
    u8* pby = nullptr;
    CTableGeneric::xCalculateGenericKeyValue(&m_clAcces, m_pclDesc->pclGetKey(static_cast<int>(nCle)), &pby, pcl, 0);
    std::unique_ptr<u8[]> pCle(pby);
    i64 n = -1;
    return m_pclTable->tabGetBTrees()[nCle]->xbSearch(&m_clAcces, &n, pCle.get()) ? n : -1;
  }
  unsigned int nVerifie(CRecordQB* pclNouveau, CRecordQB* pclAncien, u32 nOptions) {
    return nErreurDe([&] { m_pclTable->_xCheckDuplicates(&m_clAcces, pclNouveau, pclAncien, nOptions); });
  }

};

class IndexTableLocaleReplique : public IndexTableLocale {
 protected:
  bool bReplique() const override { return true; }
};

// Whole numbers as keys, whose values the add and its duplicate check
// write straight from the record: a signed 2-byte descending unique key, an
// unsigned 4-byte ascending unique key, a signed 8-byte descending key with
// duplicates, and a text key with duplicates (the general road beside
// them).
class IndexTableEntiers : public TableLocaleCles {
 protected:
  IndexTableEntiers() : TableLocaleCles(L"MESURE") {}
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclDesc = new CTableDesc();
    m_pclDesc->dwAddRef();
    m_pclDesc->m_sNomLogique = L"MESURE";
    m_pclDesc->m_sNomPhysique = L"mesure";
    const struct {
      const wchar_t* psz;
      u16 nType;
      u16 nTaille;
      u16 wCle;
    } tab[] = {{L"I2", 3, 2, CItem::kCLE_UNIQUE | CItem::kCLE_DESCENDANT},
               {L"U4", 10, 4, CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT},
               {L"I8", 5, 8, CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT},
               {L"T", CItem::TYPE_TEXTE, 6, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT}};
    for (const auto& st : tab) {
      CItem* pcl = m_pclDesc->pclAddItem(new CItem(st.psz, st.nType, st.nTaille));
      MarqueCleSimple(pcl, st.wCle);
    }
    m_pclDesc->ReComputeRecordSize();
    m_pclDesc->__UpdateTabKey();
    m_pclDesc->__UpdateTabMemo();
    CreeTable(L"mesure");
  }
  CRecordQB* pclEnr(i64 n, i16 n2, u32 n4, i64 n8, const char* psz) {
    CRecordQB* pcl = pclNouvelEnr(n);
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(0)->m_nOffset], &n2, 2);
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(1)->m_nOffset], &n4, 4);
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(2)->m_nOffset], &n8, 8);
    std::memset((*pcl)[m_pclDesc->pclGetItem(3)->m_nOffset], 0, 6);
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(3)->m_nOffset], psz, std::strlen(psz));
    return pcl;
  }
  // The record numbers the key's tree holds for the record's value, by the
  // general computation of the key, in the tree's order.
  std::vector<i64> tabCherche(std::size_t nCle, CRecordQB* pcl) {
    u8* pby = nullptr;
    CTableGeneric::xCalculateGenericKeyValue(&m_clAcces, m_pclDesc->pclGetKey(static_cast<int>(nCle)), &pby, pcl, 0);
    std::unique_ptr<u8[]> pCle(pby);
    CBTree* pclArbre = m_pclTable->tabGetBTrees()[nCle].get();
    std::vector<i64> tab;
    i64 n = -1;
    CLastItemKeyBTree clEtat(pclArbre->nGetFullKeyLength());
    if (!pclArbre->xbSearch(&m_clAcces, &n, &clEtat, pCle.get(), true, CBTree::NEIGHBOUR_NONE, 0, true, false, 0))
      return tab;
    do {
      if (std::memcmp(clEtat.pGetFullKey(), pCle.get(), pclArbre->nGetKeyLength()) != 0) break;
      tab.push_back(n);
    } while (pclArbre->__xbReadNeighbour(&m_clAcces, &n, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, false, nullptr));
    return tab;
  }
  unsigned int nVerifie(CRecordQB* pcl) {
    return nErreurDe([&] { m_pclTable->_xCheckDuplicates(&m_clAcces, pcl, nullptr, 0); });
  }

};

}  // namespace

TEST_F(IndexTableLocale, ADuplicateUniqueKeyIsRefusedUnlessSkippedOrItsOwn) {
  CRecordQB* pcl1 = pclEnr(1, "A1", "DUPONT");
  Ajoute(pcl1);
  CRecordQB* pclDouble = pclEnr(2, "A1", "DURAND");
  CRecordQB* pclAutre = pclEnr(2, "B2", "DUPONT");
  struct {
    CRecordQB* pclNouveau;
    CRecordQB* pclAncien;
    u32 nOptions;
    unsigned int nErreur;
  } const tabCas[] = {
      {pclDouble, nullptr, 0, 70907},  // another record holds A1
      {pclDouble, nullptr, CTableQB::kOPT_SANS_DOUBLONS, 0},
      {pclAutre, nullptr, 0, 0},  // a key with duplicates is not checked
      {pcl1, nullptr, 0, 0},      // its own entry is no duplicate
      {pclDouble, pclAutre, 0, 70907},
      {pclDouble, pcl1, 0, 0},  // the unique key did not change
  };
  for (const auto& c : tabCas) EXPECT_EQ(nVerifie(c.pclNouveau, c.pclAncien, c.nOptions), c.nErreur);
  // The error names the item and the access, with the files.
  try {
    m_pclTable->_xCheckDuplicates(&m_clAcces, pclDouble, nullptr, 0);
    FAIL();
  } catch (const CXError& cl) {
    const void* p = nullptr;
    ASSERT_TRUE(cl.bGetInfo(CXError::EIT_ITEMNAME, &p));
    EXPECT_STREQ(static_cast<const wchar_t*>(p), L"CODE");
    ASSERT_TRUE(cl.bGetInfo(CXError::EIT_LOGICALTABLENAME, &p));
    EXPECT_STREQ(static_cast<const wchar_t*>(p), L"CLIENT");
    ASSERT_TRUE(cl.bGetInfo(CXError::EIT_PATHFIC, &p));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(p)), W(L"client") + L".fic");
    ASSERT_TRUE(cl.bGetInfo(CXError::EIT_PATHNDX, &p));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(p)), W(L"client") + L".ndx");
  }
}

// A tree that already holds the record's own entry and, after it, another
// record's entry of the same value (written while the check was off): the
// entry after its own is found, on an add as on a modification.
TEST_F(IndexTableLocale, ADuplicateAfterTheRecordsOwnEntryIsFound) {
  CRecordQB* pcl1 = pclEnr(1, "A1", "DUPONT");
  Ajoute(pcl1);
  Ajoute(pclEnr(2, "A1", "DURAND"));
  CRecordQB* pclAncien = pclEnr(1, "B2", "DUPONT");
  CRecordQB* pclSeul = pclEnr(3, "A0", "MARTIN");
  Ajoute(pclSeul);
  EXPECT_EQ(nVerifie(pcl1, nullptr, 0), 70907u);
  EXPECT_EQ(nVerifie(pcl1, pclAncien, 0), 70907u);
  // Its own entry alone, the next one of another value: no duplicate.
  EXPECT_EQ(nVerifie(pclSeul, nullptr, 0), 0u);
  EXPECT_EQ(nVerifie(pclSeul, pclAncien, 0), 0u);
}

TEST_F(IndexTableLocale, TheCheckSwitchedOffIsForcedByTheOption) {
  Ajoute(pclEnr(1, "A1", "DUPONT"));
  CRecordQB* pclDouble = pclEnr(2, "A1", "DURAND");
  CItemData* pclData = m_clAcces.pclGetItemData(m_pclDesc->pclGetItem(0));
  ASSERT_NE(pclData, nullptr);
  pclData->bSetDuplicatesCheck(false);
  EXPECT_EQ(nVerifie(pclDouble, nullptr, 0), 0u);
  EXPECT_EQ(nVerifie(pclDouble, nullptr, CTableQB::kOPT_TOUS_DOUBLONS), 70907u);
}

TEST_F(IndexTableLocale, AModificationMovesOnlyTheKeysItChanges) {
  CRecordQB* pcl1 = pclEnr(1, "A1", "DUPONT");
  Ajoute(pcl1);
  EXPECT_EQ(nCherche(0, "A1"), 1);
  EXPECT_EQ(nCherche(1, "DUPONT"), 1);
  CRecordQB* pclNouveau = pclEnr(1, "A1", "MARTIN");
  m_pclTable->__xPrepareFileNdx(&m_clAcces, 1, 0);
  m_pclTable->_xDeleteIndex(&m_clAcces, pcl1, pclNouveau);
  m_pclTable->_xInsertIndex(&m_clAcces, pcl1, pclNouveau, 0);
  m_pclTable->__xEndFileNdx(&m_clAcces, 1);
  EXPECT_EQ(nCherche(0, "A1"), 1);
  EXPECT_EQ(nCherche(1, "DUPONT"), -1);
  EXPECT_EQ(nCherche(1, "MARTIN"), 1);
  // A deletion takes every key out.
  m_pclTable->__xPrepareFileNdx(&m_clAcces, 0, 0);
  m_pclTable->_xDeleteIndex(&m_clAcces, pclNouveau, nullptr);
  m_pclTable->__xEndFileNdx(&m_clAcces, 0);
  EXPECT_EQ(nCherche(0, "A1"), -1);
  EXPECT_EQ(nCherche(1, "MARTIN"), -1);
}

// Over a table of modifications (no key changed, either, both; the same
// record modified again), each tree holds the record under its new value
// alone, the other records' entries untouched: a key that changed is
// taken out and put in, one that did not stays.
TEST_F(IndexTableLocale, EachModificationLeavesEveryTreeWithTheNewValuesAlone) {
  Ajoute(pclEnr(1, "A1", "DUPONT"));
  Ajoute(pclEnr(2, "B2", "DURAND"));
  struct STCas {
    const char* pszCode;
    const char* pszNom;
  };
  const STCas tab[] = {{"A1", "DUPONT"}, {"A1", "MARTIN"}, {"C3", "MARTIN"}, {"D4", "PETIT"},
                       {"D4", "PETIT"},  {"A1", "DUPONT"}, {"E5", "DUPONT"}};
  const char* pszCode = "A1";
  const char* pszNom = "DUPONT";
  for (const STCas& st : tab) {
    SCOPED_TRACE(std::string(st.pszCode) + " " + st.pszNom);
    CRecordQB* pclAncien = pclEnr(1, pszCode, pszNom);
    CRecordQB* pclNouveau = pclEnr(1, st.pszCode, st.pszNom);
    m_pclTable->__xPrepareFileNdx(&m_clAcces, 1, 0);
    m_pclTable->_xDeleteIndex(&m_clAcces, pclAncien, pclNouveau);
    m_pclTable->_xInsertIndex(&m_clAcces, pclAncien, pclNouveau, 0);
    m_pclTable->__xEndFileNdx(&m_clAcces, 1);
    if (std::strcmp(pszCode, st.pszCode) != 0) EXPECT_EQ(nCherche(0, pszCode), -1);
    if (std::strcmp(pszNom, st.pszNom) != 0) EXPECT_EQ(nCherche(1, pszNom), -1);
    EXPECT_EQ(nCherche(0, st.pszCode), 1);
    EXPECT_EQ(nCherche(1, st.pszNom), 1);
    EXPECT_EQ(nCherche(0, "B2"), 2);
    EXPECT_EQ(nCherche(1, "DURAND"), 2);
    pszCode = st.pszCode;
    pszNom = st.pszNom;
  }
}

// The same table of modifications on the road a modification takes, the
// deletes handing their keys to the inserts, over the same two records
// written again at each step (as a modification's kept copies are), each
// step beside the general road's: every tree holds the record under its new
// value alone, as the general road leaves it.
TEST_F(IndexTableLocale, TheKeysTheDeletesHandOnGiveTheGeneralRoadsTrees) {
  struct STCas {
    const char* pszCode;
    const char* pszNom;
  };
  const STCas tab[] = {{"A1", "DUPONT"}, {"A1", "MARTIN"}, {"C3", "MARTIN"}, {"D4", "PETIT"},
                       {"D4", "PETIT"},  {"A1", "DUPONT"}, {"E5", "DUPONT"}, {"E5", "LEGRAND"}};
  for (const bool bRemise : {false, true}) {
    SCOPED_TRACE(bRemise ? "keys handed on" : "general road");
    Ajoute(pclEnr(1, "A1", "DUPONT"));
    Ajoute(pclEnr(2, "B2", "DURAND"));
    CRecordQB* pclAncien = pclEnr(1, "A1", "DUPONT");
    CRecordQB* pclNouveau = pclEnr(1, "A1", "DUPONT");
    const char* pszCode = "A1";
    const char* pszNom = "DUPONT";
    for (const STCas& st : tab) {
      SCOPED_TRACE(std::string(st.pszCode) + " " + st.pszNom);
      Texte(pclAncien, 0, pszCode);
      Texte(pclAncien, 1, pszNom);
      Texte(pclNouveau, 0, st.pszCode);
      Texte(pclNouveau, 1, st.pszNom);
      {
        std::unique_ptr<CTableQB::CClesDeModification> pclCles;
        if (bRemise) pclCles = std::make_unique<CTableQB::CClesDeModification>(m_pclTable.get());
        m_pclTable->__xPrepareFileNdx(&m_clAcces, 1, 0);
        m_pclTable->_xDeleteIndex(&m_clAcces, pclAncien, pclNouveau);
        m_pclTable->_xInsertIndex(&m_clAcces, pclAncien, pclNouveau, 0);
        m_pclTable->__xEndFileNdx(&m_clAcces, 1);
      }
      if (std::strcmp(pszCode, st.pszCode) != 0) EXPECT_EQ(nCherche(0, pszCode), -1);
      if (std::strcmp(pszNom, st.pszNom) != 0) EXPECT_EQ(nCherche(1, pszNom), -1);
      EXPECT_EQ(nCherche(0, st.pszCode), 1);
      EXPECT_EQ(nCherche(1, st.pszNom), 1);
      EXPECT_EQ(nCherche(0, "B2"), 2);
      EXPECT_EQ(nCherche(1, "DURAND"), 2);
      pszCode = st.pszCode;
      pszNom = st.pszNom;
    }
    // The trees emptied for the other road.
    m_pclTable->__xPrepareFileNdx(&m_clAcces, 0, 0);
    m_pclTable->_xDeleteIndex(&m_clAcces, pclNouveau, nullptr);
    m_pclTable->_xDeleteIndex(&m_clAcces, pclEnr(2, "B2", "DURAND"), nullptr);
    m_pclTable->__xEndFileNdx(&m_clAcces, 0);
    EXPECT_EQ(nCherche(0, pszCode), -1);
    EXPECT_EQ(nCherche(1, "DURAND"), -1);
  }
}

// What the deletes hand on serves only their own inserts: not the inserts
// of another pair (the failure's road puts the former record back), nor
// inserts after the road ended, nor inserts of the same two records, since
// written again, in a road of their own. Each would insert a key the
// records no longer hold.
TEST_F(IndexTableLocale, WhatTheDeletesHandOnServesTheirOwnInsertsAlone) {
  CRecordQB* pclAncien = pclEnr(1, "A1", "DUPONT");
  CRecordQB* pclNouveau = pclEnr(1, "A1", "MARTIN");
  Ajoute(pclAncien);
  auto Retire = [&](CRecordQB* pclA, CRecordQB* pclN) {
    m_pclTable->__xPrepareFileNdx(&m_clAcces, 1, 0);
    m_pclTable->_xDeleteIndex(&m_clAcces, pclA, pclN);
    m_pclTable->__xEndFileNdx(&m_clAcces, 1);
  };
  auto Insere = [&](CRecordQB* pclA, CRecordQB* pclN) {
    m_pclTable->__xPrepareFileNdx(&m_clAcces, 1, 0);
    m_pclTable->_xInsertIndex(&m_clAcces, pclA, pclN, 0);
    m_pclTable->__xEndFileNdx(&m_clAcces, 1);
  };
  {
    // The other pair: the former record's keys go back in.
    const CTableQB::CClesDeModification clCles(m_pclTable.get());
    Retire(pclAncien, pclNouveau);
    EXPECT_EQ(nCherche(1, "DUPONT"), -1);
    Insere(pclNouveau, pclAncien);
    EXPECT_EQ(nCherche(1, "DUPONT"), 1);
    EXPECT_EQ(nCherche(1, "MARTIN"), -1);
  }
  {
    const CTableQB::CClesDeModification clCles(m_pclTable.get());
    Retire(pclAncien, pclNouveau);
  }
  // After the road: the record as it now is.
  Texte(pclNouveau, 1, "PETIT");
  Insere(pclAncien, pclNouveau);
  EXPECT_EQ(nCherche(1, "PETIT"), 1);
  EXPECT_EQ(nCherche(1, "MARTIN"), -1);
  Retire(pclNouveau, nullptr);
  Ajoute(pclAncien);
  {
    const CTableQB::CClesDeModification clCles(m_pclTable.get());
    Retire(pclAncien, pclNouveau);
  }
  // A road of its own for the same records, written again: its inserts
  // without deletes before them.
  Texte(pclNouveau, 1, "LEGRAND");
  {
    const CTableQB::CClesDeModification clCles(m_pclTable.get());
    Insere(pclAncien, pclNouveau);
  }
  EXPECT_EQ(nCherche(1, "LEGRAND"), 1);
  EXPECT_EQ(nCherche(1, "PETIT"), -1);
  EXPECT_EQ(nCherche(1, "DUPONT"), -1);
  EXPECT_EQ(nCherche(0, "A1"), 1);
  // Taken once: inserts of the same pair again make their keys themselves.
  Retire(pclNouveau, nullptr);
  Ajoute(pclAncien);
  {
    const CTableQB::CClesDeModification clCles(m_pclTable.get());
    Texte(pclNouveau, 1, "MARTIN");
    Retire(pclAncien, pclNouveau);
    Insere(pclAncien, pclNouveau);
    EXPECT_EQ(nCherche(1, "MARTIN"), 1);
    Texte(pclNouveau, 1, "BLANC");
    Insere(pclAncien, pclNouveau);
    EXPECT_EQ(nCherche(1, "BLANC"), 1);
  }
  // Another record's add between the deletes and the inserts writes the
  // trees' key buffers: the inserts make their keys again.
  CRecordQB* pclAncien3 = pclEnr(3, "C3", "GRIS");
  CRecordQB* pclNouveau3 = pclEnr(3, "C3", "NOIR");
  Ajoute(pclAncien3);
  {
    const CTableQB::CClesDeModification clCles(m_pclTable.get());
    Retire(pclAncien3, pclNouveau3);
    Insere(nullptr, pclEnr(5, "E5", "ROUX"));
    Insere(pclAncien3, pclNouveau3);
  }
  EXPECT_EQ(nCherche(1, "NOIR"), 3);
  EXPECT_EQ(nCherche(1, "GRIS"), -1);
  EXPECT_EQ(nCherche(1, "ROUX"), 5);
  EXPECT_EQ(nCherche(0, "E5"), 5);
  EXPECT_EQ(nCherche(0, "C3"), 3);
}

TEST_F(IndexTableLocale, AWriteKeepingPositionsPutsABrowseOnTheRecord) {
  CItemData* pclData = m_clAcces.pclGetItemData(m_pclDesc->pclGetKey(1));
  ASSERT_NE(pclData, nullptr);
  pclData->xInitLastItem(true);
  auto* pclEtat = dynamic_cast<CLastItemKeyBTree*>(pclData->pclGetLastItem());
  ASSERT_NE(pclEtat, nullptr);
  auto Insere = [&](CRecordQB* pclAncien, CRecordQB* pclNouveau, u32 nOptions) {
    m_pclTable->__xPrepareFileNdx(&m_clAcces, 1, 0);
    m_pclTable->_xInsertIndex(&m_clAcces, pclAncien, pclNouveau, nOptions);
    m_pclTable->__xEndFileNdx(&m_clAcces, 1);
  };
  // No browse started on the key: the option moves nothing.
  Insere(nullptr, pclEnr(1, "A1", "DUPONT"), CTableQB::kOPT_GARDE_PARCOURS);
  EXPECT_NE(pclEtat->nGetRecord(), 1);
  pclData->SetKeyInUse(true);
  Insere(nullptr, pclEnr(2, "A2", "DURAND"), CTableQB::kOPT_GARDE_PARCOURS);
  EXPECT_EQ(pclEtat->nGetRecord(), 2);
  Insere(nullptr, pclEnr(3, "A3", "MARTIN"), 0);
  EXPECT_EQ(pclEtat->nGetRecord(), 2);
  // A key that did not change: the browse stands on the record.
  Insere(pclEnr(1, "A1", "DUPONT"), pclEnr(1, "A9", "DUPONT"), CTableQB::kOPT_GARDE_PARCOURS);
  EXPECT_EQ(pclEtat->nGetRecord(), 1);
}

TEST_F(IndexTableLocale, ATreeOfAnotherKeyLengthIsRefused) {
  const CBTree* pclArbre = m_pclTable->tabGetBTrees()[0].get();
  auto nVerifieArbre = [&](CItem* pclItem) {
    return nErreurDe([&] { m_pclTable->__xCheckBTreeValidity(&m_clAcces, pclItem, pclArbre); });
  };
  CItem clCourt(L"CODE", CItem::TYPE_TEXTE, 4);
  clCourt.m_nTailleCle = 4;
  EXPECT_EQ(nVerifieArbre(&clCourt), 71503u);
  CItem clBinaire(L"CODE", CItem::TYPE_BINAIRE, 4);
  clBinaire.m_nTailleCle = 4;
  EXPECT_EQ(nVerifieArbre(&clBinaire), 71505u);
  EXPECT_EQ(nVerifieArbre(m_pclDesc->pclGetKey(0)), 0u);
}

TEST_F(IndexTableLocale, AnOpenRefusesATreeThatDoesNotFitItsKey) {
  m_pclTable.reset();
  m_pclDesc->pclGetKey(0)->m_nTailleCle = 12;
  CTableQB cl(W(L"client").c_str(), 1031, 1);
  cl.xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
  // The tree's own reading may see the mismatch first: either way the
  // table is not used with that index.
  const unsigned int n = nErreurDe([&] {
    cl.xHOuvre(&m_clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, CTableQB::kOPT_VERIF_MOT_DE_PASSE);
  });
  EXPECT_TRUE(n == 71502u || n == 71503u) << n;
  EXPECT_FALSE(cl.bIsOpen(&m_clAcces));
  m_pclDesc->pclGetKey(0)->m_nTailleCle = 10;
  m_pclTable = std::make_unique<CTableQB>(W(L"client").c_str(), 1031, 1);
  m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
  m_pclTable->xHOuvre(&m_clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, CTableQB::kOPT_VERIF_MOT_DE_PASSE);
  EXPECT_EQ(m_pclTable->tabGetBTrees().size(), 2u);
}

TEST_F(IndexTableLocale, AnAddTakesTheNextIdentifierUnlessItKeepsItsOwn) {
  CRecordQB* pcl = pclEnr(1, "A1", "X");
  m_pclTable->__xSetIdAutoInsert(pcl, 0);
  EXPECT_EQ(nId(pcl), 1);
  m_pclTable->__xSetIdAutoInsert(pcl, 0);
  EXPECT_EQ(nId(pcl), 2);
  SetId(pcl, 10);
  m_pclTable->__xSetIdAutoInsert(pcl, CTableQB::kOPT_ID_AUCUN);  // kept, highest unchanged
  EXPECT_EQ(nId(pcl), 10);
  EXPECT_EQ(m_pclTable->pclGetFic()->llGetMaxIdAuto(), 2);
  m_pclTable->__xSetIdAutoInsert(pcl, CTableQB::kOPT_ID_GARDE);  // kept, highest raised
  EXPECT_EQ(nId(pcl), 10);
  EXPECT_EQ(m_pclTable->pclGetFic()->llGetMaxIdAuto(), 10);
  SetId(pcl, 5);
  m_pclTable->__xSetIdAutoInsert(pcl, CTableQB::kOPT_ID_GARDE);  // below the highest: unchanged
  EXPECT_EQ(nId(pcl), 5);
  EXPECT_EQ(m_pclTable->pclGetFic()->llGetMaxIdAuto(), 10);
  m_pclTable->__xSetIdAutoInsert(pcl, 0);
  EXPECT_EQ(nId(pcl), 11);
}

// At the largest value its width holds an identifier is not wrapped to a
// negative one (nor, later, to one given already): the add is refused as
// an exhausted range refuses it, and the highest stays.
TEST_F(IndexTableLocale, AnIdentifierAtTheLimitOfItsWidthIsRefused) {
  CFileFic* pclFic = m_pclTable->pclGetFic();
  CRecordQB* pcl = pclEnr(1, "A1", "X");
  pclFic->ForceMaxIdAuto(INT32_MAX - 1);
  m_pclTable->__xSetIdAutoInsert(pcl, 0);
  EXPECT_EQ(nId(pcl), INT32_MAX);
  EXPECT_EQ(nErreurDe([&] { m_pclTable->__xSetIdAutoInsert(pcl, 0); }), 70405u);
  EXPECT_EQ(nId(pcl), INT32_MAX);
  EXPECT_EQ(pclFic->llGetMaxIdAuto(), INT32_MAX);
  // A modification that draws anew meets the same limit.
  CRecordQB* pclFichier = pclEnr(1, "A1", "X");
  pclFichier->SetAsDeleted();
  EXPECT_EQ(nErreurDe([&] {
              m_pclTable->__xHModifeHEcrit_SetIdAuto(m_pclDesc->pclGetIdAutoItem(), pclFichier, pcl, false, 0, false);
            }),
            70405u);
  EXPECT_EQ(pclFic->llGetMaxIdAuto(), INT32_MAX);
  // An 8-byte identifier stops at the largest 64-bit value.
  pclFic->ForceMaxIdAuto(INT64_MAX);
  EXPECT_EQ(nErreurDe([&] { (void)pclFic->xllGetNextIdAuto(); }), 70405u);
  EXPECT_EQ(pclFic->llGetMaxIdAuto(), INT64_MAX);
}

TEST_F(IndexTableLocale, AModificationKeepsTheIdentifierOfTheFileRecord) {
  const CItem* pclId = m_pclDesc->pclGetIdAutoItem();
  ASSERT_NE(pclId, nullptr);
  CRecordQB* pclFichier = pclEnr(1, "A1", "X");
  SetId(pclFichier, 7);
  m_pclTable->pclGetFic()->ForceMaxIdAuto(7);
  struct {
    bool bSupprime;
    bool bGrown;
    u64 nOptions;
    i32 nAttendu;  // 0: the next identifier
  } const tabCas[] = {
      {false, false, 0, 7},                          // a plain modification keeps the file record's
      {false, false, CTableQB::kOPT_ID_FORCE, 0},    // drawn anew
      {false, false, CTableQB::kOPT_ID_AUCUN, 99},   // the record's own
      {false, false, CTableQB::kOPT_ID_GARDE, 99},   // the record's own, highest raised
      {false, true, 0, 0},                           // past the end
      {true, false, 0, 0},                           // over a deleted record
      {true, false, CTableQB::kOPT_ID_AUCUN, 99},
  };
  for (const auto& c : tabCas) {
    CRecordQB* pclFic = pclEnr(1, "A1", "X");
    SetId(pclFic, 7);
    if (c.bSupprime) pclFic->SetAsDeleted();
    CRecordQB* pclNouveau = pclEnr(1, "A1", "Y");
    SetId(pclNouveau, 99);
    const i64 llAvant = m_pclTable->pclGetFic()->llGetMaxIdAuto();
    m_pclTable->__xHModifeHEcrit_SetIdAuto(pclId, pclFic, pclNouveau, c.bGrown, c.nOptions, false);
    EXPECT_EQ(nId(pclNouveau), c.nAttendu != 0 ? c.nAttendu : static_cast<i32>(llAvant + 1));
    m_pclTable->pclGetFic()->ForceMaxIdAuto(7);
  }
}

TEST_F(IndexTableLocaleReplique, AnExhaustedRangeGives70405AndChangesNothing) {
  m_pclTable->vxSetIdAutoBounds(&m_clAcces, 1, 2);
  i64 llBas = 0, llHaut = 0;
  m_pclTable->vxGetIdAutoBounds(&llBas, &llHaut);
  EXPECT_EQ(llBas, 1);
  EXPECT_EQ(llHaut, 2);
  CRecordQB* pcl = pclEnr(1, "A1", "X");
  m_pclTable->__xSetIdAutoInsert(pcl, 0);
  m_pclTable->__xSetIdAutoInsert(pcl, 0);
  EXPECT_EQ(nId(pcl), 2);
  EXPECT_EQ(nErreurDe([&] { m_pclTable->__xSetIdAutoInsert(pcl, 0); }), 70405u);
  EXPECT_EQ(nId(pcl), 2);
  EXPECT_EQ(m_pclTable->pclGetFic()->llGetMaxIdAuto(), 2);
}

TEST_F(IndexTableLocaleReplique, TwoReservationsOfIdentifiersNeverOverlap) {
  m_pclTable->vxSetIdAutoBounds(&m_clAcces, 1, 1000);
  i64 llPremier = 0, llDernier = 0;
  m_pclTable->vxGetNextIdAutoBounds(&m_clAcces, 5, &llPremier, &llDernier);
  EXPECT_EQ(llDernier - llPremier, 4);
  i64 llPremier2 = 0, llDernier2 = 0;
  m_pclTable->vxGetNextIdAutoBounds(&m_clAcces, 3, &llPremier2, &llDernier2);
  EXPECT_EQ(llPremier2, llDernier + 1);
  EXPECT_EQ(llDernier2, llDernier + 3);
}

// Each key of a whole number written by an add is the general
// computation's key of the same record: its tree finds the record by that
// key, at both ends of every range and at zero, in both directions; the
// duplicate check refuses another record of a unique value and lets a
// value of a key with duplicates pass; the text key beside them is found
// the same way.
TEST_F(IndexTableEntiers, AWholeNumbersKeyWrittenByAnAddIsTheGeneralComputations) {
  struct STCas {
    i16 n2;
    u32 n4;
    i64 n8;
    const char* psz;
  };
  const STCas tab[] = {{0, 0, 0, "A"},
                       {-1, 1, -1, "B"},
                       {INT16_MIN, 0x80000000u, INT64_MIN, "C"},
                       {INT16_MAX, 0xFFFFFFFFu, INT64_MAX, "A"},
                       {1, 0x7FFFFFFFu, 0, "ZZZZZZ"},
                       {0x0102, 0x01020304u, 0x0102030405060708, ""}};
  i64 n = 0;
  for (const STCas& st : tab) Ajoute(pclEnr(++n, st.n2, st.n4, st.n8, st.psz));
  n = 0;
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.n2);
    ++n;
    CRecordQB* pcl = pclEnr(-1, st.n2, st.n4, st.n8, st.psz);
    EXPECT_EQ(tabCherche(0, pcl), std::vector<i64>{n});
    EXPECT_EQ(tabCherche(1, pcl), std::vector<i64>{n});
    const std::vector<i64> tab8 = tabCherche(2, pcl);
    EXPECT_NE(std::find(tab8.begin(), tab8.end(), n), tab8.end());
    const std::vector<i64> tabT = tabCherche(3, pcl);
    EXPECT_NE(std::find(tabT.begin(), tabT.end(), n), tabT.end());
    // Another record of either unique value is refused; of the value of
    // the key with duplicates alone, not.
    EXPECT_EQ(nVerifie(pclEnr(-1, st.n2, 12345, 7, "Q")), 70907u);
    EXPECT_EQ(nVerifie(pclEnr(-1, 12345, st.n4, 7, "Q")), 70907u);
    EXPECT_EQ(nVerifie(pclEnr(-1, 12345, 12345, st.n8, st.psz)), 0u);
  }
  // The key with duplicates holds both records of the value 0.
  EXPECT_EQ(tabCherche(2, pclEnr(-1, 0, 0, 0, "")), (std::vector<i64>{1, 5}));
}

}  // namespace vj::test
