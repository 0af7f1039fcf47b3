// The texts that describe a table's items, keys and full-text indexes, the
// line of one item, the full-text index made of given items, the sizes of a
// table's files, and the properties of objects by name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <fstream>
#include <memory>
#include <string>

#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/fulltext/CFTFilterConvertParam.h"
#include "db/items/CItem.h"
#include "db/items/QBMiscValeurs.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CFTDesc.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CTStringArray.h"

namespace vj {

namespace {

// A text the table manager made, freed with the test.
class CTMITTexte {
 public:
  ~CTMITTexte() { delete[] m_psz; }
  // Frees the previous text before lending the slot, so one object can serve several calls in a
  // row. It also puts the slot back to null, so a call that writes nothing is seen as such.
  wchar_t** pp() {
    delete[] m_psz;
    m_psz = nullptr;
    return &m_psz;
  }
  // A null text is spelled out, which keeps "no text" distinct from an empty one.
  std::wstring s() const { return m_psz != nullptr ? m_psz : L"<null>"; }

 private:
  wchar_t* m_psz = nullptr;
};

// The item belongs to the caller: pclTableT passes it on to its description, while tests that
// describe an item through the manager delete it themselves.
CItem* TMIT_pclItem(const wchar_t* pszNom, u16 eType, u16 nTaille, const wchar_t* pszLegende = L"") {
  auto* pcl = new CItem(pszNom, 0, nTaille);
  pcl->SetAnalysisType(eType);
  pcl->m_sLegende = pszLegende;
  return pcl;
}

std::wstring TMIT_sTexte(const CAny& a) {
  // The marker stays when the conversion writes nothing, so a value that has no text does not look
  // like an empty string.
  std::wstring s = L"<none>";
  QBMISC_bValeurChaine(&a, &s);
  return s;
}

void TMIT_Fichier(const std::wstring& sChemin, std::size_t n) {
  // The path is narrowed character by character, which suits ASCII folders. Binary mode makes the
  // size on disk exactly n bytes.
  std::ofstream f(std::string(sChemin.begin(), sChemin.end()), std::ios::binary);
  f << std::string(n, 'x');
}

// Strings of values need the string allocator, which counts its blocks.
class InfosTableManager : public test::CTestAllocateurCompte {
 protected:
  // Members are initialised before this body runs, so the manager exists when it is published in
  // the global pointer.
  InfosTableManager() { gpclQBManager = m_pclManager.get(); }
  ~InfosTableManager() override {
    // The context is destroyed by hand while the global manager is still set. Left to the member
    // destructors, it would go after the pointer had been cleared.
    m_pclContexte.reset();
    gpclQBManager = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(m_clDossier.bCree()); }

  // Table T: A a text (type 2, caption "Name"), B a unique key (type 24),
  // K the composite key of A and B, M a text memo, H an internal item; and
  // the full-text indexes FA on A, FAB on A and B.
  CTableDesc* pclTableT(const wchar_t* pszPhysique = L"t") {
    auto* pcl = new CTableDesc();
    // This reference is the caller's: it goes back either through GardeT or by a direct dwRelease.
    pcl->dwAddRef();
    pcl->xSetLogicalName(L"T");
    pcl->xSetDefaultDirectory(m_clDossier.wChemin().c_str());
    pcl->bSetPhysicalName(pszPhysique, nullptr);
    CItem* pclA = TMIT_pclItem(L"A", 2, 30, L"Name");
    CItem* pclB = TMIT_pclItem(L"B", 24, 8, L"Id");
    pclB->m_wCle = CItem::kCLE_UNIQUE;
    CItem* pclK = TMIT_pclItem(L"K", 2, 38);
    pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
    // The composite key refers to A and B as its parts, in this order, which is what its
    // expression A+B shows.
    pclK->SetComponent(0, pclA, 0);
    pclK->SetComponent(1, pclB, 0);
    CItem* pclM = TMIT_pclItem(L"M", 12, 0);
    pclM->m_nType = CItem::TYPE_MEMO_TEXTE;
    CItem* pclH = TMIT_pclItem(L"H", 8, 4);
    pclH->m_nOptions |= CItem::kOPTION_CACHE;
    // The order of adding gives the positions 0 to 4 for A, B, K, M and H. The index definitions
    // below and the tests that use pclGetItem rely on them, so a new item belongs at the end.
    for (CItem* p : {pclA, pclB, pclK, pclM, pclH}) pcl->xAddItem(p, false, false);
    auto* pclFA = new CFTDesc(L"FA", 0);
    pclFA->m_tabItems = {0};
    pcl->AddFTIndex(pclFA);
    auto* pclFAB = new CFTDesc(L"FAB", 0);
    // Positions 0 and 1 are A and B. The filters that follow carry distinct values, 3 and 12, so
    // each can be recognised in the detailed line of the index.
    pclFAB->m_tabItems = {0, 1};
    pclFAB->m_tabFiltres.push_back({CFTDesc::kFILTRE_CASSE, 0, {}});
    pclFAB->m_tabFiltres.push_back({CFTDesc::kFILTRE_LONGUEUR, 3, {}});
    pclFAB->m_tabFiltres.push_back({CFTDesc::kFILTRE_RACINES, 12, {}});
    pcl->AddFTIndex(pclFAB);
    return pcl;
  }
  void GardeT(CTableDesc* pcl) {
    // The manager takes its hold before the caller's reference is released, so the description
    // does not fall to zero references in between. Tests that still use pcl afterwards live on the
    // manager's hold.
    m_pclTM->xKeepTableDesc(pcl);
    pcl->dwRelease();
  }

