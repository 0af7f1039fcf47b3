// The general values of a table description (paths with the main
// directory marker, data types and their providers), its completion and
// clone, its strict comparison, and the structure changes of ALTER TABLE
// and the upgrade plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Each test gets a new description named CLIENT, held by one reference, together with an error
// object that the calls fill when they return false. A test builds items with the helpers, adds
// them to the description, applies a change, then reads the items, the layout and the error back.
// Methods that report through a bool take the address of m_e, while others throw CXError and are
// caught in the test. The helpers complete items against m_pcl, so what an item depends on must be
// added to that description first.
class TableDescStructure : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    // The base is set up first and torn down last, so the description lives wholly between the
    // two.
    test::CTestAllocateurCompte::SetUp();
    m_pcl = new CTableDesc();
    m_pcl->dwAddRef();
    m_pcl->xSetLogicalName(L"CLIENT");
  }
  void TearDown() override {
    m_pcl->dwRelease();
    test::CTestAllocateurCompte::TearDown();
  }
  // Succeeds when m_e holds the user number derived from nInterne and its debug message gives
  // pszPlace as the place. Both values are copied before RAZ, so m_e is emptied whatever the
  // result and the next refusal starts from a blank error.
  testing::AssertionResult Erreur(unsigned int nInterne, const wchar_t* pszPlace) {
    const unsigned int n = m_e.nGetUserErrorCode();
    const std::wstring sDebug = m_e.pszGetDebugMessage();
    m_e.RAZ();
    if (n != __nGetUserErrorCodeFromInternalUserErrorCode(nInterne, 0))
      return testing::AssertionFailure() << "the language's number " << n << " " << testing::PrintToString(sDebug);
    // The place is searched between its equals sign and the carriage return, so that 4.4 matches
    // neither 40.4 nor 4.42.
    if (sDebug.find(std::wstring(L"=") + pszPlace + L"\r") == std::wstring::npos)
      return testing::AssertionFailure() << "raised elsewhere: " << testing::PrintToString(sDebug);
    return testing::AssertionSuccess();
  }
  // A completed item of a language type and logical size.
  CItem* pclItem(const wchar_t* pszNom, int eType, u16 nTaille) {
    auto* pcl = new CItem(pszNom, 0, 0);
    pcl->xSetType(eType);
    // The size is the logical one and must be set before the completion, which works out the
    // stored size from it: a text of 10 gives an item of 11 bytes. The caller owns the item until
    // a table accepts it.
    pcl->m_nTaille = nTaille;
    pcl->xCompleteDescription(m_pcl, 0);
    return pcl;
  }
  // A composed key over items named.
  CItem* pclComposee(const wchar_t* pszNom, std::vector<std::wstring> tabNoms) {
    // The components are given by name and looked up in m_pcl, so the tests add them to the table
    // before they build the key.
    auto* pcl = new CItem(pszNom, 0, 0);
    pcl->m_tabNomsComposantes = std::move(tabNoms);
    pcl->xCompleteDescription(m_pcl, 1);
    pcl->m_bCle = true;
    return pcl;
  }
  // Names in item order, so that one comparison checks both which items remain and where they
  // stand.
  std::vector<std::wstring> tabNoms() const {
    std::vector<std::wstring> tab;
    for (const CItem* pcl : m_pcl->tabGetItems()) tab.emplace_back(pcl->pszGetName());
    return tab;
  }
  CTableDesc* m_pcl = nullptr;
  _CXErrorModule7 m_e;
};

TEST_F(TableDescStructure, PathsTakeTheSubstitutionDirectory) {
  m_pcl->xSetSubstDirectory(L"/data/app/");
  m_pcl->xSetDefaultDirectory(L"  <MAIN_QB_DIR>/files ");
  // The marker is replaced by the substitution directory without doubling the slash, and the
  // surrounding blanks are dropped. The described form keeps the marker, which lets a later change
  // of directory give a new path.
  EXPECT_STREQ(m_pcl->pszGetDefaultDirectory(), L"/data/app/files");
  EXPECT_STREQ(m_pcl->pszGetDescribedDefaultDirectory(), L"<MAIN_QB_DIR>/files");
  // A blank directory counts as the current one, and the path set earlier follows it: the same
  // described value now reads ./files.
  m_pcl->xSetSubstDirectory(L"  ");
  EXPECT_STREQ(m_pcl->pszGetSubstDirectory(), L".");
  EXPECT_STREQ(m_pcl->pszGetDefaultDirectory(), L"./files");
  // The journal backup path with its suffix.
  const struct {
    const wchar_t* psz;
    const wchar_t* pszAttendu;
  } cas[] = {{L"", L".\\__JNLBackup"}, {L"logs\\", L"logs\\__JNLBackup"}, {L"logs", L"logs\\__JNLBackup"}};
  for (const auto& c : cas) {
    m_pcl->xSetLogBackupPathDescribed(c.psz, true);
    EXPECT_STREQ(m_pcl->pszGetLogBackupPath(), c.pszAttendu) << testing::PrintToString(std::wstring(c.psz));
  }
}

TEST_F(TableDescStructure, DataTypesSetTheKindAndTheProvider) {
  // The number passed in and the kind kept are two different scales: 61 is stored as 13 and read
  // back as 61 by eGetDataType.
  ASSERT_TRUE(m_pcl->bSetDataType(61, &m_e));
  EXPECT_EQ(m_pcl->m_eTypeDonnees, 13);
  EXPECT_STREQ(m_pcl->pszGetCtOLEDBProvider(), L"VornixOracle");
  EXPECT_FALSE(m_pcl->bSetDataType(52, &m_e));
  EXPECT_TRUE(Erreur(72302, L"4.9"));
  // A refused type leaves the previous one in place.
  EXPECT_EQ(m_pcl->m_eTypeDonnees, 13);
  // The connection's access mode through the language's constants.
  ASSERT_TRUE(m_pcl->bSetCtAccess(1, &m_e));
  EXPECT_EQ(m_pcl->eGetCtAccess(), 1);
  ASSERT_TRUE(m_pcl->bSetCtAccess(3, &m_e));
  EXPECT_EQ(m_pcl->eGetCtAccess(), 3);
  EXPECT_FALSE(m_pcl->bSetCtAccess(4, &m_e));
  EXPECT_TRUE(Erreur(72302, L"4.4"));
  // With a connection, the data type follows its provider number.
  m_pcl->pclGetConnection()->SetProvider(3);
  EXPECT_EQ(m_pcl->eGetDataType(), 61);
}

