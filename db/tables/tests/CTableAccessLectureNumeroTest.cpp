// A read by number copies the record it read into the access's current
// record, then gives it to the original record by an exchange of their
// images, the record read into being read no more: every case leaves the
// access as two copies leave it (the same records, numbers and errors), a
// read that fails leaving both records exactly as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CFileFic.h"
#include "db/files/CLocks.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/ErreurDe.h"

namespace vj::test {

namespace {

enum class ECas { LU, SUPPRIME, SUPPRIME_GARDE, BLOQUE, ENDOMMAGE, MODIFIE, CONFLIT };

struct STCas {
  const char* pszNom;
  ECas eCas;
  unsigned nLecture;        // the read's error; one leaves both records as they were
  const char* pszCourant;   // the current record's name after the case ("AVANT": the one read before)
  const char* pszFichier;   // the target's name in the file after the case (null: unread)
  bool bNumeroCible;        // the records hold the target's number
  unsigned nModification;   // the modification's error
};

// What a case leaves the access with.
struct STEtat {
  unsigned nLecture = 0;      // the read's error
  unsigned nModification = 0;
  std::vector<u8> tabCourant;  // data bytes
  std::vector<u8> tabOriginal;
  int eCourant = 0;
  int eOriginal = 0;
  int nCourant = 0;   // 0: the number read before, 1: the target's
  int nOriginal = 0;
  std::string sFichier;
  bool operator==(const STEtat&) const = default;
};

std::vector<u8> tabDonnees(const CRecord* pcl) {
  const auto* p = (*pcl)[0];
  return std::vector<u8>(p, p + pcl->nGetDataSize());
}

std::vector<u8> tabImage(const CRecord* pcl) {
  const auto* pclQB = dynamic_cast<const CRecordQB*>(pcl);
  const u8* p = const_cast<CRecordQB*>(pclQB)->pbyGetImage();
  return std::vector<u8>(p, p + pclQB->nGetSizeOnDisk());
}

class TableAccesLectureNumero : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    PrepareClients();
  }
  // A read by number, the access's own or the road of two copies.
  void Lit(CTableAccess* pcl, bool bEchange, i64 n, int eLock, bool bGarde) {
    if (bEchange) {
      pcl->xHLit(n, 1, eLock, bGarde);
      return;
    }
    try {
      if (!m_pclTable->xbHLit(pcl, n, 1, eLock, nullptr)) {
        pcl->vSetNextCurrentRecord(nullptr);
        return;
      }
      pcl->_vxCopyAndFreeNextCurrentRecord(bGarde, false);
    } catch (...) {
      pcl->vSetNextCurrentRecord(nullptr);
      throw;
    }
  }
  STEtat stCas(const STCas& c, bool bEchange, int nCas) {
    const std::string sAvant = "AVANT" + std::to_string(nCas);
    const i64 nAvant = Ajoute(sAvant.c_str());
    const i64 nCible = Ajoute("CIBLE");
    CTableAccess* pcl = pclAcces(nullptr);
    STEtat st;
    Lit(pcl, bEchange, nAvant, 0, false);
    const std::vector<u8> tabCourantAvant = tabImage(pcl->vpclGetCurrentRecord());
    const std::vector<u8> tabOriginalAvant = tabImage(pcl->vpclGetOriginalRecord());
    CRecord* const pclCourant = pcl->vpclGetCurrentRecord();
    CRecord* const pclOriginal = pcl->vpclGetOriginalRecord();
    CDataAccess clAutre(5);  // another context
    CFileFic* pclFic = m_pclTable->pclGetFic();
    switch (c.eCas) {
      case ECas::SUPPRIME:
      case ECas::SUPPRIME_GARDE: Supprime(nCible); break;
      case ECas::BLOQUE: pclFic->xeLockRecord(&clAutre, nCible, CLocksE::LT_RW, 0); break;
      case ECas::ENDOMMAGE: {
        const std::vector<u8> tabZeros(pclFic->_nRecordSizeOnDisk(), 0);
        pclFic->xWrite(pclFic->_oRecordNumber2RecordOffset(nCible), tabZeros.data(),
                       static_cast<u32>(tabZeros.size()), nullptr);
        break;
      }
      default: break;
    }
    st.nLecture = nErreurDe([&] {
      Lit(pcl, bEchange, nCible, c.eCas == ECas::BLOQUE ? CLocksE::LT_W : 0, c.eCas == ECas::SUPPRIME_GARDE);
    });
    if (c.eCas == ECas::BLOQUE) pclFic->xUnlockRecord(&clAutre, nCible, CLocksE::DELETE_USER);
    // The records stay the access's own objects, as they were after a
    // failed read.
    EXPECT_EQ(pcl->vpclGetCurrentRecord(), pclCourant) << c.pszNom;
    EXPECT_EQ(pcl->vpclGetOriginalRecord(), pclOriginal) << c.pszNom;
    EXPECT_EQ(pcl->vpclGetNextCurrentRecord(), nullptr) << c.pszNom;
    EXPECT_EQ(st.nLecture, c.nLecture) << c.pszNom;
    if (c.nLecture != 0) {
      EXPECT_EQ(tabImage(pclCourant), tabCourantAvant) << c.pszNom;
      EXPECT_EQ(tabImage(pclOriginal), tabOriginalAvant) << c.pszNom;
    }
    if (c.eCas == ECas::LU) {
      // The record read into, kept free, holds what the original held on
      // the access's road, the record read on the road of copies.
      CRecord* pclLibre = pcl->vpclTakeFreeNextRecord();
      EXPECT_NE(pclLibre, nullptr);
      if (pclLibre != nullptr) {
        EXPECT_EQ(Nom(pclLibre), bEchange ? sAvant : "CIBLE");
        pclLibre->dwRelease();
      }
    }
    if (c.eCas == ECas::CONFLIT) {
      // Another writer changes the record after the read.
      m_pclEcrivain->xHLit(nCible, 1, 0, false);
      std::memcpy((*m_pclEcrivain->vpclGetCurrentRecord())[0], "AUTRE", 6);
      m_pclEcrivain->xHModifie(0, 0);
    }
    if (c.eCas == ECas::MODIFIE || c.eCas == ECas::CONFLIT) {
      std::memcpy((*pcl->vpclGetCurrentRecord())[0], "CHANGE", 7);
      st.nModification = nErreurDe([&] { pcl->xHModifie(0, 0); });
    }
    st.tabCourant = tabDonnees(pcl->vpclGetCurrentRecord());
    st.tabOriginal = tabDonnees(pcl->vpclGetOriginalRecord());
    // A deleted record's first data bytes link it into the chain of the
    // deleted ones, which the cases before made.
    if (c.eCas == ECas::SUPPRIME_GARDE) {
      std::fill(st.tabCourant.begin(), st.tabCourant.begin() + 8, u8{0});
      std::fill(st.tabOriginal.begin(), st.tabOriginal.begin() + 8, u8{0});
    }
    st.eCourant = pcl->vpclGetCurrentRecord()->eGetState();
    st.eOriginal = pcl->vpclGetOriginalRecord()->eGetState();
    auto Place = [&](const CRecord* pclRecord) {
      const i64 n = pclRecord->vllGetRecnum();
      return n == nAvant ? 0 : n == nCible ? 1 : -1;
    };
    st.nCourant = Place(pcl->vpclGetCurrentRecord());
    st.nOriginal = Place(pcl->vpclGetOriginalRecord());
    if (c.pszFichier != nullptr) st.sFichier = NomLu(nCible);
    // The original is the record as read but where the current one was
    // changed after the read.
    if (c.eCas != ECas::MODIFIE && c.eCas != ECas::CONFLIT) {
      EXPECT_EQ(st.tabOriginal, st.tabCourant) << c.pszNom;
      EXPECT_EQ(tabImage(pcl->vpclGetOriginalRecord()), tabImage(pcl->vpclGetCurrentRecord())) << c.pszNom;
    }
    if (c.pszCourant != nullptr)
      EXPECT_EQ(Nom(pcl->vpclGetCurrentRecord()), std::strcmp(c.pszCourant, "AVANT") == 0 ? sAvant : c.pszCourant)
          << c.pszNom;
    if (c.pszFichier != nullptr) EXPECT_EQ(st.sFichier, c.pszFichier) << c.pszNom;
    EXPECT_EQ(st.nModification, c.nModification) << c.pszNom;
    EXPECT_EQ(st.nCourant, c.bNumeroCible ? 1 : 0) << c.pszNom;
    EXPECT_EQ(st.nOriginal, c.bNumeroCible ? 1 : 0) << c.pszNom;
    delete pcl;
    return st;
  }
};

}  // namespace