  test::CDossierTemporaire m_clDossier;
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  std::unique_ptr<CContext> m_pclContexte = std::make_unique<CContext>(1u);
  // Declared last, since it is read from m_pclContexte and members are initialised in the order of
  // their declaration.
  CTableManager* m_pclTM = m_pclContexte->pclGetTableManager();
};

}  // namespace

TEST(InfosTableManagerCodes, TheTypeCodeOfEachAnalysisType) {
  // Most known types keep a code of their own, such as 12 giving 26 or 24 giving 1. Types without
  // one give 0, among them 19, 31 and the out-of-range 0 and 1.
  const std::pair<unsigned, int> tab[] = {{2, 2},   {11, 11}, {12, 26}, {13, 13}, {18, 18}, {19, 0},  {21, 0},
                                          {22, 0},  {23, 21}, {24, 1},  {25, 19}, {26, 22}, {27, 20}, {28, 23},
                                          {29, 15}, {30, 18}, {31, 0},  {33, 8},  {34, 24}, {35, 25}, {36, 12},
                                          {37, 27}, {43, 33}, {44, 0},  {0, 0},   {1, 0}};
  for (const auto& [eType, nCode] : tab) EXPECT_EQ(CTableManager::s_nItemListTypeCode(eType), nCode) << eType;
}

TEST(InfosTableManagerCodes, TheTableTypeOfEachProvider) {
  // Providers 0 and 2 share type 60. Values outside the known ones, tried with 99 and -1, fall
  // back to 58, which is also what 20 gives.
  const std::pair<int, int> tab[] = {{0, 60},  {1, 51},  {2, 60},  {3, 61},  {4, 62},  {5, 54},  {6, 53},
                                     {7, 72},  {8, 73},  {9, 74},  {10, 75}, {11, 77}, {12, 79}, {13, 81},
                                     {14, 83}, {15, 84}, {16, 88}, {17, 89}, {18, 91}, {19, 93}, {20, 58},
                                     {99, 58}, {-1, 58}};
  for (const auto& [eProvider, nType] : tab)
    EXPECT_EQ(CTableManager::s_nTableTypeOfProvider(eProvider), nType) << eProvider;
}

TEST_F(InfosTableManager, TheSelectionsPickItemsAndTheInternalItemIsNeverListed) {
  GardeT(pclTableT());
  CTMITTexte cl;
  // The bits add up: 0x02 brings A, 0x04 the unique key B and 0x10 the memo M. The composite K
  // needs 0x08 and is therefore absent.
  m_pclTM->xHListeRubrique(L"T", 0x02 | 0x04 | 0x10, cl.pp());
  // Names are separated by a carriage return and line feed, with none after the last.
  EXPECT_EQ(cl.s(), L"A\r\nB\r\nM");
  m_pclTM->xHListeRubrique(L"T", 0x08, cl.pp());
  EXPECT_EQ(cl.s(), L"K");
  m_pclTM->xHListeRubrique(L"T", 0x10, cl.pp());
  EXPECT_EQ(cl.s(), L"M");
  // Sorted case-insensitively, and by logical index.
  m_pclTM->xHListeRubrique(L"T", 0x1E | 0x40, cl.pp());
  // 0x1E is the four selections together, and H is still missing although every kind is asked for.
  EXPECT_EQ(cl.s(), L"A\r\nB\r\nK\r\nM");
}

TEST_F(InfosTableManager, DetailedLinesGiveLetterCodeSizeDimensionCaptionAndParts) {
  CTableDesc* pcl = pclTableT();
  // -1 marks the integer part as not set while the decimal part is set to 3, so the second listing
  // shows one default and one real value.
  pcl->pclGetItem(1)->SetIntegerPart(-1);
  pcl->pclGetItem(1)->SetDecimalPart(3);
  GardeT(pcl);
  CTMITTexte cl;
  m_pclTM->xHListeRubrique(L"T", 0x04 | 0x80, cl.pp());
  // The size is taken from the item itself, so the expected line follows the type's real size
  // instead of repeating a number.
  const std::wstring sTaille = std::to_wstring(pcl->pclGetItem(1)->nGetLogicalSize(0));
  // The fields are name, letter, type code, size, dimension and caption. Item B has type 24, whose
  // code is 1, as in the table of codes above.
  EXPECT_EQ(cl.s(), L"B\tN\t1\t" + sTaille + L"\t1\tId");
  // The integer part not set is the type's default; the parts need 0x2000
  // alone.
  m_pclTM->xHListeRubrique(L"T", 0x04 | 0x2000, cl.pp());
  EXPECT_EQ(cl.s(), L"B\tN\t1\t" + sTaille + L"\t1\tId\t" + std::to_wstring(CItem::nCalculateIntegerPart(24)) + L"\t3");
  m_pclTM->xHListeRubrique(L"T", 0x02 | 0x80, cl.pp());
  EXPECT_EQ(cl.s().substr(0, 6), L"A\tT\t2\t");
}

TEST_F(InfosTableManager, ACompositeKeyOfAAndBIsAPlusBWithLetterT) {
  GardeT(pclTableT());
  CTMITTexte cl;
  m_pclTM->xHListeCle(L"T", 0x08 | 0x80, cl.pp());
  const std::wstring s = cl.s();
  ASSERT_EQ(s.substr(0, 4), L"K\tT\t");
  // Name, letter, size, expression, unique digit, caption: no type code.
  EXPECT_NE(s.find(L"\tA+B\t0\t"), std::wstring::npos) << s;
  // Five tabs make six fields, one fewer than if the type code were there. The unique digit
  // checked above is 0 because K allows duplicates.
  EXPECT_EQ(std::count(s.begin(), s.end(), L'\t'), 5);
  m_pclTM->xHListeCle(L"T", 0x04 | 0x08, cl.pp());
  EXPECT_EQ(cl.s(), L"B\r\nK");
}

TEST_F(InfosTableManager, TheLineOfOneItemByNumberOrName) {
  GardeT(pclTableT());
  CTMITTexte cl;
  // Items are numbered from 1, so 0 is already out of range; the message has to name both the
  // number and the table.
  const test::STErreurDe st = test::stErreurDe([&] { m_pclTM->xHInfoRubrique(cl.pp(), L"T", 0); });
  EXPECT_EQ(st.nCode, 71036u);
  EXPECT_NE(st.sMessage.find(L"0"), std::wstring::npos) << st.sMessage;
  EXPECT_NE(st.sMessage.find(L"T"), std::wstring::npos) << st.sMessage;
  // The table has five items, the internal one included, so 6 is the first number past the end.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHInfoRubrique(cl.pp(), L"T", 6); }), 71036u);
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHInfoRubrique(cl.pp(), L"T", L"Nope"); }), 71036u);
  m_pclTM->xHInfoRubrique(cl.pp(), L"T", 4);
  // Number 4 is M, at position 3. Its type 12 gives the code 26.
  EXPECT_EQ(cl.s().substr(0, 7), L"M\tT\t26\t") << cl.s();
  m_pclTM->xHInfoRubrique(cl.pp(), L"T", L"b");
  // The item is named B and asked for as "b": names are searched without regard to case.
  EXPECT_EQ(cl.s().substr(0, 6), L"B\tN\t1\t");
  // The internal item gives no text.
  m_pclTM->xHInfoRubrique(cl.pp(), L"T", 5);
  // pp() cleared the slot, so "<null>" shows that number 5 is accepted, with no error raised, but
  // leaves no text. The numbers thus count H even though it is not shown.
  EXPECT_EQ(cl.s(), L"<null>");
  // No analysis and no description: 70114.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHInfoRubrique(cl.pp(), L"Absente", 1); }), 70114u);
}

