// Reading and browsing of a local table over real files: key browses to
// their ends, browses in record order over deleted and crossed-out slots,
// steps that only position, the lock each read asks, and skips.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CLinkedRecord.h"
#include "db/files/CLocks.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/table/CTableQB.h"
#include "db/table/tests/TableLocaleQBTest.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {

namespace {

class LectureTableLocale : public TableLocaleQB {
 protected:
  // Four records "ANNE" to "DENIS" added through the cursor; the first
  // deleted and the second crossed out when asked.
  void Prepare(bool bTrous, int nEnregistrements = 4, bool bCles = true) {
    PrendDescription();
    if (!bCles) {
      CItem* pclNom = m_pclDesc->tabGetItems()[0];
      pclNom->m_bCle = false;
      pclNom->m_wCle = 0;
      pclNom->m_nTailleCle = 0;
    }
    const std::vector<const char*> tabNoms = {"ANNE", "BRUNO", "CLAUDE", "DENIS"};
    EcritEtLie({tabNoms.begin(), tabNoms.begin() + nEnregistrements}, nullptr, [bTrous](CTableLocaleEcrite& cl) {
      if (bTrous) {
        cl.Supprime(1);
        cl.Raye(2);
      }
    });
    m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
  }
  CItemData* pclCle(const wchar_t* psz) {
    CItemData* pcl = m_pclAcces->pclGetItemData(psz);
    if (pcl->pclGetLastItem() == nullptr) pcl->xInitLastItem(true);
    return pcl;
  }
  int eVerrou(i64 n) const {
    return m_pclTable->pclGetFic()->eGetLockTypeOnRecord(m_pclAcces, n, CLocks::GETLOCK_USER);
  }
};

}  // namespace

TEST_F(LectureTableLocale, AKeyBrowseRunsInKeyOrderAndEndsOutOfFile) {
  Prepare(false);
  std::string s;
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
  while (!m_pclAcces->bGetHEnDehors()) {
    s += Nom(m_pclAcces->vpclGetCurrentRecord()) + ",";
    m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);
  }
  EXPECT_EQ(s, "ANNE,BRUNO,CLAUDE,DENIS,");
  // The table's own step past the last key is the end of the file.
  CItemData* pclNom = pclCle(L"NOM");
  m_pclTable->xHLitxxx(m_pclAcces, pclNom, CTable::PARSE_DERNIER, 1, nullptr);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, pclNom, CTable::PARSE_SUIVANT, 1, nullptr), CXException_EOF);
  m_pclTable->xHLitxxx(m_pclAcces, pclNom, CTable::PARSE_PREMIER, 1, nullptr);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, pclNom, CTable::PARSE_PRECEDENT, 1, nullptr), CXException_EOF);
  // Backward from the last.
  s.clear();
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_DERNIER, 1, 1);
  while (!m_pclAcces->bGetHEnDehors()) {
    s += Nom(m_pclAcces->vpclGetCurrentRecord()) + ",";
    m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PRECEDENT, 1, 1);
  }
  EXPECT_EQ(s, "DENIS,CLAUDE,BRUNO,ANNE,");
  // Skips on the key: from the first key two further on, then one, then
  // past the end.
  m_pclTable->xHLitxxx(m_pclAcces, pclNom, CTable::PARSE_PREMIER, 1, nullptr);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  i64 nBouge = 0;
  m_pclTable->xSkipRecord(m_pclAcces, pclNom, CTable::PARSE_SUIVANT, 2, 0, &nBouge);
  EXPECT_EQ(nBouge, 2);
  m_pclTable->xHLitxxx(m_pclAcces, pclNom, CTable::PARSE_COURANT, 1, nullptr);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "CLAUDE");
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  m_pclTable->xSkipRecord(m_pclAcces, pclNom, CTable::PARSE_SUIVANT, 1, 0, &nBouge);
  EXPECT_EQ(nBouge, 3);
  EXPECT_THROW(m_pclTable->xSkipRecord(m_pclAcces, pclNom, CTable::PARSE_SUIVANT, 1, 0, &nBouge), CXException_EOF);
}

