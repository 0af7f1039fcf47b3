// MD5, SHA and SHA1 over the digests that component 10 serves, here from
// the utility library's digests behind a test shop (the library itself is
// loaded by the real shop in the machine's tests).
#include "sql/functions/CFonctionHash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sql/expressions/COpColonne.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeLibShop.h"
#include "util/crypto/CMD5.h"
#include "util/crypto/CSHA.h"
#include "util/errors/ModuleInfo.h"

namespace vj::test {
namespace {

constexpr eOPEXPRESSION kMD5 = 127, kSHA = 128, kSHA1 = 129;

int gnDigestsDonnes = 0;

void* pDigest(int nObjet) {
  CMessageDigestBase* pcl = nObjet == 107 ? static_cast<CMessageDigestBase*>(new CMD5())
                            : nObjet == 108 ? static_cast<CMessageDigestBase*>(new CSHA(SHA_METHOD_SHA1))
                                            : nullptr;
  if (pcl == nullptr) return nullptr;
  ++gnDigestsDonnes;
  pcl->dwAddRef();
  return static_cast<IMessageDigest*>(pcl);
}

class FonctionHash : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_piAvant = CInformationDLL::ms_piLibShop;
    CInformationDLL::ms_piLibShop = &m_clShop;
    m_clShop.SertBibliotheque(10, &pDigest);
    gnDigestsDonnes = 0;
  }
  void TearDown() override {
    CInformationDLL::ms_piLibShop = m_piAvant;
    CTestArbresSQL::TearDown();
  }
  std::string Hash(eOPEXPRESSION e, COpExpression* pclArgument) {
    auto* pcl = Tient(new CFonctionHash(e, pclArgument, &m_clCommande));
    CAny cl;
    pcl->Evalue(&cl);
    if (cl.bEstNull()) return "<null>";
    EXPECT_EQ(cl.nGetTypeCode(), 19);
    return ChaineA(cl).pszGet() != nullptr ? ChaineA(cl).pszGet() : "";
  }
  CFakeLibShop m_clShop;
  ILibShop* m_piAvant = nullptr;
};

TEST_F(FonctionHash, DigestsOfTextsAndBytes) {
  EXPECT_EQ(Hash(kMD5, LitTexte(L"abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hash(kSHA1, LitTexte(L"abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Hash(kSHA, LitTexte(L"abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Hash(kMD5, LitTexte(L"")), "d41d8cd98f00b204e9800998ecf8427e");
  // Unicode text: its UTF-16 units, low byte first.
  EXPECT_EQ(Hash(kMD5, Lit(AnyTexte(L"abc"))), "ce1473cf80c6b3fda8e3dfc006adc315");
  // A number: its text.
  EXPECT_EQ(Hash(kMD5, Lit(123)), Hash(kMD5, LitTexte(L"123")));
  const unsigned char ab[] = {'a', 'b', 'c'};
  EXPECT_EQ(Hash(kMD5, Lit(AnyBinaire(CKLBIN(ab, 3)))), "900150983cd24fb0d6963f7d28e17f72");
  // A text past the local buffer of UTF-16 units.
  const std::wstring sLong(600, L'\u00e9');
  const std::string sAttendu = Hash(kMD5, Lit(AnyTexte(sLong.c_str())));
  EXPECT_EQ(sAttendu.size(), 32u);
  EXPECT_NE(sAttendu, Hash(kMD5, Lit(AnyTexte(std::wstring(599, L'\u00e9').c_str()))));
}

// One digest per node, asked at the first evaluation only; none for NULL.
TEST_F(FonctionHash, TheDigestIsAskedOnceAndNotForNull) {
  EXPECT_EQ(Hash(kMD5, LitNull()), "<null>");
  EXPECT_EQ(gnDigestsDonnes, 0);
  // Over a column of the engine's memory table, one record after another.
  CAccesMemoire clAcces(L"T", {{L"t", CAccesMemoire::kTEXTE, 10}});
  ASSERT_TRUE(clAcces.bPret());
  auto* pclCol = new COpColonne(new CColonne(L"T", L"t", -1, nullptr, nullptr), &m_clCommande);
  auto* pcl = Tient(new CFonctionHash(kSHA1, pclCol, &m_clCommande));
  pclCol->xpiInitItemData(clAcces.pi());
  std::vector<std::string> tabDigests;
  for (const char* psz : {"a", "b", "c"}) {
    const CAny clTexte = AnyTexte(CXYString<char>(psz));
    ASSERT_TRUE(clAcces.Ajoute({&clTexte}));
    CAny cl;
    pcl->Evalue(&cl);
    tabDigests.emplace_back(ChaineA(cl).pszGet());
  }
  EXPECT_EQ(gnDigestsDonnes, 1);
  // Each record's own digest: the digest is reset between evaluations.
  ASSERT_EQ(tabDigests.size(), 3u);
  EXPECT_EQ(tabDigests[0], "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8");
  EXPECT_NE(tabDigests[1], tabDigests[0]);
  EXPECT_NE(tabDigests[2], tabDigests[1]);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 41);
  EXPECT_EQ(Tient(new CFonctionHash(kMD5, Lit(1), &m_clCommande))->nGetTaillePhysique(nullptr, &m_clCommande,
                                                                                      nullptr, 0),
            32);
  CXYString<wchar_t> s;
  pcl->vbGetSQL(&s, nullptr);
  EXPECT_EQ(std::wstring(s.pszGet()).substr(0, 6), L"SHA1( ");
}

// Without the component: the shop's error, at every evaluation.
TEST_F(FonctionHash, WithoutTheComponentTheShopsError) {
  m_clShop.SertBibliotheque(10, nullptr);
  m_clShop.SetErreurAbsent(7777);
  auto* pcl = Tient(new CFonctionHash(kMD5, LitTexte(L"abc"), &m_clCommande));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(nErreurDe([&] {
                CAny cl;
                pcl->Evalue(&cl);
              }),
              7777u);
  }
  m_clShop.SetErreurAbsent(0);
  EXPECT_EQ(nErreurDe([&] {
              CAny cl;
              pcl->Evalue(&cl);
            }),
            28000011u);
}

}  // namespace
}  // namespace vj::test
