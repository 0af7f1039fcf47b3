// The link description: a new link's values, the setters' refusals, the
// language's properties (a numeric one written with a text among them),
// the building from the analysis, the transfer into an accepted link, the
// check of a description and the serialised form.
#include <gtest/gtest.h>

#include <string>

#include "db/access/CLink.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LiaisonAnalyse.h"
#include "tests/support/Octets.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// Checks a link description from its default values through setters, numbered properties, an
// analysis record and a move into another link, to its byte form and back. The fixture holds one
// link with a reference of its own, released before the base class finishes, and one error object
// that refused calls fill. Erreur reads that error and then resets it, so a refusal has to be
// checked before the next call that may fail. Rules appear in two numberings: 2020 to 2023 in the
// setters, 0 to 3 in the short getters.
class Lien : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    test::CTestAllocateurCompte::SetUp();
    m_pcl = new CLink();
    m_pcl->dwAddRef();
  }
  void TearDown() override {
    m_pcl->dwRelease();
    test::CTestAllocateurCompte::TearDown();
  }
  // The last call left the engine's error nInterne, whose text holds
  // pszTexte when given.
  testing::AssertionResult Erreur(unsigned int nInterne, const wchar_t* pszTexte = nullptr) {
    // The error object gives the language's number, so the internal one is converted before they
    // are compared. Number and text are both taken before RAZ resets the object.
    const unsigned int n = m_e.nGetUserErrorCode();
    const std::wstring sTexte = m_e.pszGetUserMessage();
    m_e.RAZ();
    if (n != __nGetUserErrorCodeFromInternalUserErrorCode(nInterne, 0))
      return testing::AssertionFailure() << "the language's number " << n;
    if (pszTexte != nullptr && sTexte.find(pszTexte) == std::wstring::npos)
      return testing::AssertionFailure() << "the text " << testing::PrintToString(sTexte);
    return testing::AssertionSuccess();
  }
  // Describes one client with many orders. The foreign maximum and the modification rule are left
  // alone, so they keep a new link's 1 and 2021; the serialised form relies on both.
  void Decrit(CLink* pcl) {
    ASSERT_TRUE(pcl->bSetName(L"CdéCli", &m_e));
    ASSERT_TRUE(pcl->bSetTablePrimary(L"CLIENT", &m_e));
    ASSERT_TRUE(pcl->bSetItemPrimary(L"IDCLIENT", &m_e));
    ASSERT_TRUE(pcl->bSetTableForeign(L"COMMANDE", &m_e));
    ASSERT_TRUE(pcl->bSetItemForeign(L"IDCLIENT", &m_e));
    ASSERT_TRUE(pcl->bSetPrimaryCardinalityMax(-1, &m_e));
    ASSERT_TRUE(pcl->bSetForeignCardinalityMin(1, &m_e));
    ASSERT_TRUE(pcl->bSetDeletionRule(2022, &m_e));
  }
  CLink* m_pcl = nullptr;
  _CXErrorModule7 m_e;
};

TEST_F(Lien, ObjectSeventySevenIsANewDescription) {
  auto* pi = static_cast<IQBLinkDescription*>(KLL_pQueryOtherProxy(77));
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->nGetVersion(), 0x20001);
  EXPECT_EQ(pi->nGetCompatSince(), 0x10001);
  EXPECT_EQ(pi->nGetDllNum(), 7);
  // The object arrives with no reference counted, which is why one release after this call brings
  // the count to 0.
  pi->ExternalAddRef();
  EXPECT_EQ(pi->eGetDeletionRule(), 2021);
  EXPECT_EQ(pi->eGetModificationRule(), 2021);
  EXPECT_EQ(pi->nGetPrimaryMin(), 0);
  EXPECT_EQ(pi->nGetForeignMin(), 0);
  EXPECT_EQ(pi->nGetPrimaryMax(), 1);
  EXPECT_EQ(pi->nGetForeignMax(), 1);
  EXPECT_EQ(pi->pzGetName(), nullptr);
  EXPECT_EQ(pi->pzGetTablePrimary(), nullptr);
  EXPECT_EQ(pi->pzGetItemForeign(), nullptr);
  EXPECT_EQ(pi->nExternalRelease(), 0u);
}