TEST_F(InfosTableManager, JournaledListOfATableThatIsNoJournalIsNoText) {
  CTableDesc* pcl = pclTableT();
  CTMITTexte cl;
  // Takes one reference more and notes the count before it. After pclTableT that count is 1, so
  // the release below must come back to 1, which shows that the listing kept no reference.
  const u32 nAvant = pcl->dwAddRef() - 1;
  // The description is passed directly and was not given to the manager, so the list works without
  // any search by name.
  m_pclTM->xHListeRubrique(pcl, 0x1E | 0x8000, cl.pp());
  EXPECT_EQ(cl.s(), L"<null>");
  EXPECT_EQ(pcl->dwRelease(), nAvant);
  m_pclTM->xHListeRubrique(pcl, 0x1E, cl.pp());
  EXPECT_EQ(cl.s(), L"A\r\nB\r\nK\r\nM");
  pcl->dwRelease();
}

TEST_F(InfosTableManager, FullTextIndexLinesAndNames) {
  GardeT(pclTableT());
  CTMITTexte cl;
  m_pclTM->xHListeIndexFullText(L"T", nullptr, nullptr, 0, cl.pp());
  EXPECT_EQ(cl.s(), L"FA\r\nFAB");
  m_pclTM->xHListeIndexFullText(L"T", nullptr, nullptr, 0x80, cl.pp());
  // The two lines differ by their filters: FA has none, while FAB shows 0 instead of 1 in the
  // first digit after the items, 3 for the length and 12 in the last field.
  EXPECT_EQ(cl.s(), L"FA\tA\t1\t1\t0\t0\t0\t0\t0\t0\r\nFAB\tA+B\t0\t1\t3\t0\t0\t0\t0\t12");
  // Index names are compared without case but in full. An unknown table simply answers false, with
  // no error raised.
  EXPECT_TRUE(m_pclTM->bFullTextIndexInTable(L"T", L"fab"));
  EXPECT_FALSE(m_pclTM->bFullTextIndexInTable(L"T", L"FB"));
  EXPECT_FALSE(m_pclTM->bFullTextIndexInTable(L"Absente", L"FA"));
}

