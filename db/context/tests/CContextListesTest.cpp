// The language's lists and descriptions through the context, over real
// analysis and data files: the text form (CR LF between entries, TAB
// between fields, nothing after the last), the option rules of each list,
// the link cardinalities, the location list's filters, one item's line,
// the described files, the hash of a table's item names, the index report
// and the file sizes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CLink.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CFTDesc.h"
#include "db/tables/CTableDesc.h"
#include "include/IQBContextExtended.h"
#include "include/IQBLinkDescription.h"
#include "util/any/CAny.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// The tests lean on details of this analysis. Client and Copie have the same item names in the
// same order, so their hashes must agree. Note has no key, which the counters test needs. Links CC
// and H differ in their name, their id and contrainte=0x40 on H. The group Ventes holds table 1
// alone. A table, item or link added here changes the exact texts expected below.
constexpr const char* kCTXLSTT_ANALYSE =
    "analyse L guid=GUIDL generation=3\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100 liaisons=77,78\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table Commande id=2 guid=G2 abr=CO physique=commande typebase=100 liaisons=77,78\n"
    "rubrique Commande IDCommande id=21 type=24 taille=8 cle=1\n"
    "rubrique Commande IDClient id=22 type=24 taille=8 cle=2\n"
    "table Copie id=3 guid=G3 physique=copie typebase=100\n"
    "rubrique Copie IDClient id=31 type=24 taille=8 cle=1\n"
    "rubrique Copie Nom id=32 type=2 taille=30\n"
    "table Note id=4 guid=G4 physique=note typebase=100\n"
    "rubrique Note Texte id=41 type=2 taille=20\n"
    "liaison CC id=77 source=Client jsource=1 rubsource=IDClient jrubsource=11 relie=Commande jrelie=2 "
    "rubrelie=IDClient jrubrelie=22 card=1,1,0,-1\n"
    "liaison H id=78 source=Client jsource=1 rubsource=IDClient jrubsource=11 relie=Commande jrelie=2 "
    "rubrelie=IDClient jrubrelie=22 card=1,1,0,-1 contrainte=0x40\n"
    "groupe Ventes id=1 tables=1\n";

// Bases are built in the order written and destroyed in reverse, so STStrMemAllocInstalle is in
// place before ContexteQB is built and goes after it. Swapping the two would change which of them
// lives longer.
class ListesContexte : private test::STStrMemAllocInstalle, public test::ContexteQB {
 protected:
  void SetUp() override {
    // A fatal assertion inside a helper leaves only that helper. The wrapper ends SetUp as well,
    // so no context is prepared over a folder that was not made ready.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"l.vjd", kCTXLSTT_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"l.vjd");
  }
  // A plain pointer to the context the fixture keeps: callers must not delete it. The lists are
  // called through this interface, while ctx() serves for the error, the call mode and the table
  // manager.
  IQBContextExtended* pi() { return m_pclContexte.get(); }
  // The text handed over, given back to the context; "<null>" for none.
  std::wstring s(wchar_t* psz) {
    // The copy must come before FreeMemory, since the text cannot be read once it is given back. A
    // null pointer becomes "<null>", which lets a test tell no text from an empty one. After s(p)
    // the caller's p still holds the old address and must be set again before it is read.
    std::wstring r = psz != nullptr ? psz : L"<null>";
    pi()->FreeMemory(psz);
    return r;
  }
  // Table T described by the program: A a text, B a unique key, K the
  // composite key of A and B, M a text memo, H an internal item.
  void DecritT() {
    auto* pcl = new CTableDesc();
    // This reference is held across bHDecritFichier and given back by the dwRelease at the end, so
    // the method's own use of the description does not depend on what the context keeps.
    pcl->dwAddRef();
    pcl->xSetLogicalName(L"T");
    pcl->bSetPhysicalName(L"t", nullptr);
    auto* pclA = new CItem(L"A", 0, 30);
    pclA->SetAnalysisType(2);
    auto* pclB = new CItem(L"B", 0, 8);
    pclB->SetAnalysisType(24);
    pclB->m_wCle = CItem::kCLE_UNIQUE;
    // The length 38 is the sum of the components, 30 for A and 8 for B. The components are set by
    // position, A at 0 and B at 1.
    auto* pclK = new CItem(L"K", 0, 38);
    pclK->SetAnalysisType(2);
    // K allows duplicates while B is unique. The key list with option 0x4 relies on that
    // difference to return B without K.
    pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
    pclK->SetComponent(0, pclA, 0);
    pclK->SetComponent(1, pclB, 0);
    auto* pclM = new CItem(L"M", 0, 0);
    pclM->SetAnalysisType(12);
    pclM->m_nType = CItem::TYPE_MEMO_TEXTE;
    auto* pclH = new CItem(L"H", 0, 4);
    pclH->SetAnalysisType(8);
    // The bit is added with |= so that options already set on the item stay. It is what keeps H
    // out of the item lists expected for T.
    pclH->m_nOptions |= CItem::kOPTION_CACHE;
    // K is added third, before M. The lists that show both still expect K after M, so this order
    // is part of the test.
    for (CItem* p : {pclA, pclB, pclK, pclM, pclH}) pcl->xAddItem(p, false, false);
    ASSERT_TRUE(pi()->bHDecritFichier(pcl)) << nErreur();
    pcl->dwRelease();
  }
};

