// The item description on the wire and in the object form: the known bytes
// of a plain text item, what each peer capability changes, the refusals,
// damaged forms, the context copy and the member copies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db/clientserver/IFoncSupported.h"
#include "db/access/CLink.h"
#include "db/items/CItem.h"
#include "tests/support/FakeFoncSupported.h"
#include "include/ICombinaisonVM.h"
#include "include/IEnumerationVM.h"
#include "tests/support/TypesMachine.h"
#include "tests/support/Octets.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::FakeFoncSupported;

std::vector<u8> ItemSerOctets(const CVJBuffer& cl) {
  const auto* p = static_cast<const u8*>(cl.pGetBuffer());
  return std::vector<u8>(p, p + cl.dwGetSize());
}

unsigned int ItemSerErreur(const std::function<void()>& f) {
  try {
    f();
  } catch (const CXError& e) {
    return e.nGetUserErrorCode();
  }
  return 0;
}

// A plain text item: engine type 2, size 51, dimension 1.
CItem* ItemSerTexte() {
  auto* pcl = new CItem(L"NOM", nullptr, nullptr, -1, 1, 2, -1, 1, 51, 4, 2, "0123456789ABCDEF0123456789ABCDEF");
  pcl->AddRef();
  pcl->m_tabDefauts[0].m_clValeur.__SetType(16);
  pcl->xSetCaption(L"Nom");
  pcl->SetUnicodeLocale(L"fr");
  pcl->SetDescribedUnicodeLocale(L"fr");
  return pcl;
}

// Reads the client/server form written by SerializeCS (after its marker).
bool ItemSerRelit(const CVJBuffer& clEcrit, const IFoncSupported* pi, u32 nOptions, CItem* pcl,
                  IEnumerationCombinaisonManager* piManager = nullptr) {
  CVJBuffer cl;
  cl.SetAll(clEcrit.pGetBuffer(), static_cast<unsigned long>(clEcrit.dwGetSize()));
  cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  return pcl->bDeserializeCS(&cl, pi, nOptions, piManager) && cl.dwGetReste() == 0;
}