TEST_F(Lien, CardinalitiesAndRulesTheSettersTake) {
  ASSERT_TRUE(m_pcl->bSetName(L"L1", &m_e));
  struct Cas {
    bool (CLink::*pf)(int, CXError*);
    int n;
    unsigned int nErreur;  // 0: accepted
  };
  // The sides are not alike: the foreign maximum takes 1 and refuses 2 and -1, while the primary
  // maximum takes -1 for many and refuses 0. Order matters, since the getters below see the last
  // accepted value, so the primary maximum ends at 7 and not -1.
  const Cas tab[] = {
      {&CLink::bSetForeignCardinalityMax, 2, 71207},  {&CLink::bSetForeignCardinalityMax, -1, 71207},
      {&CLink::bSetForeignCardinalityMax, 1, 0},      {&CLink::bSetPrimaryCardinalityMax, -1, 0},
      {&CLink::bSetPrimaryCardinalityMax, 0, 71207},  {&CLink::bSetPrimaryCardinalityMax, 7, 0},
      {&CLink::bSetPrimaryCardinalityMin, -1, 71208}, {&CLink::bSetForeignCardinalityMin, -1, 71208},
      {&CLink::bSetPrimaryCardinalityMin, 0, 0},      {&CLink::bSetForeignCardinalityMin, 5, 0},
      {&CLink::bSetDeletionRule, 2019, 71206},        {&CLink::bSetDeletionRule, 2023, 0},
      {&CLink::bSetModificationRule, 2024, 71209},    {&CLink::bSetModificationRule, 2020, 0},
  };
  for (const Cas& c : tab) {
    SCOPED_TRACE(c.n);
    const bool b = (m_pcl->*c.pf)(c.n, &m_e);
    EXPECT_EQ(b, c.nErreur == 0);
    if (c.nErreur != 0) EXPECT_TRUE(Erreur(c.nErreur, L"L1"));
  }
  EXPECT_EQ(m_pcl->nGetPrimaryMax(), 7);
  EXPECT_EQ(m_pcl->nGetForeignMin(), 5);
  EXPECT_EQ(m_pcl->eGetDeletionRule(), 2023);
  EXPECT_EQ(m_pcl->eGetOnDeleteRule(), 3);
  EXPECT_EQ(m_pcl->eGetModificationRule(), 2020);
  ASSERT_FALSE(m_pcl->bSetForeignCardinalityMax(2, &m_e));
  // The space after the 2 keeps a longer number such as 20 from matching.
  EXPECT_TRUE(Erreur(71207, L"maximum cardinality 2 "));
}

TEST_F(Lien, ALockedLinkRefusesEverySetter) {
  CVJDInfoLiaison clInfo(nullptr);
  test::RemplitLiaisonL1(&clInfo);
  auto* pcl = new CLink(&clInfo);
  pcl->dwAddRef();
  EXPECT_TRUE(pcl->bLocked());
  EXPECT_FALSE(pcl->bSetName(L"X", &m_e));
  EXPECT_TRUE(Erreur(71203, L"L1"));
  EXPECT_FALSE(pcl->bSetItemForeign(L"X", &m_e));
  EXPECT_TRUE(Erreur(71203));
  EXPECT_FALSE(pcl->bSetPrimaryCardinalityMin(3, &m_e));
  EXPECT_TRUE(Erreur(71203));
  EXPECT_FALSE(pcl->bSetDeletionRule(2020, &m_e));
  EXPECT_TRUE(Erreur(71203));
  // An unlocked link accepts this text for property 45, so the refusal can only come from the
  // lock. The getters below show that no refused call changed a field.
  const CAny cl = test::AnyTexte(L"5");
  EXPECT_FALSE(pcl->bSetProperty(0, 45, &cl, &m_e));
  EXPECT_TRUE(Erreur(71203));
  EXPECT_STREQ(pcl->pzGetName(), L"L1");
  EXPECT_STREQ(pcl->pzGetItemForeign(), L"IDCLIENT");
  EXPECT_EQ(pcl->nGetPrimaryMin(), 0);
  EXPECT_EQ(pcl->eGetOnDeleteRule(), 0);
  pcl->dwRelease();
}