// A record handed over with its one reference as the access's next record
// (a browse step's read) leaves the access and the records as setting it and
// giving that reference back leaves them: no next record before, another or
// that very one, the free record's room empty or taken, the record replaced
// held elsewhere or not; the next record, the record a read would step into
// and every record's count of references the same by both.
TEST_F(LectureTableLocale, ANextRecordHandedOverWithItsReferenceIsSetAsBySettingAndGivingBack) {
  Prepare(false);
  struct STCas {
    bool bSuivant;        // a next record S before
    bool bMeme;           // the record handed over is S itself
    bool bLibre;          // a free record L kept before
    bool bSTenuAilleurs;  // S held by another holder too
  };
  std::vector<STCas> tabCas;
  for (const bool bSuivant : {false, true})
    for (const bool bMeme : {false, true})
      for (const bool bLibre : {false, true})
        for (const bool bTenu : {false, true})
          if (bSuivant || (!bMeme && !bTenu)) tabCas.push_back({bSuivant, bMeme, bLibre, bTenu});
  const auto Etat = [this](const STCas& c, bool bDonne) {
    m_pclAcces->vSetNextCurrentRecord(nullptr);
    while (CRecord* pcl = m_pclAcces->vpclTakeRecordToReadInto()) pcl->dwRelease();
    // A new record with one reference, its maker's.
    const auto Nouveau = [] {
      auto* pcl = new CRecordQB(8, 1);
      pcl->dwAddRef();
      return pcl;
    };
    CRecordQB* pclL = nullptr;
    if (c.bLibre) {
      // Set, then replaced by none: its one reference left is the room's.
      pclL = Nouveau();
      m_pclAcces->vSetNextCurrentRecord(pclL);
      pclL->dwRelease();
      m_pclAcces->vSetNextCurrentRecord(nullptr);
    }
    CRecordQB* pclS = nullptr;
    if (c.bSuivant) {
      pclS = Nouveau();
      m_pclAcces->vSetNextCurrentRecord(pclS);
      // Its maker's reference kept: another holder.
      if (!c.bSTenuAilleurs) pclS->dwRelease();
    }
    // R: a new record (its first reference this test's) or S, one more
    // reference handed over with it.
    CRecordQB* pclR = c.bMeme ? pclS : Nouveau();
    pclR->dwAddRef();
    if (bDonne) {
      m_pclAcces->vSetNextCurrentRecordDonne(pclR);
    } else {
      m_pclAcces->vSetNextCurrentRecord(pclR);
      pclR->dwRelease();
    }
    // Records told by their names (a record let go is only compared).
    const auto Nom = [&](const CRecord* pcl) -> std::string {
      return pcl == nullptr ? "-" : pcl == pclR ? "R" : pcl == pclS ? "S" : pcl == pclL ? "L" : "?";
    };
    const CRecord* pclSuivant = m_pclAcces->vpclGetNextCurrentRecord();
    std::string s = "next " + Nom(pclSuivant) + (pclSuivant != nullptr ? std::to_string(pclSuivant->dwGetRefCount()) : "");
    CRecord* pclPris = m_pclAcces->vpclTakeRecordToReadInto();
    s += " free " + Nom(pclPris) + (pclPris != nullptr ? std::to_string(pclPris->dwGetRefCount()) : "");
    if (c.bSuivant && c.bSTenuAilleurs) s += " S" + std::to_string(pclS->dwGetRefCount());
    // Every reference given back.
    if (pclPris != nullptr) pclPris->dwRelease();
    m_pclAcces->vSetNextCurrentRecord(nullptr);
    while (CRecord* pcl = m_pclAcces->vpclTakeRecordToReadInto()) pcl->dwRelease();
    if (!c.bMeme) pclR->dwRelease();
    if (c.bSuivant && c.bSTenuAilleurs) pclS->dwRelease();
    return s;
  };
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(std::to_string(c.bSuivant) + std::to_string(c.bMeme) + std::to_string(c.bLibre) +
                 std::to_string(c.bSTenuAilleurs));
    const std::string sDonne = Etat(c, true);
    EXPECT_EQ(sDonne, Etat(c, false));
    EXPECT_EQ(sDonne.substr(0, 6), "next R") << sDonne;
  }
  // Known answers: S replaced with the free room empty and S held by the
  // access alone, kept free; the room taken, L stays there; S held by
  // another too, let go to it.
  EXPECT_EQ(Etat({true, false, false, false}, true), "next R2 free S1");
  EXPECT_EQ(Etat({true, false, true, false}, true), "next R2 free L1");
  EXPECT_EQ(Etat({true, false, false, true}, true), "next R2 free - S1");
  EXPECT_EQ(Etat({true, true, false, false}, true), "next R1 free -");
}