TEST_F(ListesContexte, EntriesAreJoinedByCRLFFieldsByTabWithNothingAfterTheLast) {
  // A non-null value that points nowhere: the call has to overwrite it, or s() would read from
  // address 1.
  wchar_t* p = reinterpret_cast<wchar_t*>(1);
  ASSERT_TRUE(pi()->bHListeFichier(&p, 0)) << nErreur();
  EXPECT_EQ(s(p), L"Client\r\nCommande\r\nCopie\r\nNote");
  // The older detail bit gives the detailed entries of 0x80.
  ASSERT_TRUE(pi()->bHListeFichier(&p, 0x80));
  const std::wstring sDetail = s(p);
  // rfind with position 0 can match at the start alone, so a result of 0 means that the text
  // begins with this prefix.
  EXPECT_EQ(sDetail.rfind(L"Client\tCL\t", 0), 0u) << std::string(sDetail.begin(), sDetail.end());
  EXPECT_NE(sDetail.substr(sDetail.size() - 2), L"\r\n");
  ASSERT_TRUE(pi()->bHListeFichier(&p, 0x1));
  EXPECT_EQ(s(p), sDetail);
  ASSERT_TRUE(pi()->bHListeRubrique(&p, L"Client", 0x80));
  // The TAB at the end of an entry separates an empty last field and is not a terminator. The 8
  // and the 30 are the sizes the analysis gives to IDClient and Nom.
  EXPECT_EQ(s(p), L"IDClient\tN\t1\t8\t1\t\r\nNom\tT\t2\t30\t1\t");
  // A group of the analysis lists its files.
  ASSERT_TRUE(pi()->bHListeFichier(&p, L"Ventes", L"", 0)) << nErreur();
  EXPECT_EQ(s(p), L"Client");
}