TEST(ItemSerialise, PlainTextItemToAPeerWithEveryCapability) {
  FakeFoncSupported clPeer;
  CItem* pcl = ItemSerTexte();
  CVJBuffer cl;
  pcl->SerializeCS(&cl, &clPeer, 0, nullptr);
  const std::vector<u8> tabAttendu = {
      0x22, 2, 1, 18, 0,                                    // marker, engine, storage, machine type
      1, 0, 0, 0, 51, 0, 0, 0, 4, 0, 0, 0,                  // dimension, size, offset
      1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,       // logical, physical, reserved
      0, 0, 0x00, 0x20, 0xFF, 0xFF, 0xFF, 0xFF,             // key flags, item flags, key index
      1, 'N', 'O', 'M', 0, 1, 'N', 'O', 'M', 0, 0, 0, 0, 0, // name, upper-case name, four absent texts
      0, 0, 0, 0,                                           // numeric option
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,       // integer and decimal parts not set
      0, 0,                                                 // expression byte, no expression
      1, 0, 0, 0, 0x0F,                                     // one default value
      0x01, 0x80, 6, 0, 0, 0, 4, 0, 16, 0, 0, 0,            //   the empty Unicode text
      0,                                                    //   not computed
      0, 0, 0, 0,                                           // null default
      '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F',
      '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F', 0,
      0, 0, 0, 0x80, 0, 0, 0, 0,                            // properties word, no thumbnail
      1, 'N', 'o', 'm', 0, 1, 'f', 'r', 0,                  // caption, locale
      0, 0, 0, 0, 1, 'f', 'r', 0};                          // key size, described locale
  EXPECT_EQ(test::Hex(cl.pGetBuffer(), cl.dwGetSize()), test::Hex(tabAttendu.data(), tabAttendu.size()));

  CItem clLu;
  ASSERT_TRUE(ItemSerRelit(cl, &clPeer, 0, &clLu));
  EXPECT_EQ(clLu.m_sNom, L"NOM");
  EXPECT_EQ(clLu.m_nTaille, 51);
  EXPECT_EQ(clLu.m_nOffset, 4u);
  EXPECT_EQ(clLu.nGetPhysicalIndice(), 2);
  EXPECT_EQ(clLu.m_sGUID, "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(clLu.m_sLegende, L"Nom");
  EXPECT_EQ(clLu.piGetComponent(0), &clLu);  // its own single component
  ASSERT_EQ(clLu.m_tabDefauts.size(), 1u);
  EXPECT_EQ(clLu.m_tabDefauts[0].m_clValeur.nGetTypeCode(), 16);
  // Written again, the same bytes.
  CVJBuffer clBis;
  clLu.SerializeCS(&clBis, &clPeer, 0, nullptr);
  EXPECT_EQ(ItemSerOctets(clBis), ItemSerOctets(cl));
  pcl->dwRelease();
}

TEST(ItemSerialise, WithoutCapabilitiesTheFieldsTheyGuardStayOut) {
  // Strings in the 8-bit form, no properties, caption, locales or key size;
  // the described locale reads back equal to the locale (here none).
  FakeFoncSupported clPeer{106, 9, 13, 25, 32, 33, 126};
  CItem* pcl = ItemSerTexte();
  CVJBuffer cl;
  pcl->SerializeCS(&cl, &clPeer, 0, nullptr);
  CItem clLu;
  ASSERT_TRUE(ItemSerRelit(cl, &clPeer, 0, &clLu));
  EXPECT_EQ(clLu.m_sLegende, L"");
  EXPECT_EQ(clLu.m_nOptions, 0u);
  EXPECT_EQ(clLu.m_sCollation, L"");
  // Without 33 alone, the described locale is the locale read.
  FakeFoncSupported clSans33{33};
  pcl->SetDescribedUnicodeLocale(L"de");
  CVJBuffer cl33;
  pcl->SerializeCS(&cl33, &clSans33, 0, nullptr);
  CItem clLu33;
  ASSERT_TRUE(ItemSerRelit(cl33, &clSans33, 0, &clLu33));
  EXPECT_EQ(clLu33.m_sLocaleDecrite, L"fr");
  // The reduced form leaves out the full form's fields and still reads.
  CVJBuffer clReduit;
  pcl->SerializeCS(&clReduit, &clSans33, CItem::kOPT_FORME_REDUITE, nullptr);
  EXPECT_LT(clReduit.dwGetSize(), cl33.dwGetSize());
  CItem clLuR;
  ASSERT_TRUE(ItemSerRelit(clReduit, &clSans33, CItem::kOPT_FORME_REDUITE, &clLuR));
  EXPECT_EQ(clLuR.m_sNom, L"NOM");
  EXPECT_EQ(clLuR.m_sNOM, L"");
  EXPECT_EQ(clLuR.m_sGUID, "");
  pcl->dwRelease();
}

struct ItemSerComposee {
  CItem clI{L"NUM", nullptr, nullptr, -1, 1, 0, -1, 1, 8, 0, 24, nullptr};  // 8-byte integer
  CItem clA{L"TXT", nullptr, nullptr, -1, 2, 1, -1, 1, 21, 8, 2, nullptr};  // ANSI of 21
  CItem clK{L"CLE", nullptr, nullptr, -1, 3, 2, 0, 1, 29, 0, 28, nullptr};
  ItemSerComposee() {
    clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    clK.SetComponent(0, &clI, CItem::kCLE_ASCENDANT);
    clK.SetComponent(1, &clA, CItem::kCLE_DESCENDANT);
  }
};

TEST(ItemSerialise, ComposedKeyAnnouncesItsStoredSizeToAnOlderPeer) {
  ItemSerComposee f;
  for (const int nSans : {130, 0}) {
    FakeFoncSupported clPeer;
    if (nSans != 0) clPeer.Refuse(nSans);
    CVJBuffer cl;
    f.clK.SerializeCS(&cl, &clPeer, 0, nullptr);
    u32 nTaille = 0;
    std::memcpy(&nTaille, static_cast<const u8*>(cl.pGetBuffer()) + 9, 4);
    EXPECT_EQ(nTaille, nSans != 0 ? 28u : 29u);
  }
  // Without 126 a dummy default block travels and reads back; the
  // components come back by name with their flags, key size 0.
  FakeFoncSupported clAncien{126};
  CVJBuffer cl;
  f.clK.SerializeCS(&cl, &clAncien, 0, nullptr);
  CItem clLu;
  ASSERT_TRUE(ItemSerRelit(cl, &clAncien, 0, &clLu));
  ASSERT_EQ(clLu.nGetNumComponents(), 2);
  EXPECT_EQ(clLu.piGetComponent(1), nullptr);
  EXPECT_STREQ(clLu.pszGetComponent(0), L"NUM");
  EXPECT_STREQ(clLu.pszGetComponent(1), L"TXT");
  EXPECT_EQ(clLu.wGetKeyType(1), CItem::kCLE_DESCENDANT);
  EXPECT_EQ(clLu.m_tabComposantes[1].nTailleCle, 0u);
}

TEST(ItemSerialise, DecimalReadsBackWithKeySize32) {
  FakeFoncSupported clPeer;
  CItem clD(L"PRIX", nullptr, nullptr, -1, 1, 0, -1, 1, 18, 0, 41, nullptr);
  clD.m_nTailleCle = 7;
  for (const bool bObjet : {false, true}) {
    CVJBuffer cl;
    if (bObjet)
      clD.bSerialize(&cl, 0);
    else
      clD.SerializeCS(&cl, &clPeer, 0, nullptr);
    cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CItem clLu;
    ASSERT_TRUE(bObjet ? clLu.bDeserialize(&cl, 0) : clLu.bDeserializeCS(&cl, &clPeer, 0, nullptr));
    EXPECT_EQ(clLu.m_nTailleCle, 32u);
  }
}

TEST(ItemSerialise, ObjectFormBeginsWithKind23AndRoundTrips) {
  ItemSerComposee f;
  f.clK.m_sInfoEtendue = L"info";
  CItem* pcl = ItemSerTexte();
  pcl->xSetDimension(3);
  pcl->m_tabDefauts.resize(2);  // the third element holds none
  pcl->m_byCalcule |= CItem::kETAT_DEFAUT_NULL;
  for (CItem* pclS : {pcl, &f.clK}) {
    CVJBuffer cl;
    ASSERT_TRUE(pclS->bSerialize(&cl, 0));
    EXPECT_EQ(static_cast<const u8*>(cl.pGetBuffer())[0], CItem::kGENRE_OBJET);
    cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CItem clLu;
    ASSERT_TRUE(clLu.bDeserialize(&cl, 0));
    EXPECT_EQ(cl.dwGetReste(), 0u);
    CVJBuffer clBis;
    clLu.bSerialize(&clBis, 0);
    EXPECT_EQ(ItemSerOctets(clBis), ItemSerOctets(cl));
  }
  CVJBuffer cl;
  pcl->bSerialize(&cl, 0);
  cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CItem clLu;
  ASSERT_TRUE(clLu.bDeserialize(&cl, 0));
  ASSERT_EQ(clLu.m_tabDefauts.size(), 3u);
  EXPECT_EQ(clLu.m_tabDefauts[2].m_clValeur.nGetTypeCode(), 0);  // marker 0: stays empty
  EXPECT_TRUE(clLu.vbNullDefaultValue());
  pcl->dwRelease();
}

TEST(ItemSerialise, ADefaultSentWithMarkerZeroReadsAsAnEmptyUnicodeText) {
  FakeFoncSupported clPeer;
  CItem* pcl = ItemSerTexte();
  pcl->xSetDimension(2);
  pcl->m_tabDefauts.resize(1);
  CVJBuffer cl;
  pcl->SerializeCS(&cl, &clPeer, 0, nullptr);
  CItem clLu;
  ASSERT_TRUE(ItemSerRelit(cl, &clPeer, 0, &clLu));
  ASSERT_EQ(clLu.m_tabDefauts.size(), 2u);
  EXPECT_EQ(clLu.m_tabDefauts[1].m_clValeur.nGetTypeCode(), 16);
  pcl->dwRelease();
}

TEST(ItemSerialise, WhatThePeerCannotTakeIsRefused) {
  struct STCas {
    int nSans;
    unsigned int nErreur;
    std::function<void(CItem*)> fPrepare;
  };
  const std::vector<STCas> tabCas = {
      {0, 72354, [](CItem* p) { p->m_byCalcule |= CItem::kETAT_NATIF_PRESENT; }},
      {109, 73234,
       [](CItem* p) {
         p->SetAnalysisType(39);
         p->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_TRI_BINAIRE;
       }},
      {25, 73234, [](CItem* p) { p->SetAnalysisType(41); }},
      {124, 73234, [](CItem* p) { p->m_nType = CItem::TYPE_ENUMERATION; }},
      {126, 73234, [](CItem* p) { p->xSetValueExpression(L"A+1", false, false); }},
      {126, 73234, [](CItem* p) { p->xSetDefaultExpression(0, L"NOW()", false); }},
  };
  for (const STCas& st : tabCas) {
    FakeFoncSupported clPeer;
    if (st.nSans != 0) clPeer.Refuse(st.nSans);
    CItem* pcl = ItemSerTexte();
    st.fPrepare(pcl);
    CVJBuffer cl;
    EXPECT_EQ(ItemSerErreur([&] { pcl->SerializeCS(&cl, &clPeer, 0, nullptr); }), st.nErreur) << st.nSans;
    EXPECT_EQ(cl.dwGetSize(), 0u);
    FakeFoncSupported clTout;
    if (st.nErreur == 73234) EXPECT_EQ(ItemSerErreur([&] { pcl->SerializeCS(&cl, &clTout, 0, nullptr); }), 0u);
    pcl->dwRelease();
  }
}

TEST(ItemSerialise, DamagedFormsAreRefusedAndLeaveTheItemAsItWas) {
  FakeFoncSupported clPeer;
  ItemSerComposee f;
  for (CItem* pclS : {&f.clA, &f.clK}) {
    for (const bool bObjet : {false, true}) {
      CVJBuffer clEcrit;
      if (bObjet)
        pclS->bSerialize(&clEcrit, 0);
      else
        pclS->SerializeCS(&clEcrit, &clPeer, 0, nullptr);
      const std::vector<u8> tab = ItemSerOctets(clEcrit);
      // Every cut short of the whole form.
      for (std::size_t n = 1; n < tab.size(); ++n) {
        CVJBuffer cl;
        cl.SetAll(tab.data(), static_cast<unsigned long>(n));
        cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
        CItem clLu(L"AVANT", 4, 4);
        const bool b = bObjet ? clLu.bDeserialize(&cl, 0) : clLu.bDeserializeCS(&cl, &clPeer, 0, nullptr);
        EXPECT_FALSE(b) << n;
        EXPECT_EQ(clLu.m_sNom, L"AVANT");
        EXPECT_EQ(cl.dwGetOffset(), 1u);
      }
    }
  }
  // Counts and sizes no item holds: dimension 0, a size beyond 16 bits, a
  // component count beyond the bytes left.
  struct STCas {
    std::size_t nOffset;
    u32 n;
  };
  CVJBuffer clEcrit;
  f.clK.SerializeCS(&clEcrit, &clPeer, 0, nullptr);
  const std::vector<u8> tab = ItemSerOctets(clEcrit);
  // The component count follows the texts, the digits: find it after the
  // integer and decimal parts (-1, -1).
  std::size_t nComposantes = 0;
  for (std::size_t i = 41; i + 8 <= tab.size(); ++i)
    if (std::memcmp(&tab[i], "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) == 0) {
      nComposantes = i + 8;
      break;
    }
  ASSERT_NE(nComposantes, 0u);
  ASSERT_EQ(tab[nComposantes], 2);
  for (const STCas& st : {STCas{5, 0}, STCas{5, 256}, STCas{9, 0x10000}, STCas{nComposantes, 0x7FFFFFFF}}) {
    std::vector<u8> tabD = tab;
    std::memcpy(&tabD[st.nOffset], &st.n, 4);
    CVJBuffer cl;
    cl.SetAll(tabD.data(), static_cast<unsigned long>(tabD.size()));
    cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CItem clLu;
    EXPECT_FALSE(clLu.bDeserializeCS(&cl, &clPeer, 0, nullptr)) << st.nOffset;
  }
}

// A key size that no index takes (a damaged form) is refused: read as
// sent, each key made of the item would claim that much memory.
TEST(ItemSerialise, AKeySizeNoIndexTakesIsRefused) {
  FakeFoncSupported clPeer({33});
  CItem* pcl = ItemSerTexte();
  CVJBuffer clEcrit;
  pcl->SerializeCS(&clEcrit, &clPeer, 0, nullptr);
  const std::vector<u8> tab = ItemSerOctets(clEcrit);
  const struct {
    u32 nCle;
    bool bLu;
  } tabCas[] = {{0, true}, {51, true}, {CItem::kTAILLE_CLE_MAX, true}, {CItem::kTAILLE_CLE_MAX + 1, false},
                {0x8000000Bu, false}, {0xFFFFFFFFu, false}};
  for (const auto& c : tabCas) {
    std::vector<u8> tabD = tab;
    // Without the described locale the key size ends the form.
    std::memcpy(&tabD[tabD.size() - 4], &c.nCle, 4);
    CVJBuffer cl;
    cl.SetAll(tabD.data(), static_cast<unsigned long>(tabD.size()));
    cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CItem clLu(L"AVANT", 4, 4);
    EXPECT_EQ(clLu.bDeserializeCS(&cl, &clPeer, 0, nullptr), c.bLu) << c.nCle;
    if (c.bLu) {
      EXPECT_EQ(clLu.m_nTailleCle, c.nCle);
    } else {
      EXPECT_EQ(clLu.m_sNom, L"AVANT");
      EXPECT_EQ(cl.dwGetOffset(), 1u);
    }
  }
  pcl->dwRelease();
}

TEST(ItemSerialise, ContextCopySharesOneCopyOfALinkedComposedKey) {
  // Held as a table holds them: counted, on the heap.
  auto* pclF = new ItemSerComposee();
  std::vector<CItem*> tabSource;
  for (CItem* pcl : {new CItem(pclF->clI), new CItem(pclF->clA), new CItem(pclF->clK)}) {
    pcl->AddRef();
    tabSource.push_back(pcl);
  }
  delete pclF;
  // A copy's components are unbound: a simple item is its own again.
  tabSource[0]->m_tabComposantes[0].pclItem = tabSource[0];
  tabSource[1]->m_tabComposantes[0].pclItem = tabSource[1];
  CItem* pclK = tabSource[2];
  pclK->SetComponent(0, tabSource[0], CItem::kCLE_ASCENDANT);
  pclK->SetComponent(1, tabSource[1], CItem::kCLE_DESCENDANT);
  tabSource[0]->SetLinkedComposedKey(pclK);
  tabSource[1]->SetLinkedComposedKey(pclK);
  tabSource[1]->xSetXBaseIndexPath(L"idx");
  tabSource[1]->m_sLegende = L"Texte";
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  std::vector<CItem*> tabCopies;
  CItem::xCopyArrayCItem(nullptr, &tabCopies, tabSource, &clCopies, nullptr, 0, true);
  ASSERT_EQ(tabCopies.size(), 3u);
  CItem* pclKC = tabCopies[2];
  EXPECT_NE(pclKC, pclK);
  EXPECT_EQ(tabCopies[0]->pclGetLinkedComposedKey(), pclKC);
  EXPECT_EQ(tabCopies[1]->pclGetLinkedComposedKey(), pclKC);
  EXPECT_EQ(tabSource[0]->pclGetLinkedComposedKey(), pclK);  // the source unchanged
  // The key's components are the copies; a simple item is its own.
  EXPECT_EQ(pclKC->piGetComponent(0), tabCopies[0]);
  EXPECT_EQ(pclKC->piGetComponent(1), tabCopies[1]);
  EXPECT_EQ(tabCopies[1]->piGetComponent(0), tabCopies[1]);
  EXPECT_EQ(tabCopies[1]->m_sLegende, L"Texte");
  EXPECT_EQ(tabCopies[1]->m_sXBaseChemin, L"");
  EXPECT_EQ(clCopies.dwGetNumElement(), 3u);
  for (std::vector<CItem*>* pTab : {&tabCopies, &tabSource}) {
    for (CItem* pcl : *pTab) pcl->SetLinkedComposedKey(nullptr);
    for (CItem* pcl : *pTab) pcl->dwRelease();
  }
}

TEST(ItemSerialise, MemberCopiesTakeWhatConstructorsLeave) {
  auto* pclLien = new CLink();
  pclLien->dwAddRef();
  {
    // A memo key: its key size, flags, texts, digits and (when asked) links.
    CItem clM(L"M", nullptr, nullptr, -1, 1, 0, -1, 1, 8, 0, 15, nullptr);
    clM.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    clM.m_nTailleCle = 40;
    clM.m_wContenu = CItem::kITEM_LOG;
    clM.m_nOptions = CItem::kOPTION_NULL_REFUSE;
    clM.xSetCaption(L"Notes");
    clM.SetUnicodeLocale(L"fr");
    clM.SetDescribedUnicodeLocale(L"fr_FR");
    clM.SetIntegerPart(3);
    clM.xAddLink(false, pclLien);
    for (const bool bLiens : {false, true}) {
      CItem clC(L"C", nullptr, nullptr, -1, 1, 0, -1, 1, 8, 0, 15, nullptr);
      clM.xCopyUninitializedMembers(&clC, bLiens);
      EXPECT_EQ(clC.m_nTailleCle, 40u);
      EXPECT_EQ(clC.m_wCle, clM.m_wCle);
      EXPECT_EQ(clC.m_wContenu, CItem::kITEM_LOG);
      EXPECT_EQ(clC.m_nOptions, CItem::kOPTION_NULL_REFUSE);
      EXPECT_EQ(clC.m_sLegende, L"Notes");
      EXPECT_EQ(clC.m_sLocaleDecrite, L"fr_FR");
      EXPECT_EQ(clC.nGetIntegerPart(), 3);
      EXPECT_EQ(clC.pclGetPrimaryLink(), bLiens ? pclLien : nullptr);
    }
    // A simple item's key size stays the target's own.
    CItem clT(L"T", nullptr, nullptr, -1, 1, 0, -1, 1, 21, 0, 2, nullptr);
    clT.m_nTailleCle = 20;
    CItem clC(L"C", nullptr, nullptr, -1, 1, 0, -1, 1, 21, 0, 2, nullptr);
    clT.xCopyUninitializedMembers(&clC, false);
    EXPECT_EQ(clC.m_nTailleCle, 0u);
  }
  EXPECT_EQ(pclLien->dwRelease(), 0u);
}

TEST(ItemSerialise, QueryColumnsTakeTheKeySizeOfTheirType) {
  CItem clU(L"U", nullptr, nullptr, -1, 1, 0, -1, 1, 42, 0, 39, nullptr);
  clU.m_nTailleCle = 40;
  clU.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  clU.xSetValueExpression(L"X", true, false);
  struct STCas {
    u16 nType;
    u32 nCle;
  };
  for (const STCas& st : {STCas{2, 20}, STCas{39, 40}, STCas{41, 32}, STCas{5, 40}}) {
    CItem clC(L"C", nullptr, nullptr, -1, 1, 0, -1, 1, 8, 0, st.nType, nullptr);
    clU.xQuery_CopyUninitializedMembers(&clC);
    EXPECT_EQ(clC.m_nTailleCle, st.nCle) << st.nType;
    EXPECT_EQ(clC.m_sExpression, L"X");
    EXPECT_EQ(clC.wGetKeyType(0), clU.m_wCle);
  }
  CItem clA(L"A", nullptr, nullptr, -1, 1, 0, -1, 1, 21, 0, 2, nullptr);
  clA.m_nTailleCle = 20;
  CItem clC(L"C", nullptr, nullptr, -1, 1, 0, -1, 1, 42, 0, 39, nullptr);
  clA.xQuery_CopyUninitializedMembers(&clC);
  EXPECT_EQ(clC.m_nTailleCle, 40u);
}

TEST(ItemSerialise, EnumerationsTravelWithTheNumberOfTheirDescription) {
  FakeFoncSupported clPeer;
  // The machine's own enumeration Sens, which its list holds at index 0.
  test::CListeTypesMachine clTypes;
  ASSERT_TRUE(clTypes.bChargee());
  IEnumerationVM* piE = clTypes.pi()->vpiGetEnumeration(0);
  ASSERT_NE(piE, nullptr);
  const int nAvant = test::nReferences(piE);  // the list's and ours
  {
    // The sender's list starts empty: the item's type is added to it.
    test::CListeTypesMachine clListe(false);
    CItem* pcl = ItemSerTexte();
    // Without its description: 71050.
    pcl->xSetType(32);
    EXPECT_EQ(ItemSerErreur([&] { pcl->__xCheckEnumerationCombinaisonHasDescription(); }), 71050u);
    pcl->SetDescriptionEnumeration(piE);
    EXPECT_EQ(test::nReferences(piE), nAvant + 1);
    EXPECT_EQ(pcl->vpiGetEnumerationVM(), piE);
    EXPECT_TRUE(CHash256::s_bEgaux(pcl->GetDescriptionTypeHash(), piE->vGetHash()));
    CVJBuffer cl;
    pcl->SerializeCS(&cl, &clPeer, 0, clListe.pi());
    ASSERT_EQ(clListe.pi()->vnGetNbType(), 1);
    IEnumerationVM* piAjoute = clListe.pi()->vpiGetEnumeration(0);
    EXPECT_EQ(piAjoute, piE);
    if (piAjoute != nullptr) piAjoute->vRelease();
    CItem clLu;
    ASSERT_TRUE(ItemSerRelit(cl, &clPeer, 0, &clLu, clListe.pi()));
    EXPECT_EQ(clLu.vpiGetEnumerationVM(), piE);
    // The item, the sender's list and the reader's; the list's given back.
    EXPECT_EQ(test::nReferences(piE), nAvant + 3);
    // A number the list does not know: a damaged form.
    test::CListeTypesMachine clVide(false);
    CItem clLu2;
    EXPECT_FALSE(ItemSerRelit(cl, &clPeer, 0, &clLu2, clVide.pi()));
    // The object form carries no description.
    CVJBuffer clO;
    pcl->bSerialize(&clO, 0);
    clO.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CItem clLuO;
    ASSERT_TRUE(clLuO.bDeserialize(&clO, 0));
    EXPECT_EQ(clLuO.m_nType, CItem::TYPE_ENUMERATION);
    EXPECT_EQ(clLuO.vpiGetEnumerationVM(), nullptr);
    pcl->dwRelease();
  }
  EXPECT_EQ(test::nReferences(piE), nAvant);
  piE->vRelease();
}

TEST(ItemSerialise, CombinationsTravelWithTheNumberTheirListGives) {
  FakeFoncSupported clPeer;
  test::CListeTypesMachine clTypes;
  ASSERT_TRUE(clTypes.bChargee());
  // An item of engine type 43 bound to the list's combination Droits (1).
  auto* pcl = new CItem(L"DROITS", nullptr, nullptr, -1, 1, 0, -1, 1, 1, 0, CItem::QBTYPE_COMBINAISON, nullptr);
  pcl->AddRef();
  ASSERT_TRUE(pcl->bSetTypeExterne(clTypes.pi(), 1));
  ICombinaisonVM* piC = pcl->vpiGetCombinaisonVM();
  ASSERT_NE(piC, nullptr);
  CVJBuffer cl;
  pcl->SerializeCS(&cl, &clPeer, 0, clTypes.pi());
  EXPECT_EQ(clTypes.pi()->vnGetNbType(), 2);  // already in the list: not added again
  CItem clLu;
  ASSERT_TRUE(ItemSerRelit(cl, &clPeer, 0, &clLu, clTypes.pi()));
  EXPECT_EQ(clLu.vpiGetCombinaisonVM(), piC);
  EXPECT_EQ(clLu.vpiGetEnumerationVM(), nullptr);
  // A list whose type 1 is an enumeration: the form is damaged for it.
  test::CListeTypesMachine clInverse(false);
  ICombinaisonVM* piC0 = clTypes.pi()->vpiGetCombinaison(1);
  IEnumerationVM* piE0 = clTypes.pi()->vpiGetEnumeration(0);
  ASSERT_NE(piC0, nullptr);
  ASSERT_NE(piE0, nullptr);
  EXPECT_EQ(clInverse.pi()->vnAjouteCombinaison(piC0), 0);
  EXPECT_EQ(clInverse.pi()->vnAjouteEnumeration(piE0), 1);
  piC0->vRelease();
  piE0->vRelease();
  CItem clLu2;
  EXPECT_FALSE(ItemSerRelit(cl, &clPeer, 0, &clLu2, clInverse.pi()));
  EXPECT_EQ(clLu2.vpiGetCombinaisonVM(), nullptr);
  pcl->dwRelease();
}

}  // namespace

}  // namespace vj

