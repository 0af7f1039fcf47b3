// The login digest of a password: known answers for each byte form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/context/tests/CompteurTas.h"
#include "db/manager/CHCrypto.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

TEST(CHCrypto, TheLoginDigestIsSha1OfTheCodePageBytesOrOfUtf16) {
  struct STCas {
    const wchar_t* pszMotDePasse;
    const char* pszAttendu;
  };
  const STCas tabCas[] = {
      {L"secret", "E5E9FA1BA31ECD1AE84F75CAAA474F3A663F05F4"},
      {L"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {nullptr, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {L"\u00e9t\u00e9", "A041A6AB282498445CEF320AEAC931F75CC75652"},  // bytes E9 74 E9
      {L"\u20ac", "C78EBD3C85A39A596D9F5CFD2B8D240BC1B9C125"},         // the euro sign is byte 80
      {L"a\u03a9", "1C61B6BDE07633147AA51DC0AB9CD6218B0ADD46"},        // outside the code page: UTF-16
  };
  for (const STCas& st : tabCas) {
    CVJBuffer cl;
    cl.Set("xx", 2);
    CHCrypto::ComputeLoginDigest(st.pszMotDePasse, &cl);
    ASSERT_EQ(cl.dwGetSize(), CHCrypto::kTAILLE_EMPREINTE);
    EXPECT_EQ(test::Hex(cl.pGetBuffer(), cl.dwGetSize(), ""), st.pszAttendu) << st.pszAttendu;
  }
}

// The bytes a digest is computed over are the password in clear: no block
// of the heap is given back still holding them (the watcher scans every
// block this thread frees while the digest is made).
TEST(CHCrypto, NoFreedBlockHoldsThePasswordsBytesOnceItsDigestIsMade) {
  if (!test::CCompteurTas::bCompte()) GTEST_SKIP() << "the heap is not the counter's here";
  // The watcher sees a block freed with the bytes in it.
  {
    const std::string sMotif = "motif-de-controle-0123456789";
    test::CGuetteurTas g(sMotif.data(), sMotif.size());
    { const std::string sCopie = sMotif + sMotif; }
    EXPECT_GE(g.nBlocs(), 1);
  }
  // Long enough that a text grown a character at a time moves in memory.
  const std::wstring sLatin = L"un mot de passe assez long pour deborder 0123456789 abcdefghij";
  std::wstring sHorsPage = sLatin;
  sHorsPage[1] = L'\u03a9';  // outside the code page: its UTF-16 bytes
  struct STCas {
    const char* pszNom;
    const std::wstring* ps;
    bool bCluster;
    std::vector<u8> tabMotif;  // the first bytes of the form digested
  };
  std::vector<u8> tabLatin(sLatin.begin(), sLatin.begin() + 24);
  std::vector<u8> tabUtf16;
  for (std::size_t i = 0; i < 12; ++i) {
    tabUtf16.push_back(static_cast<u8>(sHorsPage[i] & 0xFF));
    tabUtf16.push_back(static_cast<u8>(sHorsPage[i] >> 8));
  }
  std::vector<u8> tabUtf8 = {'u', 0xCE, 0xA9};
  tabUtf8.insert(tabUtf8.end(), sLatin.begin() + 2, sLatin.begin() + 24);
  const STCas tabCas[] = {
      {"server, code page", &sLatin, false, tabLatin},
      {"server, UTF-16", &sHorsPage, false, tabUtf16},
      {"cluster, UTF-8", &sHorsPage, true, tabUtf8},
      {"cluster, plain", &sLatin, true, tabLatin},
  };
  for (const STCas& st : tabCas) {
    test::CGuetteurTas g(st.tabMotif.data(), st.tabMotif.size());
    CVJBuffer cl;
    if (st.bCluster)
      CHCrypto::ComputeLoginDigestCluster(st.ps->c_str(), &cl);
    else
      CHCrypto::ComputeLoginDigest(st.ps->c_str(), &cl);
    EXPECT_EQ(g.nBlocs(), 0) << st.pszNom;
  }
}

}  // namespace vj