TEST_F(LectureTableLocale, ASequentialFirstPassesOverDeletedAndCrossedSlotsAndGivesTheirLocksBack) {
  Prepare(true);
  CItemData* pclCompteur = pclCle(L"COMPTEUR");
  int eAvant = -1;
  m_pclTable->xHLitxxx(m_pclAcces, pclCompteur, CTable::PARSE_PREMIER, 0x11, &eAvant);
  const CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->vllGetRecnum(), 3);
  EXPECT_EQ(Nom(pcl), "CLAUDE");
  EXPECT_EQ(eAvant, CLocks::LT_NONE);
  EXPECT_EQ(eVerrou(1), CLocks::LT_NONE);
  EXPECT_EQ(eVerrou(2), CLocks::LT_NONE);
  EXPECT_EQ(eVerrou(3), CLocks::LT_W);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  // Next, then past the end; last comes back over nothing deleted.
  m_pclTable->xHLitxxx(m_pclAcces, pclCompteur, CTable::PARSE_SUIVANT, 1, nullptr);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 4);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, pclCompteur, CTable::PARSE_SUIVANT, 1, nullptr), CXException_EOF);
  // Backward, the crossed and deleted slots are passed over too.
  m_pclTable->xHLitxxx(m_pclAcces, pclCompteur, CTable::PARSE_DERNIER, 1, nullptr);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  m_pclTable->xHLitxxx(m_pclAcces, pclCompteur, CTable::PARSE_PRECEDENT, 1, nullptr);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 3);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, pclCompteur, CTable::PARSE_PRECEDENT, 1, nullptr), CXException_EOF);
  // Through the access: the browse without key lands on record 3 as well.
  m_pclAcces->xHLitxxx(L"COMPTEUR", CTable::PARSE_PREMIER, 1, 1);
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "CLAUDE");
}

TEST_F(LectureTableLocale, AStepWithoutTheLoadBitOnlySetsTheRecordNumber) {
  Prepare(false);
  CRecord* pclCourant = m_pclAcces->vpclGetCurrentRecord();
  ASSERT_NE(pclCourant, nullptr);
  for (CItemData* pcl : {pclCle(L"NOM"), pclCle(L"COMPTEUR")}) {
    m_pclTable->xHLitxxx(m_pclAcces, pcl, CTable::PARSE_DERNIER, 0, nullptr);
    EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord(), pclCourant);
    EXPECT_EQ(pclCourant->vllGetRecnum(), 4);
    EXPECT_EQ(Nom(pclCourant), "");
  }
}

