// The context's creation of files on real files in a private folder: the
// options HCreationEx takes, HCreation erasing the records, the creation
// when missing keeping them, for one table and for every table, an
// existing file left closed on request, and the journal paths registered.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/module/CXErrorModule7.h"
#include "tests/support/MachineConversionLiee.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/files/IXStream.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// An access whose creation in each mode fails with the system error given
// (0: succeeds), the modes it was asked in kept.
class CAccesCreationRefusee : public CDataAccess {
 public:
  // The first code answers a read-write creation, the second a read-only one: 13 and 0 make an
  // access that refuses read-write and accepts read-only.
  CAccesCreationRefusee(CContext* pclContexte, unsigned int nEcriture, unsigned int nLecture)
      : CDataAccess(L"Client", nullptr, pclContexte), m_nEcriture(nEcriture), m_nLecture(nLecture) {}
  void xHCreationSiInexistant(const CCreateParameters& st) override {
    // Kept before a throw can leave the method, so a refused attempt is counted as well as a
    // successful one.
    m_tabModes.push_back(st.eAccess);
    // Only ACCESS_LECTURE takes the read code; every other mode takes the write code.
    const unsigned int n = st.eAccess == IXStream::ACCESS_LECTURE ? m_nLecture : m_nEcriture;
    if (n == 0) return;
    _CXErrorModule7 cl;
    cl.SetSystemError(n, nullptr);
    // The fallback test catches this as a CXError and compares its system code with the one set
    // here.
    throw cl;
  }
  std::vector<int> m_tabModes;

 private:
  unsigned int m_nEcriture;
  unsigned int m_nLecture;
};

class CreationDuContexte : public test::ContexteQB {
 protected:
  // Asks the file system, not the context, so the answer does not depend on what the table manager
  // believes. Any failure of stat counts as absent.
  bool bExiste(const char* pszFichier) {
    struct stat st {};
    return ::stat(m_clDossier.A(pszFichier).c_str(), &st) == 0;
  }
  // Looks the access up again at each call, so a test never holds a pointer from before a close or
  // a new creation. Null when the manager gives no access for Client.
  CTableAccess* pclClient() {
    CDataAccess* pcl = ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client");
    return pcl != nullptr ? pcl->vpclCastToTableAccess() : nullptr;
  }
  // Adds records of those identifiers through the open access.
  void Ajoute(std::initializer_list<i64> lst) {
    CTableAccess* pcl = pclClient();
    // A failed assertion leaves this helper only; the calling test goes on, and its later counts
    // then show the missing records.
    ASSERT_NE(pcl, nullptr);
    for (i64 n : lst) {
      CRecord* pclEnr = pcl->vpclGetCurrentRecord();
      // Clears the record's bytes first, so nothing of the record added before is carried into
      // this one.
      std::memset((*pclEnr)[0], 0, 58);
      // The identifier is copied as its eight raw bytes to the start of the record, where IDClient
      // lies.
      std::memcpy((*pclEnr)[0], &n, sizeof n);
      pcl->xHAjoute(0);
    }
  }
  i64 nEnregistrements() {
    CTableAccess* pcl = pclClient();
    // -1 tells a table that is not open from one that is open and empty, which gives 0. A test
    // expecting 0 therefore also proves the table is open.
    return pcl != nullptr ? pcl->xllHNbEnr(0, 1) : -1;
  }
};

}  // namespace