TEST_F(InfosTableManager, TheFullTextIndexOfExactlyTheItemsIsCopiedBounded) {
  CTableDesc* pcl = pclTableT();
  // A second index on B and A, and one of a name longer than the buffer.
  auto* pclBA = new CFTDesc(L"FBA", 0);
  // Positions 1 then 0 mean B then A: the same items as FAB in the other order, which makes the
  // request for A and B ambiguous.
  pclBA->m_tabItems = {1, 0};
  pcl->AddFTIndex(pclBA);
  auto* pclLong = new CFTDesc(std::wstring(300, L'n').c_str(), 0);
  pclLong->m_tabItems = {3};
  pcl->AddFTIndex(pclLong);
  GardeT(pcl);
  wchar_t szNom[CTableManager::kTAILLE_NOM_FULLTEXT + 8];
  // Fills the buffer and its eight extra characters with a marker, so that a write past the
  // announced size can be seen afterwards.
  std::wmemset(szNom, L'#', std::size(szNom));
  CTStringArray tab;
  // Lower case on purpose. FAB and FBA contain A as well but also B, so FA alone has exactly the
  // items asked for.
  tab.Ajoute(L"a");
  _CXErrorModule7 clErreur;
  EXPECT_TRUE(m_pclTM->bGetFullTextName(L"T", &tab, szNom, &clErreur));
  EXPECT_STREQ(szNom, L"FA");
  // Two indexes made of A and B: with an error object 73515, without it the
  // last one.
  tab.Ajoute(L"B");
  EXPECT_FALSE(m_pclTM->bGetFullTextName(L"T", &tab, szNom, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 73515u);
  // The message lists the items as the caller wrote them, "a,B", and not under their names in the
  // table.
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"a,B"), std::wstring::npos);
  EXPECT_TRUE(m_pclTM->bGetFullTextName(L"T", &tab, szNom, nullptr));
  // FAB and FBA both fit; FBA was added after FAB, and the later one wins when there is no error
  // object to receive the ambiguity.
  EXPECT_STREQ(szNom, L"FBA");
  tab.SupprimeTout();
  tab.Ajoute(L"K");
  _CXErrorModule7 clAucun;
  EXPECT_FALSE(m_pclTM->bGetFullTextName(L"T", &tab, szNom, &clAucun));
  // K is made of A and B, but it is an item of its own: the indexes on its parts do not count as
  // an index on K.
  EXPECT_EQ(clAucun.nGetUserErrorCode(), 73504u);
  // The long name is cut to the buffer, nothing written past it.
  tab.SupprimeTout();
  tab.Ajoute(L"M");
  EXPECT_TRUE(m_pclTM->bGetFullTextName(L"T", &tab, szNom, nullptr));
  // Of the 300 characters, one fewer than the buffer's size is kept, which leaves the last place
  // for the terminator.
  EXPECT_EQ(std::wcslen(szNom), CTableManager::kTAILLE_NOM_FULLTEXT - 1);
  for (std::size_t i = CTableManager::kTAILLE_NOM_FULLTEXT; i < std::size(szNom); ++i) EXPECT_EQ(szNom[i], L'#');
  _CXErrorModule7 clTable;
  EXPECT_FALSE(m_pclTM->bGetFullTextName(L"Absente", &tab, szNom, &clTable));
  EXPECT_EQ(clTable.nGetUserErrorCode(), 70114u);
}