TEST_F(TableAccesLectureNumero, TheExchangeLeavesWhatTwoCopiesLeave) {
  const STCas tabCas[] = {
      {"read", ECas::LU, 0, "CIBLE", "CIBLE", true, 0},
      // A deleted record gives its header and number, the values kept as
      // they were, or its own values when asked.
      {"deleted", ECas::SUPPRIME, 0, "AVANT", nullptr, true, 0},
      {"deleted, values kept", ECas::SUPPRIME_GARDE, 0, nullptr, nullptr, true, 0},
      {"lock refused", ECas::BLOQUE, 71313, "AVANT", "CIBLE", false, 0},
      {"damaged", ECas::ENDOMMAGE, 70404, "AVANT", nullptr, false, 0},
      {"modified", ECas::MODIFIE, 0, "CHANGE", "CHANGE", true, 0},
      // The original as read tells the change the other writer made: the
      // modification is refused, the file keeps the other's.
      {"modified after another writer", ECas::CONFLIT, 0, "CHANGE", "AUTRE", true, 70408},
  };
  int nCas = 0;
  for (const STCas& c : tabCas) {
    const STEtat stEchange = stCas(c, true, nCas);
    const STEtat stCopies = stCas(c, false, nCas++);
    EXPECT_TRUE(stEchange == stCopies) << c.pszNom;
    EXPECT_EQ(stEchange.nLecture, stCopies.nLecture) << c.pszNom;
    EXPECT_EQ(stEchange.nModification, stCopies.nModification) << c.pszNom;
  }
}

