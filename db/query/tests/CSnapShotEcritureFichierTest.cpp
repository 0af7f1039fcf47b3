// Writing a memo through a view of a selection of a data file: the source's
// record takes the new memo (its memo file block replaced, never lost), a
// second change replaces it again, the other records keep theirs, and the
// view's row holds the memo as written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/query/CQuery.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CSnapShot.h"
#include "db/query/CSnapShotFactory.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/files/IXStream.h"
#include "util/strings/CXYString.h"

namespace vj::test {

namespace {

constexpr const char* kECRF_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Note id=13 type=15\n";

// The view creation options: write through, filled on the calling thread.
constexpr int kECRF_OPTIONS = 0x2000 | 0x1000;

class EcritureVueFichier : public STStrMemAllocInstalle, public ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kECRF_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
    for (const char* psz : {"premier", "second", "troisieme"}) {
      CAny clNom = AnyTexte(CXYString<char>(psz));
      const std::string sNote = std::string("note du ") + psz;
      CAny clNote = AnyTexte(CXYString<char>(sNote.c_str()));
      ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
      ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1)) << nErreurLevee();
      ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Note", &clNote, -1)) << nErreurLevee();
      ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreurLevee();
    }
  }
  void TearDown() override {
    if (m_pclVue != nullptr) m_pclVue->dwTMRelease();
    m_pclVue = nullptr;
    if (m_pclSelection != nullptr) m_pclSelection->dwTMRelease();
    m_pclSelection = nullptr;
  }
  // A selection of every item of the context's access on Client, and a
  // view of it made to write through, filled.
  void Vue() {
    CDataAccess* pclClient = ctx().xpclGetUserDataAccess(L"Client");
    m_pclSelection = new CQueryAccess(L"REQ", L"SELECT * FROM Client", pclClient, nullptr, nullptr);
    m_pclSelection->AddTMRef();
    CFakeEnumInfoRubrique clEnum;
    clEnum.AjouteColonnes(L"Client", {L"IDClient", L"Nom", L"Note"});
    m_pclSelection->vxQuery_InitItemData(&clEnum, true);
    {
      CSnapShotFactory clFabrique(ctx().pclGetTableManager());
      clFabrique.xInit(L"VUE", m_pclSelection, L"*", CSnapShotFactory::kMODE_ROUTAGE);
      m_pclVue = clFabrique.pclGetSnapShot();
      m_pclVue->AddTMRef();
    }
    m_pclVue->SetQueryMode();
    m_pclVue->xHCreeVue(std::vector<_stITEMNAMEORDERED>{}, L"", kECRF_OPTIONS, 0);
  }
  // The text of a memo item of an access's current record.
  static std::string sNote(CDataAccess* pcl) {
    CAny cl;
    pcl->xpclGetItemData(L"Note")->vxGetValue(&cl, nullptr, -1, 0);
    if (cl.bEstNull()) return "<null>";
    if (cl.nGetTypeCode() == 16) {
      const CXYString<wchar_t>& s = ChaineW(cl);
      const std::wstring w = s.pszGet() != nullptr ? s.pszGet() : L"";
      return std::string(w.begin(), w.end());
    }
    if (cl.nGetTypeCode() == 19) return ChaineA(cl).pszGet() != nullptr ? ChaineA(cl).pszGet() : "";
    const CKLBIN& b = Bin(cl);
    if (b.bEstVide()) return std::string();
    return std::string(reinterpret_cast<const char*>(b.pbyGet()), static_cast<std::size_t>(b.nGetTaille()));
  }
  // The note of each record of the file, read by a new access.
  std::vector<std::string> tabNotesFichier() {
    std::vector<std::string> tab;
    CDataAccess* pcl = ctx().pclGetTableManager()->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
    for (i64 i = 1; i <= 3; ++i) {
      pcl->vpclCastToTableAccess()->xHLit(i, 0, 0, false);
      tab.push_back(sNote(pcl));
    }
    ctx().pclGetTableManager()->CloseDataAccess(pcl);
    return tab;
  }
  void Modifie(i64 n, const char* psz) {
    m_pclVue->CTableAccess::xHLit(n, 0, 0, false);
    CAny cl = AnyTexte(CXYString<char>(psz));
    m_pclVue->xpclGetItemData(L"Note")->xSetValue(nullptr, &cl, -1, 0);
    m_pclVue->vxHModifie(0, 0);
  }

  CQueryAccess* m_pclSelection = nullptr;
  CSnapShot* m_pclVue = nullptr;
};

}  // namespace