TEST_F(InfosTableManager, TheSizeOfATablesFilesAsked) {
  GardeT(pclTableT());
  TMIT_Fichier(m_clDossier.W(L"t.fic"), 100);
  TMIT_Fichier(m_clDossier.W(L"t.ndx"), 20);
  TMIT_Fichier(m_clDossier.W(L"t.ftx"), 3);
  TMIT_Fichier(m_clDossier.W(L"t.mmo"), 4000);
  // The bits select files: 1 the .fic, 2 the .ndx, 4 the .mmo and 8 the .ftx. Combined they add
  // up, so 9 is 100 + 3 = 103 and 15 is 100 + 20 + 4000 + 3 = 4123.
  const std::pair<unsigned, i64> tab[] = {{1, 100}, {2, 20}, {4, 4000}, {8, 3}, {9, 103}, {15, 4123}};
  for (const auto& [nQuoi, ll] : tab) {
    CAny a;
    m_pclTM->xHInfoFichier(&a, L"T", nQuoi);
    EXPECT_EQ(a.nGetTypeCode(), 5);
    EXPECT_EQ(test::Lit<i64>(a), ll) << nQuoi;
  }
  // By path on the local disk: 8 alone measures the full-text file; a
  // missing file is 0.
  CAny a;
  // An empty or null first name means the local disk. The path given is that of the data file, and
  // the full-text file is found beside it under the same base name.
  m_pclTM->xHInfoFichier(&a, L"", m_clDossier.W(L"t.fic").c_str(), 8);
  EXPECT_EQ(test::Lit<i64>(a), 3);
  m_pclTM->xHInfoFichier(&a, nullptr, m_clDossier.W(L"t.fic").c_str(), 9);
  EXPECT_EQ(test::Lit<i64>(a), 103);
  m_pclTM->xHInfoFichier(&a, nullptr, m_clDossier.W(L"absent.fic").c_str(), 15);
  EXPECT_EQ(test::Lit<i64>(a), 0);
  // When a path is given, the first name is that of a connection rather than a table, and an
  // unknown one raises an error instead of falling back to the disk.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHInfoFichier(&a, L"Inconnue", L"x.fic", 1); }), 72901u);
}

TEST_F(InfosTableManager, TablePropertiesAnsweredWithoutOpeningTheTable) {
  GardeT(pclTableT(L"ÉtÉ"));
  _CXErrorModule7 clErreur;
  CAny a;
  ASSERT_TRUE(m_pclTM->bGetObjectProperty(L"T", -1, 1, &a, &clErreur));
  EXPECT_EQ(a.nGetTypeCode(), 16);
  // The file name is the physical name in lower case and without accents, plus its extension;
  // property 4 below gives back the same name as it was set.
  EXPECT_EQ(TMIT_sTexte(a), L"ete.fic");
  ASSERT_TRUE(m_pclTM->bGetObjectProperty(L"T", -1, 2, &a, &clErreur));
  EXPECT_EQ(TMIT_sTexte(a), m_clDossier.wChemin());
  ASSERT_TRUE(m_pclTM->bGetObjectProperty(L"t", -1, 0, &a, &clErreur));
  // Asked through "t", the property answers "t" and not the logical name T: the name comes back as
  // the caller wrote it.
  EXPECT_EQ(TMIT_sTexte(a), L"t");
  ASSERT_TRUE(m_pclTM->bGetObjectProperty(L"T", -1, 93, &a, &clErreur));
  EXPECT_EQ(TMIT_sTexte(a), L"");
  ASSERT_TRUE(m_pclTM->bGetObjectProperty(L"T", -1, 4, &a, &clErreur));
  EXPECT_EQ(TMIT_sTexte(a), L"ÉtÉ");
  ASSERT_TRUE(m_pclTM->bGetObjectProperty(L"T", -1, 89, &a, &clErreur));
  EXPECT_EQ(TMIT_sTexte(a), L".fic");
  // Ends the test by checking its condition: none of the properties above opened the table for the
  // user.
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"T"), nullptr);
}