// The exchange is taken only where it leaves what the clone leaves and
// nobody else sees an image move; else nothing changes.
TEST(RecordQBPrendImage, OnlyTwoPlainRecordsOfOneLayoutHeldByTheirOwnersAloneExchange) {
  auto Nouveau = [](u32 nDonnees, u32 nNbNull, u8 by) {
    auto* pcl = new CRecordQB(nDonnees, nNbNull, 0);
    pcl->dwAddRef();
    std::memset((*pcl)[0], by, pcl->nGetDataSize());
    return pcl;
  };
  enum class EGene { AUCUNE, SOURCE_TENUE, CIBLE_TENUE, SOURCE_EN_CACHE, CIBLE_EN_CACHE, TAILLE, NULLS, FORME };
  const struct {
    const char* pszNom;
    EGene eGene;
    bool bEchange;
  } tabCas[] = {
      {"plain", EGene::AUCUNE, true},
      {"the source held elsewhere", EGene::SOURCE_TENUE, false},
      {"the target held elsewhere", EGene::CIBLE_TENUE, false},
      {"the source in a cache", EGene::SOURCE_EN_CACHE, false},
      {"the target in a cache", EGene::CIBLE_EN_CACHE, false},
      {"another data size", EGene::TAILLE, false},
      {"other null flags", EGene::NULLS, false},
      {"a layout to be read", EGene::FORME, false},
  };
  for (const auto& c : tabCas) {
    CRecordQB* pclCible = Nouveau(24, 3, 0x11);
    CRecordQB* pclSource =
        Nouveau(c.eGene == EGene::TAILLE ? 32 : 24, c.eGene == EGene::NULLS ? 4 : 3, 0x22);
    pclCible->m_llNumero = 1;
    pclSource->m_llNumero = 7;
    pclSource->m_oOffset = 700;
    if (c.eGene == EGene::SOURCE_TENUE) pclSource->dwAddRef();
    if (c.eGene == EGene::CIBLE_TENUE) pclCible->dwAddRef();
    if (c.eGene == EGene::SOURCE_EN_CACHE) pclSource->m_nUtilisationsCache = 1;
    if (c.eGene == EGene::CIBLE_EN_CACHE) pclCible->m_nUtilisationsCache = 1;
    if (c.eGene == EGene::FORME) pclSource->SetLayoutFromForm();
    const std::vector<u8> tabCible = tabImage(pclCible);
    const std::vector<u8> tabSource = tabImage(pclSource);
    EXPECT_EQ(pclCible->bTakeImageOf(*pclSource), c.bEchange) << c.pszNom;
    if (c.bEchange) {
      EXPECT_EQ(tabImage(pclCible), tabSource) << c.pszNom;
      EXPECT_EQ(tabImage(pclSource), tabCible) << c.pszNom;
      EXPECT_EQ(pclCible->m_llNumero, 7) << c.pszNom;
      EXPECT_EQ(pclCible->m_oOffset, 700) << c.pszNom;
      EXPECT_EQ(pclSource->m_llNumero, 7) << c.pszNom;
    } else {
      EXPECT_EQ(tabImage(pclCible), tabCible) << c.pszNom;
      EXPECT_EQ(tabImage(pclSource), tabSource) << c.pszNom;
      EXPECT_EQ(pclCible->m_llNumero, 1) << c.pszNom;
    }
    if (c.eGene == EGene::SOURCE_TENUE) pclSource->dwRelease();
    if (c.eGene == EGene::CIBLE_TENUE) pclCible->dwRelease();
    pclSource->m_nUtilisationsCache = 0;
    pclCible->m_nUtilisationsCache = 0;
    pclSource->dwRelease();
    pclCible->dwRelease();
  }
  // A record of another class, on either side.
  CRecordQB* pcl = Nouveau(24, 3, 0x11);
  CRecordQBStack clPile(24, 3, 0);
  EXPECT_FALSE(pcl->bTakeImageOf(clPile));
  EXPECT_FALSE(clPile.bTakeImageOf(*pcl));
  EXPECT_FALSE(pcl->bTakeImageOf(*pcl));
  pcl->dwRelease();
}


