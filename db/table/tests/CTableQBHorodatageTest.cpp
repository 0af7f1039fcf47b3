// The time-stamp items of a local table's records: one moment per write,
// shared by every item of a kind and zone, and a creation-only item that
// keeps its creation value through modifications.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableQB.h"

namespace vj::test {

namespace {

struct STItemHorodate {
  const wchar_t* pszNom;
  u16 nStockage;
  u32 nTaille;
  u16 nTypeAnalyse;
  u32 nOptions;
};

constexpr u32 kUTC = CItem::kOPTION_TIMESTAMP_UTC;
constexpr u32 kCREATION = CItem::kOPTION_TIMESTAMP_INSERTION;
constexpr u32 kCHAQUE = CItem::kOPTION_TIMESTAMP_MODIFICATION;

const STItemHorodate kITEMS_HORODATES[] = {
    {L"D1", CItem::TYPE_TEXTE, 9, 10, kUTC | kCHAQUE},    // 0 date UTC, every write
    {L"D2", CItem::TYPE_TEXTE, 9, 14, kUTC | kCREATION},  // 1 date UTC, creation only
    {L"H1", CItem::TYPE_TEXTE, 10, 11, kUTC | kCHAQUE},   // 2 time UTC
    {L"H2", CItem::TYPE_TEXTE, 10, 11, kCHAQUE},          // 3 time, local
    {L"DH", 15, 8, 34, kUTC | kCHAQUE},                   // 4 date-time UTC
    {L"T", CItem::TYPE_TEXTE, 6, 1, kCHAQUE},             // 5 another type: emptied
    {L"X", CItem::TYPE_TEXTE, 6, 1, 0},                   // 6 no time stamp
};

class HorodatageTableLocale : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclDesc = new CTableDesc();
    m_pclDesc->dwAddRef();
    m_pclDesc->m_sNomLogique = L"JOURNAL";
    m_pclDesc->m_sNomPhysique = L"journal";
    for (const STItemHorodate& st : kITEMS_HORODATES) {
      CItem* pcl = m_pclDesc->pclAddItem(new CItem(st.pszNom, st.nStockage, st.nTaille));
      pcl->m_nTypeAnalyse = st.nTypeAnalyse;
      pcl->m_nOptions |= st.nOptions;
    }
    m_pclDesc->ReComputeRecordSize();
    m_pclDesc->__UpdateTabKey();
    m_pclDesc->__UpdateTabMemo();
    m_pclTable = std::make_unique<CTableQB>(W(L"journal").c_str(), 1031, 1);
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    m_pclTable->xHCreation(&m_clAcces, CCreateParameters{}, nullptr);
  }
  void TearDown() override {
    for (CRecordQB* pcl : m_tabEnr) pcl->dwRelease();
    m_pclTable.reset();
    m_pclDesc->dwRelease();
  }
  CRecordQB* pclEnr() {
    CRecordQB* pcl = m_pclTable->vxpclNewDefaultRecord(0);
    m_tabEnr.push_back(pcl);
    return pcl;
  }
  std::string sTexte(const CRecordQB* pcl, int i) const {
    const CItem* pclItem = m_pclDesc->pclGetItem(static_cast<std::size_t>(i));
    const char* p = reinterpret_cast<const char*>((*pcl)[pclItem->m_nOffset]);
    return std::string(p, strnlen(p, pclItem->nGetItemSize()));
  }
  void Texte(CRecordQB* pcl, int i, const char* psz) {
    const CItem* pclItem = m_pclDesc->pclGetItem(static_cast<std::size_t>(i));
    std::memset((*pcl)[pclItem->m_nOffset], 0, pclItem->nGetItemSize());
    std::memcpy((*pcl)[pclItem->m_nOffset], psz, std::strlen(psz));
  }
  CDateTimeBase clDateHeure(const CRecordQB* pcl) const {
    CDateTimeBase cl;
    std::memcpy(&cl, (*pcl)[m_pclDesc->pclGetItem(4)->m_nOffset], sizeof cl);
    return cl;
  }