TEST_F(InfosTableManager, AnObjectThatIsNothingIsFalseAndResetsTheError) {
  CAny a;
  _CXErrorModule7 clVide;
  EXPECT_FALSE(m_pclTM->bGetObjectProperty(L"Rien", -1, 0, &a, &clVide));
  EXPECT_EQ(clVide.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  _CXErrorModule7 clPlein;
  // An error is set beforehand, so a level of none afterwards proves that the call cleared it and
  // did not merely leave it alone.
  clPlein.SetUserError(&gstMyModuleInfo7, 70114);
  EXPECT_FALSE(m_pclTM->bSetObjectProperty(L"Rien", -1, 0, &a, &clPlein));
  EXPECT_EQ(clPlein.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // "T.Nope" with no table of that name is nothing either.
  GardeT(pclTableT());
  EXPECT_FALSE(m_pclTM->bGetObjectProperty(L"T.Nope", -1, 0, &a, &clVide));
}

TEST_F(InfosTableManager, TheServerMeasuresItsFilesWhenItCan) {
  test::CConnecteurServeurScripte clConnecteur;
  // Set before the connections are opened, so that they go through the scripted connector and not
  // to a real server.
  m_pclTM->SetConnecteurServeur(&clConnecteur);
  m_pclTM->xOpenConnection(L"Srv", L"U", L"Mdp", L"10.0.0.5:4900", L"Base", L"VornixQB7", -1, nullptr, 0);
  m_pclTM->xOpenConnection(L"SansBase", L"U", L"Mdp", L"10.0.0.6:4900", L"", L"VornixQB7", -1, nullptr, 0);
  test::CCanalServeurScripte* pclCanal = clConnecteur.pclCanal(L"10.0.0.5:4900");
  ASSERT_NE(pclCanal, nullptr);
  CAny a;
  // The connection exists but names no database, which is refused before any question of what the
  // server can do.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHInfoFichier(&a, L"SansBase", L"t.fic", 1); }), 73209u);
  // A server without the function is asked nothing.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHInfoFichier(&a, L"Srv", L"t.fic", 1); }), 73229u);
  // The refusal is decided from the functions the server announced, so no request may have been
  // sent.
  EXPECT_TRUE(pclCanal->m_tabRequetes.empty());
  pclCanal->Annonce(static_cast<int>(CQBClient::kFONC_INFO_FICHIER));
  test::STReponseScriptee st;
  // Eight bytes, lowest first: 0x1B + 0x10 * 256 = 27 + 4096 = 4123, the 0x101B read below.
  st.tabParties[0] = {0x1B, 0x10, 0, 0, 0, 0, 0, 0};
  pclCanal->AjouteReponse(st);
  m_pclTM->xHInfoFichier(&a, L"Srv", L"rep/t.fic", 9);
  EXPECT_EQ(a.nGetTypeCode(), 5);
  EXPECT_EQ(test::Lit<i64>(a), 0x101B);
  ASSERT_EQ(pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(pclCanal->m_tabRequetes[0].nCode, CQBClient::kREQUETE_INFO_FICHIER);
  const std::vector<u8>& tab = pclCanal->m_tabRequetes[0].tabParties[0];
  // One byte at the front and four at the end are examined next; at least five bytes keep those
  // two reads from overlapping or leaving the vector.
  ASSERT_GE(tab.size(), 5u);
  EXPECT_EQ(tab[0], 1);  // the path is there
  // The selection 9 travels as the last four bytes of the request, lowest first.
  EXPECT_EQ(std::vector<u8>(tab.end() - 4, tab.end()), (std::vector<u8>{9, 0, 0, 0}));
  // A reply too short for a size is no reply; an error reply raises the
  // server's error.
  st.tabParties[0] = {1, 2, 3};
  pclCanal->AjouteReponse(st);
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHInfoFichier(&a, L"Srv", L"t.fic", 1); }), 72326u);
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 70107u);
  pclCanal->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clServeur));
  try {
    m_pclTM->xHInfoFichier(&a, L"Srv", L"t.fic", 1);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70107u);
    const void* p = nullptr;
    // The server information attached to the error tells one sent back by the server from the same
    // code raised locally.
    EXPECT_TRUE(e.bGetInfo(CXError::EIT_INFOSERVEUR, &p));
  }
  // The connections depend on clConnecteur, a local destroyed before the fixture's context, so
  // they are closed while it still exists.
  m_pclTM->__CloseAllConnections();
}

TEST_F(InfosTableManager, TheProgramsDescriptionIsMovedIntoOneTheContextKeeps) {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->xSetLogicalName(L"Prog");
  pcl->xAddItem(TMIT_pclItem(L"X", 8, 4), false, false);
  m_pclTM->xHDecritFichier(pcl);
  // The program's object is left as a new description.
  EXPECT_EQ(pcl->nGetNumItems(), 0);
  // Starts from a value other than the expected one, so the origin checked below has to have been
  // written by the search.
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  const CTableDesc* pclGarde = m_pclTM->__pclGetTableDesc(L"PROG", &eOrigine);
  ASSERT_NE(pclGarde, nullptr);
  EXPECT_EQ(eOrigine, CHashTableDesc::eORIGINE_EXTERNE);
  EXPECT_TRUE(pclGarde->m_bDecritParProgramme);
  EXPECT_EQ(pclGarde->nGetNumItems(), 1);
  // A second description of that name is refused and stays the program's.
  pcl->xSetLogicalName(L"Prog");
  pcl->xAddItem(TMIT_pclItem(L"Y", 8, 4), false, false);
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHDecritFichier(pcl); }), 70103u);
  // The item is still there after the refusal: nothing is moved out of the program's object until
  // the description is accepted.
  EXPECT_EQ(pcl->nGetNumItems(), 1);
  pcl->dwRelease();
  // An item the program adds to its own table; a second of that name is
  // refused and left with the program.
  auto* pclTable = new CTableDesc();
  pclTable->dwAddRef();
  pclTable->xSetLogicalName(L"Autre");
  CItem* pclItem = TMIT_pclItem(L"Z", 8, 4);
  m_pclTM->xHDecritRubrique(pclTable, pclItem);
  ASSERT_EQ(pclTable->nGetNumItems(), 1);
  EXPECT_STREQ(pclTable->pclGetItem(0)->pszGetName(), L"Z");
  // The item's content went to the table with the first call, so it is named again to provoke the
  // duplicate.
  pclItem->xSetName(L"Z");
  EXPECT_NE(test::nErreurDe([&] { m_pclTM->xHDecritRubrique(pclTable, pclItem); }), 0u);
  EXPECT_STREQ(pclItem->pszGetName(), L"Z");
  // The table works with an item of its own, so the object passed in still belongs to the program
  // after success as after refusal.
  delete pclItem;
  pclTable->dwRelease();
}