TEST_F(ListesContexte, EachListRefusesTheOptionsOutsideItsSetAndLeavesNoText) {
  // One row is a label for the failure message, a call that fills the text pointer, and whether
  // the call must succeed. The std::function lets one loop drive lists whose parameters differ.
  struct STCas {
    const char* pszCas;
    std::function<bool(wchar_t**)> fn;
    bool bAccepte;
  };
  IQBContextExtended* p = pi();
  // The same bit may be allowed in one list and refused in another. 0x20000 is refused for the
  // plain file list and accepted with the group Ventes, and 0x40000 is the reverse. With an empty
  // group name 0x20000 is refused again, as in the plain list.
  const STCas tab[] = {
      {"files 0x20000", [p](wchar_t** pp) { return p->bHListeFichier(pp, 0x20000); }, false},
      {"files 0x40000", [p](wchar_t** pp) { return p->bHListeFichier(pp, 0x40000); }, true},
      {"files 0x100", [p](wchar_t** pp) { return p->bHListeFichier(pp, 0x100); }, true},
      {"group 0x20000", [p](wchar_t** pp) { return p->bHListeFichier(pp, L"Ventes", L"", 0x20000); }, true},
      {"group 0x40000", [p](wchar_t** pp) { return p->bHListeFichier(pp, L"Ventes", L"", 0x40000); }, false},
      {"no name 0x20000", [p](wchar_t** pp) { return p->bHListeFichier(pp, L"", L"", 0x20000); }, false},
      {"items 0x20000000", [p](wchar_t** pp) { return p->bHListeRubrique(pp, L"Client", 0x20000000); }, false},
      {"items 0x80000", [p](wchar_t** pp) { return p->bHListeRubrique(pp, L"Client", 0x80000); }, true},
      {"keys 0x10", [p](wchar_t** pp) { return p->bHListeCle(pp, L"Client", 0x10u); }, false},
      {"keys 0x80000", [p](wchar_t** pp) { return p->bHListeCle(pp, L"Client", 0x80000u); }, false},
      {"links 0x40", [p](wchar_t** pp) { return p->bHListeLiaison(pp, L"", L"", L"", 0x40); }, false},
      {"links 0x180", [p](wchar_t** pp) { return p->bHListeLiaison(pp, L"", L"", L"", 0x180); }, true},
      {"full-text 0x8", [p](wchar_t** pp) { return p->bHListeIndexFullText(pp, L"Client", L"", L"", 0x8); }, false},
      {"location mode 2", [p](wchar_t** pp) { return p->bHListeREP(pp, L"", L"*", L"*", 2); }, false},
  };
  for (const STCas& st : tab) {
    // The pointer starts non-null so that the check for null proves that a refusal clears it. When
    // the call fails, s() is handed nullptr and not psz, so a value left at 1 would be reported
    // and not dereferenced.
    wchar_t* psz = reinterpret_cast<wchar_t*>(1);
    const bool b = st.fn(&psz);
    EXPECT_EQ(b, st.bAccepte) << st.pszCas;
    if (!st.bAccepte) {
      EXPECT_EQ(nErreurLevee(), 72302u) << st.pszCas;
      EXPECT_EQ(psz, nullptr) << st.pszCas;
    }
    (void)s(b ? psz : nullptr);
  }
  // The context's call mode may skip the checks of the links.
  ctx().SetModeAppel(CContext::kMODE_APPEL_LISTE_SANS_CONTROLE);
  wchar_t* psz = nullptr;
  // The same 0x40 is refused with 72302 in the table above, so the call mode alone makes it pass
  // here.
  EXPECT_TRUE(pi()->bHListeLiaison(&psz, L"", L"", L"", 0x40)) << nErreur();
  (void)s(psz);
  ctx().SetModeAppel(0);
}

TEST_F(ListesContexte, ItemListsTakeTheCompositeKeysOnlyWhenAsked) {
  ASSERT_NO_FATAL_FAILURE(DecritT());
  wchar_t* p = nullptr;
  ASSERT_TRUE(pi()->bHListeRubrique(&p, L"T", 0)) << nErreur();
  // Two of the five items are missing: K because composite keys were not asked for, and H because
  // it is hidden.
  EXPECT_EQ(s(p), L"A\r\nB\r\nM");
  ASSERT_TRUE(pi()->bHListeRubrique(&p, L"T", 0x8));
  // 0x8 alone replaces the default selection: the composite key comes without the ordinary items.
  EXPECT_EQ(s(p), L"K");
  // In the description's order, the composite key placed last.
  ASSERT_TRUE(pi()->bHListeRubrique(&p, L"T", 0x20));
  EXPECT_EQ(s(p), L"A\r\nB\r\nM\r\nK");
  ASSERT_TRUE(pi()->bHListeRubrique(&p, L"T", 0x100 | 0x8));  // back to the default selection, 0x8 kept
  // 0x100 | 0x8 is 0x108. The default selection gives A, B and M, and the 0x8 that is kept adds K,
  // whereas 0x8 alone gave K by itself.
  EXPECT_EQ(s(p), L"A\r\nB\r\nM\r\nK");
  ASSERT_TRUE(pi()->bHListeCle(&p, L"T", 0u));
  const std::wstring sCles = s(p);
  // A and M carry no key flag and drop out. B stays as a unique key and K as a composite one.
  EXPECT_EQ(sCles, L"B\r\nK");
  ASSERT_TRUE(pi()->bHListeCle(&p, L"T", 0x20u));
  EXPECT_EQ(s(p), sCles);
  ASSERT_TRUE(pi()->bHListeCle(&p, L"T", 0x4u));
  EXPECT_EQ(s(p), L"B");
  // A table no one describes.
  EXPECT_FALSE(pi()->bHListeRubrique(&p, L"Inconnue", 0));
  // p still held the address of the text freed just before, so null here shows that the failed
  // call cleared it.
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(nErreur(), 70018u);
}