  CContext m_clContexte{1};
  CDataAccess m_clAcces{L"JOURNAL", nullptr, &m_clContexte};
  CTableDesc* m_pclDesc = nullptr;
  std::unique_ptr<CTableQB> m_pclTable;
  std::vector<CRecordQB*> m_tabEnr;
};

}  // namespace

TEST_F(HorodatageTableLocale, AnAddGivesEveryItemTheSameMoment) {
  CTableQB::STHorodatage st = CTableQB::stNewTimestamp();
  st.clUTC.Set(2026, 12, 20, 1, 2, 3, 45);
  CRecordQB* pcl = pclEnr();
  Texte(pcl, 5, "ABC");
  Texte(pcl, 6, "XYZ");
  m_pclTable->__xSetTimestampInsert(&st, pcl);
  EXPECT_EQ(sTexte(pcl, 0), "20261220");
  EXPECT_EQ(sTexte(pcl, 1), "20261220");  // same kind and zone, same value
  EXPECT_EQ(sTexte(pcl, 2), "010203045");
  EXPECT_EQ(sTexte(pcl, 3).size(), 9u);  // local time
  CDateTimeBase clLocale = st.clUTC;
  ASSERT_TRUE(clLocale.bUTC2Local());
  wchar_t sz[18] = {};
  clLocale.VersChaine(sz, 17);
  EXPECT_EQ(std::wstring(st.szHeureLocale), std::wstring(sz + 8, 9));
  EXPECT_EQ(clDateHeure(pcl).dwGetDate(), st.clUTC.dwGetDate());
  EXPECT_EQ(clDateHeure(pcl).dwGetMilli(), st.clUTC.dwGetMilli());
  EXPECT_EQ(sTexte(pcl, 5), "");  // no time in another type
  EXPECT_EQ(sTexte(pcl, 6), "XYZ");
}

// A write's moment is read from the clock at its first time-stamp item: a
// record without any (the stamp options taken off every item) reads none.
TEST_F(HorodatageTableLocale, TheClockIsReadOnlyForATimeStampItem) {
  CDateTimeBase clAvant;
  clAvant.InitDateCouranteUTC();
  CTableQB::STHorodatage st;
  EXPECT_FALSE(st.bPris);
  CRecordQB* pcl = pclEnr();
  m_pclTable->__xSetTimestampInsert(&st, pcl);
  CDateTimeBase clApres;
  clApres.InitDateCouranteUTC();
  EXPECT_TRUE(st.bPris);
  EXPECT_GE(st.clUTC.dwGetDate(), clAvant.dwGetDate());
  EXPECT_LE(st.clUTC.dwGetDate(), clApres.dwGetDate());
  EXPECT_EQ(clDateHeure(pcl).dwGetDate(), st.clUTC.dwGetDate());
  std::vector<u32> tabOptions;
  for (CItem* pclItem : m_pclDesc->tabGetItems()) {
    tabOptions.push_back(pclItem->m_nOptions);
    pclItem->m_nOptions &= ~(kCREATION | kCHAQUE);
  }
  CTableQB::STHorodatage stSans;
  m_pclTable->__xSetTimestampInsert(&stSans, pcl);
  m_pclTable->__xSetTimestampUpdate(&stSans, pcl, pclEnr());
  EXPECT_FALSE(stSans.bPris);
  for (std::size_t i = 0; i < tabOptions.size(); ++i) m_pclDesc->tabGetItems()[i]->m_nOptions = tabOptions[i];
}

