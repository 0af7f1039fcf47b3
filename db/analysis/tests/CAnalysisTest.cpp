// The opened analysis: its identity and sharing through the engine manager,
// passwords, look-ups, the table descriptions built from its tables and
// views, the connections of its tables, and its listings.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CLinkCache.h"
#include "db/analysis/CAnalysis.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/manager/CQBManager.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/TypesMachine.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

// Assembles the text into a memory buffer and opens p on it, under the path mem.vjd and the name
// Memoire that the tests expect back. ASSERT_TRUE leaves only this helper: after a text that does
// not assemble, the calling test goes on with an analysis that was never opened.
void OuvreAnalyseTest(CAnalysis* p, const std::string& sTexte, const wchar_t* pszMotDePasse = nullptr) {
  CSimpleBuffer cl;
  test::SErreurAnalyse err;
  ASSERT_TRUE(test::bAssembleAnalyseCodee(sTexte, &cl, &err)) << err.nLigne << ": " << err.sMessage;
  p->xOpen(L"mem.vjd", pszMotDePasse, &cl, L"Memoire");
}

// A null reference compares the code alone. Otherwise the reference is searched as a substring of
// the debug message, so L"=1.2" is also found in a message that holds =1.20.
bool bErreurAnalyse(const CXError& e, unsigned nCode, const wchar_t* pszReference) {
  return e.nGetUserErrorCode() == nCode &&
         (pszReference == nullptr || std::wstring(e.pszGetDebugMessage()).find(pszReference) != std::wstring::npos);
}

// ---- Opening and sharing.

TEST(AnalyseOuverte, IdentifierNameAndPassword) {
  CAnalysis cl;
  // The stored password is Secret and the one given is secret: the comparison must ignore case for
  // the opening to succeed.
  OuvreAnalyseTest(&cl, "analyse A generation=7 motdepasse=Secret\n", L"secret");
  // The identity is the path, an underscore and the generation, here mem.vjd and 7. The name is
  // the separate last argument of xOpen.
  EXPECT_STREQ(cl.pszGetId(), L"mem.vjd_7");
  EXPECT_STREQ(cl.pszGetNom(), L"Memoire");
  CAnalysis clFaux;
  try {
    OuvreAnalyseTest(&clFaux, "analyse A generation=7 motdepasse=Secret\n", L"Autre");
    ADD_FAILURE() << "no error";
  } catch (const CXError& e) {
    EXPECT_TRUE(bErreurAnalyse(e, 70111, L"=1.2")) << e.nGetUserErrorCode();
    // The user message must not repeat the password that was tried, since it may be shown on
    // screen.
    EXPECT_EQ(std::wstring(e.pszGetUserMessage()).find(L"Autre"), std::wstring::npos);
  }
  // Without a password any password opens it.
  CAnalysis clSans;
  OuvreAnalyseTest(&clSans, "analyse A\n", L"nimporte");
  // With no generation in the text the identity ends in 0.
  EXPECT_STREQ(clSans.pszGetId(), L"mem.vjd_0");
}

TEST(AnalyseOuverte, OneFileAndGenerationIsSharedANewGenerationIsNot) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::wstring sChemin = clDossier.W(L"a.vjd");
  test::SErreurAnalyse err;
  ASSERT_TRUE(test::bEcritFichierAnalyse("analyse A generation=3\ntable T id=1\n", sChemin, &err));
  CQBManager clManager;
  CAnalysis* p1 = clManager.xpclOpenAnalysis(sChemin.c_str(), nullptr, nullptr, nullptr);
  CAnalysis* p2 = clManager.xpclOpenAnalysis(sChemin.c_str(), nullptr, nullptr, nullptr);
  EXPECT_EQ(p1, p2);
  // Two openings of the same file and generation give one object with three references, one more
  // than the callers hold.
  EXPECT_EQ(p1->dwGetRefCount(), 3u);
  EXPECT_EQ(std::wstring(p1->pszGetId()), sChemin + L"_3");
  // The file is rewritten under the same path while generation 3 is still open. The next opening
  // must see generation 4 and make a second object, not answer from the path alone.
  ASSERT_TRUE(test::bEcritFichierAnalyse("analyse A generation=4\ntable T id=1\n", sChemin, &err));
  CAnalysis* p3 = clManager.xpclOpenAnalysis(sChemin.c_str(), nullptr, nullptr, nullptr);
  EXPECT_NE(p3, p1);
  EXPECT_EQ(clManager.nGetNbAnalyses(), 2);
  // Each opening is matched by one closing. p1 and p2 are the same pointer, so that analysis is
  // closed twice, once for each time it was opened.
  for (CAnalysis* p : {p1, p2, p3}) clManager.CloseAnalysis(p);
}

TEST(AnalyseOuverte, TheTwoOldestFormatsAskForAConversion) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  CQBManager clManager;
  struct SCas {
    u16 wVersion;
    bool bAncien;
  };
  for (const SCas& c : {SCas{0x501, true}, SCas{0x400, true}, SCas{0x700, false}}) {
    const std::string sChemin = clDossier.A("ancien.vjd");
    std::FILE* f = std::fopen(sChemin.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // A 16-byte header whose bytes 2 and 3 hold the format, low byte first: 0x501 is written as 01
    // 05. The remaining bytes are zero, so no case is a whole analysis and each opening must fail.
    const u8 aby[16] = {0x60, 0, static_cast<u8>(c.wVersion & 0xFF), static_cast<u8>(c.wVersion >> 8)};
    std::fwrite(aby, 1, sizeof(aby), f);
    std::fclose(f);
    try {
      clManager.xpclOpenAnalysis(clDossier.W(L"ancien.vjd").c_str(), nullptr, nullptr, nullptr);
      ADD_FAILURE() << "no error";
    } catch (const CXError& e) {
      // Both sides are booleans: the detail 70126 must appear for the two old formats and must not
      // appear for 0x700, which fails with some other error.
      EXPECT_EQ(e.nGetDetailId() == 70126, c.bAncien) << c.wVersion;
      EXPECT_EQ(std::wstring(e.pszGetUserMessage()).find(L"too old") != std::wstring::npos, c.bAncien)
          << c.wVersion;
    }
  }
  // An opening that throws must leave no entry behind in the manager.
  EXPECT_EQ(clManager.nGetNbAnalyses(), 0);
}

// ---- Look-ups.