TEST_F(ListesContexte, ALinkOfMaximumMinusOneReadsNAndAFilterPutsItsSideFirst) {
  wchar_t* p = nullptr;
  ASSERT_TRUE(pi()->bHListeLiaison(&p, L"", L"", L"", 0)) << nErreur();
  // card=1,1,0,-1 is read as two pairs: 1,1 for the source Client and 0,-1 for the linked
  // Commande, whose -1 is written N. Link H, with contrainte=0x40, is absent from this list though
  // it joins the same items.
  EXPECT_EQ(s(p), L"CC\tClient\tIDClient\t1,1\tCommande\tIDClient\t0,N");
  ASSERT_TRUE(pi()->bHListeLiaison(&p, L"Commande", L"", L"", 0));
  // Table, item and cardinality move together when the sides are exchanged: Commande comes first
  // with its own 0,N, and Client follows with 1,1.
  EXPECT_EQ(s(p), L"CC\tCommande\tIDClient\t0,N\tClient\tIDClient\t1,1");
  EXPECT_FALSE(pi()->bHListeLiaison(&p, L"Inconnue", L"", L"", 0));
  // 70117 naming the file and the analysis file (told to the program under
  // its common number).
  const std::wstring sMessage = ctx().pclGetContextError()->pszGetUserMessage();
  EXPECT_NE(sMessage.find(L"Inconnue"), std::wstring::npos);
  EXPECT_NE(sMessage.find(L"l.vjd"), std::wstring::npos) << std::string(sMessage.begin(), sMessage.end());
  EXPECT_EQ(p, nullptr);
}

TEST_F(ListesContexte, ALocationListFilterOfFilesNeedsANameFilter) {
  wchar_t* p = reinterpret_cast<wchar_t*>(1);
  // The last pattern is "x" while the one before it is "*", which fails with 72328. With "*" in
  // both places the call below succeeds.
  EXPECT_FALSE(pi()->bHListeREP(&p, L"", L"*", L"x", 0));
  EXPECT_EQ(nErreurLevee(), 72328u);
  EXPECT_EQ(p, nullptr);
  EXPECT_TRUE(pi()->bHListeREP(&p, L"", L"*", L"*", 0)) << nErreur();
  const std::wstring sListe = s(p);
  // The content is left open: no text, an empty text or some entries will do. The empty cases are
  // tested first, because substr(size() - 2) needs at least two characters. What is checked is
  // that a list does not end with CR LF.
  EXPECT_TRUE(sListe == L"<null>" || sListe.empty() || sListe.substr(sListe.size() - 2) != L"\r\n");
}

TEST_F(ListesContexte, OneItemsLineByNumberFromOneToTheCount) {
  wchar_t* p = nullptr;
  ASSERT_TRUE(pi()->bHInfoRubrique(&p, L"Client", 1)) << nErreur();
  EXPECT_EQ(s(p), L"IDClient\tN\t1\t8\t1\t");
  ASSERT_TRUE(pi()->bHInfoRubrique(&p, L"Client", L"Nom"));
  EXPECT_EQ(s(p), L"Nom\tT\t2\t30\t1\t");
  // Client has two items, so 1 and 2 are the valid numbers. 0 and 3 lie just outside them, and -1
  // covers a negative number.
  for (const int n : {0, 3, -1}) {
    EXPECT_FALSE(pi()->bHInfoRubrique(&p, L"Client", n)) << n;
    EXPECT_EQ(nErreurLevee(), 71036u) << n;
    EXPECT_EQ(p, nullptr);
    // The message must quote the number that was asked for, for example "-1" on the last turn.
    EXPECT_NE(std::wstring(ctx().pclGetContextError()->pszGetUserMessage()).find(std::to_wstring(n)),
              std::wstring::npos);
  }
  EXPECT_FALSE(pi()->bHInfoRubrique(&p, L"Client", L"Absente"));
  EXPECT_EQ(nErreurLevee(), 71036u);
}