// A browse step's record given to the current and the original records in
// one call leaves them as the two clones leave them (the current record's
// with its memos, the original's without); any record it cannot take so
// (another class, another layout, a memo the current record's clone would
// copy, none) is left untouched for the two clones.
TEST(RecordQBCloneLu, BothCopiesInOneCallLeaveWhatTheTwoClonesLeaveElseNothing) {
  struct CMemoAutre : CVJUnknown {};
  auto Nouveau = [](u32 nDonnees, u32 nNbNull, u8 by, i64 llNumero) {
    auto* pcl = new CRecordQB(nDonnees, nNbNull, 0);
    pcl->dwAddRef();
    std::memset((*pcl)[0], by, pcl->nGetDataSize());
    pcl->vpbyGetNullValuesFlags()[0] = by;
    pcl->m_llNumero = llNumero;
    pcl->m_oOffset = llNumero * 100;
    return pcl;
  };
  enum class ECote { AUCUN, LU, COURANT, ORIGINAL };
  enum class EGene { AUCUNE, TAILLE, NULLS, MEMO, PILE, ABSENT };
  const struct {
    const char* pszNom;
    EGene eGene;
    ECote eCote;
    bool bPris;
  } tabCas[] = {
      {"plain", EGene::AUCUNE, ECote::AUCUN, true},
      {"the record read of another data size", EGene::TAILLE, ECote::LU, false},
      {"the current record of another data size", EGene::TAILLE, ECote::COURANT, false},
      {"the original of another data size", EGene::TAILLE, ECote::ORIGINAL, false},
      {"the original with other null flags", EGene::NULLS, ECote::ORIGINAL, false},
      {"the current record with other null flags", EGene::NULLS, ECote::COURANT, false},
      {"a memo in the record read", EGene::MEMO, ECote::LU, false},
      {"a memo in the current record", EGene::MEMO, ECote::COURANT, false},
      // The original's clone copies no memo: it keeps its own, as before.
      {"a memo in the original", EGene::MEMO, ECote::ORIGINAL, true},
      {"the record read of another class", EGene::PILE, ECote::LU, false},
      {"the current record of another class", EGene::PILE, ECote::COURANT, false},
      {"the original of another class", EGene::PILE, ECote::ORIGINAL, false},
      {"no current record", EGene::ABSENT, ECote::COURANT, false},
      {"no original", EGene::ABSENT, ECote::ORIGINAL, false},
  };
  for (const auto& c : tabCas) {
    auto Fait = [&](ECote e, u8 by, i64 ll) -> CRecordQB* {
      if (c.eCote != e) return Nouveau(24, 3, by, ll);
      switch (c.eGene) {
        case EGene::TAILLE: return Nouveau(32, 3, by, ll);
        case EGene::NULLS: return Nouveau(24, 4, by, ll);
        case EGene::MEMO: {
          CRecordQB* pcl = Nouveau(24, 3, by, ll);
          pcl->SetMemo(0, new CMemoAutre);
          return pcl;
        }
        case EGene::PILE: {
          auto* pcl = new CRecordQBStack(24, 3, 0);
          std::memset((*pcl)[0], by, pcl->nGetDataSize());
          pcl->m_llNumero = ll;
          return pcl;
        }
        case EGene::ABSENT: return nullptr;
        default: return Nouveau(24, 3, by, ll);
      }
    };
    CRecordQB* pclLu = Fait(ECote::LU, 0x5C, 7);
    CRecordQB* pclCourant = Fait(ECote::COURANT, 0x11, 3);
    CRecordQB* pclOriginal = Fait(ECote::ORIGINAL, 0x22, 3);
    const std::vector<u8> tabCourantAvant = pclCourant != nullptr ? tabImage(pclCourant) : std::vector<u8>{};
    const std::vector<u8> tabOriginalAvant = pclOriginal != nullptr ? tabImage(pclOriginal) : std::vector<u8>{};
    ASSERT_EQ(CRecordQB::s_bCloneLuEnDeux(pclLu, pclCourant, pclOriginal), c.bPris) << c.pszNom;
    if (c.bPris) {
      // The two clones on records made alike.
      CRecordQB* pclCourantB = Fait(ECote::COURANT, 0x11, 3);
      CRecordQB* pclOriginalB = Fait(ECote::ORIGINAL, 0x22, 3);
      pclCourantB->vxClone(pclLu, 7);
      pclOriginalB->vxClone(pclLu, 6);
      EXPECT_EQ(tabImage(pclCourant), tabImage(pclCourantB)) << c.pszNom;
      EXPECT_EQ(tabImage(pclOriginal), tabImage(pclOriginalB)) << c.pszNom;
      EXPECT_EQ(tabImage(pclCourant), tabImage(pclLu)) << c.pszNom;
      for (CRecordQB* pcl : {pclCourant, pclOriginal}) {
        EXPECT_EQ(pcl->m_llNumero, 7) << c.pszNom;
        EXPECT_EQ(pcl->m_oOffset, 700) << c.pszNom;
      }
      EXPECT_EQ(pclOriginal->nGetMemoCount(), pclOriginalB->nGetMemoCount()) << c.pszNom;
      pclCourantB->dwRelease();
      pclOriginalB->dwRelease();
    } else {
      if (pclCourant != nullptr) {
        EXPECT_EQ(tabImage(pclCourant), tabCourantAvant) << c.pszNom;
        EXPECT_EQ(pclCourant->m_llNumero, 3) << c.pszNom;
      }
      if (pclOriginal != nullptr) {
        EXPECT_EQ(tabImage(pclOriginal), tabOriginalAvant) << c.pszNom;
        EXPECT_EQ(pclOriginal->m_llNumero, 3) << c.pszNom;
      }
    }
    for (CRecordQB* pcl : {pclLu, pclCourant, pclOriginal})
      if (pcl != nullptr) pcl->dwRelease();
  }
}

}  // namespace vj::test
