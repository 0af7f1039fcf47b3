// Raw values of an item value: a new value of the item's type, the bytes of
// a value as it stands, the place of an element in a record and the test of
// an element against given bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

// An access whose record holds A (ANSI text of 10 bytes) and I (4-byte
// integer).
class ItemDataOctets : public test::CTestAllocateurCompte {
 protected:
  ItemDataOctets() {
    auto* pclDesc = new CTableDesc();
    m_pclA = OctetsAjoute(pclDesc, new CItem(L"A", CItem::TYPE_TEXTE, 10), 0, 19);
    m_pclI = OctetsAjoute(pclDesc, new CItem(L"I", 4, 4), 10, 8);
    m_clAcces.SetTableDesc(pclDesc);
    m_clAcces.SetCurrentRecord(new CRecordQB(14, 2, 0));
    // The fixture holds one reference on each item value. The destructor's body gives them back
    // before the members are destroyed, so m_clAcces still exists at that point.
    m_pclDonneeA = new CItemData(&m_clAcces, m_pclA);
    m_pclDonneeA->AddRef();
    m_pclDonneeI = new CItemData(&m_clAcces, m_pclI);
    m_pclDonneeI->AddRef();
  }
  ~ItemDataOctets() override {
    m_pclDonneeA->dwRelease();
    m_pclDonneeI->dwRelease();
  }
  // Offset and type code are set before the item joins the description. The tests use the pointer
  // that pclAddItem returns.
  static CItem* OctetsAjoute(CTableDesc* pclDesc, CItem* pcl, u32 nOffset, u16 wKL) {
    pcl->m_nOffset = nOffset;
    pcl->m_wTypeKL = wKL;
    return pclDesc->pclAddItem(pcl);
  }
  CRecord* Courant() { return m_clAcces.vpclGetCurrentRecord(); }

  CDataAccess m_clAcces{L"CLIENT", nullptr, nullptr};
  CItem* m_pclA = nullptr;
  CItem* m_pclI = nullptr;
  CItemData* m_pclDonneeA = nullptr;
  CItemData* m_pclDonneeI = nullptr;
};

TEST_F(ItemDataOctets, NewValuesTakeTheItemsTypeOrBinaryForAKey) {
  std::unique_ptr<CAny> pcl(m_pclDonneeI->xpclAllocAny());
  EXPECT_EQ(pcl->nGetTypeCode(), 8);
  // The same item value is asked again after the change, so the key flag must be read at each
  // call: 8 becomes 28.
  m_pclI->m_bCle = true;
  pcl.reset(m_pclDonneeI->xpclAllocAny());
  EXPECT_EQ(pcl->nGetTypeCode(), 28);
}

TEST_F(ItemDataOctets, BytesOfAValueAsItStands) {
  CAny clEntier;
  ASSERT_EQ(clEntier.__SetType(8), 0);
  // Four different bytes, so a wrong order or a short copy shows in the comparison.
  const int n = 0x01020304;
  ASSERT_EQ(clEntier.pclGetKind()->SetValue(&n), 0);
  const void* p = nullptr;
  unsigned nTaille = 0;
  m_pclDonneeI->GetPtrAndSizeWithoutCast(&p, &nTaille, &clEntier);
  ASSERT_EQ(nTaille, 4u);
  EXPECT_EQ(std::memcmp(p, &n, 4), 0);
  // An empty ANSI text counts its terminator.
  CAny clVide;
  ASSERT_EQ(clVide.__SetType(19), 0);
  ASSERT_EQ(clVide.pclGetKind()->SetValue("", 0), 0);
  m_pclDonneeA->GetPtrAndSizeWithoutCast(&p, &nTaille, &clVide);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(nTaille, 1u);
}

