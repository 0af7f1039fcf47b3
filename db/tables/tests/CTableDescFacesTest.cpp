// The faces of a table description: the language's constants of its file
// options, its items through their faces, its setters and numbered
// properties, and the SQL library's face.
#include <gtest/gtest.h>

#include <string>

#include "db/items/CItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tables/CTableDesc.h"
#include "include/IQBDataSourceDescription.h"
#include "include/ITableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// A failed read is reported by EXPECT_EQ without stopping the test, and a pointer still null gives
// an empty string, since building a std::wstring from null is undefined.
std::wstring sTdfLu(const CAny& cl) {
  const wchar_t* psz = nullptr;
  EXPECT_EQ(cl.pclGetKind()->nGetPCWSTR(&psz), 0);
  return psz != nullptr ? psz : L"";
}

// The value starts at -99, so a read that leaves it untouched doesn't look like a plausible
// result.
int nTdfLu(const CAny& cl) {
  int n = -99;
  EXPECT_EQ(cl.nGetINT(&n), 0);
  return n;
}

// Each test gets a fresh description named CLIENT and holds one reference on it from SetUp to
// TearDown. The base class is set up first and torn down last, so the description is created and
// released inside its span.
class TableDescFaces : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    test::CTestAllocateurCompte::SetUp();
    m_pcl = new CTableDesc();
    m_pcl->dwAddRef();
    m_pcl->m_sNomLogique = L"CLIENT";
  }
  void TearDown() override {
    m_pcl->dwRelease();
    test::CTestAllocateurCompte::TearDown();
  }
  // The last call left the engine's error nInterne raised at the place.
  testing::AssertionResult Erreur(unsigned int nInterne, const wchar_t* pszPlace) {
    // The code and the debug text are copied out before RAZ, which clears the error whatever the
    // outcome, so that the next check starts from a clean m_e.
    const unsigned int n = m_e.nGetUserErrorCode();
    const std::wstring sDebug = m_e.pszGetDebugMessage();
    m_e.RAZ();
    // The expected number goes through the engine's own translation, so tests name the internal
    // error and not the user code.
    if (n != __nGetUserErrorCodeFromInternalUserErrorCode(nInterne, 0))
      return testing::AssertionFailure() << "the language's number " << n;
    // The equals sign and the carriage return frame the place, so that 4.1 would not match a
    // message holding 4.12.
    if (sDebug.find(std::wstring(L"=") + pszPlace + L"\r") == std::wstring::npos)
      return testing::AssertionFailure() << "raised elsewhere: " << testing::PrintToString(sDebug);
    return testing::AssertionSuccess();
  }
  CTableDesc* m_pcl = nullptr;
  _CXErrorModule7 m_e;
};

TEST_F(TableDescFaces, ObjectSeventyFourAnswersTheDescriptionFace) {
  // static_cast checks nothing at run time, so number 74 must really answer this interface.
  auto* pi = static_cast<IQBDataSourceDescription*>(KLL_pQueryOtherProxy(74));
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->nGetVersion(), 0x00130001);
  EXPECT_EQ(pi->nGetDllNum(), 7);
  pi->ExternalAddRef();
  IQBDescription* piDesc = pi;
  const CAny clNom = test::AnyTexte(L"COMMANDE");
  ASSERT_TRUE(piDesc->bSetProperty(0, 0, &clNom, &m_e));
  CAny a;
  ASSERT_TRUE(piDesc->bGetProperty(0, 0, &a, &m_e));
  EXPECT_EQ(sTdfLu(a), L"COMMANDE");
  EXPECT_STREQ(pi->pszGetLogicalName(), L"COMMANDE");
  EXPECT_EQ(pi->eGetDataType(), 51);
  // A count of zero shows that the ExternalAddRef above was the only external reference; pi is not
  // used after this.
  EXPECT_EQ(pi->nExternalRelease(), 0u);
}