TEST_F(CreationDuContexte, CreationOptionsOutsideTheAcceptedSetAreRefusedBeforeAnythingIsMade) {
  ctx().FixeAutoCreateMode(false);
  // The refused options must stay ahead of the accepted ones: the 0x80 row leaves client.fic in
  // the folder, and a refused row after it would find the file and fail its absence check.
  struct {
    unsigned int nOptions;
    bool bAccepte;
  } const tab[] = {{1, false}, {0x200, false}, {0x80000000u, false}, {0x80, true}, {0x80 | 0x100 | 0x100000, true}};
  for (const auto& c : tab) {
    EXPECT_EQ(ctx().bHCreationEx(L"Client", nullptr, c.nOptions), c.bAccepte) << c.nOptions;
    if (!c.bAccepte) {
      EXPECT_EQ(nErreurLevee(), 72302u) << c.nOptions;
      // The error alone would not show when the check took place; the missing file shows it came
      // before the creation.
      EXPECT_FALSE(bExiste("client.fic")) << c.nOptions;
    } else {
      EXPECT_TRUE(bExiste("client.fic")) << c.nOptions;
      CDataAccess* pcl = ctx().pclGetTableManager()->pclGetLastUsedDataAccess();
      // Fatal, since the next line goes through the pointer.
      ASSERT_NE(pcl, nullptr);
      EXPECT_TRUE(pcl->bCreeParHCreation());
    }
  }
  // The journal form takes the same set.
  EXPECT_FALSE(ctx().bHCreationJNL(L"Client", nullptr, L"j1", nullptr, 2));
  // Option 2 alone is outside the set, so the journal form gives the same code as the plain one.
  EXPECT_EQ(nErreurLevee(), 72302u);
}

TEST_F(CreationDuContexte, CreationErasesTheRecordsAndCreationWhenMissingKeepsThem) {
  ctx().FixeAutoCreateMode(false);
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr));
  Ajoute({1, 2, 3});
  EXPECT_EQ(nEnregistrements(), 3);
  // Closed so that the next call has to find the file on disk rather than an access already open.
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  // Existing: opened with its records, and made the last used access.
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Client", nullptr));
  EXPECT_EQ(nEnregistrements(), 3);
  // The same object is expected, not just an access to the same table.
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), pclClient());
  // Open already: the same.
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Client", nullptr));
  EXPECT_EQ(nEnregistrements(), 3);
  Ajoute({4});
  // Made anew over the open file: empty, and the access still works.
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr));
  // Four records were there, the three first ones and identifier 4; none is left after the
  // creation.
  EXPECT_EQ(nEnregistrements(), 0);
  Ajoute({1});
  EXPECT_EQ(nEnregistrements(), 1);
}

TEST_F(CreationDuContexte, CreationWhenMissingOfEveryTableLeavesTheLastUsedAccess) {
  ctx().FixeAutoCreateMode(false);
  // The starting point for the check after the creation: null there means something only if it was
  // null before.
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), nullptr);
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"*", nullptr));
  EXPECT_TRUE(bExiste("client.fic"));
  // Unlike the creation of a table by its name, which makes that table's access the last used one.
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), nullptr);
  // No opening is needed here: the creation of every table left Client open, otherwise the
  // helper's assertion would fail.
  Ajoute({7, 8});
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"*", nullptr));
  // The second pass found the files and kept both records, 7 and 8.
  EXPECT_EQ(nEnregistrements(), 2);
}

TEST_F(CreationDuContexte, AnExistingFileCanBeLeftClosedByTheOptimisedForm) {
  ctx().FixeAutoCreateMode(false);
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr));
  Ajoute({1});
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  ASSERT_TRUE(ctx().bHCreationSiInexistantOptimise(L"Client", nullptr, 1));
  CTableAccess* pcl = pclClient();
  // Two outcomes count as closed: no access at all, or one that still has to be opened for
  // reading. The null test comes first because it guards the call.
  EXPECT_TRUE(pcl == nullptr || pcl->vbNeedOpen(IXStream::ACCESS_LECTURE, false));
  // Missing: made and opened as without the option.
  ASSERT_EQ(::unlink(m_clDossier.A("client.fic").c_str()), 0);
  (void)::unlink(m_clDossier.A("client.ndx").c_str());
  ASSERT_TRUE(ctx().bHCreationSiInexistantOptimise(L"Client", nullptr, 1));
  EXPECT_TRUE(bExiste("client.fic"));
  // 0 and not -1: the file is new and empty, and its table is open despite the option.
  EXPECT_EQ(nEnregistrements(), 0);
}