TEST_F(ItemDataOctets, AValueFromBytesInRecordForm) {
  CAny cl;
  // Starting from null shows that SetCAny both gives the type and clears the null state.
  cl.SetNull(true);
  const int n = 0x01020304;
  m_pclDonneeI->SetCAny(&cl, &n, 4);
  EXPECT_EQ(cl.nGetTypeCode(), 8);
  EXPECT_FALSE(cl.bEstNull());
  int nLu = 0;
  ASSERT_EQ(cl.nGetINT(&nLu), 0);
  EXPECT_EQ(nLu, n);
  // The same value passes from integer to text. The 3 bytes hold no terminator, yet the text must
  // read back terminated.
  m_pclDonneeA->SetCAny(&cl, "abc", 3);
  EXPECT_EQ(cl.nGetTypeCode(), 19);
  const char* psz = nullptr;
  ASSERT_EQ(cl.pclGetKind()->nGetPCASTR(&psz), 0);
  EXPECT_STREQ(psz, "abc");
  // No more than the item's useful size.
  m_pclDonneeA->SetCAny(&cl, "0123456789ABC", 13);
  ASSERT_EQ(cl.pclGetKind()->nGetPCASTR(&psz), 0);
  EXPECT_EQ(std::strlen(psz), m_pclA->nGetUsefulSize(0));
}

TEST_F(ItemDataOctets, ThePlaceOfAnElementAndTheBytesUsedThere) {
  // The size 3 counts the terminator. xGetAddress then reports 2, the text alone, though the third
  // byte compared below is still the zero.
  Courant()->vxSetItemValue(m_pclA, 0, "ab", 3, 0);
  const int n = 7;
  Courant()->vxSetItemValue(m_pclI, 0, &n, 4, 0);
  const void* p = nullptr;
  unsigned nTaille = 0;
  m_pclDonneeA->xGetAddress(&p, &nTaille, 0, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(nTaille, 2u);
  EXPECT_EQ(std::memcmp(p, "ab", 3), 0);
  // Index -1 with an explicit record reaches the single element, as index 0 with a null record did
  // for A.
  m_pclDonneeI->xGetAddress(&p, &nTaille, -1, Courant());
  EXPECT_EQ(nTaille, 4u);
  EXPECT_EQ(std::memcmp(p, &n, 4), 0);
}

TEST_F(ItemDataOctets, AnElementAgainstGivenBytes) {
  Courant()->vxSetItemValue(m_pclA, 0, "ab", 3, 0);
  const int n = 0x01020304;
  Courant()->vxSetItemValue(m_pclI, 0, &n, 4, 0);
  // Without bExact, the given bytes need only begin the element: "a" matches "ab". With it, the
  // whole value must agree, and a text may be given with or without its terminator, as sizes 2 and
  // 3 show. The integer is compared as stored, low byte first, so 04 03 begins 0x01020304.
  const struct {
    bool bTexte;
    const char* psz;
    unsigned nTaille;
    bool bExact, bAttendu;
  } aCas[] = {
      {true, "a", 1, false, true},     {true, "a", 1, true, false},  {true, "ab", 2, true, true},
      {true, "ab", 3, true, true},     {true, "abc", 3, false, false}, {true, "b", 1, false, false},
      {true, "ab\0\0\0\0\0\0\0\0\0", 11, false, false},  // more than the room
      {false, "\x04\x03", 2, false, true}, {false, "\x04\x03", 2, true, false},
      {false, "\x04\x03\x02\x01", 4, true, true},
  };
  for (const auto& c : aCas) {
    CItemData* pcl = c.bTexte ? m_pclDonneeA : m_pclDonneeI;
    // A null record stands for the access's current one; the last check passes it explicitly.
    EXPECT_EQ(pcl->xbEquals(nullptr, c.psz, c.nTaille, c.bExact), c.bAttendu)
        << c.psz << " " << c.nTaille << " " << c.bExact;
  }
  // Both empty, for one byte.
  Courant()->vxSetItemValue(m_pclA, 0, "", 1, 0);
  EXPECT_TRUE(m_pclDonneeA->xbEquals(Courant(), "", 1, true));
}

}  // namespace

}  // namespace vj