TEST_F(EcritureVueFichier, AMemoChangedTwiceThroughTheViewReachesTheFileEachTimeAndTheOthersStay) {
  ASSERT_NO_FATAL_FAILURE(Vue());
  ASSERT_EQ(m_pclVue->xllHNbEnr(0, 1), 3);
  ASSERT_NO_FATAL_FAILURE(Modifie(2, "une premiere fois, bien plus longue que la note d'avant"));
  EXPECT_EQ(tabNotesFichier(), (std::vector<std::string>{"note du premier",
                                                         "une premiere fois, bien plus longue que la note d'avant",
                                                         "note du troisieme"}));
  // Changed again from the view's row: the source's memo is the one the
  // file holds now, replaced again.
  ASSERT_NO_FATAL_FAILURE(Modifie(2, "deux"));
  EXPECT_EQ(tabNotesFichier(), (std::vector<std::string>{"note du premier", "deux", "note du troisieme"}));
  ASSERT_NO_FATAL_FAILURE(Modifie(1, "un"));
  EXPECT_EQ(tabNotesFichier(), (std::vector<std::string>{"un", "deux", "note du troisieme"}));
  // The view's rows hold what was written.
  m_pclVue->CTableAccess::xHLit(2, 0, 0, false);
  EXPECT_EQ(sNote(m_pclVue), "deux");
  m_pclVue->CTableAccess::xHLit(3, 0, 0, false);
  EXPECT_EQ(sNote(m_pclVue), "note du troisieme");
  // A changed row's memo lies where the source's last write put it.
  for (const i64 n : {i64{1}, i64{2}}) {
    m_pclVue->CTableAccess::xHLit(n, 0, 0, false);
    const auto* pclLigne = dynamic_cast<const CRecordQB*>(m_pclVue->vpclGetCurrentRecord());
    CDataAccess* pclClient = ctx().xpclGetUserDataAccess(L"Client");
    pclClient->vpclCastToTableAccess()->xHLit(n, 0, 0, false);
    const auto* pclSource = dynamic_cast<const CRecordQB*>(pclClient->vpclGetCurrentRecord());
    ASSERT_NE(pclLigne, nullptr);
    ASSERT_NE(pclSource, nullptr);
    const i64 oSource = pclClient->xpclGetItemData(L"Note")->pclGetItem()->oGetMemoOffsetInRecord(pclSource);
    EXPECT_GT(oSource, 0) << n;
    EXPECT_EQ(m_pclVue->xpclGetItemData(L"Note")->pclGetItem()->oGetMemoOffsetInRecord(pclLigne), oSource) << n;
  }
}

}  // namespace vj::test

namespace vj::test {

// The view's records keep the selection's routing (the table's record
// number) in a zone of their own before the items: the first item reads
// the value copied, not the routing.
TEST_F(EcritureVueFichier, AViewOfASelectionKeepsItsRoutingBeforeItsFirstItem) {
  ASSERT_NO_FATAL_FAILURE(Vue());
  const u32 nRoutage = m_pclVue->nGetRecordRoutingSize();
  EXPECT_GT(nRoutage, 0u);
  EXPECT_GE(m_pclVue->xpclGetItemData(L"IDClient")->pclGetItem()->m_nOffset, nRoutage);
  std::vector<std::string> tab;
  for (i64 n = 1; n <= 3; ++n) {
    m_pclVue->CTableAccess::xHLit(n, 0, 0, false);
    CAny cl;
    m_pclVue->xpclGetItemData(L"IDClient")->vxGetValue(&cl, nullptr, -1, 0);
    long long ll = 0;
    ASSERT_EQ(cl.nGetINT_64(&ll), 0);
    EXPECT_EQ(ll, n);
  }
}

}  // namespace vj::test

namespace vj::test {

// A row whose source record another access changed since the fill: the
// record deleted, or deleted and its number taken by a new record, is
// never written (70403, the file as the other access left it); a change
// of another item of the record is kept beside the view's. One row of the
// table per test: each starts from a new file.
struct STEcrfCas {
  bool bSupprime;
  const char* pszNouveau;   // the new record's Nom, or null
  const char* pszAutreNom;  // a new Nom of record 2, or null
  unsigned int nErreur;
  const char* pszNote2;  // record 2's note after the write (null: deleted)
  const char* pszNom2;
};
constexpr STEcrfCas kECRF_CAS[] = {
    {true, nullptr, nullptr, 70403u, nullptr, nullptr},   // deleted
    {true, "nouveau", nullptr, 70403u, "", "nouveau"},    // its number taken again
    {false, nullptr, "autre", 0u, "x", "autre"},          // another item changed
};

class EcritureVueFichierChangee : public EcritureVueFichier {
 protected:
  void Verifie(const STEcrfCas& st) {
    ASSERT_NO_FATAL_FAILURE(Vue());
    CDataAccess* pcl = ctx().pclGetTableManager()->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
    CTableAccess* pclAutre = pcl->vpclCastToTableAccess();
    if (st.bSupprime) pclAutre->xHSupprime(2, 0);
    if (st.pszNouveau != nullptr) {
      pclAutre->vxHRAZ(L"*", 0, nullptr);
      CAny cl = AnyTexte(CXYString<char>(st.pszNouveau));
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &cl, -1, 0);
      pclAutre->vxHAjoute(0);
      EXPECT_EQ(pclAutre->vpclGetCurrentRecord()->vllGetRecnum(), 2);
    }
    if (st.pszAutreNom != nullptr) {
      pclAutre->xHLit(2, 0, 0, false);
      CAny cl = AnyTexte(CXYString<char>(st.pszAutreNom));
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &cl, -1, 0);
      pclAutre->vxHModifie(0, 0);
    }
    ctx().pclGetTableManager()->CloseDataAccess(pcl);
    EXPECT_EQ(nErreurDe([&] { Modifie(2, "x"); }), st.nErreur);
    pcl = ctx().pclGetTableManager()->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
    EXPECT_EQ(pcl->vpclCastToTableAccess()->xeHEtat(2, 0),
              st.pszNote2 == nullptr ? CRecord::ETAT_SUPPRIME : CRecord::ETAT_ACTIF);
    if (st.pszNote2 != nullptr) {
      pcl->vpclCastToTableAccess()->xHLit(2, 0, 0, false);
      EXPECT_EQ(sNote(pcl), st.pszNote2);
      CAny cl;
      pcl->xpclGetItemData(L"Nom")->vxGetValue(&cl, nullptr, -1, 0);
      EXPECT_EQ(std::string(ChaineA(cl).pszGet() != nullptr ? ChaineA(cl).pszGet() : ""), st.pszNom2);
    }
    ctx().pclGetTableManager()->CloseDataAccess(pcl);
    // The other records stay.
    const std::vector<std::string> tabNotes = tabNotesFichier();
    EXPECT_EQ(tabNotes[0], "note du premier");
    EXPECT_EQ(tabNotes[2], "note du troisieme");
  }
};