TEST_F(CreationDuContexte, JournalPathsAreRegisteredForTheTable) {
  ctx().FixeAutoCreateMode(false);
  ASSERT_TRUE(ctx().bHCreationJNL(L"Client", nullptr, L"jsauve", L"jop", 0x80));
  EXPECT_TRUE(bExiste("client.fic"));
  CDataAccessParameters* pcl =
      ctx().pclGetTableManager()->xpclGetDataAccessParameters(L"Client", nullptr, false, false);
  ASSERT_NE(pcl, nullptr);
  // Index 0 gives the first path passed to the creation, index 1 the second.
  ASSERT_NE(pcl->pszGetPathJNL(0), nullptr);
  EXPECT_STREQ(pcl->pszGetPathJNL(0), L"jsauve");
  ASSERT_NE(pcl->pszGetPathJNL(1), nullptr);
  EXPECT_STREQ(pcl->pszGetPathJNL(1), L"jop");
}

TEST_F(CreationDuContexte, ReadOnlyFallbackKeepsTheReadWriteFailure) {
  // Row by row: read-write succeeds and nothing else is tried; 13 then success in read-only raises
  // nothing; 13 then 2 raises 13, the first failure, not the later one.
  struct {
    unsigned int nEcriture, nLecture;
    unsigned int nLevee;  // 0: no failure
    std::size_t nModes;
  } const tab[] = {{0, 0, 0, 1}, {13, 0, 0, 2}, {13, 2, 13, 2}};
  for (const auto& c : tab) {
    // A new access for each row, so its list of modes starts empty.
    CAccesCreationRefusee cl(&ctx(), c.nEcriture, c.nLecture);
    unsigned int nLevee = 0;
    try {
      ctx().__xCreationSiInexistantReadWriteOrRead(&cl, nullptr, 0);
    } catch (const CXError& e) {
      nLevee = e.dwGetSystemErrorCode();
    }
    EXPECT_EQ(nLevee, c.nLevee) << c.nEcriture << " " << c.nLecture;
    // Fatal, because the lines below index the list; its size also shows that no third attempt was
    // made.
    ASSERT_EQ(cl.m_tabModes.size(), c.nModes);
    EXPECT_EQ(cl.m_tabModes[0], IXStream::ACCESS_LECTURE_ECRITURE);
    if (c.nModes > 1) {
      EXPECT_EQ(cl.m_tabModes[1], IXStream::ACCESS_LECTURE);
    }
  }
}

TEST_F(CreationDuContexte, TheCreationsPasswordProtectsTheFile) {
  ctx().FixeAutoCreateMode(false);
  ASSERT_TRUE(ctx().bHCreation(L"Client", L"secret"));
  Ajoute({5});
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  // The password the creation registered forgotten: the file asks for it.
  ctx().pclGetTableManager()->xHPasse(L"Client", nullptr);
  EXPECT_FALSE(ctx().bHCreationSiInexistant(L"Client", L"autre"));
  EXPECT_EQ(nErreur(), 70022u);
  bool bMotDePasse = false;
  ASSERT_TRUE(ctx().bHErreurMotDePasse(&bMotDePasse));
  EXPECT_TRUE(bMotDePasse);
  EXPECT_TRUE(ctx().bHOuvre(L"Client", L"secret", 3)) << nErreur() << " " << nErreurLevee();
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Client", L"secret")) << nErreur() << " " << nErreurLevee();
  // The record is still there, so the refused attempt with the wrong password did not make the
  // file anew.
  EXPECT_EQ(nEnregistrements(), 1);
}

