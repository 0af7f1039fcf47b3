/*
 * Pins, byte by byte and in little-endian order, what a code location writes into a CGenBuffer or
 * appends to a CKLBIN. Each location opens with its own total length, so the tests compare those
 * first four bytes with the size really written. A change in field order or width therefore fails
 * here.
 */
#include "vm/startup/CLocalisation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/strings/CKLBIN.h"
#include "vm/utilities/CGenBuffer.h"

namespace vj {
namespace {

std::vector<u8> Octets(const CLocalisation& cl) {
  CGenBuffer clBuffer(64, 1);
  cl.vEcrit(clBuffer);
  return std::vector<u8>(clBuffer.pGetData(), clBuffer.pGetData() + clBuffer.nGetUtilise());
}

TEST(Localisation, TreatmentWithoutFrameIs28Bytes) {
  CLocalisationTraitement cl(nullptr, nullptr);
  const std::vector<u8> tab = {28, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(tab, Octets(cl));
  EXPECT_EQ(&cl, cl.vpclGetCLocalisationTraitement());
}

TEST(Localisation, ElementLayout) {
  CLocalisationElement clVide(L"", 7, 0x0102030405060708ull, 9);
  const std::vector<u8> tabVide = {30, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 7, 0, 0, 0,
                                   8, 7, 6, 5, 4, 3, 2, 1, 9, 0, 0, 0};
  EXPECT_EQ(tabVide, Octets(clVide));
  EXPECT_EQ(nullptr, clVide.vpclGetCLocalisationTraitement());

  // The two-byte name count sits at offset 12 and the name at 14, one byte per character: 30 + 4 =
  // 34 bytes, with the last letter at 17.
  CLocalisationElement clNom(L"Fen\u00E9", 1, ~0ull, 0);
  const std::vector<u8> tab = Octets(clNom);
  ASSERT_EQ(34u, tab.size());
  EXPECT_EQ(34, tab[0]);
  EXPECT_EQ(4, tab[12]);
  EXPECT_EQ(0xE9, tab[17]);  // Windows-1252
}

TEST(Localisation, LongNameIsCutTo65535) {
  // The name's count has 16 bits, so 65535 is its largest value (0xFF, 0xFF); the 32-bit total
  // length still holds 65565.
  const std::wstring s(70000, L'a');
  CLocalisationElement cl(s.c_str(), 0, 0, 0);
  const std::vector<u8> tab = Octets(cl);
  ASSERT_EQ(30u + 65535u, tab.size());
  EXPECT_EQ(0xFF, tab[12]);
  EXPECT_EQ(0xFF, tab[13]);
  const u32 n = tab[0] | (tab[1] << 8) | (tab[2] << 16) | (static_cast<u32>(tab[3]) << 24);
  EXPECT_EQ(tab.size(), n);
}

class LocalisationBin : public test::CTestAllocateurCompte {};

TEST_F(LocalisationBin, SerialiseAppendsAndCounts) {
  auto* pcl = CLocalisationElement::s_pclCreeProjet();
  pcl->vAddRef();
  {
    // Two bytes are already in the buffer, so 2 + 30 = 32 shows that the location goes after them.
    CKLBIN clBin(reinterpret_cast<const unsigned char*>("ab"), 2);
    pcl->vSerialise(clBin);
    ASSERT_EQ(32, clBin.nGetTaille());
    EXPECT_EQ('a', clBin.pbyGet()[0]);
    EXPECT_EQ(30, clBin.pbyGet()[2]);
    EXPECT_EQ(0x01, clBin.pbyGet()[2 + 14]);  // type 4097 = 0x1001
    EXPECT_EQ(0x10, clBin.pbyGet()[2 + 15]);
  }
  pcl->vRelease();
  EXPECT_EQ(1, pcl->nGetCompteur());
  pcl->vRelease();
}

}  // namespace
}  // namespace vj