TEST_F(TableDescStructure, PropertiesOfPathsOptionsAndConnection) {
  CAny cl;
  // The journal backup path reads its default while absent.
  ASSERT_TRUE(m_pcl->bGetProperty(0, 121, &cl, &m_e));
  const wchar_t* psz = nullptr;
  ASSERT_EQ(cl.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L".\\__JNLBackup");
  m_pcl->xSetSubstDirectory(L"/srv");
  ASSERT_TRUE(m_pcl->bSetReplicationDirectory(L"<MAIN_QB_DIR>/rep", &m_e));
  // The property gives the resolved path, with /srv in place of the marker, and not the text that
  // was set.
  ASSERT_TRUE(m_pcl->bGetProperty(0, 84, &cl, &m_e));
  ASSERT_EQ(cl.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L"/srv/rep");
  // Repeatable read is written even on a read-only description.
  m_pcl->bSetReadOnly(true);
  CAny clVrai;
  const int nUn = 1;
  clVrai.__SetType(1);
  clVrai.pclGetKind()->SetValue(&nUn);
  clVrai.SetFlags(0);
  ASSERT_TRUE(m_pcl->bSetProperty(0, 133, &clVrai, &m_e));
  // Only the one bit is tested, so the other options of the word do not matter here.
  EXPECT_EQ(m_pcl->nGetOptionWord() & 0x00800000u, 0x00800000u);
  EXPECT_FALSE(m_pcl->bSetCtUserName(L"u", &m_e));
  EXPECT_TRUE(Erreur(72107, L"40.16"));
  // The refusal comes before a connection is made: a read-only description must not gain an empty
  // one from a failed call.
  EXPECT_EQ(m_pcl->pclGetConnection(), nullptr);
  m_pcl->bSetReadOnly(false);
  // The connection's values once it exists.
  ASSERT_TRUE(m_pcl->bSetCtUserName(L"u", &m_e));
  ASSERT_TRUE(m_pcl->bSetCtDataBase(L"base", &m_e));
  ASSERT_TRUE(m_pcl->bGetProperty(0, 55, &cl, &m_e));
  ASSERT_EQ(cl.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L"base");
  // The database name set on the connection is read by two routes, the property and the direct
  // getter, which must agree.
  EXPECT_STREQ(m_pcl->pszGetOLEDBDataBase(), L"base");
  // The option word keeps the bits it does not know.
  m_pcl->SetOptionWord(0x81000005u);
  EXPECT_TRUE(m_pcl->bGetHugeFile());
  EXPECT_TRUE(m_pcl->bGetNullSupported());
  EXPECT_EQ(m_pcl->nGetOptionWord(), 0x81000005u);
}

TEST_F(TableDescStructure, CompletingABareNameGivesTheDefaults) {
  CTableDesc cl;
  cl.xSetLogicalName(L"CLIENT");
  // Extension and substitution are emptied on purpose, so that the values read below can only come
  // from the completion.
  cl.m_sExtension.clear();
  cl.m_sSubstitution.clear();
  cl.xCompleteDescription(true);
  // With no physical name given, the logical one is used.
  EXPECT_EQ(cl.m_sNomPhysique, L"CLIENT");
  EXPECT_STREQ(cl.pszGetExtension(), L".fic");
  EXPECT_STREQ(cl.pszGetDescribedDefaultDirectory(), L"./");
  EXPECT_STREQ(cl.pszGetSubstDirectory(), L".");
}

TEST_F(TableDescStructure, AJournaledDescriptionLogsItsItems) {
  m_pcl->xAddItem(new CItem(L"A", CItem::TYPE_TEXTE, 11), false, false);
  m_pcl->xAddItem(new CItem(L"B", CItem::TYPE_TEXTE, 11), false, false);
  // The journal is asked for on the table alone; it is the completion that carries it to the
  // items, so the items are read only after it.
  m_pcl->SetLogMethod(1);
  try {
    // Errors come out of this call as exceptions. They are caught here so that a failure shows the
    // number and the debug text.
    m_pcl->xCompleteDescription(false);
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode() << " " << testing::PrintToString(std::wstring(e.pszGetDebugMessage()));
  }
  EXPECT_TRUE(m_pcl->pclGetItem(0)->bGetLog());
  EXPECT_TRUE(m_pcl->pclGetItem(1)->bGetLog());
}

TEST_F(TableDescStructure, ACloneReadsTheVariantOfTheCipher) {
  ASSERT_TRUE(m_pcl->bSetFicCryptMethod(33, &m_e));
  EXPECT_EQ(m_pcl->eGetFicCryptMethod(), 33);
  m_pcl->xAddItem(pclItem(L"A", 2, 10), false, false);
  m_pcl->xAddItem(pclItem(L"B", 2, 10), false, false);
  m_pcl->xAddItem(pclComposee(L"K", {L"A", L"B"}), false, false);
  CTableDesc* pclClone = m_pcl->xpclGetClone(0, false);
  // The cipher method is the value that differs between the two: 33 on the source reads as 34 on
  // the clone.
  EXPECT_EQ(pclClone->eGetFicCryptMethod(), 34);
  EXPECT_EQ(pclClone->nGetNumItems(), 3);
  EXPECT_EQ(pclClone->m_sNomLogique, L"CLIENT");
  // The clone comes with one reference that belongs to the caller, so each clone is released once.
  pclClone->dwRelease();
  // Without composed keys: one item less.
  pclClone = m_pcl->xpclGetClone(1, false);
  EXPECT_EQ(pclClone->nGetNumItems(), 2);
  pclClone->dwRelease();
}

TEST_F(TableDescStructure, ATransferLeavesTheSourceNew) {
  m_pcl->xAddItem(new CItem(L"A", CItem::TYPE_TEXTE, 11), false, false);
  m_pcl->m_nFormat = 1;
  m_pcl->xSetSubstDirectory(L"/data");
  CTableDesc cl;
  // The content is moved and not copied. The target takes the names, items, format and directory,
  // and the source goes back to the state of a new description, still valid for the release in
  // TearDown.
  cl.xTransferDescription(m_pcl, false);
  EXPECT_EQ(cl.m_sNomLogique, L"CLIENT");
  EXPECT_EQ(cl.nGetNumItems(), 1);
  // The record size comes over with the items: A alone, 11 bytes.
  EXPECT_EQ(cl.nGetDiskRecordSize(), 11u);
  EXPECT_EQ(cl.m_nFormat, 1);
  EXPECT_STREQ(cl.pszGetSubstDirectory(), L"/data");
  EXPECT_EQ(m_pcl->nGetNumItems(), 0);
  EXPECT_EQ(m_pcl->m_eTypeDonnees, 1);
  EXPECT_EQ(m_pcl->eGetFicCryptMethod(), 34);
  EXPECT_STREQ(m_pcl->pszGetSubstDirectory(), L".");
}