// An item the program made a key through the language's setters is a key
// of the table (its file gets an index for it).
TEST_F(InfosTableManager, AnItemTheProgramMakesAKeyIsAKeyOfTheTable) {
  auto* pclTable = new CTableDesc();
  pclTable->dwAddRef();
  pclTable->xSetLogicalName(L"Cles");
  CItem* pclCle = TMIT_pclItem(L"K", 8, 4);
  // Made a key by the setter alone, without touching m_wCle as pclTableT does, so the description
  // has to deduce the key from what the setter stored.
  ASSERT_TRUE(pclCle->bSetUnique(true, nullptr));
  CItem* pclSimple = TMIT_pclItem(L"V", 8, 4);
  pclCle->xSetName(L"K");
  pclSimple->xSetName(L"V");
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHDecritRubrique(pclTable, pclCle); }), 0u);
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHDecritRubrique(pclTable, pclSimple); }), 0u);
  EXPECT_EQ(pclTable->nGetNumKeys(), 1);
  ASSERT_NE(pclTable->pclGetItem(L"K"), nullptr);
  // V goes through the same calls without the setter, so the difference between the two flags
  // comes from bSetUnique alone.
  EXPECT_TRUE(pclTable->pclGetItem(L"K")->m_bCle);
  EXPECT_FALSE(pclTable->pclGetItem(L"V")->m_bCle);
  delete pclCle;
  delete pclSimple;
  pclTable->dwRelease();
}

TEST_F(InfosTableManager, TheIdentityOfAnAnalysisIsItsIdentifierAndGeneration) {
  std::wstring s;
  test::SErreurAnalyse err;
  ASSERT_TRUE(test::bEcritFichierAnalyse("analyse A guid=0123456789ABCDEF0123456789ABCDEF generation=7\n",
                                         m_clDossier.W(L"a.vjd"), &err))
      << err.sMessage;
  // The second analysis differs in both identifier and generation, so an answer drawn from the
  // wrong file cannot pass.
  ASSERT_TRUE(test::bEcritFichierAnalyse("analyse B guid=FEDCBA9876543210FEDCBA9876543210 generation=3\n",
                                         m_clDossier.W(L"b.vjd"), &err))
      << err.sMessage;
  m_pclTM->xHInfoAnalyse(&s, m_clDossier.W(L"b.vjd").c_str(), nullptr);
  EXPECT_EQ(s, L"FEDCBA9876543210FEDCBA9876543210\r\n3");
  // No path and no analysis opened yet leaves nothing to describe; a path whose file is missing
  // has a different error.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHInfoAnalyse(&s, nullptr, nullptr); }), 70108u);
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHInfoAnalyse(&s, m_clDossier.W(L"rien.vjd").c_str(), nullptr); }),
            70105u);
  m_pclTM->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
  // An empty path designates the opened analysis, here a.vjd, although b.vjd was the last one
  // asked about by path.
  m_pclTM->xHInfoAnalyse(&s, L"", nullptr);
  EXPECT_EQ(s, L"0123456789ABCDEF0123456789ABCDEF\r\n7");
  m_pclTM->CloseCurrentAnalysis();
}