TEST_F(ListesContexte, TheHashOfAnOpenTablesItemNames) {
  // Known answers of the formula.
  EXPECT_EQ(CContext::s_nHashNomsRubriques({L"A"}), 0x403ffffffffe526ull);
  // The names are in capitals here, yet Client, whose items are IDClient and Nom, gives this same
  // value below. The hash of a table is therefore taken over its names in capitals.
  EXPECT_EQ(CContext::s_nHashNomsRubriques({L"IDCLIENT", L"NOM"}), 0xf15135c3fd82bf00ull);
  EXPECT_EQ(CContext::s_nHashNomsRubriques({}), 0u);
  // Not open: 0, and nothing said.
  EXPECT_EQ(pi()->nHGetHashDescription(L"Client", 0), 0u);
  EXPECT_FALSE(ctx().bError());
  ASSERT_TRUE(pi()->bHCreation(L"Client", nullptr)) << nErreur();
  ASSERT_TRUE(pi()->bHCreation(L"Copie", nullptr)) << nErreur();
  // 0x1234 is passed here and 0 for Copie, and the results are equal: the second argument does not
  // change the hash in these calls.
  const unsigned long long n = pi()->nHGetHashDescription(L"Client", 0x1234);
  EXPECT_EQ(n, 0xf15135c3fd82bf00ull);
  // The same names in the same order give the same hash.
  EXPECT_EQ(pi()->nHGetHashDescription(L"Copie", 0), n);
  ASSERT_TRUE(pi()->bHCreation(L"Commande", nullptr));
  EXPECT_NE(pi()->nHGetHashDescription(L"Commande", 0), n);
}

TEST_F(ListesContexte, TheIndexReportStartsWithTheIndexFileName) {
  ASSERT_TRUE(pi()->bHCreation(L"Client", nullptr)) << nErreur();
  const std::wstring sRapport = m_clDossier.W(L"rapport.txt");
  {
    // The inner block closes the stream, so the old report is written out before bHInfoIndex opens
    // the same path.
    std::ofstream f(m_clDossier.A("rapport.txt"), std::ios::binary);
    f << std::string(4000, 'z');  // an older, longer report: emptied first
  }
  ASSERT_TRUE(pi()->bHInfoIndex(sRapport.c_str(), L"Client")) << nErreur();
  std::ifstream f(m_clDossier.A("rapport.txt"), std::ios::binary);
  const std::string sOctets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The report holds wide characters, so its bytes are read back as wchar_t and the length is the
  // byte count divided by sizeof(wchar_t).
  const std::wstring w(reinterpret_cast<const wchar_t*>(sOctets.data()), sOctets.size() / sizeof(wchar_t));
  const std::wstring sDebut = L"Fichier d'index : <" + m_clDossier.W(L"client.ndx") + L">\r\n---------------\r\n";
  EXPECT_EQ(w.rfind(sDebut, 0), 0u) << std::string(w.begin(), w.end());
  EXPECT_NE(w.find(L"Cl\u00e9 : <IDClient>"), std::wstring::npos);
  // Any run of z left from the 4000 would mean that the old file was overwritten in place and not
  // emptied.
  EXPECT_EQ(w.find(L"zzzz"), std::wstring::npos);
  // The report also makes Client the last used table, which a change to bHInfoIndex must keep.
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(),
            ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client"));
}

TEST_F(ListesContexte, FileSizesAndTheirOptions) {
  ASSERT_TRUE(pi()->bHCreation(L"Client", nullptr)) << nErreur();
  CAny cl;
  EXPECT_FALSE(pi()->bHInfoFichier(&cl, L"Client", 0x10000));
  EXPECT_EQ(nErreurLevee(), 72302u);
  ASSERT_TRUE(pi()->bHInfoFichier(&cl, L"Client", 0)) << nErreur();
  EXPECT_EQ(cl.nGetTypeCode(), 5);
  // This path was never created in the test's folder, yet the call succeeds with the same type
  // code 5: success does not show that the file exists.
  ASSERT_TRUE(pi()->bHInfoFichier(&cl, L"", m_clDossier.W(L"absent.fic").c_str(), 1)) << nErreur();
  EXPECT_EQ(cl.nGetTypeCode(), 5);
}

