// The serialised value of a variable: the known bytes of its header, round
// trips of a simple value (form -1) and of a binary one (form 1), and the
// refusals: another type (3, unchanged), a newer compatible version or a
// short block (2), a damaged or cut binary part (0 with 2605).
#include "vm/variables/ValeurSerialisee.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/FakeSerialiseBIN.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/Octets.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

class ValeurSerialiseeTest : public test::CTestMachineCalcul {
 protected:
  CVariable* pclEntier(i32* pn) {
    return CVariable::s_pclCreeVarTemp(CTypeCommun::TypeI4, pn, nullptr, nullptr, 0);
  }
  // The block's bytes after unpacking its coded part.
  static std::vector<unsigned char> tabDecode(const CSimpleBuffer& cl) {
    CVJBuffer clBuffer(CVJBuffer::BUFFER_PACK_1, 0, 0);
    clBuffer.DefineFirstCodedByte(8);
    clBuffer.SetCodedData(cl.pGetData(), static_cast<unsigned long>(cl.nGetSize()));
    EXPECT_TRUE(clBuffer.__UncodeBuffer());
    const auto* p = clBuffer.pGetBuffer();
    return std::vector<unsigned char>(p, p + clBuffer.dwGetSize());
  }
  // A block of the given coded-part bytes, packed as the writer packs it.
  static void Bloc(CSimpleBuffer& cl, const std::vector<unsigned char>& tab) {
    CVJBuffer clBuffer(CVJBuffer::BUFFER_PACK_1, 0, 0);
    clBuffer.DefineFirstCodedByte(8);
    clBuffer.Set(tab.data(), static_cast<unsigned long>(tab.size()));
    clBuffer.__CodeBuffer();
    cl.CopyBuffer(clBuffer.pGetBuffer(), static_cast<unsigned long>(clBuffer.dwGetSize()));
  }