TEST_F(LectureTableLocale, ReadsTakeTheLockTheirOptionsAsk) {
  Prepare(false);
  struct {
    u64 nOptions;
    int eType;
  } const atab[] = {{0x18, CLocks::LT_NONE}, {0x30, CLocks::LT_W}, {0x20, CLocks::LT_RW}, {0x1, CLocks::LT_AUCUN},
                    {0x100000000ull | 0x20, CLocks::LT_RW}, {0x100000000ull, CLocks::LT_AUCUN}};
  for (const auto& st : atab) EXPECT_EQ(CTableQB::s_eLockTypeOfOptions(st.nOptions), st.eType) << st.nOptions;
  for (const auto& st : atab) {
    if (st.eType == CLocks::LT_AUCUN) continue;
    int eAvant = -1;
    m_pclTable->xHLit(m_pclAcces, 2, st.nOptions, CTableQB::s_eLockTypeOfOptions(st.nOptions), &eAvant);
    EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "BRUNO");
    m_pclAcces->vSetNextCurrentRecord(nullptr);
    EXPECT_EQ(eVerrou(2), st.eType) << st.nOptions;
    m_pclTable->xHDebloqueNumEnr(m_pclAcces, 2);
  }
  // A key browse takes the lock of its options on the record it finds.
  for (const auto& st : atab) {
    if (st.eType == CLocks::LT_AUCUN) continue;
    m_pclTable->xHLitxxx(m_pclAcces, pclCle(L"NOM"), CTable::PARSE_PREMIER, st.nOptions | 1, nullptr);
    m_pclAcces->vSetNextCurrentRecord(nullptr);
    EXPECT_EQ(eVerrou(1), st.eType) << st.nOptions;
    m_pclTable->xHDebloqueNumEnr(m_pclAcces, 1);
  }
  // A read without lock leaves none; beyond the file, the end of the file.
  m_pclTable->xHLit(m_pclAcces, 4, 1, 0, nullptr);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  EXPECT_EQ(eVerrou(4), CLocks::LT_NONE);
  for (const i64 n : {i64{0}, i64{-1}, i64{5}}) {
    EXPECT_THROW(m_pclTable->xHLit(m_pclAcces, n, 1, 0, nullptr), CXException_EOF) << n;
    if (n != 0) EXPECT_THROW(m_pclTable->xeHEtat(m_pclAcces, n, 0), CXException_EOF) << n;
  }
  EXPECT_EQ(m_pclTable->xeHEtat(m_pclAcces, 3, 0), CRecord::ETAT_ACTIF);
  EXPECT_EQ(m_pclTable->_xllGetLastRecNum(), 4);
}

// The file cut behind its second record after the reads that counted four:
// a read of a record no longer held whole is the end of the file, with or
// without a lock asked, and leaves no lock behind.
TEST_F(LectureTableLocale, AReadBeyondTheEndOfAFileThatShrankIsTheEndOfTheFile) {
  Prepare(false);
  m_pclTable->xHLit(m_pclAcces, 4, 1, 0, nullptr);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  ASSERT_EQ(m_pclTable->_xllGetLastRecNum(), 4);
  const std::wstring sFic = W(L"client.fic");
  const i64 oCoupe = m_pclTable->pclGetFic()->_oRecordNumber2RecordOffset(3) + 5;
  ASSERT_EQ(::truncate(std::string(sFic.begin(), sFic.end()).c_str(), static_cast<off_t>(oCoupe)), 0);
  for (const i64 n : {i64{4}, i64{3}}) {
    EXPECT_THROW(m_pclTable->xHLit(m_pclAcces, n, 1, 0, nullptr), CXException_EOF) << n;
    EXPECT_THROW(m_pclTable->xHLit(m_pclAcces, n, 0x20 | 1, CLocks::LT_RW, nullptr), CXException_EOF) << n;
    EXPECT_EQ(eVerrou(n), CLocks::LT_NONE) << n;
  }
  m_pclTable->xHLit(m_pclAcces, 2, 1, 0, nullptr);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetNextCurrentRecord()), "BRUNO");
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  EXPECT_EQ(m_pclTable->_xllGetLastRecNum(), 2);
}

TEST_F(LectureTableLocale, SkipsCountTheRecordsPassed) {
  Prepare(true);
  // Two active records in record order: a skip of 1 from the first goes
  // over the slots, a skip of 2 runs out.
  CItemData* pclCompteur = pclCle(L"COMPTEUR");
  i64 nBouge = 0;
  m_pclTable->xSkipRecord(m_pclAcces, pclCompteur, CTable::PARSE_PREMIER, 1, 0, &nBouge);
  EXPECT_EQ(nBouge, 1);
  EXPECT_EQ(pclCompteur->pclGetLastItem()->llGetRecNum(), 3);
  nBouge = 0;
  m_pclTable->xSkipRecord(m_pclAcces, pclCompteur, CTable::PARSE_PREMIER, 0, 0, &nBouge);
  EXPECT_EQ(nBouge, 0);
  EXPECT_THROW(m_pclTable->xSkipRecord(m_pclAcces, pclCompteur, CTable::PARSE_PREMIER, 3, 0, &nBouge),
               CXException_EOF);
}