TEST_F(TableDescStructure, TheStrictComparisonNamesEachDifference) {
  m_pcl->xAddItem(pclItem(L"A", 2, 10), false, false);
  CTableDesc* pclAutre = m_pcl->xpclGetClone(0, false);
  EXPECT_TRUE(m_pcl->bHasSameDescriptionAs(pclAutre, 0, nullptr));
  // Two differences are made at once, one that the lenient form of the comparison reports and one
  // that it passes over.
  pclAutre->m_nFormat = 1;
  pclAutre->m_bReplique = true;
  // The error pointer is optional: without it the comparison gives its answer only.
  EXPECT_FALSE(m_pcl->bHasSameDescriptionAs(pclAutre, 0, nullptr));
  EXPECT_FALSE(m_pcl->bHasSameDescriptionAs(pclAutre, 0, &m_e));
  const std::wstring s = m_e.pszGetUserMessage();
  // The value of the description asked comes first and that of the other one second: 0 here, 1 in
  // pclAutre.
  EXPECT_NE(s.find(L"file format is 0 instead of 1"), std::wstring::npos) << testing::PrintToString(s);
  // Without the strict flag the replication is not compared.
  EXPECT_EQ(s.find(L"replication"), std::wstring::npos);
  // The file-level values left out.
  EXPECT_TRUE(m_pcl->bHasSameDescriptionAs(pclAutre, CTableDesc::kSAME_SANS_FICHIER, nullptr));
  pclAutre->dwRelease();
  m_e.RAZ();
}

TEST_F(TableDescStructure, AnAddedItemGoesBeforeATrailingComposedKey) {
  m_pcl->xAddItem(pclItem(L"A", 2, 10), false, false);
  m_pcl->xAddItem(pclItem(L"B", 2, 10), false, false);
  m_pcl->xAddItem(pclComposee(L"K", {L"A", L"B"}), false, false);
  // The layout is made before the size is read, so nAvant is the record of A and B, the base for
  // what C adds.
  m_pcl->__AlterRelayoutForTest();
  const u32 nAvant = m_pcl->nGetDiskRecordSize();
  CItem* pclC = pclItem(L"C", 2, 5);
  ASSERT_TRUE(m_pcl->vbAlterAddItem(pclC, &m_e)) << m_e.pszGetDebugMessage();
  EXPECT_EQ(tabNoms(), (std::vector<std::wstring>{L"A", L"B", L"C", L"K"}));
  const CItem* pclK = m_pcl->pclGetItem(3);
  // C takes K's place and K moves from 2 to 3. A composed key adds no bytes to the record, so its
  // offset is the end of the stored items: with A and B at 11 bytes each and C at 6, K goes from
  // 22 to 28, which is also the record size.
  EXPECT_EQ(pclK->m_nIndicePhysique, 3);
  EXPECT_EQ(pclK->m_nOffset, nAvant + pclC->nGetTailleDisque());
  EXPECT_EQ(m_pcl->nGetDiskRecordSize(), nAvant + pclC->nGetTailleDisque());
  // B stays at 1 because C went in after it, so the key's link to its second component must not
  // move.
  EXPECT_EQ(pclK->m_tabComposantes[1].nIndicePhysique, 1);
  // The same name again, ignoring case.
  CItem* pclDouble = pclItem(L"c", 2, 5);
  EXPECT_FALSE(m_pcl->vbAlterAddItem(pclDouble, &m_e));
  EXPECT_TRUE(Erreur(72110, L"40.42"));
  // A refused item still belongs to the caller, whereas C, once accepted, is the table's and must
  // not be deleted here.
  delete pclDouble;
}

TEST_F(TableDescStructure, UnnamedIndexesAreNumbered) {
  m_pcl->xAddItem(pclItem(L"A", 2, 10), false, false);
  m_pcl->xAddItem(pclItem(L"B", 2, 10), false, false);
  auto* pclIndex = new CItem(L"", 0, 0);
  // Only the component names are filled in: the call itself completes the key, names it and adds
  // it as an item after A and B. On success the table owns it.
  pclIndex->m_tabNomsComposantes = {L"A", L"B"};
  ASSERT_TRUE(m_pcl->vbAlterAddIndex(pclIndex, &m_e)) << m_e.pszGetDebugMessage();
  EXPECT_EQ(tabNoms(), (std::vector<std::wstring>{L"A", L"B", L"index_0"}));
  EXPECT_TRUE(m_pcl->pclGetItem(2)->bComposedKey());
  pclIndex = new CItem(L"", 0, 0);
  // The same two items in another order make a different key, which takes the next free number.
  pclIndex->m_tabNomsComposantes = {L"B", L"A"};
  ASSERT_TRUE(m_pcl->vbAlterAddIndex(pclIndex, &m_e));
  EXPECT_STREQ(m_pcl->pclGetItem(3)->pszGetName(), L"index_1");
  EXPECT_EQ(m_pcl->nGetKeyListSize(), 2);
  // A key on one item.
  auto* pclSimple = new CItem(L"", 0, 0);
  // A key on a single item adds no new item. Its flags are carried to A, which becomes unique, and
  // the key list grows from 2 to 3. The object passed in stays with the caller, so it can be used
  // again and is deleted at the end.
  pclSimple->m_tabNomsComposantes = {L"A"};
  pclSimple->m_wCle = CItem::kCLE_UNIQUE;
  ASSERT_TRUE(m_pcl->vbAlterAddIndex(pclSimple, &m_e));
  EXPECT_TRUE(m_pcl->pclGetItem(0)->bUnique());
  EXPECT_EQ(m_pcl->nGetKeyListSize(), 3);
  // A is a key by now, so the same request is refused as a duplicate.
  EXPECT_FALSE(m_pcl->vbAlterAddIndex(pclSimple, &m_e));
  EXPECT_TRUE(Erreur(72110, L"40.39"));
  delete pclSimple;
}