const char* const kTABLES =
    "analyse A repertoire=\n"
    "table Client id=1 guid=G1 abr=CL physique=clients repertoire=D extension=.dat libelle=Les_clients "
    "typebase=100 triggers=50\n"
    "table AB id=2 guid=G2 abr=Ab typebase=100 triggers=50,51\n"
    "rubrique Client IDClient id=11 type=24 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Ville id=13 type=2 taille=20\n"
    "rubrique AB X id=21\n"
    "library Requete id=40 elements=5\n"
    "library Procs id=41 elements=7\n"
    "trigger Avant id=50 procedure=P\n"
    "trigger Apres id=51 procedure=Q\n"
    "vue VueM id=60 flags=1 guid=GV membres=A,B\n"
    "vue VueN id=61 flags=0 membres=X\n"
    "connexion 7 nom=Cnx\n";

TEST(AnalyseOuverte, LookUpsOfTablesItemsTriggersAndLibraries) {
  CAnalysis cl;
  OuvreAnalyseTest(&cl, kTABLES);
  // Table and item names are matched without regard to case. A missing item of a known table gives
  // false, whereas a missing table, below, is an error.
  EXPECT_TRUE(cl.xbItemInTable(L"client", L"VILLE"));
  EXPECT_FALSE(cl.xbItemInTable(L"client", L"Pays"));
  try {
    cl.xbItemInTable(L"Nulle", L"X");
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(bErreurAnalyse(e, 70117, L"=1.10"));
  }
  // The enumeration starts at 0 with no table record. The call by name supplies pFichier, and nPos
  // becomes the position after the item just read. Client has three items, so the calls give 1, 2
  // and 3, and a fourth finds nothing and gives -1.
  int nPos = 0;
  CVJDInfoFichier* pFichier = nullptr;
  CVJDInfoRubrique clRub(&cl);
  std::vector<int> tab;
  do {
    cl.xEnumItem(&nPos, L"Client", &pFichier, &clRub);
    tab.push_back(nPos);
  } while (nPos != -1);
  EXPECT_EQ(tab, (std::vector<int>{1, 2, 3, -1}));
  // The form that takes the table record instead of its name leaves a finished enumeration at -1.
  cl.xEnumItem(&nPos, pFichier, &clRub);
  EXPECT_EQ(nPos, -1);
  // The record obtained through the enumeration is the caller's to release.
  pFichier->Release();
  wchar_t szRep[261], szTable[261], szPhys[261], szExt[261];
  cl.xGetTableLocation(L"Client", szRep, szTable, szPhys, szExt);
  // The analysis declares an empty directory, which comes out as a dot; the table's own directory
  // D is returned separately and not joined to it.
  EXPECT_STREQ(szRep, L".");
  EXPECT_STREQ(szTable, L"D");
  EXPECT_STREQ(szPhys, L"clients");
  EXPECT_STREQ(szExt, L".dat");
  CVJDInfoTrigger clTrig(&cl);
  cl.xGetInfoTrigger(L"APRES", &clTrig);
  EXPECT_EQ(clTrig.qwGetIdentifiant(), 51u);
  try {
    cl.xGetInfoTrigger(L"Aucun", &clTrig);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(bErreurAnalyse(e, 70131, L"=1.18"));
  }
  CTStringArray tabTables;
  // Trigger 50 is on both tables, but 51 is only in the list of AB, so one name is expected.
  cl.xGetTriggerTableList(51, &tabTables);
  ASSERT_EQ(tabTables.nGetNbElement(), 1);
  EXPECT_STREQ(tabTables[0]->pszGet(), L"AB");
  // An identifier that no table uses adds nothing and does not empty the array: the name from the
  // call before is still there.
  cl.xGetTriggerTableList(99, &tabTables);
  EXPECT_EQ(tabTables.nGetNbElement(), 1);
  CVJDInfoLibrary clLib(&cl);
  // Requete and Procs are both library records and differ in their elements value. Each look-up
  // accepts its own kind only, so Procs is refused as a query although a library of that name
  // exists.
  cl.xGetQueryInfoByName(L"Requete", &clLib);
  cl.xGetCollectionInfoByName(L"Procs", &clLib);
  try {
    cl.xGetQueryInfoByName(L"Procs", &clLib);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(bErreurAnalyse(e, 70129, L"=1.16"));
  }
  try {
    cl.xGetCollectionInfoByName(L"Rien", &clLib);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(bErreurAnalyse(e, 70128, L"=1.15"));
  }
  EXPECT_EQ(cl.nGetNbElement(CAnalysis::OBJECTLIST_TABLE), 2);
  EXPECT_EQ(cl.nGetNbElement(CAnalysis::OBJECTLIST_CONNEXION), 1);
  // A list kind that is neither tables nor connections counts as empty and raises no error.
  EXPECT_EQ(cl.nGetNbElement(2), 0);
  EXPECT_TRUE(cl.bConnectionExists(L"CNX"));
  EXPECT_FALSE(cl.bConnectionExists(L"Autre"));
}

// ---- Descriptions.

class AnalyseDescription : public ::testing::Test {
 protected:
  // This body runs before the members are destroyed, so the links are released while the analysis
  // and the table manager still exist.
  ~AnalyseDescription() override { m_clLiens.ClearLinkCache(); }
  // bLiens chooses between two separate caches, one of descriptions with links and one without.
  // The last argument asks for no clone, so the pointer stays the cache's and the tests do not
  // release it.
  CTableDesc* pclDesc(const wchar_t* psz, bool bLiens = true) {
    return m_cl.xpclGetTableDesc(&m_clManager, &m_clLiens, psz, bLiens, false);
  }
  // The error of a description, 0 when none.
  unsigned nErreur(const std::string& sTexte, const wchar_t* psz) {
    // Each call opens its own analysis, so descriptions cached by one case cannot answer for
    // another.
    CAnalysis cl;
    OuvreAnalyseTest(&cl, sTexte);
    try {
      cl.xpclGetTableDesc(&m_clManager, &m_clLiens, psz, true, false);
    } catch (const CXError& e) {
      // A build that fails must not leave a half-made description in the cache, whatever the error
      // was.
      EXPECT_EQ(cl.nGetNbTableDescCache(true), 0);
      return e.nGetUserErrorCode();
    }
    return 0;
  }
  CAnalysis m_cl;
  CTableManager m_clManager;
  CLinkCache m_clLiens;
};

