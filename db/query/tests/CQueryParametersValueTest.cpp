// The parameter set of one query: its marks, its names, and its
// client/server form.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/query/CQueryParametersValue.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// A set held by the test (one engine reference), released at the end.
class ParametresDeRequete : public testing::Test {
 protected:
  ParametresDeRequete() { m_pcl->AddRef(); }
  ~ParametresDeRequete() override { m_pcl->dwRelease(); }

  // The set's client/server form.
  std::vector<u8> Forme(const IFoncSupported* piPair) const {
    CVJBuffer cl(0, 64);
    EXPECT_TRUE(m_pcl->bSerializeCS(&cl, piPair, 0));
    return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  }

  CQueryParametersValue* m_pcl = new CQueryParametersValue(L"REQ_CLIENTS");
};

void QpvtAjoute32(std::vector<u8>* ptab, u32 n) {
  for (int i = 0; i < 4; ++i) ptab->push_back(static_cast<u8>(n >> (8 * i)));
}

void QpvtAjouteValeur(std::vector<u8>* ptab, const CAny& cl) {
  CVJBuffer clValeur(0, 32);
  cl.Serialise(clValeur);
  ptab->insert(ptab->end(), clValeur.pGetBuffer(), clValeur.pGetBuffer() + clValeur.dwGetSize());
}

}  // namespace

TEST_F(ParametresDeRequete, ANullValueKeepsTheEntryAndClearsItsOldMark) {
  const CAny clDix = test::AnyEntier32(10);
  m_pcl->xSetParameterValue(L"pVille", &clDix);
  m_pcl->SetQueryExecuted(true);
  EXPECT_FALSE(m_pcl->bQueryInParametersHaveChanged());
  CAny clNull;
  clNull.SetNull(true);
  m_pcl->xSetParameterValue(L"pVille", &clNull);
  ASSERT_TRUE(m_pcl->bParameterExist(L"pVille"));
  EXPECT_TRUE(m_pcl->xpclGetParameterValue(L"pVille", false)->bEstNull());
  EXPECT_EQ(m_pcl->xpclGetParameterValue(L"pVille", false)->nGetTypeCode(), 0);
  EXPECT_TRUE(m_pcl->bQueryInParametersHaveChanged());
  // Absent altogether: the same.
  m_pcl->SetQueryExecuted(true);
  m_pcl->xSetParameterValue(L"pVille", nullptr);
  EXPECT_EQ(m_pcl->dwGetNbParameter(), 1u);
  EXPECT_TRUE(m_pcl->bQueryInParametersHaveChanged());
}

TEST_F(ParametresDeRequete, AnEntryMadeByAReadIsOldSoNothingChangesUntilAValueIsSet) {
  ASSERT_NE(m_pcl->xpclGetParameterValue(L"pNum", true), nullptr);
  EXPECT_FALSE(m_pcl->bQueryInParametersHaveChanged());
  // Its flag word, as the server form carries it: type 3 and old.
  const std::vector<u8> tab = Forme(nullptr);
  ASSERT_GE(tab.size(), 8u);
  EXPECT_EQ(std::vector<u8>(tab.begin() + 4, tab.begin() + 8), (std::vector<u8>{0x03, 0x00, 0x00, 0x80}));
  const CAny clUn = test::AnyEntier32(1);
  m_pcl->xSetParameterValue(L"pNum", &clUn);
  EXPECT_TRUE(m_pcl->bQueryInParametersHaveChanged());
  // After a run nothing has changed until the next set.
  m_pcl->SetQueryExecuted(true);
  EXPECT_TRUE(m_pcl->bQueryExecuted());
  EXPECT_FALSE(m_pcl->bQueryInParametersHaveChanged());
  m_pcl->xSetParameterValue(L"pNum", &clUn);
  EXPECT_TRUE(m_pcl->bQueryInParametersHaveChanged());
  // A type given to a missing entry without creation makes nothing.
  EXPECT_EQ(m_pcl->xeParameterType(L"pAbsent", false, 2), 0u);
  EXPECT_FALSE(m_pcl->bParameterExist(L"pAbsent"));
}