TEST_F(TableDescStructure, DroppingTheOnlyComponentDropsTheComposedKey) {
  m_pcl->xAddItem(pclItem(L"A", 2, 10), false, false);
  m_pcl->xAddItem(pclItem(L"B", 2, 10), false, false);
  m_pcl->xAddItem(pclComposee(L"K", {L"B"}), false, false);
  m_pcl->__AlterRelayoutForTest();
  // The name is matched without regard to case. K has no other component than B, so it goes too,
  // and the key list and the record keep no trace of either.
  ASSERT_TRUE(m_pcl->vbAlterDropItem(L"b", false, &m_e)) << m_e.pszGetDebugMessage();
  EXPECT_EQ(tabNoms(), (std::vector<std::wstring>{L"A"}));
  EXPECT_EQ(m_pcl->nGetKeyListSize(), 0);
  EXPECT_EQ(m_pcl->nGetDiskRecordSize(), m_pcl->pclGetItem(0)->nGetTailleDisque());
}

TEST_F(TableDescStructure, DroppingOneOfTwoComponentsShrinksTheKey) {
  m_pcl->xAddItem(new CItem(L"A", CItem::TYPE_TEXTE, 11), false, false);
  m_pcl->xAddItem(new CItem(L"B", CItem::TYPE_TEXTE, 6), false, false);
  m_pcl->xAddItem(pclComposee(L"K", {L"A", L"B"}), false, false);
  m_pcl->__AlterRelayoutForTest();
  // This is the length of the key itself, not a part of the record, which holds the bytes of A and
  // B only.
  const u32 nAvant = m_pcl->pclGetItem(2)->nGetTailleDisque();
  ASSERT_TRUE(m_pcl->vbAlterDropItem(L"A", false, &m_e)) << m_e.pszGetDebugMessage();
  EXPECT_EQ(tabNoms(), (std::vector<std::wstring>{L"B", L"K"}));
  const CItem* pclK = m_pcl->pclGetItem(1);
  EXPECT_EQ(pclK->m_tabComposantes.size(), 1u);
  EXPECT_LT(pclK->nGetTailleDisque(), nAvant);
  // Once A is gone, B is the whole record at 6 bytes and K starts just after it. K's link to B
  // must go from 1 to 0, or the key would point past the item it is made of.
  EXPECT_EQ(pclK->m_nOffset, 6u);
  EXPECT_EQ(pclK->m_tabComposantes[0].nIndicePhysique, 0);
  EXPECT_EQ(m_pcl->nGetDiskRecordSize(), 6u);
  // An index dropped by name; a missing one.
  ASSERT_TRUE(m_pcl->vbAlterDropIndex(L"k", false, &m_e));
  EXPECT_EQ(tabNoms(), (std::vector<std::wstring>{L"B"}));
  EXPECT_FALSE(m_pcl->vbAlterDropIndex(L"K", false, &m_e));
  EXPECT_TRUE(Erreur(71036, L"40.37"));
}

TEST_F(TableDescStructure, AKeyThatBecomesAMemoLosesItsKey) {
  CItem* pcl = pclItem(L"NOTE", 2, 10);
  pcl->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pcl->m_bCle = true;
  m_pcl->xAddItem(pcl, false, false);
  m_pcl->__AlterRelayoutForTest();
  ASSERT_EQ(m_pcl->nGetKeyListSize(), 1);
  // The item is retyped in place, so pcl still points to it and can be read after the call. A memo
  // cannot stay a key: the flags are cleared and the item passes from the key list to the memo
  // list.
  ASSERT_TRUE(m_pcl->vbAlterItemType(L"NOTE", 16, 0, 0, nullptr, &m_e)) << m_e.pszGetDebugMessage();
  ASSERT_TRUE(pcl->bMemo()) << pcl->m_nType;
  EXPECT_FALSE(pcl->bIsKey());
  EXPECT_EQ(m_pcl->nGetKeyListSize(), 0);
  EXPECT_EQ(m_pcl->nGetMemoListSize(), 1);
  EXPECT_FALSE(m_pcl->vbAlterItemType(L"ABSENT", 16, 0, 0, nullptr, &m_e));
  EXPECT_TRUE(Erreur(71036, L"40.40"));
}

TEST_F(TableDescStructure, AConstantDefaultForEveryElement) {
  // An array of three integers: the default must reach each element and not the first one only.
  auto* pcl = new CItem(L"N", 4, 4, 3);
  pcl->SetAnalysisType(5);
  m_pcl->xAddItem(pcl, false, false);
  CAny cl;
  const int nSept = 7;
  // The value takes the type the item itself asks for, so the default is given in the item's own
  // kind.
  cl.__SetType(pcl->wGetKLType());
  cl.pclGetKind()->SetValue(&nSept, sizeof(nSept));
  cl.SetFlags(0);
  ASSERT_TRUE(m_pcl->vbAlterSetDefault(L"n", &cl, &m_e)) << m_e.pszGetDebugMessage();
  for (int i = 0; i < 3; ++i) {
    int n = 0;
    ASSERT_NE(pcl->pclDefaultValue(i), nullptr);
    ASSERT_EQ(pcl->pclDefaultValue(i)->nGetINT(&n), 0);
    EXPECT_EQ(n, 7) << i;
  }
  EXPECT_FALSE(pcl->vbNullDefaultValue());
  // An array item refuses null: its default is the empty value.
  ASSERT_TRUE(m_pcl->vbAlterSetDefault(L"N", nullptr, &m_e));
  // Passing no value asks for null, which would normally empty the default. Here the element keeps
  // a value that is not null.
  EXPECT_FALSE(pcl->pclDefaultValue(0)->bEstNull());
  EXPECT_FALSE(m_pcl->vbAlterSetDefault(L"ABSENT", &cl, &m_e));
  EXPECT_TRUE(Erreur(71036, L"40.36"));
}