TEST_F(AnalyseDescription, ViewsAndAbbreviationsInTheCache) {
  OuvreAnalyseTest(&m_cl, kTABLES);
  try {
    // The two views differ in their flags: VueM has 1 and can be described, VueN has 0 and is
    // refused with the same code as an unknown table.
    pclDesc(L"VueN");
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(bErreurAnalyse(e, 70117, L"=1.20"));
  }
  EXPECT_TRUE(m_cl.bTableNameExists(L"VueN", false, true));
  // With true, false the name check agrees with the description: VueN is not found and VueM is.
  // With false, true VueN is found as well.
  EXPECT_FALSE(m_cl.bTableNameExists(L"VueN", true, false));
  EXPECT_TRUE(m_cl.bTableNameExists(L"VueM", true, false));
  CTableDesc* pVue = pclDesc(L"VueM");
  EXPECT_TRUE(pVue->m_bVue);
  EXPECT_EQ(pVue->m_eTypeDonnees, 18);
  EXPECT_EQ(pVue->nGetNumItems(), 2);
  EXPECT_TRUE(pVue->bGetHugeFile());
  // An abbreviation equal to the name: one entry and one reference.
  CTableDesc* pAB = pclDesc(L"ab");
  EXPECT_EQ(pAB->dwGetRefCount(), 1u);
  CTableDesc* pClient = pclDesc(L"CLIENT");
  // The cache holds a reference for each key. Client is kept under its name and under CL, hence 2;
  // AB and Ab differ only in case and make a single key.
  EXPECT_EQ(pClient->dwGetRefCount(), 2u);
  EXPECT_EQ(pclDesc(L"cl"), pClient);
  // Keys are counted, not descriptions: one for VueM, one for AB and two for Client make 4.
  EXPECT_EQ(m_cl.nGetNbTableDescCache(true), 4);
  EXPECT_EQ(m_cl.nGetNbTableDescCache(false), 0);
  // A clone is the caller's.
  CTableDesc* pClone = m_cl.xpclGetTableDesc(&m_clManager, &m_clLiens, L"Client", true, true);
  EXPECT_NE(pClone, pClient);
  pClone->dwRelease();
  // This ends the cache's hold on its descriptions, so pVue, pAB and pClient are not used after
  // it.
  m_cl.FreeTableDescCache(true, false);
  EXPECT_EQ(m_cl.nGetNbTableDescCache(true), 0);
}

TEST_F(AnalyseDescription, ANameAskedAgainGetsTheCachesDescriptionOfNow) {
  // The description found last under a name answers that name asked
  // again; each answer stays the cache's at that moment: another case, the
  // other cache, a name of more characters than are kept, a key added
  // ahead of it (an abbreviation that is another table's name: the newer
  // key answers first), the cache emptied.
  const std::string sLong(40, 'L');
  // T2 is also the abbreviation of T1, so one name can mean two tables. The third name has 40
  // characters, to go past the length that is kept for a repeated look-up.
  OuvreAnalyseTest(&m_cl, "analyse A repertoire=\n"
                          "table T2 id=2 guid=G2 typebase=100\n"
                          "table T1 id=1 guid=G1 abr=T2 typebase=100\n"
                          "table " + sLong + " id=3 guid=G3 typebase=100\n"
                          "rubrique T1 A id=11 type=24\n"
                          "rubrique T2 B id=21 type=24\n"
                          "rubrique " + sLong + " C id=31 type=24\n");
  // By its GUID, T2 is keyed under its name (by name, T1's abbreviation
  // would be found first).
  CVJDGUID clGuid;
  std::wcscpy(clGuid.sz, L"G2");
  CTableDesc* pT2 = m_cl.xpclGetTableDesc(&m_clManager, &m_clLiens, &clGuid, false);
  ASSERT_NE(pT2, nullptr);
  EXPECT_STREQ(pT2->pszGetLogicalName(), L"T2");
  // The name is asked twice so that the second call can be answered from the last one found. Then
  // t2 and T2 alternate, as a change of case must not lead to another description.
  EXPECT_EQ(pclDesc(L"T2"), pT2);
  EXPECT_EQ(pclDesc(L"T2"), pT2);
  EXPECT_EQ(pclDesc(L"t2"), pT2);
  EXPECT_EQ(pclDesc(L"T2"), pT2);
  // The cache without links is still empty, so the name is looked up in the analysis itself, where
  // T1's abbreviation is met first. The same name now has a different right answer in each cache,
  // and the calls below switch between them to catch an answer remembered for the wrong one.
  CTableDesc* pSans = pclDesc(L"T2", false);
  EXPECT_NE(pSans, pT2);
  EXPECT_STREQ(pSans->pszGetLogicalName(), L"T1");
  EXPECT_EQ(pclDesc(L"T2", false), pSans);
  EXPECT_EQ(pclDesc(L"T2"), pT2);
  const std::wstring sLongW(40, L'L');
  CTableDesc* pLong = pclDesc(sLongW.c_str());
  EXPECT_EQ(pclDesc(sLongW.c_str()), pLong);
  EXPECT_EQ(pclDesc(L"T2"), pT2);
  // T1 keyed with its abbreviation ahead of T2's name.
  CTableDesc* pT1 = pclDesc(L"T1");
  EXPECT_STREQ(pT1->pszGetLogicalName(), L"T1");
  EXPECT_EQ(pclDesc(L"T2"), pT1);
  EXPECT_EQ(pclDesc(L"T2"), pT1);
  // Emptied: a new description, not the one given back.
  m_cl.FreeTableDescCache(true, true);
  CTableDesc* pNouvelle = pclDesc(L"T2");
  // The logical name is compared rather than the old pointer, because a new description could be
  // given the address of a freed one. With the GUID's key gone, T2 leads to T1 through the
  // abbreviation.
  EXPECT_STREQ(pNouvelle->pszGetLogicalName(), L"T1");
  EXPECT_EQ(pclDesc(L"T2"), pNouvelle);
  EXPECT_EQ(pclDesc(L"T1"), pNouvelle);
}