TEST_F(LectureTableLocale, CountsByStateAndPlacesInPerMille) {
  Prepare(true);
  // One deleted, one crossed out, two active records.
  struct {
    u32 nOptions;
    i64 n;
  } const atab[] = {{0x1, 2}, {0x2, 1}, {0x4, 1}, {0x8, 4}, {0x10, 2}, {0x20, 2}, {0x3, 3}};
  for (const auto& st : atab) EXPECT_EQ(m_pclTable->xllHNbEnr(m_pclAcces, st.nOptions, 0), st.n) << st.nOptions;
  EXPECT_EQ(m_pclTable->xllHNbEnr(m_pclAcces, 0x1, CTableQB::kNBENR_SANS_RELECTURE), 2);
  EXPECT_EQ(m_pclTable->vllNbEnrWhileFilling(m_pclAcces), 2);
  // Record 0 is the access's current record.
  m_pclTable->xHLit(m_pclAcces, 3, 1, 0, nullptr);
  EXPECT_EQ(m_pclTable->xeHEtat(m_pclAcces, 0, 0), CRecord::ETAT_ACTIF);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  EXPECT_EQ(m_pclTable->xeHEtat(m_pclAcces, 2, 0), CRecord::ETAT_BARRE);
  EXPECT_EQ(m_pclTable->xeHEtat(m_pclAcces, 1, 0), CRecord::ETAT_SUPPRIME);
  // Never browsed: refused.
  CItemData* pclCompteur = pclCle(L"COMPTEUR");
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xnHPositionCourante(m_pclAcces, pclCompteur, 0, 0); }), 71025u);
  // Positioning in record order: the nearest active record at or after
  // the place, none at 0 per mille.
  pclCompteur->SetKeyInUse(true);
  m_pclTable->xHPositionne(m_pclAcces, pclCompteur, 250, 0, 0);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "CLAUDE");
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  EXPECT_THROW(m_pclTable->xHPositionne(m_pclAcces, pclCompteur, 0, 0, 0), CXException_EOF);
  EXPECT_THROW(m_pclTable->xHPositionne(m_pclAcces, pclCompteur, 200, 0, 0), CXException_EOF);
}

TEST_F(LectureTableLocale, ThePlaceInRecordOrderRoundsUp) {
  Prepare(false, 3);
  CItemData* pclCompteur = pclCle(L"COMPTEUR");
  pclCompteur->SetKeyInUse(true);
  for (const auto& st : {std::pair<i64, int>{3, 1000}, {1, 334}, {2, 667}}) {
    m_pclTable->xHLit(m_pclAcces, st.first, 1, 0, nullptr);
    EXPECT_EQ(m_pclTable->xnHPositionCourante(m_pclAcces, pclCompteur, 0, 0), st.second) << st.first;
    m_pclAcces->vSetNextCurrentRecord(nullptr);
  }
  // Back to the place: the last record at 1000.
  m_pclTable->xHPositionne(m_pclAcces, pclCompteur, 1000, 0, 0);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "CLAUDE");
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  // No statistic on a key made without one.
  CItemData* pclNom = pclCle(L"NOM");
  EXPECT_FALSE(m_pclTable->xbStatAvailable(m_pclAcces, pclNom->pclGetItem()));
  u32 nVersion = 7;
  EXPECT_EQ(m_pclTable->vxlGetStatTime(m_pclAcces, pclNom, &nVersion), 0);
  EXPECT_EQ(nVersion, 0u);
  EXPECT_FALSE(m_pclTable->xbStatAvailable(m_pclAcces, pclCompteur->pclGetItem()));
}

TEST_F(LectureTableLocale, AnEmptyFileHasNoPlace) {
  Prepare(false, 0);
  CItemData* pclCompteur = pclCle(L"COMPTEUR");
  pclCompteur->SetKeyInUse(true);
  EXPECT_EQ(m_pclTable->xnHPositionCourante(m_pclAcces, pclCompteur, 0, 0), 0);
  for (const int n : {0, 500, 1000}) EXPECT_THROW(m_pclTable->xHPositionne(m_pclAcces, pclCompteur, n, 0, 0), CXException_EOF);
  EXPECT_EQ(m_pclTable->_xllGetLastRecNum(), 0);
  EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, pclCompteur, CTable::PARSE_PREMIER, 1, nullptr), CXException_EOF);
  EXPECT_THROW(m_pclTable->xHLitxxx(m_pclAcces, pclCle(L"NOM"), CTable::PARSE_DERNIER, 1, nullptr), CXException_EOF);
}