TEST_F(TableDescStructure, RenamesAndTypeChanges) {
  m_pcl->xAddItem(pclItem(L"NOM", 2, 10), false, false);
  m_pcl->xAddItem(pclItem(L"PRIX", 2, 10), false, false);
  // The new name is compared without regard to case with every item, the renamed one included, so
  // NOM cannot become nom.
  EXPECT_FALSE(m_pcl->vbAlterRenameItem(L"NOM", L"nom", &m_e));
  EXPECT_TRUE(Erreur(72110, L"40.34"));
  EXPECT_FALSE(m_pcl->vbAlterRenameItem(L"NOM", L"", &m_e));
  EXPECT_TRUE(Erreur(71034, L"40.32"));
  EXPECT_FALSE(m_pcl->vbAlterRenameItem(L"ABSENT", L"X", &m_e));
  EXPECT_TRUE(Erreur(71036, L"40.33"));
  ASSERT_TRUE(m_pcl->vbAlterRenameItem(L"nom", L"LIBELLE", &m_e));
  EXPECT_STREQ(m_pcl->pclGetItem(0)->pszGetName(), L"LIBELLE");
  const struct {
    int nTaille, nEchelle, nEntiers, nDecimaux;
  } cas[] = {{50, 2, 36, 2}, {5, 8, 0, 8}, {10, 40, 0, 38}};
  for (const auto& c : cas) {
    ASSERT_TRUE(m_pcl->vbAlterItemType(L"PRIX", 31, c.nTaille, c.nEchelle, nullptr, &m_e)) << m_e.pszGetDebugMessage();
    const CItem* pcl = m_pcl->pclGetItem(1);
    EXPECT_EQ(pcl->nGetIntegerPart(), c.nEntiers) << c.nTaille << "," << c.nEchelle;
    EXPECT_EQ(pcl->nGetDecimalPart(), c.nDecimaux) << c.nTaille << "," << c.nEchelle;
  }
  // The disk record size is the stored items' bytes.
  EXPECT_EQ(m_pcl->nGetDiskRecordSize(),
            m_pcl->pclGetItem(0)->nGetTailleDisque() + m_pcl->pclGetItem(1)->nGetTailleDisque());
}

TEST_F(TableDescStructure, TheUpgradePlanOfTheSameDescriptionMarksNothing) {
  m_pcl->xAddItem(pclItem(L"A", 2, 10), false, false);
  // The identifiers are given before the clone is made, so that both descriptions carry the same
  // ones and their items can be paired.
  m_pcl->EnsureAllItemHaveGUID();
  CTableDesc* pclAncien = m_pcl->xpclGetClone(0, false);
  {
    // Each plan has its own object and scope, so no step from one case is carried into the next.
    CUpgrade cl;
    m_pcl->xBuildUpgrade(&cl, pclAncien, L"client.fic");
    EXPECT_EQ(cl.nGetSteps(), 0u);
  }
  // Another table identifier without the force option.
  pclAncien->m_sGUIDTable = L"0123456789ABCDEF0123456789ABCDEF";
  {
    CUpgrade cl;
    try {
      m_pcl->xBuildUpgrade(&cl, pclAncien, L"client.fic");
      ADD_FAILURE() << "no error";
    } catch (CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 72204u);
    }
  }
  {
    // With this option the other identifier is accepted, and the plan rewrites the header instead
    // of throwing.
    CUpgrade cl(CUpgrade::kOPTION_GUID_TABLE);
    m_pcl->xBuildUpgrade(&cl, pclAncien, L"client.fic");
    EXPECT_EQ(cl.nGetSteps() & CUpgrade::kETAPE_ENTETE, CUpgrade::kETAPE_ENTETE);
  }
  // A file format change rewrites records and index; a view may not.
  pclAncien->m_sGUIDTable.clear();
  pclAncien->m_nFormat = 1;
  {
    CUpgrade cl;
    m_pcl->xBuildUpgrade(&cl, pclAncien, L"client.fic");
    EXPECT_EQ(cl.nGetSteps() & 0x7u, 0x7u);
  }
  // What each table holds, and a memo pack method that changes.
  {
    // The memo item is added to the new description only, so the plan must report a memo file on
    // the new side and none on the old.
    auto* pclMemo = new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8);
    m_pcl->xAddItem(pclMemo, false, false);
    m_pcl->m_nPackMemo = 1;
    CUpgrade cl;
    m_pcl->xBuildUpgrade(&cl, pclAncien, L"client.fic");
    EXPECT_EQ(cl.nGetHeld() & (CUpgrade::kA_ANCIENNE_MEMO | CUpgrade::kA_NOUVELLE_MEMO), CUpgrade::kA_NOUVELLE_MEMO);
    EXPECT_TRUE(cl.bUpgradeMemo());
    EXPECT_TRUE(cl.bUpgradeRecord());
  }
  // The format still differs at this point, and it is this pending change that a view refuses.
  pclAncien->m_bVue = true;
  {
    CUpgrade cl;
    try {
      m_pcl->xBuildUpgrade(&cl, pclAncien, L"client.fic");
      ADD_FAILURE() << "no error";
    } catch (CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 74310u);
    }
  }
  pclAncien->dwRelease();
}

// A full-text index whose filters change is made again: the same items,
// its words cut or kept otherwise.
TEST_F(TableDescStructure, AFullTextIndexWhoseFiltersChangeIsMadeAgain) {
  m_pcl->xAddItem(pclItem(L"A", 2, 10), false, false);
  m_pcl->xAddItem(pclItem(L"B", 2, 10), false, false);
  m_pcl->EnsureAllItemHaveGUID();
  auto* pclFT = new CFTDesc(L"FT", 5);
  // Full-text indexes name their items by position: 0 is A.
  pclFT->m_tabItems = {0};
  pclFT->m_tabFiltres.push_back(CFTDesc::STFiltre{CFTDesc::kFILTRE_LONGUEUR, 3, {}});
  m_pcl->AddFTIndex(pclFT);
  // The clone keeps the minimal length of 3. The loop changes pclFT after this, so the clone must
  // hold its own copy of the filters, or no difference would ever show.
  CTableDesc* pclAncien = m_pcl->xpclGetClone(0, false);
  const struct {
    u32 nGenre;
    u32 nValeur;
    bool bRefait;
  } tabCas[] = {
      {CFTDesc::kFILTRE_LONGUEUR, 3, false},  // the same
      {CFTDesc::kFILTRE_LONGUEUR, 4, true},   // another minimal length
      {CFTDesc::kFILTRE_HTML, 0, true},       // another filter
  };
  for (const auto& c : tabCas) {
    // The filter list is replaced and not extended, so each case is one filter compared with the
    // old length of 3.
    pclFT->m_tabFiltres.assign(1, CFTDesc::STFiltre{c.nGenre, c.nValeur, {}});
    CUpgrade cl;
    m_pcl->xBuildUpgrade(&cl, pclAncien, L"client.fic");
    EXPECT_EQ((cl.nGetSteps() & CUpgrade::kETAPE_TEXTE_INTEGRAL) != 0, c.bRefait) << c.nGenre << " " << c.nValeur;
  }
  pclAncien->dwRelease();
}