TEST_F(AnalyseDescription, DataTypesAndFeatures) {
  struct SCas {
    const char* psz;
    unsigned nErreur;
    int eType;
  };
  // A case holds the table's options, the expected error and the data type, which is left at 0
  // where an error is expected. The features word is refused for 0x40 but accepted for 0x1, so not
  // every bit is an obstacle.
  for (const SCas& c : {SCas{"typebase=100", 0, 1}, SCas{"typebase=101", 0, 6}, SCas{"typebase=103 connexion=7", 0, 18},
                        SCas{"typebase=304 type=0 repertoire=D extension=.xml", 0, 13}, SCas{"typebase=102", 70132, 0},
                        SCas{"typebase=999", 70118, 0}, SCas{"typebase=3 type=5", 70118, 0},
                        SCas{"typebase=100 fonctionnalite=0x40", 70130, 0},
                        SCas{"typebase=100 fonctionnalite=0x1", 0, 1}, SCas{"typebase=300 type=0", 70124, 0}}) {
    const std::string sTexte = std::string("analyse A\nconnexion 7 nom=S type=16 base=B\ntable T id=1 physique=t ") +
                               c.psz + "\nrubrique T R id=2\n";
    EXPECT_EQ(nErreur(sTexte, L"T"), c.nErreur) << c.psz;
    // A refused case has no description to examine. For the others the analysis used by nErreur is
    // gone, so the text is opened again and described without links.
    if (c.nErreur != 0) continue;
    CAnalysis cl;
    OuvreAnalyseTest(&cl, sTexte);
    CTableDesc* p = cl.xpclGetTableDesc(&m_clManager, &m_clLiens, L"T", false, false);
    EXPECT_EQ(p->m_eTypeDonnees, c.eType) << c.psz;
    // This table names no connection, yet its description must carry one made for it. The database
    // is the file's path, built from directory D, physical name t and extension .xml; the
    // identification puts a 0 in front of it.
    if (c.eType == 13) {
      ASSERT_NE(p->pclGetConnection(), nullptr);
      EXPECT_STREQ(p->pclGetConnection()->pszGetConnectionProvider(), L"VornixXML");
      EXPECT_EQ(p->pclGetConnection()->eGetProvider(), 13);
      EXPECT_STREQ(p->pclGetConnection()->pszGetConnectionDataBase(), L"D/t.xml");
      EXPECT_STREQ(p->pclGetConnection()->pszGetIdentification(), L"0D/t.xml");
    }
  }
}

TEST_F(AnalyseDescription, CiphersOfTheDataFile) {
  struct SCas {
    u32 dwFlag;
    int eMethode;
  };
  // The method depends on combined bits: 0x100 alone gives 31, 0x100 with 0x200 gives 33, and
  // adding 0x10000000 turns 33 into 34. The flags go into the text in decimal, so 0x300 is written
  // 768.
  for (const SCas& c : {SCas{0x10000300, 34}, SCas{0x300, 33}, SCas{0x100, 31}, SCas{0x400, 30}}) {
    CAnalysis cl;
    OuvreAnalyseTest(&cl, "table T id=1 typebase=100 flag=" + std::to_string(c.dwFlag) + "\nrubrique T R id=2\n");
    CTableDesc* p = cl.xpclGetTableDesc(&m_clManager, &m_clLiens, L"T", false, false);
    EXPECT_EQ(p->eGetFicCryptMethod(), c.eMethode) << std::hex << c.dwFlag;
  }
}

TEST_F(AnalyseDescription, KeysAndComposedKeySizes) {
  const std::string sItems =
      "rubrique T A id=11 type=2 taille=10 cle=2\n"
      "rubrique T B id=12 type=5 cle=1\n"
      "rubrique T C id=13 type=2 taille=5\n"
      "rubrique T K id=14 type=2 taille=20 cle=2 composantes=0,256\n";
  OuvreAnalyseTest(&m_cl, "table T id=1 typebase=100\n" + sItems);
  CTableDesc* p = pclDesc(L"T");
  ASSERT_EQ(p->nGetNumItems(), 4);
  // Key indexes are numbered over the key items only: A, B and K take 0, 1 and 2, while C, which
  // is no key, has -1 and does not use up a number.
  EXPECT_EQ(p->pclGetItem(0)->m_nIndiceCle, 0);
  EXPECT_EQ(p->pclGetItem(1)->m_nIndiceCle, 1);
  EXPECT_EQ(p->pclGetItem(2)->m_nIndiceCle, -1);
  EXPECT_EQ(p->pclGetItem(3)->m_nIndiceCle, 2);
  EXPECT_TRUE(p->pclGetItem(1)->bUnique());
  EXPECT_TRUE(p->pclGetItem(3)->bComposedKey());
  // The components 0 and 256 carry the item index above the low byte: 256 = 1 x 256 + 0 is item 1.
  // The key is therefore A and B, 10 + 4 = 14 bytes, and the declared size of 20 is not used.
  EXPECT_EQ(p->pclGetItem(3)->nGetItemSize(), 14u);
  EXPECT_FALSE(p->pclGetItem(1)->bGetNumericXBase());
  // In an xBase table (its connection of type 5) the composed key keeps its
  // own size minus two.
  CAnalysis clXBase;
  OuvreAnalyseTest(&clXBase, "connexion 7 nom=DBF type=5 base=B\ntable T id=1 typebase=209 type=0 connexion=7\n" + sItems);
  CTableDesc* pX = clXBase.xpclGetTableDesc(&m_clManager, &m_clLiens, L"T", false, false);
  EXPECT_TRUE(pX->m_bXBase);
  // The result 19 puts the key's own size at 21, one more than the declared 20; the 14 bytes of
  // its components play no part here.
  EXPECT_EQ(pX->pclGetItem(3)->nGetItemSize(), 19u);
  // Its numeric columns are marked, its texts not; the mark goes with clones.
  EXPECT_TRUE(pX->pclGetItem(1)->bGetNumericXBase());
  EXPECT_FALSE(pX->pclGetItem(0)->bGetNumericXBase());
  CTableDesc* pClone = clXBase.xpclGetTableDesc(&m_clManager, &m_clLiens, L"T", false, true);
  EXPECT_TRUE(pClone->m_bXBase);
  EXPECT_TRUE(pClone->pclGetItem(1)->bGetNumericXBase());
  pClone->dwRelease();
}