  test::CFakeMachineContexte m_vm;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(ValeurSerialiseeTest, AnIntegerRoundTripsAsADynamicValue) {
  i32 n = 123456;
  CVariable* pcl = pclEntier(&n);
  CSimpleBuffer clBloc;
  int nForme = 0;
  ASSERT_EQ(pcl->vnSerialiseValeur(&clBloc, 0, &m_vm, &m_clErreur, &nForme), 1);
  EXPECT_EQ(nForme, -1);
  const auto* pby = static_cast<const unsigned char*>(clBloc.pGetData());
  ASSERT_GE(clBloc.nGetSize(), 8u);
  EXPECT_EQ(test::Hex(pby, 8), "0C 00 00 00 02 00 00 00");
  const std::vector<unsigned char> tab = tabDecode(clBloc);
  ASSERT_GE(tab.size(), 18u);
  EXPECT_EQ(test::Hex(tab.data() + 8, 6), "02 00 00 00 08 00");
  u32 nL = 0;
  std::memcpy(&nL, tab.data() + 14, 4);
  EXPECT_EQ(nL, tab.size() - 14);

  i32 nLu = 0;
  CVariable* pclLu = pclEntier(&nLu);
  nForme = 0;
  EXPECT_EQ(pclLu->vnDeserialiseValeur(&clBloc, 0, &m_vm, &m_clErreur, &nForme), 1);
  EXPECT_EQ(nForme, -1);
  EXPECT_EQ(nLu, 123456);

  // Into a variable of another type: 3, unchanged, the form untouched.
  double d = 2.5;
  CVariable* pclReel = CVariable::s_pclCreeVarTemp(CTypeCommun(12), &d, nullptr, nullptr, 0);
  nForme = 7;
  EXPECT_EQ(pclReel->vnDeserialiseValeur(&clBloc, 0, &m_vm, &m_clErreur, &nForme), 3);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(nForme, 7);
  pclReel->vRelease();
  pclLu->vRelease();
  pcl->vRelease();
}

TEST_F(ValeurSerialiseeTest, RefusedHeaders) {
  i32 n = 5;
  CVariable* pcl = pclEntier(&n);
  struct Cas {
    std::vector<unsigned char> tab;
    int nAttendu;
  };
  const Cas tab[] = {
      {{}, 2},
      {{0x0C, 0, 0, 0, 2, 0, 0}, 2},                                    // under 8 bytes
      {{0x0C, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 8, 0, 4, 0, 0, 0}, 2},   // compatible version 3
      {{0x0C, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, 2},                     // nothing after the header
      {{0x08, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 8, 0, 4, 0, 0, 0}, 2},   // header length below 12
      {{0x0C, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 8, 0, 0x40, 0, 0, 0}, 0},  // section past the end
  };
  for (const Cas& c : tab) {
    CSimpleBuffer clBloc;
    if (c.tab.size() > 8) {
      Bloc(clBloc, c.tab);
    } else if (!c.tab.empty()) {
      clBloc.CopyBuffer(c.tab.data(), static_cast<unsigned long>(c.tab.size()));
    }
    EXPECT_EQ(pcl->vnDeserialiseValeur(&clBloc, 0, &m_vm, &m_clErreur, nullptr), c.nAttendu) << c.tab.size();
    EXPECT_EQ(n, 5);
  }
  // A coded part that cannot be unpacked: 2, nothing read from it.
  const unsigned char abyAbime[] = {0x0C, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x13, 0x37};
  CSimpleBuffer clAbime;
  clAbime.CopyBuffer(abyAbime, sizeof abyAbime);
  EXPECT_EQ(pcl->vnDeserialiseValeur(&clAbime, 0, &m_vm, &m_clErreur, nullptr), 2);
  EXPECT_EQ(n, 5);
  pcl->vRelease();
}

TEST_F(ValeurSerialiseeTest, ABinaryValueRoundTripsAndADamagedOneIsRefused) {
  test::CInstalleSerialiseBIN clInstalle;
  test::CFakeSerialiseBIN::st().tabCharge = {1, 2, 3, 4, 5};
  unsigned char abyTableau[16] = {};
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(34), abyTableau, nullptr, nullptr, 0);
  CSimpleBuffer clBloc;
  int nForme = 0;
  ASSERT_EQ(pcl->vnSerialiseValeur(&clBloc, 0, &m_vm, &m_clErreur, &nForme), 1);
  EXPECT_EQ(nForme, 1);
  std::vector<unsigned char> tab = tabDecode(clBloc);
  ASSERT_EQ(tab.size(), 18u + 4 + 24 + 5);
  EXPECT_EQ(test::Hex(tab.data() + 12, 10), "22 00 25 00 00 00 1D 00 00 00");

  nForme = 0;
  EXPECT_EQ(pcl->vnDeserialiseValeur(&clBloc, 0, &m_vm, &m_clErreur, &nForme), 1);
  EXPECT_EQ(nForme, 1);
  EXPECT_EQ(test::CFakeSerialiseBIN::st().tabLu, (std::vector<unsigned char>{1, 2, 3, 4, 5}));
  EXPECT_EQ(test::CFakeSerialiseBIN::st().pclLu, pcl);

  // The binary part damaged: 0 with 2605.
  test::CFakeSerialiseBIN::st().pclLu = nullptr;
  std::vector<unsigned char> tabAbime = tab;
  tabAbime[22] ^= 0xFF;
  CSimpleBuffer clAbime;
  Bloc(clAbime, tabAbime);
  EXPECT_EQ(pcl->vnDeserialiseValeur(&clAbime, 0, &m_vm, &m_clErreur, nullptr), 0);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2605u);
  EXPECT_EQ(test::CFakeSerialiseBIN::st().pclLu, nullptr);

  // The binary length reaching past the section: 0 with 2605.
  std::vector<unsigned char> tabLong = tab;
  tabLong[18] = 0xFF;
  m_clErreur.SetUserErrorCode(0);
  Bloc(clAbime, tabLong);
  EXPECT_EQ(pcl->vnDeserialiseValeur(&clAbime, 0, &m_vm, &m_clErreur, nullptr), 0);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2605u);

  // A failed walk leaves the output as it was.
  test::CFakeSerialiseBIN::st().bEchecSerialise = true;
  const u64 nAvant = clBloc.nGetSize();
  EXPECT_EQ(pcl->vnSerialiseValeur(&clBloc, 0, &m_vm, &m_clErreur, &nForme), 0);
  EXPECT_EQ(clBloc.nGetSize(), nAvant);
  pcl->vRelease();
}

}  // namespace
}  // namespace vj