TEST_F(HorodatageTableLocale, ACreationOnlyItemKeepsItsCreationValue) {
  CTableQB::STHorodatage stCreation = CTableQB::stNewTimestamp();
  stCreation.clUTC.Set(2025, 1, 2, 3, 4, 5, 6);
  CRecordQB* pclFichier = pclEnr();
  m_pclTable->__xSetTimestampInsert(&stCreation, pclFichier);
  CTableQB::STHorodatage st = CTableQB::stNewTimestamp();
  st.clUTC.Set(2026, 6, 7, 8, 9, 10, 11);
  CRecordQB* pclNouveau = pclEnr();
  Texte(pclNouveau, 1, "19990101");  // the application changed it
  m_pclTable->__xSetTimestampUpdate(&st, pclFichier, pclNouveau);
  EXPECT_EQ(sTexte(pclNouveau, 0), "20260607");
  EXPECT_EQ(sTexte(pclNouveau, 1), "20250102");
  EXPECT_EQ(sTexte(pclNouveau, 2), "080910011");
  // Without a file record (a cross-out) only the every-write items change.
  CTableQB::STHorodatage stBarre = CTableQB::stNewTimestamp();
  stBarre.clUTC.Set(2027, 3, 4, 5, 6, 7, 8);
  m_pclTable->__xSetTimestampUpdate(&stBarre, nullptr, pclNouveau);
  EXPECT_EQ(sTexte(pclNouveau, 0), "20270304");
  EXPECT_EQ(sTexte(pclNouveau, 1), "20250102");
}

// Local items take the moment in the zone of the machine, UTC items as it
// is: at 01:02 UTC on 20 December, five hours west of Greenwich, the local
// date is the day before.
TEST_F(HorodatageTableLocale, LocalItemsTakeTheMachineZoneAndUTCItemsDoNot) {
  const char* pszAncien = std::getenv("TZ");
  const std::string sAncien = pszAncien != nullptr ? pszAncien : "";
  ::setenv("TZ", "EST5", 1);
  ::tzset();
  CItem* pclDate = m_pclDesc->pclGetItem(0);
  CItem* pclDateHeure = m_pclDesc->pclGetItem(4);
  pclDate->m_nOptions &= ~kUTC;
  pclDateHeure->m_nOptions &= ~kUTC;
  CTableQB::STHorodatage st = CTableQB::stNewTimestamp();
  st.clUTC.Set(2026, 12, 20, 1, 2, 3, 45);
  CRecordQB* pcl = pclEnr();
  m_pclTable->__xSetTimestampInsert(&st, pcl);
  pclDate->m_nOptions |= kUTC;
  pclDateHeure->m_nOptions |= kUTC;
  if (pszAncien != nullptr) {
    ::setenv("TZ", sAncien.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  EXPECT_EQ(sTexte(pcl, 0), "20261219");   // local date
  EXPECT_EQ(sTexte(pcl, 1), "20261220");   // UTC date
  EXPECT_EQ(sTexte(pcl, 2), "010203045");  // UTC time
  EXPECT_EQ(sTexte(pcl, 3), "200203045");  // local time
  EXPECT_EQ(clDateHeure(pcl).dwGetDate(), (2026u << 16) | (12u << 8) | 19u);
  EXPECT_EQ(clDateHeure(pcl).dwGetMilli(), ((20u * 60 + 2) * 60 + 3) * 1000 + 45);
}

TEST_F(HorodatageTableLocale, ATableWithoutKeysHasNoKeyWork) {
  CRecordQB* pcl = pclEnr();
  pcl->m_llNumero = 1;
  EXPECT_TRUE(m_pclTable->tabGetBTrees().empty());
  EXPECT_NO_THROW(m_pclTable->_xCheckDuplicates(&m_clAcces, pcl, nullptr, CTableQB::kOPT_TOUS_DOUBLONS));
  EXPECT_NO_THROW(m_pclTable->_xInsertIndex(&m_clAcces, nullptr, pcl, 0));
  EXPECT_NO_THROW(m_pclTable->_xDeleteIndex(&m_clAcces, pcl, nullptr));
}

}  // namespace vj::test