// A composite key over a Unicode string counts its useful size in a table,
// its item size in a view; view keys are always ascending.
TEST_F(AnalyseDescription, ComposedKeysOverUnicodeInTablesAndViews) {
  // The component 264 is 1 x 256 + 8: item 1, with a low byte of 8 that marks it as descending. In
  // the view the same key is written K/2/40/3/0+1, over members 0 and 1.
  OuvreAnalyseTest(&m_cl,
                   "table T id=1 typebase=100\n"
                   "rubrique T U id=11 type=39 taille=10\n"
                   "rubrique T N id=12 type=5\n"
                   "rubrique T K id=13 type=2 taille=40 cle=2 options=9 composantes=0,264\n"
                   "vue V id=60 flags=1 membres=U/39/10,N/5,K/2/40/3/0+1\n");
  CTableDesc* p = pclDesc(L"T");
  const CItem* pclK = p->pclGetItem(2);
  // The ten Unicode characters count 2 bytes each, which gives 20, and N adds 4.
  EXPECT_EQ(pclK->nGetItemSize(), 20u + 4u);
  EXPECT_FALSE(pclK->bAscendant());
  EXPECT_TRUE(pclK->bGetDescendant(1));
  CTableDesc* pV = pclDesc(L"V");
  const CItem* pclKV = pV->pclGetItem(2);
  EXPECT_TRUE(pclKV->bComposedKey());
  EXPECT_TRUE(pclKV->bPrimary());
  EXPECT_TRUE(pclKV->bAscendant());
  // The view counts 22 bytes for the same ten characters, 2 more than the table does, before
  // adding the 4 of N.
  EXPECT_EQ(pclKV->nGetItemSize(), 22u + 4u);
  EXPECT_STREQ(pV->pclGetItem(0)->pszGetUnicodeLocale(), L"##CREATION##\t##CREATION##\t##CREATION##");
}

TEST_F(AnalyseDescription, ItemAndTableFlags) {
  // Flags: bit 24 replicated, 25 log method 8, 0x10 journal 16 (method 1),
  // 0x80 spaces, 0x40 secure, 0x1 huge, bit 27 nulls, memo packing 0x100000.
  const u32 dwFlag = (1u << 24) | (1u << 25) | 0x10 | 0x80 | 0x40 | 0x1 | (1u << 27) | 0x100000;
  OuvreAnalyseTest(&m_cl, "table T id=1 typebase=100 libelle=Titre journal=J lecturerepetable=1 flag=" +
                              std::to_string(dwFlag) +
                              "\n"
                              "rubrique T Texte id=11 type=2 taille=10 flags=0x0E cache=1\n"
                              "rubrique T Quand id=12 type=24 flags=0x280\n"
                              "rubrique T Memo id=13 type=15 cle=2 indexmemo=20\n"
                              "rubrique T Image id=14 type=30 flags=0x10 vignettes=64,48\n"
                              "rubrique T Prix id=15 type=7 entiers=8 decimales=2\n");
  CTableDesc* p = pclDesc(L"T");
  EXPECT_TRUE(p->bGetHugeFile());
  EXPECT_TRUE(p->bGetSecure());
  EXPECT_TRUE(p->bGetSpaceCompatible55());
  EXPECT_TRUE(p->bGetFileReplicated());
  EXPECT_TRUE(p->bGetNullSupported());
  EXPECT_TRUE(p->m_bRepeatableRead);
  // Both parts of the log method must be present at once: 8 from bit 25 and 1 from 0x10, together
  // 9.
  EXPECT_EQ(p->m_nMethodeLog, 8 + 1);
  EXPECT_EQ(p->eGetMmoPackMethod(), 41);
  EXPECT_STREQ(p->pszGetCaption(), L"Titre");
  EXPECT_STREQ(p->pszGetLogBackupPath(), L"J");
  const CItem* pclTexte = p->pclGetItem(0);
  EXPECT_EQ(pclTexte->eGetContentType(), CItem::kCONTENU_2071);
  EXPECT_TRUE(pclTexte->bGetLog());
  EXPECT_TRUE(pclTexte->bGetLogKey());
  // Texte is declared with cache=1 and is hidden from the end user; Quand, which has no such
  // option, stays visible.
  EXPECT_FALSE(pclTexte->bGetVisibleEndUser());
  const CItem* pclQuand = p->pclGetItem(1);
  EXPECT_EQ(pclQuand->nGetTimestampType(), 1);
  EXPECT_TRUE(pclQuand->vbIsTimestampUTC());
  EXPECT_TRUE(pclQuand->bGetVisibleEndUser());
  // The key on a memo is sized from its indexmemo value plus one, 20 + 1 = 21, and not from the
  // size of the memo item.
  EXPECT_EQ(p->pclGetItem(2)->m_nTailleCle, 21u);
  const CItem* pclImage = p->pclGetItem(3);
  // The pair 64,48 describes a single thumbnail, whose width is the first of the two numbers.
  ASSERT_EQ(pclImage->nGetNumThumbnailType(), 1);
  EXPECT_TRUE(pclImage->bThumbnailsDefined());
  EXPECT_EQ(pclImage->m_tabThumbnails[0][CItem::kTHUMB_LARGEUR], 64);
  EXPECT_EQ(p->pclGetItem(4)->nGetIntegerPart(), 8);
  EXPECT_EQ(p->pclGetItem(4)->nGetDecimalPart(), 2);
}

TEST_F(AnalyseDescription, LinksOfConstraint64AreNotAttached) {
  // The links have constraints 65 and 64. Since 65 = 64 + 1, the bit 64 is set in both, and only
  // the link whose constraint is exactly 64 may be left out.
  OuvreAnalyseTest(&m_cl,
                   "table C id=1 typebase=100 liaisons=77,78\n"
                   "table F id=2 typebase=100 liaisons=77,78\n"
                   "rubrique C IDC id=11 type=24 cle=1\n"
                   "rubrique C Autre id=12 type=24 cle=1\n"
                   "rubrique F IDC id=21 type=24 cle=2\n"
                   "rubrique F Autre id=22 type=24 cle=2\n"
                   "liaison L1 id=77 source=C jsource=1 rubsource=IDC jrubsource=11 relie=F jrelie=2 rubrelie=IDC "
                   "jrubrelie=21 contrainte=65\n"
                   "liaison L2 id=78 source=C jsource=1 rubsource=Autre jrubsource=12 relie=F jrelie=2 rubrelie=Autre "
                   "jrubrelie=22 contrainte=64\n");
  // Counts the links attached to an item from either side: the primary one, if any, and the
  // foreign ones.
  auto nLiens = [](const CItem* pcl) {
    return (pcl->m_clLiens.m_pclPrimaire != nullptr ? 1 : 0) + static_cast<int>(pcl->m_clLiens.m_tabEtrangers.size());
  };
  CTableDesc* p = pclDesc(L"C");
  EXPECT_EQ(nLiens(p->pclGetItem(0)), 1);
  EXPECT_EQ(nLiens(p->pclGetItem(1)), 0);
  CTableDesc* pF = pclDesc(L"F");
  EXPECT_EQ(nLiens(pF->pclGetItem(0)), 1);
  // C and F have both been described by now and each shows L1 on its item IDC. The link cache must
  // still hold one link: describing the second table reuses it.
  EXPECT_EQ(m_clLiens.nGetCount(), 1u);
  // Without links none is attached.
  CTableDesc* pSans = pclDesc(L"C", false);
  EXPECT_EQ(nLiens(pSans->pclGetItem(0)), 0);
}