TEST_F(ParametresDeRequete, NamesDifferingInCaseOrAccentsAreOne) {
  const CAny clUn = test::AnyEntier32(1);
  const CAny clDeux = test::AnyEntier32(2);
  m_pcl->xSetParameterValue(L"pr\u00e9nom", &clUn);
  m_pcl->xSetParameterValue(L"PRENOM", &clDeux);
  EXPECT_EQ(m_pcl->dwGetNbParameter(), 1u);
  EXPECT_TRUE(m_pcl->bParameterExist(L"Pr\u00c9nom"));
  EXPECT_EQ(test::Lit<i32>(*m_pcl->vpclGetParameterValueAndSetKnown(L"prenom")), 2);
  // The entry keeps the name it was made with.
  unsigned int nCurseur = 0;
  EXPECT_STREQ(m_pcl->pszGetParameterName(&nCurseur), L"pr\u00e9nom");
  EXPECT_EQ(m_pcl->pszGetParameterName(&nCurseur), nullptr);
}

TEST_F(ParametresDeRequete, TheServerFormIsCountThenFlagsNameAndValueAndReadsBack) {
  const CAny clValeur = test::AnyEntier32(0x1234);
  m_pcl->xSetParameterValue(L"pA", &clValeur);
  m_pcl->SetKnownFlag(L"pA");
  // u32 count; u32 flags (type 3, known); the name in the old 8-bit form
  // for a peer without Unicode texts, zero-terminated; the value's record.
  std::vector<u8> tabAttendu;
  QpvtAjoute32(&tabAttendu, 1);
  QpvtAjoute32(&tabAttendu, 0x40000003);
  tabAttendu.insert(tabAttendu.end(), {'p', 'A', 0});
  QpvtAjouteValeur(&tabAttendu, clValeur);
  EXPECT_EQ(Forme(nullptr), tabAttendu);
  // A peer with Unicode texts: the name in UTF-8.
  m_pcl->__DeleteAllParameters();
  m_pcl->xSetParameterValue(L"p\u20ac", &clValeur);
  const test::FakeFoncSupported clUnicode;
  const std::vector<u8> tabUnicode = Forme(&clUnicode);
  ASSERT_GE(tabUnicode.size(), 13u);
  EXPECT_EQ(std::vector<u8>(tabUnicode.begin() + 8, tabUnicode.begin() + 13),
            (std::vector<u8>{'p', 0xE2, 0x82, 0xAC, 0}));

  // Two entries, one null and old, read into a set that held another:
  // only the form's entries, with their marks and values.
  m_pcl->__DeleteAllParameters();
  m_pcl->xSetParameterValue(L"pA", &clValeur);
  m_pcl->xpclGetParameterValue(L"pVide", true);
  CVJBuffer clForme(0, 64);
  ASSERT_TRUE(m_pcl->bSerializeCS(&clForme, &clUnicode, 0));
  auto* pclLu = new CQueryParametersValue();
  pclLu->AddRef();
  const CAny clAutre = test::AnyEntier32(9);
  pclLu->xSetParameterValue(L"pAutre", &clAutre);
  clForme.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  ASSERT_TRUE(pclLu->bDeserializeCS(&clForme, &clUnicode, 0));
  EXPECT_EQ(clForme.dwGetReste(), 0u);
  EXPECT_EQ(pclLu->dwGetNbParameter(), 2u);
  EXPECT_FALSE(pclLu->bParameterExist(L"pAutre"));
  EXPECT_EQ(test::Lit<i32>(*pclLu->xpclGetParameterValue(L"PA", false)), 0x1234);
  EXPECT_TRUE(pclLu->xpclGetParameterValue(L"pvide", false)->bEstNull());
  EXPECT_TRUE(pclLu->bQueryInParametersHaveChanged());  // pA is not old
  CVJBuffer clRelu(0, 64);
  ASSERT_TRUE(pclLu->bSerializeCS(&clRelu, &clUnicode, 0));
  EXPECT_EQ(std::vector<u8>(clRelu.pGetBuffer(), clRelu.pGetBuffer() + clRelu.dwGetSize()),
            std::vector<u8>(clForme.pGetBuffer(), clForme.pGetBuffer() + clForme.dwGetSize()));

  // Cut short anywhere: refused, the set left empty.
  for (u64 n = 0; n < clForme.dwGetSize(); ++n) {
    CVJBuffer clCourt(0, 64);
    clCourt.Set(clForme.pGetBuffer(), static_cast<unsigned long>(n));
    clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    EXPECT_FALSE(pclLu->bDeserializeCS(&clCourt, &clUnicode, 0)) << n;
    EXPECT_EQ(pclLu->dwGetNbParameter(), 0u) << n;
  }
  pclLu->dwRelease();
}