TEST_F(Lien, PropertiesReadAndWriteTheDescription) {
  const CAny clNom = test::AnyTexte(L"L1");
  ASSERT_TRUE(m_pcl->bSetProperty(0, 0, &clNom, &m_e));
  const CAny clTable = test::AnyTexte(L"COMMANDE");
  ASSERT_TRUE(m_pcl->bSetProperty(0, 41, &clTable, &m_e));
  const CAny clMax = test::AnyEntier32(-1);
  ASSERT_TRUE(m_pcl->bSetProperty(0, 45, &clMax, &m_e));
  const CAny clRegle = test::AnyEntier32(2022);
  ASSERT_TRUE(m_pcl->bSetProperty(0, 49, &clRegle, &m_e));
  CAny a;
  ASSERT_TRUE(m_pcl->bGetProperty(0, 41, &a, &m_e));
  EXPECT_EQ(a.nGetTypeCode(), 110);
  const wchar_t* psz = nullptr;
  ASSERT_EQ(a.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L"COMMANDE");
  int n = 0;
  ASSERT_TRUE(m_pcl->bGetProperty(0, 45, &a, &m_e));
  ASSERT_EQ(a.nGetINT(&n), 0);
  EXPECT_EQ(n, -1);
  ASSERT_TRUE(m_pcl->bGetProperty(0, 49, &a, &m_e));
  ASSERT_EQ(a.nGetINT(&n), 0);
  EXPECT_EQ(n, 2022);
  // A number written to a text property is stored as its decimal text.
  const CAny clDouze = test::AnyEntier32(12);
  ASSERT_TRUE(m_pcl->bSetProperty(0, 42, &clDouze, &m_e));
  EXPECT_STREQ(m_pcl->pzGetItemPrimary(), L"12");
  EXPECT_FALSE(m_pcl->bGetProperty(0, 7, &a, &m_e));
  EXPECT_TRUE(Erreur(71202, L"L1"));
  // Writing an unknown property gives the same error number as writing to a locked link, though
  // this link is not locked; reading one has its own number.
  EXPECT_FALSE(m_pcl->bSetProperty(0, 7, &clNom, &m_e));
  EXPECT_TRUE(Erreur(71203, L"L1"));
}

// A numeric property written with a text: a decimal text is its number,
// another text gets the setter's refusal (and never "many").
TEST_F(Lien, ANumericPropertyWrittenWithAText) {
  ASSERT_TRUE(m_pcl->bSetName(L"L1", &m_e));
  const CAny clCinq = test::AnyTexte(L"5");
  ASSERT_TRUE(m_pcl->bSetProperty(0, 45, &clCinq, &m_e));
  EXPECT_EQ(m_pcl->nGetPrimaryMax(), 5);
  // Blanks around the digits are ignored: the text gives 2023, which the short getter returns as
  // 2023 - 2020 = 3.
  const CAny clRegle = test::AnyTexte(L" 2023 ");
  ASSERT_TRUE(m_pcl->bSetProperty(0, 48, &clRegle, &m_e));
  EXPECT_EQ(m_pcl->eGetOnUpdateRule(), 3);
  const CAny clMot = test::AnyTexte(L"beaucoup");
  struct Cas {
    int nPropriete;
    unsigned int nErreur;
  };
  // Each property answers with the error of its own setter, so the caller learns which field was
  // refused. The values 5 and 3 set above must survive all six refusals.
  for (const Cas& c : {Cas{44, 71208u}, Cas{45, 71207u}, Cas{46, 71208u}, Cas{47, 71207u}, Cas{48, 71209u},
                       Cas{49, 71206u}}) {
    SCOPED_TRACE(c.nPropriete);
    EXPECT_FALSE(m_pcl->bSetProperty(0, c.nPropriete, &clMot, &m_e));
    EXPECT_TRUE(Erreur(c.nErreur, L"L1"));
  }
  EXPECT_EQ(m_pcl->nGetPrimaryMax(), 5);
  EXPECT_EQ(m_pcl->eGetOnUpdateRule(), 3);
  // Another kind of value is -1: many for the primary maximum.
  CAny clVide;
  ASSERT_TRUE(m_pcl->bSetProperty(0, 45, &clVide, &m_e));
  EXPECT_EQ(m_pcl->nGetPrimaryMax(), -1);
}