TEST_F(AnalyseDescription, DefaultsSelfLinksAndGUIDs) {
  OuvreAnalyseTest(&m_cl,
                   "table T id=1 guid=GT typebase=100 liaisons=77\n"
                   "rubrique T A id=11 type=2 taille=10 elements=3 defaut=abc formule=1\n"
                   "rubrique T Pere id=12 type=24 cle=2\n"
                   "rubrique T ID id=13 type=24 cle=1\n"
                   "rubrique T Calc id=14 type=2 taille=10 defaut=x formule=0 expression=A\n"
                   "rubrique T CalcP id=15 type=2 taille=10 defaut=x formule=0 expression=A flags=0x40\n"
                   "liaison L id=77 source=T jsource=1 rubsource=ID jrubsource=13 relie=T jrelie=1 rubrelie=Pere "
                   "jrubrelie=12\n");
  CVJDGUID clGuid;
  std::wcscpy(clGuid.sz, L"GT");
  // The description found by GUID goes into the cache with links under the table's name, so asking
  // by name afterwards returns the same object.
  CTableDesc* p = m_cl.xpclGetTableDesc(&m_clManager, &m_clLiens, &clGuid, false);
  EXPECT_EQ(p, pclDesc(L"T"));
  // Element 1 is a formula, elements 0 and 2 plain texts.
  const CItem* pclA = p->pclGetItem(0);
  std::wstring s;
  bool bUnicode = false;
  // formule gives the index of the element whose default is a formula: with three elements,
  // formule=1 touches only the middle one. The other two keep the same text as a plain value, for
  // which this call returns false.
  EXPECT_TRUE(pclA->vbGetDefaultExpression(1, &s, &bUnicode));
  EXPECT_EQ(s, L"abc");
  EXPECT_FALSE(pclA->vbGetDefaultExpression(0, &s, &bUnicode));
  EXPECT_FALSE(pclA->vbGetDefaultExpression(2, &s, &bUnicode));
  // A computed column takes its default only when it is stored.
  EXPECT_FALSE(p->pclGetItem(3)->vbGetDefaultExpression(0, &s, &bUnicode));
  // Calc and CalcP have the same expression and default; only flags=0x40 on the second makes it a
  // stored column.
  EXPECT_TRUE(p->pclGetItem(4)->vbComputedColumnPersist());
  EXPECT_TRUE(p->pclGetItem(4)->vbGetDefaultExpression(0, &s, &bUnicode));
  // A self-link goes on its source item only.
  auto nLiens = [](const CItem* pcl) {
    return (pcl->m_clLiens.m_pclPrimaire != nullptr ? 1 : 0) + static_cast<int>(pcl->m_clLiens.m_tabEtrangers.size());
  };
  // Item 2 is ID, the source of the link, and item 1 is Pere, its other end. Both are in the same
  // table, and attaching the link at both ends would show it twice.
  EXPECT_EQ(nLiens(p->pclGetItem(2)), 1);
  EXPECT_EQ(nLiens(p->pclGetItem(1)), 0);
  std::wcscpy(clGuid.sz, L"Inconnu");
  try {
    m_cl.xpclGetTableDesc(&m_clManager, &m_clLiens, &clGuid, false);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(bErreurAnalyse(e, 70117, L"=1.20"));
  }
}

// Enumeration items take their descriptions from the machine's own list;
// a table without type block has no list to ask.
TEST_F(AnalyseDescription, EnumerationItemsFromTheMachine) {
  // The machine is passed to no call below: it has to exist while the descriptions are built,
  // because the enumeration types are resolved through it.
  CMainVM clMachine;
  const std::string sTable = std::string("table T id=1 typebase=100 blocstypes=") + test::kBLOC_TYPES_MACHINE + "\n";
  OuvreAnalyseTest(&m_cl, sTable +
                              "rubrique T Sens id=11 type=42 indicetype=0\n"
                              "rubrique T Droits id=12 type=43 indicetype=1\n");
  CTableDesc* p = nullptr;
  // The error is caught here only to print its codes and debug message, which a bare exception in
  // the test would not show.
  try {
    p = pclDesc(L"T");
  } catch (const CXError& e) {
    FAIL() << e.nGetUserErrorCode() << " " << e.nGetDetailId() << " "
           << std::string(e.pszGetDebugMessage(), e.pszGetDebugMessage() + std::wcslen(e.pszGetDebugMessage()));
  }
  ASSERT_EQ(p->nGetNumItems(), 2);
  // Type 42 gives an enumeration and type 43 a combination. indicetype selects the entry of the
  // table's type list, 0 for the first and 1 for the second.
  EXPECT_NE(p->pclGetItem(0)->vpiGetEnumerationVM(), nullptr);
  EXPECT_NE(p->pclGetItem(1)->vpiGetCombinaisonVM(), nullptr);
  // An index outside the list and a table without any type block end in the same error, 70101.
  EXPECT_EQ(nErreur(sTable + "rubrique T Sens id=11 type=42 indicetype=0xFFFFFFFF\n", L"T"), 70101u);
  EXPECT_EQ(nErreur("table T id=1 typebase=100\nrubrique T Sens id=11 type=42 indicetype=0\n", L"T"), 70101u);
  // A block the machine refuses: its error, nothing cached.
  CAnalysis clAbime;
  OuvreAnalyseTest(&clAbime, "table T id=1 typebase=100 blocstypes=0900000001000000FF\nrubrique T Sens id=11 type=42\n");
  // The code 3016 is the machine's own and must come through unchanged, not replaced by an
  // analysis error.
  EXPECT_EQ(test::nErreurDe([&] { clAbime.xpclGetTableDesc(&m_clManager, &m_clLiens, L"T", true, false); }), 3016u);
  EXPECT_EQ(clAbime.nGetNbTableDescCache(true), 0);
}