TEST_F(InfosTableManager, TheTableTypeAndConnectionFollowTheTablesConnection) {
  GardeT(pclTableT());
  const std::pair<const wchar_t*, int> tab[] = {{L"VornixMariaDB", 93}, {L"VornixHive", 58}};
  for (const auto& [pszProvider, nType] : tab) {
    // The same connection name is described again in the second round with another provider, and
    // the table's type must follow it.
    m_pclTM->xDescribeConnection(L"Cnx", L"U", L"Mdp", L"hote", L"base", pszProvider, -1, nullptr, 0);
    m_pclTM->xHChangeConnexion(L"T", L"Cnx");
    _CXErrorModule7 clErreur;
    CAny a;
    ASSERT_TRUE(m_pclTM->bGetObjectProperty(L"T", -1, 12, &a, &clErreur)) << clErreur.pszGetUserMessage();
    int n = 0;
    // nGetINT answers 0 on success and puts the value in n; 58 for the second provider is the
    // fallback type seen in the mapping test above.
    EXPECT_EQ(a.nGetINT(&n), 0);
    EXPECT_EQ(n, nType) << pszProvider;
    ASSERT_TRUE(m_pclTM->bGetObjectProperty(L"T", -1, 93, &a, &clErreur));
    EXPECT_EQ(TMIT_sTexte(a), L"Cnx");
  }
  // Neither the local engine nor a server: no size.
  CAny a;
  // T is still on the last provider of the loop. The size is refused with an error, where 0 would
  // be mistaken for an empty file.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHInfoFichier(&a, L"T", 1); }), 72342u);
  m_pclTM->__CloseAllConnections();
}

TEST_F(InfosTableManager, TheSynonymsAndStopWordsOfAnIndex) {
  CTableDesc* pcl = pclTableT();
  CFTDesc* pclIndex = pcl->pclGetFTIndex(0);
  CFTDesc::STFiltre stSyn{CFTDesc::kFILTRE_SYNONYMES, 0, {}};
  // The words are converted to their binary form before the filter is pushed, because push_back
  // copies it: parameters filled in later would not reach the index.
  spclCreeFTFilterConvertParam(CFTDesc::kFILTRE_SYNONYMES, 0)
      ->xStringToBinaryParam(L"auto voiture\nbus car", &stSyn.tabParametres, false, false);
  CFTDesc::STFiltre stArret{CFTDesc::kFILTRE_ARRETS, 0, {}};
  spclCreeFTFilterConvertParam(CFTDesc::kFILTRE_ARRETS, 0)
      ->xStringToBinaryParam(L"le la", &stArret.tabParametres, false, false);
  pclIndex->m_tabFiltres.push_back(stSyn);
  pclIndex->m_tabFiltres.push_back(stArret);
  GardeT(pcl);
  std::wstring s;
  m_pclTM->xHListeSynonyme(&s, L"T", L"fa", nullptr, nullptr);
  // Each group is one line with its words separated by tabs, where the source text used a space
  // and a plain line feed.
  EXPECT_EQ(s, L"auto\tvoiture\r\nbus\tcar");
  m_pclTM->xHListeMotVide(&s, L"T", L"FA", nullptr, nullptr);
  EXPECT_EQ(s, L"la\tle");  // kept sorted
  // An index without them has none; an index the table lacks is 73520.
  m_pclTM->xHListeSynonyme(&s, L"T", L"FAB", nullptr, nullptr);
  // The string still held the stop words of the previous call, so empty here means that it was
  // cleared and not left as it was.
  EXPECT_EQ(s, L"");
  const test::STErreurDe st = test::stErreurDe([&] { m_pclTM->xHListeMotVide(&s, L"T", L"Rien", nullptr, nullptr); });
  EXPECT_EQ(st.nCode, 73520u);
  EXPECT_NE(st.sMessage.find(L"Rien"), std::wstring::npos);
}

TEST_F(InfosTableManager, WithLogicalIndexPlacingItemsAndKeysFollowTheirItemsLogicalOrder) {
  CTableDesc* pcl = pclTableT();
  // Sorted by these values the items come as K (0), M (1), H (2), A (3), B (4); H stays hidden,
  // which leaves K, M, A, B.
  const u16 anLogique[] = {3, 4, 0, 1, 2};  // A, B, K, M, H
  for (int i = 0; i < pcl->nGetNumItems(); ++i) pcl->pclGetItem(i)->m_nIndiceLogique = anLogique[i];
  GardeT(pcl);
  CTMITTexte cl;
  m_pclTM->xHListeRubrique(L"T", 0x1E | 0x4000, cl.pp());
  EXPECT_EQ(cl.s(), L"K\r\nM\r\nA\r\nB");
  m_pclTM->xHListeRubrique(L"T", 0x1E, cl.pp());
  // Without the 0x4000 bit the same table lists its items in their order of adding: the logical
  // indexes change nothing unless asked for.
  EXPECT_EQ(cl.s(), L"A\r\nB\r\nK\r\nM");
  m_pclTM->xHListeCle(L"T", 0x0C | 0x4000, cl.pp());
  // Of the two keys, K has logical index 0 and B has 4, so K comes first, the reverse of the order
  // obtained without the bit.
  EXPECT_EQ(cl.s(), L"K\r\nB");
}

}  // namespace vj