TEST_F(Lien, FromTheAnalysisLockedWithItsRules) {
  struct Cas {
    u8 nContrainte;
    int nSuppression, nModification;
  };
  // One byte carries both rules, and the rule it does not mention reads as 0. The bits combine:
  // 0x04 alone gives deletion rule 3, and with 0x01 added, 0x05 gives 2. In the same way 0x28
  // gives modification rule 3 and 0x2A gives 2.
  const Cas tab[] = {{0x00, 0, 0}, {0x05, 2, 0}, {0x04, 3, 0}, {0x10, 1, 0}, {0x2A, 0, 2}, {0x28, 0, 3}, {0x20, 0, 1}};
  for (const Cas& c : tab) {
    SCOPED_TRACE(c.nContrainte);
    CVJDInfoLiaison clInfo(nullptr);
    test::RemplitLiaisonL1(&clInfo);
    clInfo.stGet().nContrainte = c.nContrainte;
    // The analysis value is kept as it stands, even below zero, whereas the setter for this
    // minimum refuses -1.
    clInfo.stGet().nCardMinSource = -2;
    CLink cl(&clInfo);
    EXPECT_EQ(cl.eGetOnDeleteRule(), c.nSuppression);
    EXPECT_EQ(cl.eGetOnUpdateRule(), c.nModification);
    EXPECT_EQ(cl.nGetPrimaryMin(), -2);
    EXPECT_EQ(cl.nGetPrimaryMax(), -1);
    EXPECT_EQ(cl.nGetForeignMin(), 1);
    EXPECT_EQ(cl.nGetForeignMax(), 1);
    EXPECT_STREQ(cl.pzGetTableForeign(), L"COMMANDE");
  }
}

TEST_F(Lien, TransferLocksTheTargetAndResetsTheSource) {
  Decrit(m_pcl);
  CLink cl;
  // This moves the description and does not copy it: the source goes back to a new link's values,
  // so its deletion rule drops from 2 to 1 and its texts become null. The source's own lock state
  // stays off.
  cl.TransferDescription(m_pcl);
  EXPECT_TRUE(cl.bLocked());
  EXPECT_STREQ(cl.pzGetName(), L"CdéCli");
  EXPECT_EQ(cl.nGetPrimaryMax(), -1);
  EXPECT_EQ(cl.eGetOnDeleteRule(), 2);
  EXPECT_FALSE(m_pcl->bLocked());
  EXPECT_EQ(m_pcl->pzGetName(), nullptr);
  EXPECT_EQ(m_pcl->pzGetTablePrimary(), nullptr);
  EXPECT_EQ(m_pcl->nGetPrimaryMax(), 1);
  EXPECT_EQ(m_pcl->eGetOnDeleteRule(), 1);
  // And back again, as the table manager does on a failure.
  m_pcl->TransferDescription(&cl);
  EXPECT_STREQ(m_pcl->pzGetItemForeign(), L"IDCLIENT");
}

TEST_F(Lien, CheckNamesTheFirstMissingField) {
  struct Etape {
    bool (CLink::*pf)(const wchar_t*, CXError*);
    unsigned int nErreur;  // raised before this setter runs
  };
  // The order of the rows is the order of the checks. With only the name set, for example, the
  // check stops at the primary table with 71218. Cardinalities and rules are not in the list
  // because a new link already has valid ones.
  const Etape tab[] = {{&CLink::bSetName, 71215},         {&CLink::bSetTablePrimary, 71218},
                       {&CLink::bSetItemPrimary, 71216},  {&CLink::bSetTableForeign, 71214},
                       {&CLink::bSetItemForeign, 71212}};
  for (const Etape& e : tab) {
    try {
      m_pcl->xCheckDescription();
      ADD_FAILURE() << e.nErreur;
    } catch (const CXError& cl) {
      EXPECT_EQ(cl.nGetUserErrorCode(), e.nErreur);
    }
    ASSERT_TRUE((m_pcl->*e.pf)(L"X", &m_e));
  }
  m_pcl->xCheckDescription();
}

TEST_F(Lien, ImplicateItemIgnoresCase) {
  Decrit(m_pcl);
  EXPECT_EQ(m_pcl->eImplicateItem(L"client", L"IdClient"), 0);
  EXPECT_EQ(m_pcl->eImplicateItem(L"Commande", L"idclient"), 1);
  // The table matches but the item does not, and a side counts only when both do; 2 means neither
  // side.
  EXPECT_EQ(m_pcl->eImplicateItem(L"COMMANDE", L"IDCDE"), 2);
  // Both sides the same: the primary side answers.
  ASSERT_TRUE(m_pcl->bSetTableForeign(L"CLIENT", &m_e));
  EXPECT_EQ(m_pcl->eImplicateItem(L"CLIENT", L"IDCLIENT"), 0);
}