// Threads asking one shared analysis build each description once.
TEST_F(AnalyseDescription, ThreadsBuildEachDescriptionOnce) {
  OuvreAnalyseTest(&m_cl, kTABLES);
  // The vector has its full size before the threads start and each thread writes only its own
  // element, so the results need no lock. They are read after the joins.
  std::vector<CTableDesc*> tab(8, nullptr);
  std::vector<std::thread> tabThreads;
  for (int i = 0; i < 8; ++i)
    tabThreads.emplace_back([&, i] { tab[i] = pclDesc(i % 2 == 0 ? L"Client" : L"AB"); });
  for (auto& t : tabThreads) t.join();
  // Even threads ask for Client and odd ones for AB, so each result must equal that of thread 0 or
  // thread 1.
  for (int i = 2; i < 8; ++i) EXPECT_EQ(tab[i], tab[i % 2]);
  // Client has two keys and AB one, which makes 3. The equal pointers above show that no thread
  // got a description of its own.
  EXPECT_EQ(m_cl.nGetNbTableDescCache(true), 3);
}

// ---- Connections.

// An enumeration reads every connection into one record: the former
// password's characters are cleared where they lay before the next is read
// in, and the one read is the stored one.
TEST(AnalyseConnexions, TheRecordClearsItsFormerPasswordWhereItLay) {
  CAnalysis cl;
  OuvreAnalyseTest(&cl,
                   "connexion 1 nom=A type=16 base=B utilisateur=U motdepasse=PremierSecret\n"
                   "connexion 2 nom=B type=16 base=B utilisateur=U motdepasse=SecondSecret\n");
  CVJDInfoConnexion clCnx(&cl);
  // Each password is copied into a wstring because the record is reused: the pointer that
  // pszGetPassword returns does not outlast the next reading.
  std::vector<std::wstring> tabLus;
  void* pCurseur = cl.StartEnumConnexion();
  while (cl.xbEnumNextConnexion(&pCurseur, &clCnx)) tabLus.emplace_back(clCnx.pszGetPassword());
  // Sorting frees the test from the order in which the connections are enumerated.
  std::sort(tabLus.begin(), tabLus.end());
  EXPECT_EQ(tabLus, (std::vector<std::wstring>{L"PremierSecret", L"SecondSecret"}));
  // The characters of the last one read, cleared where they lie.
  wchar_t* psz = clCnx.stGet().sPassword.pszGet();
  const std::size_t n = std::wcslen(psz);
  // Without this check an empty password would make the loop run zero times and the test pass
  // without having tested anything.
  ASSERT_GT(n, 0u);
  clCnx.stGet().EffacePassword();
  for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(psz[i], 0) << i;
}

TEST(AnalyseConnexions, ProviderNamesAndServerConnections) {
  CAnalysis cl;
  OuvreAnalyseTest(&cl,
                   "connexion 1 nom=S74 dll=74 fournisseur=Texte\n"
                   "connexion 2 nom=S18 dll=18 fournisseur=MonFournisseur\n"
                   "connexion 3 nom=QB type=16 dll=5 base=Compta utilisateur=U motdepasse=Secret1\n"
                   "connexion 4 nom=QBSansBase type=16\n"
                   "connexion 5 nom=Locale type=1\n"
                   "table Serveur id=1 typebase=100 connexion=3 nombase=TSRV\n"
                   "table Locale id=2 typebase=100 connexion=5\n"
                   "table SansBase id=3 typebase=100 connexion=4\n");
  struct SCas {
    const wchar_t* pszNom;
    const wchar_t* pszProvider;
  };
  // S74 gives a provider text that is not used: its dll value decides the name. S18 takes its
  // provider text as it stands, and QB, which gives none, gets a name that follows from its type
  // and dll.
  for (const SCas& c : {SCas{L"s74", L"VornixSQLServer"}, SCas{L"S18", L"MonFournisseur"}, SCas{L"QB", L"VornixQB7"}}) {
    CNAQBConnectionDescription* p = cl.xpclGetNewConnexionDescription(c.pszNom);
    ASSERT_NE(p, nullptr) << c.pszNom;
    EXPECT_STREQ(p->pszGetConnectionProvider(), c.pszProvider);
    EXPECT_EQ(p->nGetConnectionAccess(), 2);
    // Each description is made new for the caller, who deletes it. An unknown connection name
    // gives null, with no exception.
    delete p;
  }
  EXPECT_EQ(cl.xpclGetNewConnexionDescription(L"Inconnue"), nullptr);
  CTableManager clManager;
  CLinkCache clLiens;
  CTableDesc* p = cl.xpclGetTableDesc(&clManager, &clLiens, L"Serveur", true, false);
  ASSERT_NE(p->pclGetConnection(), nullptr);
  EXPECT_EQ(p->pclGetConnection()->eGetProvider(), 12);
  EXPECT_STREQ(p->pclGetConnection()->pszGetConnectionPassword(), L"Secret1");
  // The table's name in the database comes from nombase and may differ from its logical name, here
  // TSRV for Serveur.
  EXPECT_STREQ(p->pszGetDBTableName(), L"TSRV");
  // A table whose connection has type 1 is described without any connection, although it names
  // one.
  EXPECT_EQ(cl.xpclGetTableDesc(&clManager, &clLiens, L"Locale", true, false)->pclGetConnection(), nullptr);
  try {
    // Connection 4 gives no base, and the fault shows only when a table that uses it is described,
    // not when the analysis is opened.
    cl.xpclGetTableDesc(&clManager, &clLiens, L"SansBase", true, false);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(bErreurAnalyse(e, 73209, L"=1.14"));
    EXPECT_EQ(std::wstring(e.pszGetUserMessage()).find(L"Secret1"), std::wstring::npos);
  }
  // Serveur and Locale have no abbreviation and take one key each; SansBase failed and adds none.
  EXPECT_EQ(cl.nGetNbTableDescCache(true), 2);
  // There is no fixture here, so the links are cleared by hand before the objects declared above
  // are destroyed.
  clLiens.ClearLinkCache();
}

// ---- Listings.

