// A browse's step past its first keeps the record it read for the access's
// original and makes the original's copy of it only when someone asks for
// the original (or takes the record): whatever the program wrote into the
// current record meanwhile, every reader and writer of the original finds
// the record the last step read, its number and its bytes, as when both
// copies were made at the step.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db/items/CRecordQB.h"
#include "db/table/CTableDisk.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/ErreurDe.h"

namespace vj::test {

namespace {

class TableAccesOriginalDiffere : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    PrepareClients({"ALICE", "BRUNO", "CLARA", "DENIS", "EMILE"});
  }
  // Three steps by name: the current record CLARA (3), the last two steps'
  // originals put off; the original the access holds is then still the one
  // of the first step's copies, not the record read.
  void TroisPas(CTableAccess* pcl) {
    pcl->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 0, CTableAccess::kOPT_LIRE);
    for (int i = 0; i < 2; ++i) pcl->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 0, CTableAccess::kOPT_LIRE);
    ASSERT_EQ(Nom(pcl->vpclGetCurrentRecord()), "CLARA");
    ASSERT_EQ(pcl->CDataAccess::vpclGetOriginalRecord()->vllGetRecnum(), 1);
  }
  // The program writes a name into the current record, as an item's value
  // is written, without any call the access sees.
  static void Ecrit(CTableAccess* pcl, const char* psz) {
    CRecord* pclCourant = pcl->vpclGetCurrentRecord();
    std::memset((*pclCourant)[0], 0, 10);
    std::memcpy((*pclCourant)[0], psz, std::strlen(psz));
  }
  static std::vector<u8> tabDonnees(const CRecord* pcl) {
    const u8* p = (*pcl)[0];
    return std::vector<u8>(p, p + pcl->nGetDataSize());
  }
};

}  // namespace