TEST_F(EcritureVueFichierChangee, ARowWhoseSourceRecordWasDeletedIsNeverWritten) { Verifie(kECRF_CAS[0]); }
TEST_F(EcritureVueFichierChangee, ARowWhoseSourceRecordNumberWentToANewRecordIsNeverWrittenIntoIt) {
  Verifie(kECRF_CAS[1]);
}
TEST_F(EcritureVueFichierChangee, AChangeOfAnotherItemOfTheSourceRecordIsKeptBesideTheViews) {
  Verifie(kECRF_CAS[2]);
}

// The deletion and the cross-out through the view of a row whose source
// record's number went to a new record: refused (70403), the new record
// active; the deletion of a row whose record is deleted already is no
// error and leaves it deleted.
class SuppressionVueFichierChangee : public EcritureVueFichierChangee {
 protected:
  void Verifie(bool bNouveau, bool bRaye, unsigned int nErreur, int eEtat) {
    ASSERT_NO_FATAL_FAILURE(Vue());
    CDataAccess* pcl = ctx().pclGetTableManager()->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
    CTableAccess* pclAutre = pcl->vpclCastToTableAccess();
    pclAutre->xHSupprime(2, 0);
    if (bNouveau) {
      pclAutre->vxHRAZ(L"*", 0, nullptr);
      CAny cl = AnyTexte(CXYString<char>("nouveau"));
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &cl, -1, 0);
      pclAutre->vxHAjoute(0);
      EXPECT_EQ(pclAutre->vpclGetCurrentRecord()->vllGetRecnum(), 2);
    }
    ctx().pclGetTableManager()->CloseDataAccess(pcl);
    m_pclVue->CTableAccess::xHLit(1, 0, 0, false);
    EXPECT_EQ(nErreurDe([&] {
                if (bRaye)
                  m_pclVue->xHRaye(2, 0);
                else
                  m_pclVue->vxHSupprime(2, 0);
              }),
              nErreur);
    pcl = ctx().pclGetTableManager()->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
    EXPECT_EQ(pcl->vpclCastToTableAccess()->xeHEtat(2, 0), eEtat);
    EXPECT_EQ(pcl->vpclCastToTableAccess()->xeHEtat(1, 0), CRecord::ETAT_ACTIF);
    EXPECT_EQ(pcl->vpclCastToTableAccess()->xeHEtat(3, 0), CRecord::ETAT_ACTIF);
    ctx().pclGetTableManager()->CloseDataAccess(pcl);
  }
};

// The deletion and the cross-out through the view of a row whose source
// record's number went to a new record: refused (70403), the new record
// active; the deletion of a row whose record is deleted already is no
// error and leaves it deleted.
TEST_F(SuppressionVueFichierChangee, ADeletionThroughTheViewNeverReachesANewRecordAtTheRowsNumber) {
  Verifie(true, false, 70403u, CRecord::ETAT_ACTIF);
}
TEST_F(SuppressionVueFichierChangee, ACrossOutThroughTheViewNeverReachesANewRecordAtTheRowsNumber) {
  Verifie(true, true, 70403u, CRecord::ETAT_ACTIF);
}
TEST_F(SuppressionVueFichierChangee, ADeletionThroughTheViewOfARowWhoseRecordIsDeletedAlreadyLeavesItDeleted) {
  Verifie(false, false, 0u, CRecord::ETAT_SUPPRIME);
}

}  // namespace vj::test
