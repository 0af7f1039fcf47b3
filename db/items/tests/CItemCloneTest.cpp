// The clone of an item description for another table description.
#include <gtest/gtest.h>

#include "db/access/CLink.h"
#include "db/items/CItem.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

class ItemClone : public test::CTestAllocateurCompte {};

TEST_F(ItemClone, WithoutKeyOrAsDuplicates) {
  CItem cl(L"Code", CItem::TYPE_TEXTE, 11);
  cl.m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT | CItem::kCLE_IGNORE_CASSE;
  cl.m_nIndiceCle = 2;
  CItem* pcl = cl.xpclGetClone(nullptr, CItem::kCLONE_SANS_CLE, 0);
  EXPECT_FALSE(pcl->bIsKey());
  EXPECT_EQ(pcl->nGetKeyIndice(), -1);
  EXPECT_EQ(pcl->wGetKeyType(), CItem::kCLE_IGNORE_CASSE);
  EXPECT_STREQ(pcl->pszGetName(), L"Code");
  EXPECT_STREQ(pcl->pszGetNAME(), cl.pszGetNAME());
  EXPECT_EQ(pcl->piGetComponent(0), pcl);
  delete pcl;
  cl.m_wCle = CItem::kCLE_PRIMAIRE | CItem::kCLE_ASCENDANT;
  pcl = cl.xpclGetClone(nullptr, CItem::kCLONE_DOUBLONS, 0);
  EXPECT_EQ(pcl->wGetKeyType(), CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  EXPECT_EQ(pcl->nGetKeyIndice(), 2);
  delete pcl;
  cl.m_wCle = CItem::kCLE_IGNORE_ACCENTS;
  pcl = cl.xpclGetClone(nullptr, CItem::kCLONE_DOUBLONS, 0);
  EXPECT_EQ(pcl->wGetKeyType(), CItem::kCLE_IGNORE_ACCENTS);
  delete pcl;
}

TEST_F(ItemClone, ReadOnlySourceNamesAndLinks) {
  CItem cl(L"N", nullptr, nullptr, -1, 0, 0, -1, 1, 4, 0, 5, nullptr);
  cl.xSetSource(L"CLIENT", L"NUM");
  cl.bSetReadOnly(true);
  auto* pclLien = new CLink();
  pclLien->dwAddRef();
  cl.xAddLink(true, pclLien);
  cl.xAddLink(false, pclLien);
  EXPECT_EQ(pclLien->dwGetRefCount(), 3u);
  CItem* pcl = cl.xpclGetClone(nullptr, 0, 0);
  EXPECT_FALSE(pcl->bReadOnly());
  EXPECT_STREQ(pcl->pszGetSourceName(), L"");
  EXPECT_EQ(pcl->nGetNumForeignLink(), 1);
  EXPECT_EQ(pclLien->dwGetRefCount(), 5u);
  delete pcl;
  EXPECT_EQ(pclLien->dwGetRefCount(), 3u);
  pcl = cl.xpclGetClone(nullptr, CItem::kCLONE_SANS_LIENS | CItem::kCLONE_SOURCE, 1);
  EXPECT_TRUE(pcl->bReadOnly());
  EXPECT_STREQ(pcl->pszGetSourceName(), L"CLIENT");
  EXPECT_STREQ(pcl->pszGetNameInSource(), L"NUM");
  EXPECT_EQ(pcl->nGetNumForeignLink(), 0);
  EXPECT_EQ(pcl->pclGetPrimaryLink(), nullptr);
  EXPECT_EQ(pclLien->dwGetRefCount(), 3u);
  delete pcl;
  cl.DeleteLink();
  EXPECT_EQ(pclLien->dwGetRefCount(), 1u);
  pclLien->dwRelease();
}

// Links named by their two sides: the primary link is asked first, then
// the foreign links in order.
TEST_F(ItemClone, TheLinkOfATableAndItem) {
  CItem cl(L"NUM", CItem::TYPE_TEXTE, 4);
  int eSide = -1;
  EXPECT_EQ(cl.pclGetLink(&eSide, L"CLIENT", L"NUM"), nullptr);
  EXPECT_EQ(eSide, 2);
  const auto Lien = [](const wchar_t* pszPrimaire, const wchar_t* pszEtranger) {
    auto* pcl = new CLink();
    pcl->dwAddRef();
    EXPECT_TRUE(pcl->bSetTablePrimary(pszPrimaire, nullptr));
    EXPECT_TRUE(pcl->bSetItemPrimary(L"NUM", nullptr));
    EXPECT_TRUE(pcl->bSetTableForeign(pszEtranger, nullptr));
    EXPECT_TRUE(pcl->bSetItemForeign(L"NUM", nullptr));
    return pcl;
  };
  CLink* pclPrimaire = Lien(L"CLIENT", L"COMMANDE");
  CLink* pclEtranger1 = Lien(L"PAYS", L"FACTURE");
  CLink* pclEtranger2 = Lien(L"AGENCE", L"CLIENT");
  cl.xAddLink(false, pclPrimaire);
  cl.xAddLink(true, pclEtranger1);
  cl.xAddLink(true, pclEtranger2);
  EXPECT_EQ(cl.pclGetLink(&eSide, L"client", L"num"), pclPrimaire);
  EXPECT_EQ(eSide, 0);
  EXPECT_EQ(cl.pclGetLink(&eSide, L"FACTURE", L"NUM"), pclEtranger1);
  EXPECT_EQ(eSide, 1);
  EXPECT_EQ(cl.pclGetLink(&eSide, L"COMMANDE", L"NUM"), nullptr);  // the foreign side of the primary link
  EXPECT_EQ(eSide, 2);
  EXPECT_EQ(cl.pclGetLink(&eSide, L"AUTRE", L"NUM"), nullptr);
  EXPECT_EQ(eSide, 2);
  cl.DeleteLink();
  for (CLink* pcl : {pclPrimaire, pclEtranger1, pclEtranger2}) pcl->dwRelease();
}

TEST_F(ItemClone, AComposedKeyTakesTheTargetsItems) {
  auto* pclSource = new CTableDesc();
  pclSource->dwAddRef();
  CItem* pclNom = pclSource->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 11));
  CItem* pclVille = pclSource->pclAddItem(new CItem(L"VILLE", CItem::TYPE_TEXTE, 6));
  CItem cl(L"CLE", CItem::TYPE_BINAIRE, 15);
  cl.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_COMPOSEE | CItem::kCLE_ASCENDANT;
  cl.SetComponent(0, pclNom, CItem::kCLE_ASCENDANT);
  cl.SetComponent(1, pclVille, CItem::kCLE_DESCENDANT);
  cl.SetComponentKeySize(5, 2);
  auto* pclCible = new CTableDesc();
  pclCible->dwAddRef();
  CItem* pclNom2 = pclCible->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 11));
  CItem* pcl = cl.xpclGetClone(pclCible, 0, 0);
  ASSERT_EQ(pcl->nGetNumComponents(), 2);
  EXPECT_EQ(pcl->piGetComponent(0), pclNom2);
  EXPECT_EQ(pcl->piComponent(2), nullptr);  // the target has no VILLE
  EXPECT_EQ(pcl->wGetKeyType(1), CItem::kCLE_DESCENDANT);
  EXPECT_EQ(pcl->nGetComponentKeySize(2), 5u);
  delete pcl;
  pclCible->dwRelease();
  pclSource->dwRelease();
}

}  // namespace

}  // namespace vj