namespace {

// The group lists tables 1 and 2, leaving Stock outside: that is what lets a test tell the group
// from the whole analysis.
constexpr const char* kCTXCT_ANALYSE_GROUPES =
    "analyse B generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "table Facture id=2 guid=G2 abr=FA physique=facture typebase=100\n"
    "rubrique Facture IDFacture id=21 type=24 taille=8 cle=1\n"
    "table Stock id=3 guid=G3 abr=ST physique=stock typebase=100\n"
    "rubrique Stock IDStock id=31 type=24 taille=8 cle=1\n"
    "groupe Ventes id=1 tables=1,2\n";

class CreationParGroupe : public CreationDuContexte {
 protected:
  void SetUp() override {
    // Must come first: the folder and the context used below are prepared by the base class.
    CreationDuContexte::SetUp();
    test::SErreurAnalyse err;
    ASSERT_TRUE(test::bEcritFichierAnalyse(kCTXCT_ANALYSE_GROUPES, m_clDossier.W(L"b.vjd"), &err)) << err.sMessage;
    // Opens the analysis with the group in the context the base class prepared.
    ctx().pclGetTableManager()->xOpenAnalysis(m_clDossier.W(L"b.vjd").c_str(), nullptr, nullptr, nullptr);
    ctx().FixeAutoCreateMode(false);
  }
};

}  // namespace

TEST_F(CreationParGroupe, CreationWhenMissingOfAGroupMakesItsTablesOnly) {
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Ventes", nullptr));
  EXPECT_TRUE(bExiste("client.fic"));
  EXPECT_TRUE(bExiste("facture.fic"));
  // Stock belongs to the analysis but not to the group. The star form further down then makes it,
  // which shows it could be created all along.
  EXPECT_FALSE(bExiste("stock.fic"));
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), nullptr);
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"*", nullptr));
  EXPECT_TRUE(bExiste("stock.fic"));
}

}  // namespace vj

namespace vj {

namespace {

// A file of an item of each fixed kind, none with a default of its own: the
// empty value of each kind is its default.
constexpr const char* kCTXCT_ANALYSE_VIDES =
    "analyse V generation=1\n"
    "table Mesure id=1 guid=G1 abr=ME physique=mesure typebase=100\n"
    "rubrique Mesure IDMesure id=11 type=24 taille=8 cle=1\n"
    "rubrique Mesure Duree id=12 type=35\n"
    "rubrique Mesure Quand id=13 type=34\n"
    "rubrique Mesure Jour id=14 type=14 taille=8\n"
    "rubrique Mesure Heure id=15 type=11 taille=4\n"
    "rubrique Mesure Entier id=16 type=5\n"
    "rubrique Mesure Reel id=17 type=7\n"
    "rubrique Mesure Monnaie id=18 type=17\n"
    "rubrique Mesure Oui id=19 type=37\n"
    "rubrique Mesure Octets id=20 type=28 taille=10\n"
    "rubrique Mesure Petit id=21 type=36\n"
    "rubrique Mesure Durees id=22 type=35 elements=2\n";

// Values convert as under the machine.
class CreationValeursVides : public test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  void SetUp() override {
    // The macro stops SetUp when the preparation fails; an assertion failing inside the called
    // function would only leave that function.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"v.vjd", kCTXCT_ANALYSE_VIDES));
    m_pclContexte = pclNouveauContexte(L"v.vjd");
    m_pclContexte->FixeAutoCreateMode(false);
  }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  // The item of the current record as the file holds it.
  std::vector<u8> tabOctets(const wchar_t* pszRubrique) {
    CDataAccess* pcl = m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Mesure");
    // An empty result stands for a table not open or an item not found; the callers refuse it
    // before comparing.
    if (pcl == nullptr) return {};
    const CItem* pclItem = pcl->pclGetTableDesc()->pclGetItem(pszRubrique);
    if (pclItem == nullptr) return {};
    const CRecord* pclEnr = pcl->vpclGetCurrentRecord();
    const u8* p = (*pclEnr)[pclItem->nGetOffset(0)];
    // Every element is taken, not just the first: Durees, declared with two elements, gives twice
    // its item size. The bytes are copied, so they stay valid when the record changes.
    return std::vector<u8>(p, p + pclItem->nGetDimension() * pclItem->nGetItemSize());
  }
  // Built with the fixture, so it is in place before SetUp makes the context and lasts until the
  // test ends.
  test::CMachineConversionLiee m_clConversion;
  CContext* m_pclContexte = nullptr;
};

}  // namespace