TEST_F(TableDescStructure, ADescriptionFromANativeSource) {
  // The source: another description through its native-access face.
  for (const wchar_t* psz : {L"ID", L"ID", L"NOM"}) {
    auto* pclEntier = new CItem(psz, 4, 4);
    pclEntier->SetAnalysisType(5);
    CAny clZero;
    const int nZero = 0;
    clZero.__SetType(pclEntier->wGetKLType());
    clZero.pclGetKind()->SetValue(&nZero, sizeof(nZero));
    clZero.SetFlags(0);
    pclEntier->xSetDefaultValue(clZero, 0);
    m_pcl->xAddItem(pclEntier, false, false);
  }
  m_pcl->__AlterRelayoutForTest();
  m_pcl->m_sNomPhysique = L"clients";
  CTableDesc* pcl = nullptr;
  try {
    // The result is a new description with its own reference, which the test releases.
    pcl = CTableDesc::xpclGetTableDesc(m_pcl, nullptr, nullptr);
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode() << " " << testing::PrintToString(std::wstring(e.pszGetDebugMessage()));
  }
  EXPECT_EQ(pcl->m_sNomLogique, L"CLIENT");
  EXPECT_EQ(pcl->m_sNomPhysique, L"clients");
  EXPECT_TRUE(pcl->bGetNullSupported());
  ASSERT_EQ(pcl->nGetNumItems(), 3);
  EXPECT_STREQ(pcl->pclGetItem(0)->pszGetName(), L"ID");
  // The second ID is numbered to make it unique, while the first keeps its name. Positions do not
  // change, so NOM starts after two integers.
  EXPECT_STREQ(pcl->pclGetItem(1)->pszGetName(), L"ID2");
  EXPECT_EQ(pcl->pclGetItem(2)->m_nOffset, 2 * pcl->pclGetItem(0)->nGetTailleDisque());
  pcl->dwRelease();
  // A database server's connection needs its default database.
  CNAQBConnectionDescription clConnexion;
  // The connection is a local object. The test takes its own reference, so that references taken
  // and released during the calls do not bring the count to zero.
  clConnexion.dwAddRef();
  clConnexion.SetProvider(CNAQBConnectionDescription::kPROVIDER_SERVEUR);
  clConnexion.xSetName(L"SRV");
  try {
    CTableDesc::xpclGetTableDesc(m_pcl, &clConnexion, L"T")->dwRelease();
    ADD_FAILURE() << "no error";
  } catch (CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 73209u);
  }
  clConnexion.xSetConnectionDefaultDataBase(L"base");
  pcl = CTableDesc::xpclGetTableDesc(m_pcl, &clConnexion, L"T");
  EXPECT_EQ(pcl->m_eTypeDonnees, 13);
  // The description works on a connection of its own with the same values, so a later change to
  // the caller's object does not reach it.
  EXPECT_NE(pcl->pclGetConnection(), &clConnexion);
  EXPECT_STREQ(pcl->pclGetConnection()->pszGetConnectionDefaultDataBase(), L"base");
  pcl->dwRelease();
}

TEST_F(TableDescStructure, UnicodeItemsOfTheCreationLocale) {
  auto* pcl = new CItem(L"U", CItem::TYPE_UNICODE, 22);
  pcl->m_sLocaleDecrite = L"##CREATION##\t##CREATION##\t##CREATION##";
  m_pcl->xAddItem(pcl, false, false);
  try {
    // The item asks for the creation locale three times over, and an empty language gives it
    // nothing to put there: this is an error, not an empty collation.
    m_pcl->UpdateUnicodeLanguage(L"");
    ADD_FAILURE() << "no error";
  } catch (CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71046u);
  }
  m_pcl->UpdateUnicodeLanguage(L"DE\tDE\t");
  EXPECT_EQ(pcl->m_sCollation, L"DE\tDE\t");
  // An upgrade takes the old description's creation locale, else the
  // locale of its item of the same name.
  CTableDesc* pclAncien = m_pcl->xpclGetClone(0, false);
  pclAncien->SetCreateLocale(L"IT\tIT\t");
  pcl->m_sCollation.clear();
  // The collation of the old item with the same name is taken first: DE, although the creation
  // locale says IT.
  m_pcl->InitLocaleForUpgrade(pclAncien, L"EN\tUS\t");
  EXPECT_EQ(pcl->m_sCollation, L"DE\tDE\t");
  pclAncien->pclGetItem(0)->m_sCollation.clear();
  // With the old item's collation empty, the old creation locale is used, and it replaces the DE
  // that pcl still held. The EN argument serves in neither case.
  m_pcl->InitLocaleForUpgrade(pclAncien, L"EN\tUS\t");
  EXPECT_EQ(pcl->m_sCollation, L"IT\tIT\t");
  pclAncien->dwRelease();
}

TEST_F(TableDescStructure, TheLenientComparisonNeedsTheUniqueKeysAndTheItems) {
  auto* pclA = new CItem(L"A", CItem::TYPE_TEXTE, 11);
  pclA->xSetName(L"A");
  m_pcl->xAddItem(pclA, false, false);
  CTableDesc* pclAutre = m_pcl->xpclGetClone(0, false);
  EXPECT_TRUE(m_pcl->bHasCompatibleDescription(pclAutre, 0, nullptr));
  auto* pclB = new CItem(L"B", CItem::TYPE_TEXTE, 11);
  pclB->xSetName(L"B");
  pclAutre->xAddItem(pclB, false, false);
  // The extra item is on the other side only: an item this description lacks is enough to make
  // them incompatible.
  EXPECT_FALSE(m_pcl->bHasCompatibleDescription(pclAutre, 0, &m_e));
  const std::wstring s = m_e.pszGetUserMessage();
  EXPECT_NE(s.find(L"item B of the other description"), std::wstring::npos) << testing::PrintToString(s);
  m_e.RAZ();
  pclAutre->dwRelease();
}

}  // namespace

}  // namespace vj