TEST(AnalyseListes, TextsAndCompletedLists) {
  CAnalysis cl;
  OuvreAnalyseTest(&cl,
                   "connexion 7 nom=C1 utilisateur=U base=B fournisseur=P motdepasse=Cache\n"
                   "table T0 id=1 abr=T0 libelle=Zero physique=t0\n"
                   "table T1 id=2 libelle=Un physique=t1\n"
                   "table T2 id=3\ntable T3 id=4\ntable T4 id=5\n"
                   "groupe G id=1 tables=2 autres=3,4\n"
                   "groupe Vide id=2 autres=5\n");
  // The argument's type chooses the overload: i64{2} is a table identifier, which finds T1, and
  // u32{0} is a position, which finds T0. The detailed text is name, abbreviation, caption and
  // physical name; T1 has no abbreviation, hence the two tabs in a row. The caller frees it with
  // delete[].
  wchar_t* psz = cl._xpszGetTableDescription(i64{2}, CAnalysis::kOPTION_DETAIL);
  EXPECT_STREQ(psz, L"T1\t\tUn\tt1");
  delete[] psz;
  psz = cl._xpszGetTableDescription(u32{0}, 0);
  EXPECT_STREQ(psz, L"T0");
  delete[] psz;
  try {
    cl._xpszGetTableDescription(i64{99}, 0);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(bErreurAnalyse(e, 70101, L"=1.8"));
  }
  // A list of 3 completed with the 5 tables.
  auto* pListe = new CAnalysis::_stTABLEDESCRIPTION[3]();
  for (int i = 0; i < 3; ++i) pListe[i].pszDescription = new wchar_t[2]{L'x', 0};
  u32 n = 0;
  cl.xCompleteObjectList(CAnalysis::OBJECTLIST_TABLE, 0, &pListe, 3, &n, nullptr, true, nullptr);
  // n is the number of entries added, not the length of the list: 3 old ones and 5 tables make 8.
  // The old ones stay in front at 0 to 2, and 8 is what must be given to s_FreeListe.
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(pListe[2].pszDescription, L"x");
  EXPECT_STREQ(pListe[3].pszDescription, L"T0");
  EXPECT_STREQ(pListe[7].pszDescription, L"T4");
  EXPECT_EQ(pListe[7].pclServer, nullptr);
  CAnalysis::s_FreeListe(pListe, 8);
  // Each table entry borrows the server connection the table manager gives,
  // unless no server is asked.
  CNAQBConnectionDescription* pclDescServeur = CNAQBConnectionDescription::xgpclNewNAConnectionDesc(
      nullptr, nullptr, L"srv", L"B", L"VornixQB7", 0, nullptr, 0);
  pclDescServeur->xSetConnectionName(0, L"Serveur");
  // This reference keeps the description alive while the manager uses it; the matching dwRelease
  // comes once the listings are done.
  pclDescServeur->dwAddRef();
  CTableManager clManager;
  clManager._xHChangeConnexion(L"*", pclDescServeur);
  // The tables have descriptions in the context (the manager holds them).
  for (const wchar_t* pszTable : {L"T0", L"T1", L"T2", L"T3", L"T4"}) {
    auto* pclDesc = new CTableDesc();
    pclDesc->xSetLogicalName(pszTable);
    clManager.__xKeepTableDesc(pclDesc, pszTable, CHashTableDesc::eORIGINE_ANALYSE);
  }
  CNAQBConnection* pclServeur = clManager.xpclGetQBServer(L"T0", false);
  ASSERT_NE(pclServeur, nullptr);
  for (const bool bSansServeur : {false, true}) {
    CAnalysis::_stTABLEDESCRIPTION* pS = nullptr;
    // The list starts as null with no entries, so the call allocates it. T0's server is the one
    // expected in all five entries, or null when bSansServeur is true.
    cl.xCompleteObjectList(CAnalysis::OBJECTLIST_TABLE, 0, &pS, 0, &n, &clManager, bSansServeur, nullptr);
    ASSERT_EQ(n, 5u);
    for (u32 i = 0; i < n; ++i) EXPECT_EQ(pS[i].pclServer, bSansServeur ? nullptr : pclServeur) << i;
    CAnalysis::s_FreeListe(pS, n);
  }
  pclDescServeur->dwRelease();
  // Connections, detailed with a separator: no password.
  CAnalysis::_stTABLEDESCRIPTION* pCnx = nullptr;
  cl.xCompleteObjectList(CAnalysis::OBJECTLIST_CONNEXION, CAnalysis::kOPTION_DETAIL, &pCnx, 0, &n, nullptr, true,
                         L";");
  ASSERT_EQ(n, 1u);
  // The detail gives name, user, base and provider, separated by the text passed last, and ends
  // with an empty field. The stored password, Cache, must not appear.
  EXPECT_STREQ(pCnx[0].pszDescription, L"C1;U;B;P;");
  CAnalysis::s_FreeListe(pCnx, 1);
  CAnalysis::_stTABLEDESCRIPTION* pAutre = nullptr;
  cl.xCompleteObjectList(2, 0, &pAutre, 0, &n, nullptr, true, nullptr);
  // n still holds 1 from the connections, so this also shows that a kind without a list sets it to
  // 0 and does not merely leave it alone.
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(pAutre, nullptr);
  // Groups, with and without their further tables.
  CVJDInfoGroupe clGroupe(&cl);
  ASSERT_TRUE(cl.xbGetInfoGroupe(L"G", &clGroupe));
  CAnalysis::_stTABLEDESCRIPTION* pG = nullptr;
  cl.xListTableOfGroup(&clGroupe, 0, &pG, &n, nullptr, true);
  // G has table 2 as its own and 3 and 4 as further tables; without the option only T1 is listed.
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(pG[0].pszDescription, L"T1");
  CAnalysis::s_FreeListe(pG, n);
  ASSERT_TRUE(cl.xbGetInfoGroupe(L"Vide", &clGroupe));
  // Vide has no table of its own, so its single entry, T4, can only come from the further tables
  // that the option adds.
  cl.xListTableOfGroup(&clGroupe, CAnalysis::kOPTION_AUTRES_TABLES, &pG, &n, nullptr, true);
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(pG[0].pszDescription, L"T4");
  CAnalysis::s_FreeListe(pG, n);
  // A table the analysis lacks: the list is freed and empty.
  ASSERT_TRUE(cl.xbGetInfoGroupe(L"G", &clGroupe));
  // The unknown table is added behind table 2, so a valid entry precedes the failure. The call
  // must then give back a null list and a count of 0, which leaves the caller nothing to free.
  clGroupe.stGet().tabFichiers.push_back(99);
  try {
    cl.xListTableOfGroup(&clGroupe, 0, &pG, &n, nullptr, true);
    ADD_FAILURE();
  } catch (const CXError&) {
    EXPECT_EQ(pG, nullptr);
    EXPECT_EQ(n, 0u);
  }
}

}  // namespace
}  // namespace vj