TEST_F(CreationValeursVides, AFileOfEveryFixedKindIsCreatedResetAndWrittenWithTheEmptyValueOfEachKind) {
  ASSERT_TRUE(m_pclContexte->bHCreation(L"Mesure", nullptr)) << nErreurLevee();
  ASSERT_TRUE(m_pclContexte->bHRAZ(L"Mesure", nullptr)) << nErreurLevee();
  const CAny clId = test::AnyEntier(9, 7);
  // The identifier alone is given a value; the other items go to the file as the reset left them.
  ASSERT_TRUE(m_pclContexte->bHSetItemValue(L"Mesure", L"IDMesure", &clId, -1)) << nErreurLevee();
  ASSERT_TRUE(m_pclContexte->bHAjoute(L"Mesure", 0)) << nErreurLevee();
  // Takes identifier 7 out of the current record before the file is read back.
  ASSERT_TRUE(m_pclContexte->bHRAZ(L"Mesure", nullptr)) << nErreurLevee();
  ASSERT_TRUE(m_pclContexte->bHLitPremier(L"Mesure", L"IDMesure", 0)) << nErreurLevee();
  // Each item is defined and holds its kind's value of zero bytes: no time,
  // no date, 0, false, no bytes (a count of 0).
  struct {
    const wchar_t* pszRubrique;
    // The code of the value read, not the type number of the analysis: Duree is declared with
    // type=35 and reads as 27.
    u16 nKind;
  } const tab[] = {{L"Duree", 27}, {L"Quand", 26}, {L"Entier", 8}, {L"Reel", 12}, {L"Monnaie", 10},
                   {L"Oui", 1},    {L"Octets", 28}, {L"Petit", 2}, {L"Durees", 27}};
  for (const auto& c : tab) {
    const std::vector<u8> tabLu = tabOctets(c.pszRubrique);
    // Without this check an item that was not found would pass, an empty vector being equal to a
    // vector of no zeros.
    ASSERT_FALSE(tabLu.empty()) << c.pszRubrique;
    EXPECT_EQ(tabLu, std::vector<u8>(tabLu.size(), 0)) << c.pszRubrique;
    CAny clValeur;
    ASSERT_TRUE(m_pclContexte->bHGetItemValue(L"Mesure", c.pszRubrique, &clValeur, 0)) << nErreurLevee();
    // Zero bytes must read as a value of the item's kind, not as null.
    EXPECT_FALSE(clValeur.bEstNull()) << c.pszRubrique;
    EXPECT_EQ(clValeur.nGetTypeCode(), c.nKind) << c.pszRubrique;
  }
  // The dates and times kept as texts are empty texts.
  for (const wchar_t* psz : {L"Jour", L"Heure"}) {
    const std::vector<u8> tabLu = tabOctets(psz);
    ASSERT_FALSE(tabLu.empty()) << psz;
    // A zero first byte is enough to end the text at once; the bytes after it are left unchecked.
    EXPECT_EQ(tabLu[0], 0) << psz;
  }
}

TEST_F(CreationValeursVides, AProgramsValueThatDoesNotConvertIsStillRefused) {
  ASSERT_TRUE(m_pclContexte->bHCreation(L"Mesure", nullptr)) << nErreurLevee();
  ASSERT_TRUE(m_pclContexte->bHRAZ(L"Mesure", nullptr)) << nErreurLevee();
  // A program's value of a kind that does not convert: an empty text or
  // any text is no duration, an integer no date-time.
  struct {
    const wchar_t* pszRubrique;
    CAny clValeur;
  } const tab[] = {{L"Duree", test::AnyTexte(CXYString<char>(""))},
                   {L"Duree", test::AnyTexte(L"")},
                   {L"Duree", test::AnyTexte(L"1000")},
                   {L"Quand", test::AnyEntier32(5)}};
  for (const auto& c : tab) {
    EXPECT_FALSE(m_pclContexte->bHSetItemValue(L"Mesure", c.pszRubrique, &c.clValeur, -1)) << c.pszRubrique;
    // Checked after each row, so every refused value must raise this code, whichever item it was
    // meant for.
    EXPECT_EQ(nErreurLevee(), 71002u) << c.pszRubrique;
  }
}

}  // namespace vj