namespace vj {

// A composed key follows the items it is made of: a component widened,
// narrowed or retyped gives the key its new length and key size, and the
// items after it their places.
TEST_F(TableDescStructure, AComposedKeyFollowsAComponentRetyped) {
  m_pcl->xAddItem(pclItem(L"A", 2, 10), false, false);
  m_pcl->xAddItem(pclItem(L"B", 2, 5), false, false);
  m_pcl->xAddItem(pclComposee(L"K", {L"A", L"B"}), false, false);
  m_pcl->__AlterRelayoutForTest();
  CItem* pclK = m_pcl->pclGetItem(2);
  ASSERT_TRUE(pclK->bComposedKey());
  // The key's length counts each text without its final byte: 10 + 5. Its key size adds one byte
  // for each text: 11 + 6.
  EXPECT_EQ(pclK->nGetItemSize(), 15u);
  EXPECT_EQ(pclK->nGetKeySize(), 17u);
  const struct {
    const wchar_t* pszItem;
    int eType;
    int nTaille;
    u32 nTailleK;
    u32 nCleK;
  } tabCas[] = {
      {L"A", 2, 30, 35, 37},  // widened
      {L"A", 2, 3, 8, 10},    // narrowed
      {L"B", 5, 0, 7, 8},     // retyped: a 4-byte integer
      {L"A", 29, 4, 0, 0},    // Unicode text: its own length in the key
  };
  for (const auto& c : tabCas) {
    ASSERT_TRUE(m_pcl->vbAlterItemType(c.pszItem, c.eType, c.nTaille, 0, nullptr, &m_e)) << m_e.pszGetDebugMessage();
    SCOPED_TRACE(c.nTailleK);
    const CItem* pclA = m_pcl->pclGetItem(0);
    const CItem* pclB = m_pcl->pclGetItem(1);
    if (c.nTailleK == 0) {
      ASSERT_TRUE(pclA->bIsUnicode());
      // The two bytes taken off are those of the Unicode text's end, which the composed value does
      // not keep.
      EXPECT_EQ(pclK->nGetItemSize(), pclA->nGetItemSize() - 2u + pclB->nGetItemSize());
      EXPECT_EQ(pclK->nGetKeySize(), const_cast<CItem*>(pclA)->nGetKeySize() + const_cast<CItem*>(pclB)->nGetKeySize());
    } else {
      EXPECT_EQ(pclK->nGetItemSize(), c.nTailleK);
      EXPECT_EQ(pclK->nGetKeySize(), c.nCleK);
    }
    EXPECT_EQ(pclK->m_nOffset, m_pcl->pclGetItem(0)->nGetTailleDisque() + m_pcl->pclGetItem(1)->nGetTailleDisque());
  }
  // A component's own key size stays its part of the key.
  pclK->SetComponentKeySize(3, 2);
  ASSERT_TRUE(m_pcl->vbAlterItemType(L"A", 2, 20, 0, nullptr, &m_e)) << m_e.pszGetDebugMessage();
  EXPECT_EQ(pclK->nGetItemSize(), 20u + m_pcl->pclGetItem(1)->nGetItemSize());
  EXPECT_EQ(pclK->nGetKeySize(), 21u + 3u);
}

namespace {

// A composed key's size is a 16-bit field: components whose values take
// more (texts of 40,000 and 25,536 characters) make a key too large, refused by the
// completion with 71014 (the key's name and the bytes), not cut to 65,535.
TEST_F(TableDescStructure, AComposedKeyPastSixteenBitsIsTooLarge) {
  const struct {
    u16 nA;
    u16 nB;
    u32 nTailleK;  // 0: refused
  } tabCas[] = {{40000, 25535, 65535}, {40000, 25536, 0}, {40000, 40000, 0}, {65534, 65534, 0}};
  for (const auto& c : tabCas) {
    SCOPED_TRACE(testing::Message() << c.nA << " + " << c.nB);
    CTableDesc* pclTable = new CTableDesc();
    pclTable->dwAddRef();
    // pclItem completes against m_pcl, so the case's own table takes its place until the second
    // swap. Nothing in between may leave the loop body, or TearDown would release the wrong table.
    std::swap(pclTable, m_pcl);
    m_pcl->xAddItem(pclItem(L"A", 2, c.nA), false, false);
    m_pcl->xAddItem(pclItem(L"B", 2, c.nB), false, false);
    unsigned int nErreur = 0;
    std::wstring sMessage;
    // The key is completed on its own and never added to the table, so a refusal leaves nothing to
    // undo.
    CItem clK(L"K", 0, 0);
    clK.m_tabNomsComposantes = {L"A", L"B"};
    try {
      clK.xCompleteDescription(m_pcl, 1);
      EXPECT_EQ(clK.nGetItemSize(), c.nTailleK);
    } catch (CXError& e) {
      nErreur = e.nGetUserErrorCode();
      sMessage = e.pszGetUserMessage() != nullptr ? e.pszGetUserMessage() : L"";
    }
    EXPECT_EQ(nErreur, c.nTailleK == 0 ? 71014u : 0u);
    if (nErreur != 0) EXPECT_NE(sMessage.find(L"K"), std::wstring::npos);
    std::swap(pclTable, m_pcl);
    pclTable->dwRelease();
  }
}

// ALTER TABLE refuses, the table unchanged, what the completion of a
// composed key made of the item refuses: a memo component (71022) and a
// key past 16 bits (71014).
TEST_F(TableDescStructure, AComposedKeysComponentAlteredIntoWhatItsKeyRefusesIsRefused) {
  m_pcl->xAddItem(pclItem(L"A", 2, 10), false, false);
  m_pcl->xAddItem(pclItem(L"B", 2, 5), false, false);
  m_pcl->xAddItem(pclComposee(L"K", {L"A", L"B"}), false, false);
  m_pcl->__AlterRelayoutForTest();
  const CItem* pclA = m_pcl->pclGetItem(0);
  CItem* pclK = m_pcl->pclGetItem(2);
  const struct {
    int eType;
    int nTaille;
    unsigned int nErreur;  // 0: done
    const wchar_t* pszPlace;
  } tabCas[] = {
      {15, 0, 71022, L"40.45"},     // a text memo
      {2, 65534, 71014, L"40.46"},  // 65,534 + 5 bytes
      {2, 65531, 71014, L"40.46"},  // 65,531 + 5
      {2, 65530, 0, nullptr},       // 65,530 + 5: the greatest key
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.nTaille);
    // Sizes are taken before each attempt, so that a refusal after part of the work was done would
    // show up as a difference.
    const u32 nTailleK = pclK->nGetItemSize();
    const u32 nCleK = pclK->nGetKeySize();
    const u32 nRecord = m_pcl->nGetRecordSizeOnDisk();
    const bool bFait = m_pcl->vbAlterItemType(L"A", c.eType, c.nTaille, 0, nullptr, &m_e);
    if (c.nErreur == 0) {
      EXPECT_TRUE(bFait) << m_e.pszGetDebugMessage();
      EXPECT_EQ(pclK->nGetItemSize(), 65535u);
      continue;
    }
    EXPECT_FALSE(bFait);
    EXPECT_TRUE(Erreur(c.nErreur, c.pszPlace));
    // The item itself must be as it was, not only the key: the check has to come before the new
    // type is kept.
    EXPECT_EQ(pclA->m_nType, CItem::TYPE_TEXTE);
    EXPECT_EQ(pclA->nGetItemSize(), 11u);
    EXPECT_EQ(pclK->nGetItemSize(), nTailleK);
    EXPECT_EQ(pclK->nGetKeySize(), nCleK);
    EXPECT_EQ(m_pcl->nGetRecordSizeOnDisk(), nRecord);
  }
}

}  // namespace
}  // namespace vj