TEST_F(ListesContexte, TheGeneralInformationSetsTheTwoCounters) {
  ASSERT_TRUE(pi()->bHCreation(L"Note", nullptr)) << nErreur();
  ASSERT_TRUE(pi()->bHAjoute(L"Note", 0)) << nErreur();
  ASSERT_TRUE(pi()->bHAjoute(L"Note", 0)) << nErreur();
  ASSERT_TRUE(pi()->bHInfoGene(L"Note")) << nErreur();
  // Two records were added to a new file, so the first counter must be exactly 2.
  EXPECT_EQ(ctx().stGetVariablesQB().ll21, 2);
  EXPECT_EQ(ctx().stGetVariablesQB().ll24, 0);  // a table without keys has no inactive count
  EXPECT_FALSE(pi()->bHInfoGene(L"Inconnue"));
  EXPECT_EQ(nErreur(), 70018u);
}

TEST_F(ListesContexte, TheHierarchicLinksOfAFileOneByOne) {
  // The cursor must be null before the first call, which sets it, and it is passed back unchanged
  // to go on. Of the two links between Client and Commande one is returned here. The end is a null
  // result without an error.
  void* pCurseur = nullptr;
  IQBLinkDescription* piLien = pi()->piEnumHierarchicLink(&pCurseur, L"Client");
  ASSERT_NE(piLien, nullptr) << nErreur();
  EXPECT_NE(pCurseur, nullptr);
  // The caller owns a reference to the link it receives and has to release it.
  piLien->nExternalRelease();
  EXPECT_EQ(pi()->piEnumHierarchicLink(&pCurseur, L"Client"), nullptr);
  EXPECT_FALSE(ctx().bError());
}

TEST_F(ListesContexte, PropertiesByNumberAndTheExistenceTestsOfTheMachine) {
  CAny cl;
  _CXErrorModule7 e;
  ASSERT_TRUE(pi()->bGetProperty(L"Client", -1, 0, &cl, &e)) << e.nGetUserErrorCode();
  std::wstring sNom;
  ASSERT_TRUE(QBMISC_bValeurChaine(&cl, &sNom));
  EXPECT_EQ(sNom, L"Client");
  // A name that is nothing: false, and no error anywhere.
  EXPECT_FALSE(pi()->bGetProperty(L"Rien", -1, 0, &cl, &e));
  // e is the object used for the successful call above. Its level must still be none, so the false
  // result is the sole sign that the name is unknown.
  EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_FALSE(ctx().bError());
  EXPECT_FALSE(pi()->bSetProperty(L"Rien", -1, 0, &cl, &e));
  EXPECT_TRUE(pi()->bItemDataExist(L"Client", L"Nom"));
  EXPECT_FALSE(pi()->bItemDataExist(L"Client", L"Absente"));
  EXPECT_TRUE(pi()->vbTableNameExists(L"Client"));
  EXPECT_FALSE(pi()->vbTableNameExists(L"Rien"));
}

TEST_F(ListesContexte, AFullTextIndexDescribedByTheProgramIsListed) {
  ASSERT_NO_FATAL_FAILURE(DecritT());
  CTableDesc* pclT = ctx().pclGetTableManager()->xpclGetTableDesc(L"T", nullptr);
  ASSERT_NE(pclT, nullptr);
  CFTDesc clIndex(L"FA", 0);
  // Items are given by position in the table: 0 is A, the first item DecritT adds, which is why
  // the listed line reads FA then A.
  clIndex.m_tabItems = {0};
  ASSERT_TRUE(pi()->bHDecritIndex(pclT, &clIndex)) << nErreur();
  wchar_t* p = nullptr;
  ASSERT_TRUE(pi()->bHListeIndexFullText(&p, L"T", L"", L"", 0x80)) << nErreur();
  EXPECT_EQ(s(p), L"FA\tA\t1\t1\t0\t0\t0\t0\t0\t0");
  // The index has no stop words nor synonyms: empty texts; an index the
  // table lacks is 73520.
  CXYString<wchar_t> sMots;
  ASSERT_TRUE(pi()->bHListeMotVide(&sMots, L"T", L"FA", L"", L"")) << nErreur();
  EXPECT_STREQ(sMots.pszGet(), L"");
  ASSERT_TRUE(pi()->bHListeSynonyme(&sMots, L"T", L"FA", L"", L"")) << nErreur();
  EXPECT_STREQ(sMots.pszGet(), L"");
  EXPECT_FALSE(pi()->bHListeMotVide(&sMots, L"T", L"ZZ", L"", L""));
  EXPECT_EQ(nErreurLevee(), 73520u);
  // An index without items is refused and nothing is added.
  CFTDesc clVide(L"FV", 0);
  EXPECT_FALSE(pi()->bHDecritIndex(pclT, &clVide));
  ASSERT_TRUE(pi()->bHListeIndexFullText(&p, L"T", L"", L"", 0));
  // The refused FV must not appear: the list still holds FA alone.
  EXPECT_EQ(s(p), L"FA");
}