TEST_F(ParametresDeRequete, DroppingTheOldEntriesKeepsTheOthers) {
  const CAny clUn = test::AnyEntier32(1);
  for (int i = 0; i < 50; ++i) m_pcl->xSetParameterValue((L"p" + std::to_wstring(i)).c_str(), &clUn);
  m_pcl->SetQueryPrepared(true);
  for (int i = 0; i < 50; i += 5) m_pcl->xSetParameterValue((L"p" + std::to_wstring(i)).c_str(), &clUn);
  m_pcl->DeleteOldParam();
  EXPECT_EQ(m_pcl->dwGetNbParameter(), 10u);
  EXPECT_TRUE(m_pcl->bParameterExist(L"p45"));
  EXPECT_FALSE(m_pcl->bParameterExist(L"p46"));
}

}  // namespace vj

namespace vj {

// Given, missing and of another kind: only the input parameters (types 1
// and 3) are asked for before a run and tell a run to be made again; a
// type given to an entry clears its marks; reading one for the query
// marks it known until every mark is cleared again.
TEST_F(ParametresDeRequete, OnlyInputParametersAreAskedForAndTellARunToBeMadeAgain) {
  const CAny clUn = test::AnyEntier32(1);
  // An output parameter (type 2) set, then run: neither missing nor changed.
  m_pcl->xSetParameterValue(L"pSortie", &clUn);
  EXPECT_EQ(m_pcl->xeParameterType(L"pSortie", false, 2), 2u);
  EXPECT_EQ(m_pcl->xeParameterType(L"pSortie", false, 0), 2u);
  EXPECT_EQ(m_pcl->pszUnknownParamExist(), nullptr);
  EXPECT_FALSE(m_pcl->bQueryInParametersHaveChanged());
  // An input of type 1 made by its type: old, so nothing changed, but
  // missing until the query reads it.
  EXPECT_EQ(m_pcl->xeParameterType(L"pEntree", true, 1), 1u);
  EXPECT_EQ(m_pcl->xeParameterType(L"pEntree", false, 0), 1u);
  EXPECT_TRUE(m_pcl->xpclGetParameterValue(L"pEntree", false)->bEstNull());
  EXPECT_FALSE(m_pcl->bQueryInParametersHaveChanged());
  EXPECT_STREQ(m_pcl->pszUnknownParamExist(), L"pEntree");
  ASSERT_NE(m_pcl->vpclGetParameterValueAndSetKnown(L"PENTREE"), nullptr);
  EXPECT_EQ(m_pcl->pszUnknownParamExist(), nullptr);
  m_pcl->UnsetAllKnownFlag();
  EXPECT_STREQ(m_pcl->pszUnknownParamExist(), L"pEntree");
  m_pcl->SetKnownFlag(L"pEntree");
  EXPECT_EQ(m_pcl->pszUnknownParamExist(), nullptr);
  // Its type given again clears the known mark and the old one: changed.
  EXPECT_EQ(m_pcl->xeParameterType(L"pEntree", false, 3), 3u);
  EXPECT_STREQ(m_pcl->pszUnknownParamExist(), L"pEntree");
  EXPECT_TRUE(m_pcl->bQueryInParametersHaveChanged());
  m_pcl->SetQueryPrepared(true);
  EXPECT_FALSE(m_pcl->bQueryInParametersHaveChanged());
  // Emptied: the entries and their marks stay, every value null.
  m_pcl->ReinitQueryParametersValue();
  EXPECT_EQ(m_pcl->dwGetNbParameter(), 2u);
  EXPECT_TRUE(m_pcl->xpclGetParameterValue(L"pSortie", false)->bEstNull());
  EXPECT_FALSE(m_pcl->bQueryInParametersHaveChanged());
  // Unknown names: nothing found, nothing made.
  EXPECT_EQ(m_pcl->vpclGetParameterValueAndSetKnown(L"pAutre"), nullptr);
  EXPECT_EQ(m_pcl->xpclGetParameterValue(L"pAutre", false), nullptr);
  EXPECT_EQ(m_pcl->xeParameterType(L"pAutre", false, 0), 0u);
  EXPECT_EQ(m_pcl->dwGetNbParameter(), 2u);
}

TEST(ParametresDeRequeteComptes, EitherCountKeepsTheSetAliveAndAReleaseAtZeroDoesNothing) {
  auto* pcl = new CQueryParametersValue();
  EXPECT_EQ(pcl->dwRelease(), 0);  // nothing held: nothing happens
  pcl->AddRef();
  pcl->ExternalAddRef();
  EXPECT_EQ(pcl->dwRelease(), 0);  // the driver's reference keeps it
  EXPECT_EQ(pcl->dwGetNbParameter(), 0u);
  EXPECT_EQ(pcl->nExternalRelease(), 0);  // the last: gone (ASan tells otherwise)
}

}  // namespace vj