TEST_F(LectureTableLocale, ATableWithoutKeysCountsNoInactiveRecords) {
  Prepare(true, 4, false);
  EXPECT_EQ(m_pclTable->pclGetNdx() == nullptr || !m_pclTable->pclGetNdx()->bIsOpen(), true);
  EXPECT_EQ(m_pclTable->xllHNbEnr(m_pclAcces, 0x20, 0), 0);
  EXPECT_EQ(m_pclTable->xllHNbEnr(m_pclAcces, 0x10, 0), 4);
  EXPECT_EQ(m_pclTable->xllHNbEnr(m_pclAcces, 0x1, 0), 2);
}
TEST_F(LectureTableLocale, SearchesFindTheValueOnTheKeyOrInRecordOrder) {
  Prepare(false);
  struct {
    const wchar_t* pszCle;
    const char* pszValeur;
    u64 nOptions;
    bool bTrouve;
    const char* pszNom;
  } const atab[] = {
      {L"NOM", "BRUNO", 0x3, true, "BRUNO"},          {L"NOM", "CL", 0x1003, true, "CLAUDE"},
      {L"NOM", "BZ", 0x3, false, "CLAUDE"},           {L"NOM", "ZZ", 0x3, false, nullptr},
      {L"NOM", "DENIS", 0x1, true, "DENIS"},          {L"COMPTEUR", "\x01", 0x3, false, nullptr},
      {L"COMPTEUR", "", 0x3, true, "ANNE"},           {L"COMPTEUR", "", 0x1, true, "DENIS"},
  };
  for (const auto& st : atab) {
    m_pclAcces->xHRecherche(st.pszCle, st.pszValeur, static_cast<int>(std::strlen(st.pszValeur)), st.nOptions, 0);
    EXPECT_EQ(m_pclAcces->bGetHTrouve(), st.bTrouve) << st.pszValeur;
    if (st.pszNom == nullptr) {
      EXPECT_TRUE(m_pclAcces->bGetHEnDehors()) << st.pszValeur;
    } else {
      EXPECT_FALSE(m_pclAcces->bGetHEnDehors()) << st.pszValeur;
      EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), st.pszNom) << st.pszValeur;
    }
  }
  // A search in record order on the name with the load bit, refused without it.
  CItemData* pclCompteur = pclCle(L"COMPTEUR");
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHRecherche(m_pclAcces, pclCompteur, "\0", 1, 0x2, 16); }), 71027u);
  // The next key after a search moves on from the value searched: one
  // BRUNO, then CLAUDE, placed but not found.
  m_pclAcces->xHRecherche(L"NOM", "BRUNO", 5, 0x3, 0);
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_FALSE(m_pclAcces->bGetHTrouve());
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "CLAUDE");
}

TEST_F(LectureTableLocale, ACascadesSearchTakesNoRecordItsHelperProcessedAlready) {
  Prepare(false);
  CItemData* pclNom = pclCle(L"NOM");
  m_pclAcces->xHRecherche(L"NOM", "BRUNO", 5, 0x3, 0);
  ASSERT_TRUE(m_pclAcces->bGetHTrouve());
  const i64 nBruno = m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum();
  // Without loading, the answer is the one the search left in the key's
  // browse state.
  const auto bTrouve = [&](CLinkedRecord* pclLies) {
    m_pclTable->xHRecherche(m_pclAcces, pclLies, pclNom, "BRUNO", 5, 0x2, 0);
    bool b = false, bBornes = false;
    m_pclTable->xEvalHTrouve(m_pclAcces, pclNom, &b, &bBornes, 0);
    return b;
  };
  CLinkedRecord clLies(CLinkedRecord::kOP_RAYURE);
  EXPECT_TRUE(bTrouve(nullptr));
  EXPECT_TRUE(bTrouve(&clLies));
  clLies.xAddCrossedRecord(m_pclAcces->vpiGetLinkedRecordAccess(), nBruno, 0, 0, nullptr);
  EXPECT_FALSE(bTrouve(&clLies));
  // The form without a helper, every caller's, still finds it.
  EXPECT_TRUE(bTrouve(nullptr));
}