// A description filled through its members names its items and types its
// lists: the table that takes it finds the items and makes the lists'
// binaries.
TEST_F(ListesContexte, AFullTextIndexMadeThroughItsMembersIsAdded) {
  ASSERT_NO_FATAL_FAILURE(DecritT());
  CTableDesc* pclT = ctx().pclGetTableManager()->xpclGetTableDesc(L"T", nullptr);
  ASSERT_NE(pclT, nullptr);
  CFTDesc clIndex(L"FAB", 0);
  // The names are joined by + and written in small letters, and the table still finds its items A
  // and B.
  clIndex.SetItems(nullptr, nullptr, L"a+b");
  clIndex.SetStopWord(nullptr, nullptr, L"le la");
  ASSERT_TRUE(pi()->bHDecritIndex(pclT, &clIndex)) << nErreur();
  ASSERT_EQ(pclT->nGetNumFTIndex(), 1);
  const CFTDesc* pclAjoute = pclT->pclGetFTIndex(0);
  EXPECT_TRUE(pclAjoute->bHasItem({L"A", L"B"}));
  std::wstring sMots;
  pclAjoute->xGetStopWord(&sMots);
  // The words went in as "le la", separated by a space, and come back joined by a TAB with la
  // first, so neither the order nor the separator of the input is kept.
  EXPECT_EQ(sMots, L"la\tle");
  // A name that is no item of the table: 73503, nothing added.
  CFTDesc clInconnu(L"FZ", 0);
  clInconnu.SetItems(nullptr, nullptr, L"A+ZZ");
  // A exists and ZZ does not: one unknown name is enough to refuse the whole index, and the count
  // stays at the 1 left by FAB.
  EXPECT_FALSE(pi()->bHDecritIndex(pclT, &clInconnu));
  EXPECT_EQ(nErreurLevee(), 73503u);
  EXPECT_EQ(pclT->nGetNumFTIndex(), 1);
}

TEST_F(ListesContexte, TheStructuresOfAnotherLanguageAreWrittenForCOnly) {
  const std::wstring sCible = m_clDossier.W(L"structures.h");
  const std::wstring sAnalyse = m_clDossier.W(L"l.vjd");
  // Language 7 is not an error: the call succeeds and leaves an empty file. The second call, with
  // 1050, writes to the same path and the text must start at offset 0.
  ASSERT_TRUE(pi()->bHCreeStructureExterne(sCible.c_str(), sAnalyse.c_str(), L"", 7, 0)) << nErreur();
  std::ifstream fVide(m_clDossier.A("structures.h"), std::ios::binary);
  ASSERT_TRUE(fVide.good());
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(fVide)), std::istreambuf_iterator<char>()), "");
  ASSERT_TRUE(pi()->bHCreeStructureExterne(sCible.c_str(), sAnalyse.c_str(), L"", 1050, 0)) << nErreur();
  std::ifstream f(m_clDossier.A("structures.h"), std::ios::binary);
  const std::string sTexte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(sTexte.find("/*"), 0u) << sTexte;
  EXPECT_NE(sTexte.find("#pragma pack(1)\r\ntypedef struct _st"), std::string::npos) << sTexte;
}