// The golden form of kind 22: the name, its comparison form, the rules,
// three 1s, the spare flags, then both sides.
std::string sFormeLien() {
  // The first byte is the kind, 0x16 = 22. Each text has a 01 before it and a zero byte after it,
  // and integers take four bytes, lowest first, so FFFFFFFF is the primary maximum of -1. Each
  // side is table, item, minimum, maximum. The comparison form drops both case and accent.
  return "16"
         "01" "43" "64" "E9" "43" "6C" "69" "00"   // "CdéCli", code page 1252
         "01" "43" "44" "45" "43" "4C" "49" "00"   // "CDECLI"
         "02" "01"                                 // on delete, on update
         "01000000" "01000000" "01000000"
         "00" "00"                                 // second, first spare flag
         "01" "434C49454E5400" "01" "4944434C49454E5400"
         "00000000" "FFFFFFFF"
         "01" "434F4D4D414E444500" "01" "4944434C49454E5400"
         "01000000" "01000000";
}

TEST_F(Lien, SerialisedFormAndItsRoundTrip) {
  Decrit(m_pcl);
  CVJBuffer clBuffer;
  ASSERT_TRUE(m_pcl->bSerialize(&clBuffer, 0));
  EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), clBuffer.dwGetSize(), ""), sFormeLien());

  // A locked link reads back unlocked, after its kind byte.
  CLink clVerrou;
  // The transfer locks clVerrou and empties m_pcl, so from here on the bytes in clBuffer are the
  // reference.
  clVerrou.TransferDescription(m_pcl);
  CVJBuffer clForme;
  ASSERT_TRUE(clVerrou.bSerialize(&clForme, 0));
  // bDeserialize expects to start at the name, so the kind byte has to be skipped first.
  clForme.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CLink clLu;
  ASSERT_TRUE(clLu.bDeserialize(&clForme, 0));
  EXPECT_EQ(clForme.dwGetReste(), 0u);
  EXPECT_FALSE(clLu.bLocked());
  EXPECT_STREQ(clLu.pzGetName(), L"CdéCli");
  EXPECT_STREQ(clLu.pzGetTablePrimary(), L"CLIENT");
  EXPECT_STREQ(clLu.pzGetItemPrimary(), L"IDCLIENT");
  EXPECT_STREQ(clLu.pzGetTableForeign(), L"COMMANDE");
  EXPECT_STREQ(clLu.pzGetItemForeign(), L"IDCLIENT");
  EXPECT_EQ(clLu.nGetPrimaryMin(), 0);
  EXPECT_EQ(clLu.nGetPrimaryMax(), -1);
  EXPECT_EQ(clLu.nGetForeignMin(), 1);
  EXPECT_EQ(clLu.nGetForeignMax(), 1);
  EXPECT_EQ(clLu.eGetOnDeleteRule(), 2);
  EXPECT_EQ(clLu.eGetOnUpdateRule(), 1);
  CVJBuffer clEncore;
  ASSERT_TRUE(clLu.bSerialize(&clEncore, 0));
  EXPECT_EQ(test::Hex(clEncore.pGetBuffer(), clEncore.dwGetSize(), ""), sFormeLien());

  // A rule byte outside 0-3 is refused.
  {
    CVJBuffer clRegle;
    clRegle.Set(clBuffer.pGetBuffer() + 1, static_cast<unsigned long>(clBuffer.dwGetSize() - 1));
    // Without the kind byte, the name takes bytes 0 to 7 and its comparison form 8 to 15, so byte
    // 16 is the deletion rule.
    clRegle.pGetBuffer()[16] = 4;
    clRegle.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CLink clVide;
    EXPECT_FALSE(clVide.bDeserialize(&clRegle, 0));
    // The name was readable before the bad byte, yet the link keeps its default rule.
    EXPECT_EQ(clVide.eGetOnDeleteRule(), 1);
  }

  // Every shorter form is refused and leaves the link as it was.
  for (u64 n = 1; n < clBuffer.dwGetSize(); ++n) {
    CVJBuffer clCourt;
    clCourt.Set(clBuffer.pGetBuffer() + 1, static_cast<unsigned long>(n - 1));
    clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CLink clVide;
    EXPECT_FALSE(clVide.bDeserialize(&clCourt, 0)) << n;
    // At n = 9 the 8 bytes of the name are all there, and the name must still be null: a failed
    // read may not leave part of a description in the link.
    EXPECT_EQ(clVide.pzGetName(), nullptr);
  }
}

}  // namespace

}  // namespace vj