TEST_F(TableDescFaces, FileOptionsInTheLanguagesConstants) {
  ASSERT_TRUE(m_pcl->bSetFicCryptMethod(34, &m_e));
  EXPECT_EQ(m_pcl->eGetFicCryptMethod(), 34);
  ASSERT_TRUE(m_pcl->bSetFicCryptMethod(33, &m_e));
  EXPECT_EQ(m_pcl->eGetFicCryptMethod(), 33);
  // The language's constant is translated before storage: 33 is kept as 3, and the getter turns it
  // back into 33.
  EXPECT_EQ(m_pcl->m_nCryptDonnees, 3);
  EXPECT_FALSE(m_pcl->bSetFicCryptMethod(35, &m_e));
  EXPECT_TRUE(Erreur(72302, L"4.7"));
  ASSERT_TRUE(m_pcl->bSetMmoPackMethod(41, &m_e));
  EXPECT_EQ(m_pcl->eGetMmoPackMethod(), 41);
  ASSERT_TRUE(m_pcl->bSetLogMethod(91, &m_e));
  EXPECT_EQ(m_pcl->eGetLogMethod(), 91);
  ASSERT_TRUE(m_pcl->bSetFileFormat(101, &m_e));
  EXPECT_EQ(m_pcl->eGetFileFormat(), 101);
  EXPECT_FALSE(m_pcl->bSetFileFormat(102, &m_e));
  EXPECT_TRUE(Erreur(72302, L"4.12"));
  // A replicated table of kind 2050 reads 2053.
  m_pcl->m_bReplique = true;
  CAny a;
  ASSERT_TRUE(m_pcl->bGetProperty(0, 21, &a, &m_e));
  EXPECT_EQ(nTdfLu(a), 2053);
  // Data types: a memory table; 52 is refused and changes nothing.
  ASSERT_TRUE(m_pcl->bSetDataType(55, &m_e));
  EXPECT_EQ(m_pcl->m_eTypeDonnees, 4);
  EXPECT_EQ(m_pcl->eGetDataType(), 55);
  // The type set just before, 55, is stored as 4; the refusal must leave that 4 in place.
  EXPECT_FALSE(m_pcl->bSetDataType(52, &m_e));
  EXPECT_TRUE(Erreur(72302, L"4.9"));
  EXPECT_EQ(m_pcl->m_eTypeDonnees, 4);
}

TEST_F(TableDescFaces, ExtensionsAndAbbreviations) {
  // A missing dot is added and an existing one is not doubled, while the letters keep their case.
  m_pcl->xSetExtension(L"ndx");
  EXPECT_STREQ(m_pcl->pszGetExtension(), L".ndx");
  m_pcl->xSetExtension(L".NDX");
  EXPECT_STREQ(m_pcl->pszGetExtension(), L".NDX");
  m_pcl->xSetExtension(L"");
  EXPECT_STREQ(m_pcl->pszGetExtension(), L".fic");
  CAny a;
  // Property 89 gives the stored extension, here empty, whereas pszGetExtension replaces an empty
  // one with .fic.
  ASSERT_TRUE(m_pcl->bGetProperty(0, 89, &a, &m_e));
  EXPECT_EQ(sTdfLu(a), L"");
  // The abbreviation keeps two characters: CUSTOMER becomes CU.
  m_pcl->xSetAbbreviation(L"CUSTOMER");
  EXPECT_STREQ(m_pcl->vpszGetAbbreviation(), L"CU");
}