// Each reader after the three steps (and the program's write into the
// current record): what it finds, and the file after it.
TEST_F(TableAccesOriginalDiffere, EveryReaderOfTheOriginalFindsTheRecordTheLastStepRead) {
  struct STCas {
    const char* pszNom;
    std::function<void(TableAccesOriginalDiffere*, CTableAccess*)> fAction;
    const char* pszOriginal;  // the original's name after the action
    i64 llOriginal;           // and its number
    std::vector<std::string> tabFichier;  // the file's five names after it
  };
  const std::vector<std::string> tabInchange{"ALICE", "BRUNO", "CLARA", "DENIS", "EMILE"};
  const STCas tabCas[] = {
      {"the original asked for", [](auto*, CTableAccess*) {}, "CLARA", 3, tabInchange},
      {"a modification of the current record (by the original's number)",
       [](auto*, CTableAccess* pcl) { pcl->vxHModifie(0, 0); }, "ZOE", 3,
       {"ALICE", "BRUNO", "ZOE", "DENIS", "EMILE"}},
      {"a deletion (by the original's number)", [](auto*, CTableAccess* pcl) { pcl->xHSupprime(0, 0); }, "CLARA", 3,
       {"ALICE", "BRUNO", "", "DENIS", "EMILE"}},
      {"a read by the original's number", [](auto*, CTableAccess* pcl) { pcl->xHLit(0, 1, 0, false); }, "CLARA", 3,
       tabInchange},
      {"a read by another number", [](auto*, CTableAccess* pcl) { pcl->xHLit(5, 1, 0, false); }, "EMILE", 5,
       tabInchange},
      {"a position saved, a step, the position given back",
       [](auto*, CTableAccess* pcl) {
         pcl->vxSaveCurrentRecordAndPosition();
         pcl->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 0, CTableAccess::kOPT_LIRE);
         EXPECT_EQ(Nom(pcl->vpclGetCurrentRecord()), "DENIS");
         pcl->vxRestoreRecordAndPosition();
       },
       "CLARA", 3, tabInchange},
      {"a step back", [](auto*, CTableAccess* pcl) {
         pcl->xHLitxxx(L"NOM", CTable::PARSE_PRECEDENT, 0, CTableAccess::kOPT_LIRE);
       },
       "BRUNO", 2, tabInchange},
      {"a step past the last", [](auto*, CTableAccess* pcl) {
         for (int i = 0; i < 3; ++i) pcl->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 0, CTableAccess::kOPT_LIRE);
         EXPECT_TRUE(pcl->bGetHEnDehors());
       },
       "EMILE", 5, tabInchange},
      {"the free record taken", [](auto*, CTableAccess* pcl) {
         CRecord* pclLibre = pcl->vpclTakeFreeNextRecord();
         ASSERT_NE(pclLibre, nullptr);
         // The record the last step read, now the caller's alone.
         EXPECT_EQ(Nom(pclLibre), "CLARA");
         EXPECT_EQ(pclLibre->dwGetRefCount(), 1u);
         std::memset((*pclLibre)[0], 'X', 5);
         pclLibre->dwRelease();
       },
       "CLARA", 3, tabInchange},
  };
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    RepartDeZero();
    CTableAccess* pcl = m_pclEcrivain;
    TroisPas(pcl);
    const std::vector<u8> tabLu = tabDonnees(pcl->vpclGetCurrentRecord());
    Ecrit(pcl, "ZOE");
    c.fAction(this, pcl);
    const CRecord* pclOriginal = pcl->vpclGetOriginalRecord();
    EXPECT_EQ(Nom(pclOriginal), c.pszOriginal);
    EXPECT_EQ(pclOriginal->vllGetRecnum(), c.llOriginal);
    // Asked for again, the original is the same record, unchanged.
    EXPECT_EQ(pcl->vpclGetOriginalRecord(), pclOriginal);
    EXPECT_EQ(pcl->CDataAccess::vpclGetOriginalRecord(), pclOriginal);
    if (std::string(c.pszOriginal) == "CLARA" && c.llOriginal == 3) EXPECT_EQ(tabDonnees(pclOriginal), tabLu);
    std::vector<std::string> tabNoms;
    for (i64 n = 1; n <= 5; ++n) {
      m_pclAcces->xHLit(n, 1, 0, true);
      const CRecord* pclLu = m_pclAcces->vpclGetCurrentRecord();
      tabNoms.push_back(pclLu->bIsDeleted() ? "" : Nom(pclLu));
    }
    EXPECT_EQ(tabNoms, c.tabFichier);
  }
}

// A record another access changed between this access's step and its
// modification is a conflict of the record as this access read it, which
// the modification reports and leaves the other's change in the file.
TEST_F(TableAccesOriginalDiffere, ARecordChangedAfterTheStepIsAModificationConflict) {
  CTableAccess* pcl = m_pclEcrivain;
  pcl->vSetCheckModificationConflict(true);
  TroisPas(pcl);
  m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  m_pclAcces->xHLit(3, 1, 0, false);
  Ecrit(m_pclAcces, "CAMILLE");
  m_pclAcces->vxHModifie(0, 0);
  Ecrit(pcl, "ZOE");
  EXPECT_EQ(nErreurDe([&] { pcl->vxHModifie(0, 0); }), CTableDisk::kERREUR_CONFLIT);
  // The record as this access read it beside the file's, the original
  // then the file's.
  EXPECT_EQ(Nom(pcl->pclGetConflictRecord(CTableAccess::kCONFLIT_LU)), "CLARA");
  EXPECT_EQ(Nom(pcl->pclGetConflictRecord(CTableAccess::kCONFLIT_FICHIER)), "CAMILLE");
  EXPECT_EQ(Nom(pcl->pclGetConflictRecord(CTableAccess::kCONFLIT_PROPRE)), "ZOE");
  EXPECT_EQ(Nom(pcl->vpclGetOriginalRecord()), "CAMILLE");
  m_pclAcces->xHLit(3, 1, 0, false);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "CAMILLE");
  m_pclAcces->xHLit(2, 1, 0, false);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "BRUNO");
}