TEST_F(LectureTableLocale, StatisticsAreComputedUnderAFileLockPutBackAfter) {
  Prepare(false);
  CItemData* pclNom = pclCle(L"NOM");
  CItemData* pclCompteur = pclCle(L"COMPTEUR");
  i64 nEnr = -1;
  EXPECT_FALSE(m_pclTable->xbGetStatistic(m_pclAcces, pclNom, &nEnr, nullptr, nullptr, nullptr, 0, nullptr, 0, false,
                                          false, 0));
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHStatCalcule(m_pclAcces, pclCompteur, 0); }), 71027u);
  m_pclTable->xHStatCalcule(m_pclAcces, nullptr, 0);
  const unsigned int nCtx = m_pclAcces->nGetContextID();
  EXPECT_EQ(m_pclTable->pclGetFic()->pclGetLocks()->eGetLockTypeOnFile(nCtx), 0);
  EXPECT_TRUE(m_pclTable->xbStatAvailable(m_pclAcces, pclNom->pclGetItem()));
  u32 nVersion = 0;
  EXPECT_NE(m_pclTable->vxlGetStatTime(m_pclAcces, pclNom, &nVersion), 0);
  EXPECT_EQ(nVersion, m_pclTable->pclGetFic()->xnHVersion(m_pclAcces, nCtx));
  i64 nDoublons = -1;
  i64 nEntre = -1;
  EXPECT_TRUE(m_pclTable->xbGetStatistic(m_pclAcces, pclNom, &nEnr, &nDoublons, &nEntre, "B", 1, "C", 1, false, false,
                                         0));
  EXPECT_EQ(nEnr, 4);
  EXPECT_GE(nEntre, 0);
  EXPECT_LE(nEntre, 4);
  // Bounds in the wrong order: nothing read.
  EXPECT_FALSE(m_pclTable->xbGetStatistic(m_pclAcces, pclNom, &nEnr, nullptr, nullptr, "D", 1, "A", 1, false, false, 0));
  // A lock held already stays.
  (void)m_pclTable->xeHBloqueFichier(m_pclAcces, CLocks::LT_RW);
  m_pclTable->xHStatCalcule(m_pclAcces, pclNom, 0);
  EXPECT_EQ(m_pclTable->pclGetFic()->pclGetLocks()->eGetLockTypeOnFile(nCtx), CLocks::LT_RW);
  m_pclTable->xHDebloqueFichier(m_pclAcces);
}