namespace vj {

namespace {

// These checks throw, so this fixture has no shared table or error object. A test passes the call
// to sEcart, which runs it and returns a text: empty when the error is the expected one, otherwise
// the first thing that differs. The test compares that text with an empty string, so a failure
// prints its own reason.
class TableDescControles : public test::CTestAllocateurCompte {
 protected:
  // The error f throws, compared with the user error n of the engine built
  // with args and raised at the point given: empty when they agree.
  template <class F, class... A>
  static std::string sEcart(F f, const wchar_t* pszPoint, unsigned int n, A... args) {
    try {
      f();
    } catch (const CXError& e) {
      _CXErrorModule7 clAttendu;
      // The expected message is built by the engine from the same number and arguments, so the
      // test checks that the right arguments were passed without repeating the wording.
      clAttendu.SetUserError(&gstMyModuleInfo7, n, args...);
      if (e.nGetUserErrorCode() != n) return "error " + std::to_string(e.nGetUserErrorCode());
      if (std::wstring(e.pszGetUserMessage()) != clAttendu.pszGetUserMessage())
        return "message " + testing::PrintToString(std::wstring(e.pszGetUserMessage()));
      if (std::wstring(e.pszGetDebugMessage()).find(std::wstring(L"=") + pszPoint + L"\r") == std::wstring::npos)
        return "raised elsewhere: " + testing::PrintToString(std::wstring(e.pszGetDebugMessage()));
      return "";
    }
    // Reached only when f returned normally, which is a failure for a check that should refuse.
    return "no error";
  }
};

// The checks before a description is kept or added to, each error with its
// arguments and its point; what passes does not throw.
TEST_F(TableDescControles, TheChecksRefuseWithTheirNumbersAndArguments) {
  CTableDesc* pcl = new CTableDesc();
  pcl->dwAddRef();
  // A new description has no logical name. The name is checked before the data type, so this error
  // comes first.
  EXPECT_EQ(sEcart([&] { pcl->xCheckDescription(); }, L"40.17", 72121u), "");
  pcl->xSetLogicalName(L"CLIENT");
  pcl->m_eTypeDonnees = -1;
  // The name is set by now, so it can be given as the argument of the message.
  EXPECT_EQ(sEcart([&] { pcl->xCheckDescription(); }, L"40.18", 72122u, L"CLIENT"), "");
  pcl->m_eTypeDonnees = 1;
  EXPECT_NO_THROW(pcl->xCheckDescription());
  auto* pclNom = new CItem(L"Nom", CItem::TYPE_TEXTE, 11);
  pclNom->xSetName(L"Nom");
  pcl->xAddItem(pclNom, false, false);
  // This item, of type 24, is what the later rows of types 24 and 38 collide with.
  auto* pclId = new CItem(L"ID", nullptr, nullptr, -1, 1, 1, 0, 1, 8, 0, 24, nullptr);
  pcl->xAddItem(pclId, false, false);
  struct {
    const wchar_t* pszNom;
    u16 eType;
    const wchar_t* pszPoint;
    unsigned int nErreur;
  } tabCas[] = {
      {L"NOM", 2, L"40.19", 72110}, {L"nom", 2, L"40.19", 72110}, {L"Ville", 2, nullptr, 0},
      {L"ID2", 24, L"40.20", 72111}, {L"ID3", 38, L"40.20", 72111}, {L"Id", 5, L"40.19", 72110},
  };
  for (const auto& c : tabCas) {
    // Each row differs from the others by name and type only. The name is checked without regard
    // to case, so Id is refused as a duplicate whatever its type, while ID2 and ID3 have free
    // names and are refused as a second item of this kind.
    CItem clNouveau(c.pszNom, nullptr, nullptr, -1, 1, 2, 1, 1, 8, 0, c.eType, nullptr);
    const auto f = [&] { pcl->xCheckNewItemDescription(&clNouveau); };
    if (c.nErreur == 0) EXPECT_NO_THROW(f()) << testing::PrintToString(std::wstring(c.pszNom));
    else if (c.nErreur == 72110) EXPECT_EQ(sEcart(f, c.pszPoint, c.nErreur, c.pszNom, L"CLIENT"), "") << c.eType;
    else EXPECT_EQ(sEcart(f, c.pszPoint, c.nErreur, c.pszNom, L"CLIENT", L"ID"), "") << c.eType;
  }
  pcl->AddFTIndex(new CFTDesc(L"Texte", 0));
  for (const wchar_t* psz : {L"Texte", L"TEXTE", L"texte"}) {
    CFTDesc clFT(psz, 0);
    // The message quotes the name as it was asked for, so the expected argument is psz and not the
    // stored spelling.
    EXPECT_EQ(sEcart([&] { pcl->xCheckNewFTIndexDescription(&clFT); }, L"40.28", 72129u, psz, L"CLIENT"), "");
  }
  CFTDesc clAutre(L"Resume", 0);
  EXPECT_NO_THROW(pcl->xCheckNewFTIndexDescription(&clAutre));
  pcl->dwRelease();
}

}  // namespace

}  // namespace vj
