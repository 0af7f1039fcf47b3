// The login digest of a password: known answers for each byte form.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace vj
