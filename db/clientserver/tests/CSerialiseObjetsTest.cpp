// Objects read by their kind byte: each kind that has a reader comes back
// as its class with the bytes it was written with, kinds without a reader
// and damaged forms come back empty, the kind kept.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItem.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

std::vector<u8> ObjetsForme(const CVJBuffer& cl) {
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

void ObjetsRelit(CVJBuffer* p, const std::vector<u8>& tab) {
  p->Set(tab.data(), static_cast<unsigned long>(tab.size()));
  p->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
}

class SerialiseObjets : public test::CTestAllocateurCompte {
 protected:
  test::FakeFoncSupported m_clPeer;
};

}  // namespace

TEST_F(SerialiseObjets, EachKindComesBackAsItsClass) {
  auto* pclRecord = new CRecordGeneric(4, 1);
  pclRecord->dwAddRef();
  pclRecord->m_llNumero = 9;
  std::memcpy((*pclRecord)[0], "abc", 4);
  CLastItemKeyBTree clEtat(4);
  clEtat.xSetValue(reinterpret_cast<const u8*>("KEYS"), 4);
  clEtat.SetRecNumPosition(12);
  CItem clItem(L"NOM", CItem::TYPE_TEXTE, 21);
  auto* pclMemo = new CMemoQBText();
  pclMemo->dwAddRef();
  pclMemo->SetData(reinterpret_cast<const u8*>("memo"), 4);
  struct {
    bool bCS;
    u8 byGenre;
    std::vector<u8> tab;
  } tabCas[5];
  auto Forme = [](auto f) {
    CVJBuffer cl(0, 64);
    EXPECT_TRUE(f(&cl));
    return ObjetsForme(cl);
  };
  tabCas[0] = {false, 4, Forme([&](CVJBuffer* p) { return pclRecord->bSerialize(p, 0); })};
  tabCas[1] = {true, 38, Forme([&](CVJBuffer* p) { return pclRecord->bSerializeCS(p, &m_clPeer, 0); })};
  tabCas[2] = {true, 31, Forme([&](CVJBuffer* p) { return clEtat.bSerializeCS(p, &m_clPeer, 0); })};
  tabCas[3] = {false, 23, Forme([&](CVJBuffer* p) { return clItem.bSerialize(p, 0); })};
  tabCas[4] = {false, 6, Forme([&](CVJBuffer* p) { return pclMemo->bSerialize(p, 0); })};
  for (const auto& c : tabCas) {
    ASSERT_FALSE(c.tab.empty());
    EXPECT_EQ(c.tab[0], c.byGenre);
    CVJBuffer cl(0, 64);
    ObjetsRelit(&cl, c.tab);
    CObjetLu clLu = c.bCS ? CSerialiseClientServeur::pclDeserializeObjectCS(&cl, &m_clPeer, 0, nullptr)
                          : CSerializeRPC::pclDeserializeObject(&cl, 0);
    EXPECT_EQ(clLu.byGetGenre(), c.byGenre);
    ASSERT_FALSE(clLu.bVide()) << int(c.byGenre);
    EXPECT_EQ(cl.dwGetReste(), 0u) << int(c.byGenre);
    CVJBuffer clEcrit(0, 64);
    switch (c.byGenre) {
      case 4:
      case 38: {
        auto* pcl = dynamic_cast<CRecordGeneric*>(clLu.pclGetObject());
        ASSERT_NE(pcl, nullptr);
        EXPECT_EQ(pcl->vllGetRecnum(), 9);
        EXPECT_STREQ(reinterpret_cast<const char*>((*pcl)[0]), "abc");
        EXPECT_TRUE(c.bCS ? pcl->bSerializeCS(&clEcrit, &m_clPeer, 0) : pcl->bSerialize(&clEcrit, 0));
        break;
      }
      case 31: {
        auto* pcl = dynamic_cast<CLastItemKeyBTree*>(clLu.pclGetObject());
        ASSERT_NE(pcl, nullptr);
        EXPECT_EQ(pcl->llGetRecNum(), 12);
        EXPECT_TRUE(pcl->bSerializeCS(&clEcrit, &m_clPeer, 0));
        break;
      }
      case 23:
        ASSERT_NE(clLu.pclGetItem(), nullptr);
        EXPECT_STREQ(clLu.pclGetItem()->pszGetName(), L"NOM");
        EXPECT_TRUE(clLu.pclGetItem()->bSerialize(&clEcrit, 0));
        break;
      default: {
        auto* pcl = dynamic_cast<CMemoQBText*>(clLu.pclGetObject());
        ASSERT_NE(pcl, nullptr);
        EXPECT_TRUE(pcl->bSerialize(&clEcrit, 0));
        break;
      }
    }
    EXPECT_EQ(ObjetsForme(clEcrit), c.tab) << int(c.byGenre);
  }
  // What the caller takes keeps the one reference given.
  CVJBuffer clPris(0, 64);
  ObjetsRelit(&clPris, tabCas[4].tab);
  CObjetLu clLu = CSerializeRPC::pclDeserializeObject(&clPris, 0);
  CVJUnknown* pclPris = clLu.pclTakeObject();
  ASSERT_NE(dynamic_cast<CMemoQBText*>(pclPris), nullptr);
  EXPECT_TRUE(clLu.bVide());
  EXPECT_EQ(pclPris->dwRelease(), 0u);
  pclMemo->dwRelease();
  pclRecord->dwRelease();
}

TEST_F(SerialiseObjets, KindsWithoutReaderAndDamagedFormsGiveNothing) {
  // The kind of no object, a table access, a position list (read by the
  // list itself), the positions of queries, the client's browse state, an
  // unknown kind, a full-text description (read with its table), and forms
  // cut short.
  const std::vector<std::vector<u8>> tabCas = {{0},  {2},  {26, 0},   {27, 0}, {43, 0},
                                               {99}, {39}, {3, 12, 0}, {37},    {30, 1, 2}};
  for (const std::vector<u8>& tab : tabCas) {
    for (bool bCS : {false, true}) {
      CVJBuffer cl(0, 16);
      ObjetsRelit(&cl, tab);
      CObjetLu clLu = bCS ? CSerialiseClientServeur::pclDeserializeObjectCS(&cl, &m_clPeer, 0, nullptr)
                          : CSerializeRPC::pclDeserializeObject(&cl, 0);
      EXPECT_TRUE(clLu.bVide()) << int(tab[0]) << " " << bCS;
      EXPECT_EQ(clLu.byGetGenre(), tab[0]);
      EXPECT_LE(cl.dwGetOffset(), tab.size());
    }
  }
  // The client/server kinds are not read as local forms.
  CVJBuffer cl(0, 16);
  ObjetsRelit(&cl, {31, 30});
  EXPECT_TRUE(CSerializeRPC::pclDeserializeObject(&cl, 0).bVide());
  CVJBuffer clVide(0, 16);
  EXPECT_TRUE(CSerializeRPC::pclDeserializeObject(&clVide, 0).bVide());
}

}  // namespace vj
