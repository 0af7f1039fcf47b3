// The serialised value of a variable: the known bytes of its header, round
// trips of a simple value (form -1) and of a binary one (form 1), and the
// refusals: another type (3, unchanged), a newer compatible version or a
// short block (2), a damaged or cut binary part (0 with 2605), a fixed array
// as such (0, the output unchanged).
#include "vm/variables/ValeurSerialisee.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/Octets.h"
#include "tests/support/MachineLocale.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CServicesValeurVM.h"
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

  test::CMachineLocale m_vm;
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
  // A dynamic array of three 32-bit integers, through the binary format
  // (the machine's value services visit it).
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->vSetType(8);
  const int anDim[1] = {3};
  ASSERT_TRUE(pclTableau->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr));
  const i32 anValeurs[3] = {7, -1, 300};
  std::memcpy(pclTableau->pbyGetStockage(), anValeurs, sizeof anValeurs);
  void* pMemoire = pclTableau;
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), &pMemoire, nullptr, nullptr, 0);
  CSimpleBuffer clBloc;
  int nForme = 0;
  ASSERT_EQ(pcl->vnSerialiseValeur(&clBloc, 0, &m_vm, &m_clErreur, &nForme), 1);
  EXPECT_EQ(nForme, 1);
  std::vector<unsigned char> tab = tabDecode(clBloc);
  // Header, type 0x1022, the section, the binary length, then the container
  // ("TLM", versions 6 and 5) holding no class and the array block.
  ASSERT_GT(tab.size(), 22u + 24);
  EXPECT_EQ(test::Hex(tab.data() + 12, 2), "22 10");
  u32 nBinaire = 0;
  std::memcpy(&nBinaire, tab.data() + 18, 4);
  EXPECT_EQ(tab.size(), 22u + nBinaire);
  EXPECT_EQ(test::Hex(tab.data() + 22, 12), "54 4C 4D 00 06 00 00 00 05 00 00 00");
  EXPECT_NE(test::Hex(tab.data() + 22, nBinaire).find("54 41 42 31"), std::string::npos);

  // Read back into another array: the three values.
  std::memset(pclTableau->pbyGetStockage(), 0, sizeof anValeurs);
  nForme = 0;
  EXPECT_EQ(pcl->vnDeserialiseValeur(&clBloc, 0, &m_vm, &m_clErreur, &nForme), 1);
  EXPECT_EQ(nForme, 1);
  auto* pclLu = static_cast<CObjetTableau*>(pMemoire);
  ASSERT_EQ(pclLu->nGetNbElement(), 3);
  EXPECT_EQ(std::memcmp(pclLu->pbyGetStockage(), anValeurs, sizeof anValeurs), 0);

  // The binary part damaged: 0 with 2605.
  std::vector<unsigned char> tabAbime = tab;
  tabAbime[22] ^= 0xFF;
  CSimpleBuffer clAbime;
  Bloc(clAbime, tabAbime);
  m_clErreur.SetUserErrorCode(0);
  EXPECT_EQ(pcl->vnDeserialiseValeur(&clAbime, 0, &m_vm, &m_clErreur, nullptr), 0);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2605u);

  // The binary length reaching past the section: 0 with 2605.
  std::vector<unsigned char> tabLong = tab;
  tabLong[18] = 0xFF;
  m_clErreur.SetUserErrorCode(0);
  Bloc(clAbime, tabLong);
  EXPECT_EQ(pcl->vnDeserialiseValeur(&clAbime, 0, &m_vm, &m_clErreur, nullptr), 0);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2605u);
  pcl->vRelease();
  pclLu->vRelease();

  // A fixed array as such is refused by the walker (2326): the output is
  // left as it was.
  unsigned char abyFixe[16] = {};
  CVariable* pclFixe = CVariable::s_pclCreeVarTemp(CTypeCommun(34), abyFixe, nullptr, nullptr, 0);
  const u64 nAvant = clBloc.nGetSize();
  EXPECT_EQ(pclFixe->vnSerialiseValeur(&clBloc, 0, &m_vm, &m_clErreur, &nForme), 0);
  EXPECT_EQ(clBloc.nGetSize(), nAvant);
  pclFixe->vRelease();
}

}  // namespace
}  // namespace vj