TEST_F(TableDescFaces, AReadOnlyDescriptionRefusesItsSetters) {
  m_pcl->m_bLectureSeule = true;
  EXPECT_FALSE(m_pcl->bSetLogicalName(L"AUTRE", &m_e));
  EXPECT_TRUE(Erreur(72107, L"40.16"));
  EXPECT_STREQ(m_pcl->pszGetLogicalName(), L"CLIENT");
  const CAny clVrai = test::AnyEntier32(1);
  // The direct setter and the numbered property are refused with the same number at the same
  // place; bGetHugeFile then shows that property 6 was not written.
  EXPECT_FALSE(m_pcl->bSetProperty(0, 6, &clVrai, &m_e));
  EXPECT_TRUE(Erreur(72107, L"40.16"));
  EXPECT_FALSE(m_pcl->bGetHugeFile());
  // NullSupported is written even then.
  ASSERT_TRUE(m_pcl->bSetProperty(0, 96, &clVrai, &m_e));
  EXPECT_TRUE(m_pcl->bGetNullSupported());
  // Rows without getter or setter.
  CAny a;
  EXPECT_FALSE(m_pcl->bGetProperty(0, 64, &a, &m_e));
  EXPECT_TRUE(Erreur(72106, L"40.15"));
  EXPECT_FALSE(m_pcl->bGetProperty(0, 140, &a, &m_e));
  EXPECT_TRUE(Erreur(72106, L"40.15"));
  // With the flag off, the refusal comes from property 8 itself. The number is again 72107, so
  // only the place, 40.14 instead of 40.16, tells the two cases apart.
  m_pcl->m_bLectureSeule = false;
  EXPECT_FALSE(m_pcl->bSetProperty(0, 8, &clVrai, &m_e));
  EXPECT_TRUE(Erreur(72107, L"40.14"));
}

TEST_F(TableDescFaces, ItemsThroughTheirFaces) {
  CItem* pclNom = m_pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 11));
  CItem* pclCache = m_pcl->pclAddItem(new CItem(L"CACHE", CItem::TYPE_TEXTE, 11));
  // Hiding the middle item makes the two numberings differ: VILLE is 1 among the visible items but
  // 2 among all three.
  pclCache->m_nOptions |= CItem::kOPTION_CACHE;
  CItem* pclVille = m_pcl->pclAddItem(new CItem(L"VILLE", CItem::TYPE_TEXTE, 6));
  EXPECT_EQ(m_pcl->vnGetNumItemsVisible(), 2);
  IQBItemDescription* pi = m_pcl->piGetItem(1);
  EXPECT_EQ(pi, static_cast<IQBItemDescription*>(pclVille));
  // piGetItem takes an external reference for its caller, so each successful call here is paired
  // with nExternalRelease.
  EXPECT_EQ(pclVille->m_nRefExterne.n.load(), 1u);
  pi->nExternalRelease();
  EXPECT_EQ(m_pcl->piGetItem(2), nullptr);
  // The search by name ignores case: nom finds NOM.
  pi = m_pcl->piGetItem(L"nom");
  EXPECT_EQ(pi, static_cast<IQBItemDescription*>(pclNom));
  pi->nExternalRelease();
  EXPECT_EQ(m_pcl->piGetKey(0), nullptr);
  // The SQL library's face: no reference taken.
  ITableDesc* piSQL = m_pcl;
  // This index counts the hidden item too, so VILLE is at 2 and the first index past the end is 3.
  EXPECT_EQ(piSQL->piSQLGetItem(2), static_cast<IItem*>(pclVille));
  EXPECT_EQ(piSQL->piSQLGetItem(3), nullptr);
  EXPECT_EQ(pclVille->m_nRefExterne.n.load(), 0u);
  EXPECT_EQ(piSQL->nGetNumItems(), 3);
  EXPECT_FALSE(piSQL->bIsTypeADO_obsolete());
  // The second argument decides what a missing item means: false raises 71036, true counts as
  // success.
  EXPECT_FALSE(piSQL->vbAlterDropItem(L"ABSENT", false, &m_e));
  EXPECT_TRUE(Erreur(71036, L"40.35"));
  EXPECT_TRUE(piSQL->vbAlterDropItem(L"ABSENT", true, &m_e));
  IQBDataSourceDescription* piQB = piSQL->piGetQBDataSourceDescription();
  EXPECT_EQ(piQB, static_cast<IQBDataSourceDescription*>(m_pcl));
  // Unlike piSQLGetItem, this getter hands over a reference that the caller must give back.
  piQB->nExternalRelease();
  // The language adds an item through the face.
  auto* pclCode = new CItem(L"CODE", 4, 4);
  ASSERT_TRUE(m_pcl->bAddItem(static_cast<IQBItemDescription*>(pclCode), &m_e));
  EXPECT_EQ(m_pcl->nGetNumItems(), 4);
}

}  // namespace

}  // namespace vj