// The current record's half of a step's two copies, the original's put
// off: taken only where the record read is the caller's alone (no other
// holder, no cache), the rest as the two copies in one call take it; the
// original made after is the one the clone gives.
TEST(RecordQBCloneLuDiffere, TheCurrentRecordsCopyAloneWhereTheRecordReadIsTheCallersAloneElseNothing) {
  auto Nouveau = [](u32 nDonnees, u8 by, i64 llNumero) {
    auto* pcl = new CRecordQB(nDonnees, 3, 0);
    pcl->dwAddRef();
    std::memset((*pcl)[0], by, pcl->nGetDataSize());
    pcl->vpbyGetNullValuesFlags()[0] = by;
    pcl->m_llNumero = llNumero;
    pcl->m_oOffset = llNumero * 100;
    return pcl;
  };
  auto Image = [](CRecordQB* pcl) {
    return std::vector<u8>(pcl->pbyGetImage(), pcl->pbyGetImage() + pcl->nGetSizeOnDisk());
  };
  enum class EGene { AUCUNE, AUTRE_DETENTEUR, CACHE, TAILLE_ORIGINAL, TAILLE_COURANT };
  const struct {
    const char* pszNom;
    EGene eGene;
    bool bPris;
  } tabCas[] = {
      {"plain", EGene::AUCUNE, true},
      {"the record read held by another", EGene::AUTRE_DETENTEUR, false},
      {"the record read used by a cache", EGene::CACHE, false},
      {"the original of another data size", EGene::TAILLE_ORIGINAL, false},
      {"the current record of another data size", EGene::TAILLE_COURANT, false},
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    CRecordQB* pclLu = Nouveau(24, 0x5C, 7);
    CRecordQB* pclCourant = Nouveau(c.eGene == EGene::TAILLE_COURANT ? 32 : 24, 0x11, 3);
    CRecordQB* pclOriginal = Nouveau(c.eGene == EGene::TAILLE_ORIGINAL ? 32 : 24, 0x22, 3);
    if (c.eGene == EGene::AUTRE_DETENTEUR) pclLu->dwAddRef();
    if (c.eGene == EGene::CACHE) pclLu->m_nUtilisationsCache = 1;
    const std::vector<u8> tabCourantAvant = Image(pclCourant);
    const std::vector<u8> tabOriginalAvant = Image(pclOriginal);
    ASSERT_EQ(CRecordQB::s_bCloneLuOriginalDiffere(pclLu, pclCourant, pclOriginal), c.bPris);
    // The original is never touched by it.
    EXPECT_EQ(Image(pclOriginal), tabOriginalAvant);
    if (c.bPris) {
      CRecordQB* pclCourantB = Nouveau(24, 0x11, 3);
      CRecordQB* pclOriginalB = Nouveau(24, 0x22, 3);
      pclCourantB->vxClone(pclLu, 7);
      pclOriginalB->vxClone(pclLu, 6);
      CRecordQB::s_xCopieOriginalDiffere(pclLu, pclOriginal);
      for (auto [pclA, pclB] : {std::pair{pclCourant, pclCourantB}, std::pair{pclOriginal, pclOriginalB}}) {
        EXPECT_EQ(Image(pclA), Image(pclB));
        EXPECT_EQ(pclA->m_llNumero, 7);
        EXPECT_EQ(pclA->m_oOffset, 700);
      }
      pclCourantB->dwRelease();
      pclOriginalB->dwRelease();
    } else {
      EXPECT_EQ(Image(pclCourant), tabCourantAvant);
      EXPECT_EQ(pclCourant->m_llNumero, 3);
    }
    if (c.eGene == EGene::AUTRE_DETENTEUR) pclLu->dwRelease();
    pclLu->m_nUtilisationsCache = 0;
    for (CRecordQB* pcl : {pclLu, pclCourant, pclOriginal}) pcl->dwRelease();
  }
}

}  // namespace vj::test
