/*
 * Exercises a digest interface through a small counting digest: reference counting, the
 * interface's default answers, the static library number and the data flag. The fake reports its
 * destruction through a bool that belongs to the test, so the bool must outlive the object and is
 * declared before it. Tests that release references create the object with new, because the last
 * release destroys it; the others keep it on the stack and leave the count alone.
 */
#include "util/buffers/IMessageDigest.h"

#include <gtest/gtest.h>

namespace vj {
namespace {

// A digest of nothing: counts the bytes it is fed and tells when it dies.
class CDigestCompteur : public CMessageDigestBase {
 public:
  explicit CDigestCompteur(bool* pbDetruit) : m_pbDetruit(pbDetruit) {}
  ~CDigestCompteur() override { *m_pbDetruit = true; }
  void AddData(const unsigned char*, unsigned int n) override {
    m_nOctets += n;
    m_bDonneesAjoutees = true;
  }
  // Keeps the low byte of the count, so 256 bytes fed would read as 0. The count is not cleared,
  // so a second call gives the same answer.
  void FinalDigest(unsigned char* p) override { p[0] = static_cast<unsigned char>(m_nOctets); }
  void Reset() override {
    m_nOctets = 0;
    m_bDonneesAjoutees = false;
  }
  u32 dwGetDigestSize() override { return 1; }

 private:
  bool* m_pbDetruit;
  unsigned m_nOctets = 0;
};

TEST(IMessageDigest, CountStartsAtZeroAndLastReleaseDestroys) {
  bool bDetruit = false;
  IMessageDigest* pi = new CDigestCompteur(&bDetruit);
  EXPECT_EQ(static_cast<CDigestCompteur*>(pi)->dwGetRefCount(), 0u);
  EXPECT_EQ(pi->AddRef(), 1u);
  EXPECT_EQ(pi->AddRef(), 2u);
  EXPECT_EQ(pi->Release(), 1u);
  EXPECT_FALSE(bDetruit);
  EXPECT_EQ(pi->Release(), 0u);
  EXPECT_TRUE(bDetruit);
}

TEST(IMessageDigest, BothFacesReleaseTheSameCount) {
  bool bDetruit = false;
  CDigestCompteur* pcl = new CDigestCompteur(&bDetruit);
  // One reference is taken through each base, then dropped through each. With separate counts the
  // first release would already give 0 instead of 1.
  static_cast<IMessageDigest*>(pcl)->AddRef();
  static_cast<CVJUnknown*>(pcl)->dwAddRef();
  EXPECT_EQ(static_cast<CVJUnknown*>(pcl)->dwRelease(), 1u);
  EXPECT_FALSE(bDetruit);
  EXPECT_EQ(static_cast<IMessageDigest*>(pcl)->Release(), 0u);
  EXPECT_TRUE(bDetruit);
}

TEST(IMessageDigest, DefaultsOfTheInterface) {
  bool bDetruit = false;
  CDigestCompteur cl(&bDetruit);
  IMessageDigest* pi = &cl;
  EXPECT_EQ(pi->nGetVersion(), 1);
  EXPECT_EQ(pi->nGetCompatSince(), 1);
  EXPECT_EQ(pi->nGetDllNum(), IMessageDigest::ms_nDllNum);
  EXPECT_EQ(pi->dwGetBlockSize(), 64u);
  EXPECT_EQ(pi->pQueryProxy(60), nullptr);
  pi->StdVersion_EmptySlot_1();
  pi->StdVersion_EmptySlot_2();
  pi->StdVersion_EmptySlot_3();
  EXPECT_FALSE(pi->bHasKey());

  // SetKey changes nothing in a digest without a key.
  const unsigned char abyCle[3] = {1, 2, 3};
  const unsigned char abyDonnees[5] = {9, 9, 9, 9, 9};
  unsigned char byAvant = 0, byApres = 0;
  pi->AddData(abyDonnees, 5);
  pi->FinalDigest(&byAvant);
  pi->SetKey(abyCle, 3);
  pi->FinalDigest(&byApres);
  EXPECT_EQ(byAvant, byApres);
}

TEST(IMessageDigest, DllNumberIsTheLibrarys) {
  bool bDetruit = false;
  CDigestCompteur cl(&bDetruit);
  // The number is static and shared by the whole process, so it is put back for the tests that
  // follow.
  const int nAvant = IMessageDigest::ms_nDllNum;
  IMessageDigest::ms_nDllNum = 7;
  EXPECT_EQ(cl.nGetDllNum(), 7);
  IMessageDigest::ms_nDllNum = nAvant;
}

TEST(IMessageDigest, DataFlagFollowsAddDataAndReset) {
  bool bDetruit = false;
  CDigestCompteur cl(&bDetruit);
  EXPECT_FALSE(cl.bDonneesAjoutees());
  // A call with zero bytes still raises the flag; the fake never reads the pointer.
  cl.AddData(nullptr, 0);
  EXPECT_TRUE(cl.bDonneesAjoutees());
  cl.Reset();
  EXPECT_FALSE(cl.bDonneesAjoutees());
}

}  // namespace
}  // namespace vj
