// The external module lists of a project description: read and passed over,
// nothing kept.
#include <gtest/gtest.h>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/startup/CTabInfoVJM.h"

namespace vj {
namespace {

// A list of n records of the version's fields; bInclus for the included
// flag, nSupplement extra bytes at the end of each record.
void EcritListe(CVJBuffer& cl, u32 nVersion, int n, u32 bInclus, int nSupplement) {
  cl << static_cast<unsigned int>(n);
  for (int i = 0; i < n; ++i) {
    const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
    cl.SetString(L"un");
    cl.SetString(L"deux");
    cl.SetString(L"trois");
    if (nVersion >= 357) cl << 9u;
    if (nVersion >= 382) cl << bInclus;
    if (nVersion >= 385) cl << 2u;
    for (int k = 0; k < nSupplement; ++k) cl << 0xABCDu;
    CVJBufferMark::s_WriteEndMark(&cl, nDebut);
  }
  cl << 0x12345678u;  // what follows the list
}

class GestionModules : public test::CTestAllocateurCompte {};

TEST_F(GestionModules, RecordsOfEveryVersionAreReadAndNothingIsKept) {
  struct Cas {
    u32 nVersion;
    u32 bInclus;
    int nSupplement;
    int nInclusAttendus;
  } tab[] = {{300, 0, 0, 2}, {357, 0, 0, 2}, {382, 0, 0, 0}, {382, 1, 0, 2}, {385, 1, 3, 2}};
  for (const Cas& c : tab) {
    CVJBuffer cl;
    EcritListe(cl, c.nVersion, 2, c.bInclus, c.nSupplement);
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CGestionModulesExternes clGestion;
    clGestion.Deserialise(cl, c.nVersion, 1);
    EXPECT_EQ(2, clGestion.nGetNbLu()) << c.nVersion;
    EXPECT_EQ(c.nInclusAttendus, clGestion.nGetNbInclus()) << c.nVersion;
    u32 nSuite = 0;
    cl >> nSuite;
    EXPECT_EQ(0x12345678u, nSuite) << c.nVersion;  // the next field starts at the right place
    EXPECT_TRUE(clGestion.vrclGetTabModule().empty());
    EXPECT_TRUE(clGestion.vbAjouteModule(L"a", L"b", L"c", 1, {}, 0, nullptr));
    EXPECT_TRUE(clGestion.vrclGetTabModule().empty());
    EXPECT_EQ(nullptr, clGestion.vpclRecherche(L"a", L"b"));
    EXPECT_EQ(3, clGestion.vnGetVersion());
  }
}

TEST_F(GestionModules, ACountBeyondTheBytesLeftIsRefused) {
  CVJBuffer cl;
  cl << 0x40000000u;
  cl << 0u;
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CGestionModulesExternes clGestion;
  EXPECT_THROW(clGestion.Deserialise(cl, 385, 1), CXError);
  EXPECT_EQ(0, clGestion.nGetNbLu());
}

}  // namespace
}  // namespace vj