// A key's statistic asked with bounds of each shape: an equality's one
// value (the same bytes for both sides, one key), one side alone, two
// sides of their own, crossed, a side whose key is empty, none. Without
// statistic every shape is refused; with them each answers as the same
// bounds handed as copies of their own, which take the road of two keys.
TEST_F(LectureTableLocale, EachShapeOfBoundsIsRefusedWithoutStatisticAndAnsweredAsItsCopiesAre) {
  Prepare(false);
  CItemData* pclNom = pclCle(L"NOM");
  struct STCas {
    const char* pszMin;
    const char* pszMax;  // null beside bMeme: the lower bound's own bytes
    bool bMeme;
    bool bMinExclu;
    bool bMaxExclu;
  };
  const STCas tabCas[] = {
      {"BRUNO", nullptr, true, false, false},  {"BRUNO", nullptr, true, true, true},
      {"BRUNO", nullptr, true, false, true},   {"B", nullptr, false, false, false},
      {"B", nullptr, false, true, false},      {nullptr, "C", false, false, false},
      {nullptr, "C", false, false, true},      {"B", "C", false, false, false},
      {"B", "C", false, true, true},           {"D", "A", false, false, false},
      {"", "C", false, false, false},          {"", nullptr, true, false, false},
      {nullptr, nullptr, false, false, false},
  };
  struct STReponse {
    bool b;
    i64 nEnr, nDoublons, nEntre;
  };
  const auto Demande = [&](const STCas& st, bool bCopies) {
    std::string sMin = st.pszMin != nullptr ? st.pszMin : "";
    std::string sMax = st.bMeme ? sMin : st.pszMax != nullptr ? st.pszMax : "";
    const void* pMin = st.pszMin != nullptr ? sMin.c_str() : nullptr;
    const void* pMax = st.bMeme ? (bCopies ? sMax.c_str() : pMin) : st.pszMax != nullptr ? sMax.c_str() : nullptr;
    STReponse r{false, -1, -1, -1};
    r.b = m_pclTable->xbGetStatistic(m_pclAcces, pclNom, &r.nEnr, &r.nDoublons, &r.nEntre, pMin,
                                     static_cast<u32>(sMin.size()), pMax, static_cast<u32>(sMax.size()),
                                     st.bMinExclu, st.bMaxExclu, 0);
    return r;
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(std::string(st.pszMin != nullptr ? st.pszMin : "(none)") + ".." +
                 (st.bMeme ? "(same)" : st.pszMax != nullptr ? st.pszMax : "(none)"));
    const STReponse r = Demande(st, false);
    EXPECT_FALSE(r.b);
    EXPECT_FALSE(Demande(st, true).b);
    EXPECT_EQ(r.nEnr, -1);
    EXPECT_EQ(r.nEntre, -1);
  }
  m_pclTable->xHStatCalcule(m_pclAcces, nullptr, 0);
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(std::string(st.pszMin != nullptr ? st.pszMin : "(none)") + ".." +
                 (st.bMeme ? "(same)" : st.pszMax != nullptr ? st.pszMax : "(none)"));
    const STReponse r = Demande(st, false);
    const STReponse rCopies = Demande(st, true);
    EXPECT_EQ(r.b, rCopies.b);
    EXPECT_EQ(r.nEnr, rCopies.nEnr);
    EXPECT_EQ(r.nDoublons, rCopies.nDoublons);
    EXPECT_EQ(r.nEntre, rCopies.nEntre);
    // Only the crossed bounds are refused once the statistics are there.
    const bool bCroisees = st.pszMin != nullptr && std::strcmp(st.pszMin, "D") == 0;
    EXPECT_EQ(r.b, !bCroisees);
    if (r.b) {
      EXPECT_EQ(r.nEnr, 4);
      EXPECT_GE(r.nEntre, 0);
      EXPECT_LE(r.nEntre, 4);
    }
  }
}

TEST_F(LectureTableLocale, ASavedPlaceIsFoundAgain) {
  Prepare(true);
  // In record order: the saved record 2 is crossed out, the closest active
  // record at or after it is read.
  CItemData* pclCompteur = pclCle(L"COMPTEUR");
  m_pclTable->xHLitxxx(m_pclAcces, pclCompteur, CTable::PARSE_DERNIER, 1, nullptr);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  CLastItem clGarde;
  clGarde.SetRecNumPosition(2);
  m_pclTable->xHRetourPosition(m_pclAcces, pclCompteur, &clGarde, 0);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "CLAUDE");
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  // With the load option, or without item: the saved record by number.
  clGarde.SetRecNumPosition(4);
  m_pclTable->xHRetourPosition(m_pclAcces, pclCompteur, &clGarde, 1);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "DENIS");
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  clGarde.SetRecNumPosition(3);
  m_pclTable->xHRetourPosition(m_pclAcces, nullptr, &clGarde, 0);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "CLAUDE");
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  // On the key: the browse state's place read again.
  CItemData* pclNom = pclCle(L"NOM");
  m_pclTable->xHLitxxx(m_pclAcces, pclNom, CTable::PARSE_DERNIER, 1, nullptr);
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  m_pclTable->xHRetourPosition(m_pclAcces, pclNom, &clGarde, 0);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "DENIS");
  m_pclAcces->vSetNextCurrentRecord(nullptr);
  // An item never browsed does nothing.
  CItemData* pclValeur = m_pclAcces->pclGetItemData(L"VALEUR");
  m_pclTable->xHRetourPosition(m_pclAcces, pclValeur, &clGarde, 0);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), -1);
}

}  // namespace vj::test