TEST_F(ListesContexte, TheJournalTextAndDirectoriesReachTheParameters) {
  CTableManager* pclTM = ctx().pclGetTableManager();
  ASSERT_TRUE(pi()->bHJournalInfo(L"tous")) << nErreur();
  ASSERT_NE(pclTM->pclGetDefaultParameters()->pszGetJournalInfo(), nullptr);
  EXPECT_STREQ(pclTM->pclGetDefaultParameters()->pszGetJournalInfo(), L"tous");
  ASSERT_TRUE(pi()->bHJournalInfoEx(L"Client", L"un")) << nErreur();
  // The text given for Client is read from that table's own parameters, whereas "tous" above went
  // to the default ones.
  EXPECT_STREQ(pclTM->xpclGetDataAccessParameters(L"Client", nullptr, 0, 0)->pszGetJournalInfo(), L"un");
  const std::wstring sOperations = m_clDossier.W(L"ops");
  ASSERT_TRUE(pi()->bHChangeRepJournal(sOperations.c_str(), 0)) << nErreur();
  const wchar_t* psz = pclTM->pclGetDefaultParameters()->pszGetPathJNL(1);
  ASSERT_NE(psz, nullptr);
  EXPECT_EQ(std::wstring(psz), sOperations);
  // The folder is stored under index 1, and the path of index 0 must stay unset.
  EXPECT_EQ(pclTM->pclGetDefaultParameters()->pszGetPathJNL(0), nullptr);
}

TEST_F(ListesContexte, AnalysesOfAFolderTheirFoldersAndTheirIdentity) {
  // The subfolder must exist before the analysis is written into it. The analysis placed there
  // shows that the list goes down into subfolders.
  ASSERT_EQ(::mkdir(m_clDossier.A("sous").c_str(), 0700), 0);
  EcritAnalyse(L"sous/m.vjd", kCTXLSTT_ANALYSE);
  wchar_t* p = nullptr;
  ASSERT_TRUE(pi()->bHListeAnalyse(&p, m_clDossier.wChemin().c_str(), nullptr)) << nErreur();
  const std::wstring sListe = s(p);
  EXPECT_NE(sListe.find(m_clDossier.W(L"l.vjd")), std::wstring::npos);
  EXPECT_NE(sListe.find(m_clDossier.W(L"sous/m.vjd")), std::wstring::npos);
  EXPECT_NE(sListe.find(L"\r\n"), std::wstring::npos);
  EXPECT_NE(sListe.substr(sListe.size() - 2), L"\r\n");
  ASSERT_TRUE(pi()->bHListeAnalyse(&p, L"*", L";")) << nErreur();
  const std::wstring sTout = s(p);
  EXPECT_TRUE(sTout == L"<null>" || sTout.empty());
  CXYString<wchar_t> sTexte;
  ASSERT_TRUE(pi()->bHListePersoDossier(sTexte, L"", L"")) << nErreur();
  EXPECT_STREQ(sTexte.pszGet(), L"Ventes");
  ASSERT_TRUE(pi()->bHInfoAnalyse(sTexte, m_clDossier.W(L"l.vjd").c_str(), L"")) << nErreur();
  // The identity is the guid and the generation from the first line of the analysis, guid=GUIDL
  // and generation=3, with CR LF between them.
  EXPECT_STREQ(sTexte.pszGet(), L"GUIDL\r\n3");
}

TEST_F(ListesContexte, ALinkDescribedByTheProgramNeedsItsTablesAndKeepsItsObjectOnFailure) {
  auto* pclLien = new CLink();
  // The test keeps its own reference, so the link can still be read after the refused call. It is
  // given back at the end.
  pclLien->dwAddRef();
  _CXErrorModule7 e;
  ASSERT_TRUE(pclLien->bSetName(L"LX", &e));
  ASSERT_TRUE(pclLien->bSetTablePrimary(L"Inconnue", &e));
  ASSERT_TRUE(pclLien->bSetItemPrimary(L"IDClient", &e));
  ASSERT_TRUE(pclLien->bSetTableForeign(L"Commande", &e));
  ASSERT_TRUE(pclLien->bSetItemForeign(L"IDClient", &e));
  // Every part of the link is filled in, and Commande with IDClient exists. The unknown primary
  // table alone causes the refusal.
  EXPECT_FALSE(pi()->bHDecritLiaison(pclLien));
  EXPECT_EQ(nErreurLevee(), 71217u);
  // The program's object is as it was.
  EXPECT_STREQ(pclLien->pzGetName(), L"LX");
  pclLien->dwRelease();
}

}  // namespace
}  // namespace vj
