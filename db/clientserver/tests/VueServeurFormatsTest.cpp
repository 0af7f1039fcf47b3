// The bytes of a server-built view as the client reads them: the creation
// reply's routing and state parts, the execution reply, the pages and
// their lines in both forms, the source description, and the damaged forms
// each reader refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/ListeTablesCS.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/clientserver/VueServeurFormats.h"
#include "db/items/CRecordGeneric.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/PlusGrandeAllocation.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

using namespace vj::vueserveur;
using test::FakeFoncSupported;

CVJBuffer VSFT_Tampon(const std::vector<u8>& tab) {
  CVJBuffer cl;
  if (!tab.empty()) cl.SetAll(tab.data(), static_cast<unsigned long>(tab.size()));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return cl;
}

std::vector<u8> VSFT_Octets(const CVJBuffer& cl) { return {cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()}; }

// The lines appended, their first data byte and original number.
class CVSFTDestination final : public IDestinationPage {
 public:
  CRecord* vpclGetLigneMemo(u32 nId) override { return nId == m_nIdMemo ? &m_clMemo : nullptr; }
  void vxAjouteLigne(CRecord* pcl) override {
    auto* pclG = dynamic_cast<CRecordGeneric*>(pcl);
    m_tabLignes.push_back({(*pcl)[0][0], pclG != nullptr ? pclG->vllGetOriginalRecNum() : -2, pcl == &m_clMemo});
    if (m_tabLignes.size() == m_nArretApres) m_bArret = true;
  }
  bool vbArret() const override { return m_bArret; }
  struct STLigne {
    u8 by;
    i64 llOrigine;
    bool bMemo;
  };
  std::vector<STLigne> m_tabLignes;
  u32 m_nIdMemo = 0xFFFFFFFF;
  CRecordGeneric m_clMemo{12, 2};
  std::size_t m_nArretApres = 0;
  bool m_bArret = false;
};

void VSFT_Ligne(CRecordGeneric& cl, u8 by, i64 llOrigine) {
  cl[0][0] = by;
  cl.SetOriginalRecNum(llOrigine);
}

// A page body: the lines (new form when bNouvelle), then the header part.
std::vector<u8> VSFT_Page(const std::vector<CRecordGeneric*>& tab, bool bNouvelle, const IFoncSupported& clPeer,
                        u64 nLignes, u8 byDerniere, u32 nPage, u8 byGeneration) {
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
  u32 nId = 100;
  for (CRecordGeneric* pcl : tab) {
    if (bNouvelle) {
      // u32 line id, then the record's form: u8 38 (the byte the reader
      // skips), u8 37, u32 data size, i64 number; with function 3 the
      // server's memo list follows (here u32 0, no entry), then the image.
      *p << nId++;
      CVJBuffer clLigne;
      EXPECT_TRUE(pcl->bSerializeCS(&clLigne, &clPeer, 0));
      std::vector<u8> tab = VSFT_Octets(clLigne);
      EXPECT_EQ(tab[0], 38);
      EXPECT_EQ(tab[1], 37);
      if (clPeer.bIsFoncSupported(kFONC_MEMOS_PAGE)) tab.insert(tab.begin() + 14, {0, 0, 0, 0});
      p->Set(tab.data(), static_cast<unsigned long>(tab.size()));
    } else {
      EXPECT_TRUE(pcl->bSerialize(p, 0));
    }
  }
  clCorps.bFinBufferPourAjoutPartie();
  p = clCorps.pclGetBufferPourAjoutPartie();
  *p << nLignes << byDerniere << nPage << byGeneration;
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  return VSFT_Octets(clCorps.clGetCorps());
}

TEST(VueServeurFormats, RoutingPartReadsItsTwelveBytes) {
  CVJBuffer cl = VSFT_Tampon({0x10, 0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0, 0});
  STRoutage st;
  ASSERT_TRUE(bLitRoutage(&cl, &st));
  EXPECT_EQ(st.llOffset, 16);
  EXPECT_EQ(st.nTaille, 8u);
  CVJBuffer clCourt = VSFT_Tampon({0x10, 0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0});
  st = STRoutage{};
  EXPECT_FALSE(bLitRoutage(&clCourt, &st));
  EXPECT_EQ(st.nTaille, 0u);
  // A routing area larger than any frame the client takes is damage: no
  // record of the view could come.
  const struct {
    u32 nTaille;
    bool bLu;
  } tabCas[] = {{trame::kTAILLE_MAX, true}, {trame::kTAILLE_MAX + 1, false}, {0xFFFFFFF8u, false}};
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.nTaille);
    std::vector<u8> tab(8, 0);
    for (int i = 0; i < 4; ++i) tab.push_back(static_cast<u8>(c.nTaille >> (8 * i)));
    CVJBuffer clTaille = VSFT_Tampon(tab);
    st = STRoutage{};
    EXPECT_EQ(bLitRoutage(&clTaille, &st), c.bLu);
    EXPECT_EQ(st.nTaille, c.bLu ? c.nTaille : 0u);
    EXPECT_EQ(clTaille.dwGetOffset(), c.bLu ? kTAILLE_ROUTAGE : 0u);
  }
}

// The tables a write's reply names: the count and zero-terminated names; a
// count its bytes cannot hold refused with the cursor put back, and no room
// made for a count (a million) that a megabyte without names announces.
TEST(VueServeurFormats, AWritesTableListGivesItsNamesAndSizesNothingItsBytesDoNotHold) {
  const test::FakeFoncSupported clPair;
  std::vector<std::wstring> tab{L"avant"};
  CVJBuffer cl = VSFT_Tampon({2, 0, 0, 0, 'A', 0, 'B', 'c', 0});
  ASSERT_TRUE(listetables::bLitListeTables(&cl, &clPair, &tab));
  EXPECT_EQ(tab, (std::vector<std::wstring>{L"A", L"Bc"}));
  EXPECT_EQ(cl.dwGetReste(), 0u);
  CVJBuffer clTrop = VSFT_Tampon({3, 0, 0, 0, 'A', 0});
  EXPECT_FALSE(listetables::bLitListeTables(&clTrop, &clPair, &tab));
  EXPECT_EQ(clTrop.dwGetOffset(), 0u);
  EXPECT_EQ(tab.size(), 2u);
  if (!test::CPlusGrandeAllocation::bDisponible()) GTEST_SKIP() << "allocations are measured in the sanitizer build";
  constexpr u32 kNOMS = 1000000;
  std::vector<u8> tabDommage{0x40, 0x42, 0x0F, 0x00};
  tabDommage.resize(4 + kNOMS, 0xFF);
  CVJBuffer clDommage = VSFT_Tampon(tabDommage);
  bool bLu = true;
  test::CPlusGrandeAllocation clMesure;
  const std::size_t n = clMesure.nMesure([&] { bLu = listetables::bLitListeTables(&clDommage, &clPair, &tab); });
  EXPECT_FALSE(bLu);
  EXPECT_EQ(clDommage.dwGetOffset(), 0u);
  EXPECT_LE(n, tabDommage.size());
}

TEST(VueServeurFormats, StateAfterCreationFollowsTheServersFunctions) {
  struct STCas {
    bool bUnicode;
    bool bSQL;
    u8 byCle;
  };
  for (const STCas& c : {STCas{true, true, 2}, STCas{false, false, 1}, STCas{true, false, 0}}) {
    FakeFoncSupported clPeer;
    if (!c.bUnicode) clPeer.Refuse(IFoncSupported::kFONC_UNICODE);
    if (!c.bSQL) clPeer.Refuse(kFONC_SQL_VUE);
    CVJBuffer cl;
    cl << static_cast<u32>(1) << static_cast<u8>(0x03) << c.byCle;
    const std::size_t nAvantTri = cl.dwGetSize();
    if (c.byCle != 0) CSerialiseClientServeur::SetSimpleString(&clPeer, &cl, L"Nom+Prénom");
    if (c.bUnicode && c.byCle != 0) {
      // UTF-8, zero-terminated: "Nom+Pr" C3 A9 "nom" 00.
      const std::vector<u8> tab = VSFT_Octets(cl);
      EXPECT_EQ(std::vector<u8>(tab.begin() + static_cast<std::ptrdiff_t>(nAvantTri), tab.end()),
                (std::vector<u8>{'N', 'o', 'm', '+', 'P', 'r', 0xC3, 0xA9, 'n', 'o', 'm', 0}));
    }
    cl << static_cast<u32>(0x01020304) << static_cast<u32>(1252);
    if (c.bSQL) CSerialiseClientServeur::SetSimpleString(&clPeer, &cl, L"SELECT * FROM Commande");
    const std::vector<u8> tabValide = VSFT_Octets(cl);
    CVJBuffer clLu = VSFT_Tampon(tabValide);
    STEtatApresCreation st;
    ASSERT_TRUE(bLitEtatApresCreation(&clLu, &clPeer, &st)) << c.bUnicode;
    EXPECT_EQ(clLu.dwGetReste(), 0u);
    EXPECT_EQ(st.nSens, 1u);
    EXPECT_TRUE(st.bOrdreTri);
    EXPECT_EQ(st.byCle, c.byCle);
    EXPECT_EQ(st.sTri, c.byCle != 0 ? L"Nom+Prénom" : L"");
    EXPECT_EQ(st.nIdServeur, 0x01020304u);
    EXPECT_EQ(st.nCharset, 1252u);
    EXPECT_EQ(st.bSQL, c.bSQL);
    EXPECT_EQ(st.sSQL, c.bSQL ? L"SELECT * FROM Commande" : L"");
    // Every shortened form is refused, the cursor where it was.
    for (std::size_t n = 0; n < tabValide.size(); ++n) {
      CVJBuffer clCourt = VSFT_Tampon(std::vector<u8>(tabValide.begin(), tabValide.begin() + static_cast<std::ptrdiff_t>(n)));
      STEtatApresCreation stCourt;
      stCourt.nIdServeur = 9;
      EXPECT_FALSE(bLitEtatApresCreation(&clCourt, &clPeer, &stCourt)) << n;
      EXPECT_EQ(clCourt.dwGetOffset(), 0u) << n;
      EXPECT_EQ(stCourt.nIdServeur, 9u) << n;
    }
  }
}

TEST(VueServeurFormats, SourceDescriptionIsAWholeTableDescriptionOrNothing) {
  FakeFoncSupported clPeer;
  auto* pclDesc = new CTableDesc();
  pclDesc->AddRef();
  pclDesc->m_sNomLogique = L"Commande";
  CVJBuffer cl;
  ASSERT_TRUE(pclDesc->bSerializeCS(&cl, &clPeer, 0));
  pclDesc->dwRelease();
  const std::vector<u8> tabValide = VSFT_Octets(cl);
  ASSERT_FALSE(tabValide.empty());
  EXPECT_EQ(tabValide[0], 33u);
  CVJBuffer clLu = VSFT_Tampon(tabValide);
  CTableDesc* pclLu = pclLitDescriptionSource(&clLu, &clPeer);
  ASSERT_NE(pclLu, nullptr);
  EXPECT_EQ(std::wstring(pclLu->pszGetLogicalName()), L"Commande");
  EXPECT_EQ(clLu.dwGetReste(), 0u);
  pclLu->dwRelease();
  // Cut anywhere, or another object's kind: nothing, the cursor kept.
  for (std::size_t n = 0; n < tabValide.size(); ++n) {
    CVJBuffer clCourt =
        VSFT_Tampon(std::vector<u8>(tabValide.begin(), tabValide.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_EQ(pclLitDescriptionSource(&clCourt, &clPeer), nullptr) << n;
    EXPECT_EQ(clCourt.dwGetOffset(), 0u) << n;
  }
  std::vector<u8> tabAutre = tabValide;
  tabAutre[0] = 23;
  CVJBuffer clAutre = VSFT_Tampon(tabAutre);
  EXPECT_EQ(pclLitDescriptionSource(&clAutre, &clPeer), nullptr);
  EXPECT_EQ(clAutre.dwGetOffset(), 0u);
}

TEST(VueServeurFormats, ExecutionReplyGivesReverseAndSortOrder) {
  CVJBuffer cl = VSFT_Tampon({1, 0xFE});
  STExecution st;
  ASSERT_TRUE(bLitExecution(&cl, &st));
  EXPECT_TRUE(st.bInverse);
  EXPECT_FALSE(st.bOrdreTri);
  CVJBuffer clCourt = VSFT_Tampon({1});
  EXPECT_FALSE(bLitExecution(&clCourt, &st));
}

TEST(VueServeurFormats, PageHeaderAndEnvelopeBytes) {
  FakeFoncSupported clPeer;
  const std::vector<u8> tabCorps = VSFT_Page({}, true, clPeer, 0, 1, 0x0A0B0C0D, 7);
  // Two parts: the empty lines, then the 14 header bytes.
  EXPECT_EQ(tabCorps, (std::vector<u8>{2, 0, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x0D, 0x0C,
                                       0x0B, 0x0A, 7}));
  u32 nPage = 0;
  u8 byGeneration = 0;
  ASSERT_TRUE(bLitNumeroPage(tabCorps.data(), tabCorps.size(), &nPage, &byGeneration));
  EXPECT_EQ(nPage, 0x0A0B0C0Du);
  EXPECT_EQ(byGeneration, 7);
  std::vector<u8> tabAppel{0x21, 0, 0, 0, static_cast<u8>(tabCorps.size()), 0, 0, 0};
  tabAppel.insert(tabAppel.end(), tabCorps.begin(), tabCorps.end());
  u32 nId = 0;
  const u8* pby = nullptr;
  std::size_t n = 0;
  ASSERT_TRUE(bLitEnveloppePage(tabAppel.data(), tabAppel.size(), &nId, &pby, &n));
  EXPECT_EQ(nId, 0x21u);
  EXPECT_EQ(pby, tabAppel.data() + 8);
  EXPECT_EQ(n, tabCorps.size());
  // A body length past the data, a header part cut short.
  EXPECT_FALSE(bLitEnveloppePage(tabAppel.data(), tabAppel.size() - 1, &nId, &pby, &n));
  std::vector<u8> tabCourt(tabCorps.begin(), tabCorps.end() - 1);
  tabCourt[8] = 13;
  EXPECT_FALSE(bLitNumeroPage(tabCourt.data(), tabCourt.size(), &nPage, &byGeneration));
}

TEST(VueServeurFormats, PageLinesInBothFormsAndMemoLines) {
  CRecordGeneric cl1(12, 2), cl2(12, 2), cl3(12, 2);
  VSFT_Ligne(cl1, 11, 501);
  VSFT_Ligne(cl2, 22, 502);
  VSFT_Ligne(cl3, 33, 503);
  struct STCas {
    std::vector<int> tabRefusees;
    bool bNouvelle;
  };
  // Functions 1 and 3; 3 alone; neither (old form).
  for (const STCas& c : {STCas{{}, true}, STCas{{1}, true}, STCas{{1, 3}, false}}) {
    FakeFoncSupported clPeer;
    for (int n : c.tabRefusees) clPeer.Refuse(n);
    const std::vector<u8> tab = VSFT_Page({&cl1, &cl2, &cl3}, c.bNouvelle, clPeer, 3, 0, 1, 0);
    CVSFTDestination clDest;
    clDest.m_nIdMemo = 101;  // the second line's memos came first
    CRecordGeneric clPage(12, 2);
    STEntetePage st;
    EXPECT_TRUE(xbLitPage(tab.data(), tab.size(), &clPeer, &clPage, &clDest, &st)) << c.bNouvelle << c.tabRefusees.size();
    EXPECT_EQ(st.nLignes, 3u);
    EXPECT_FALSE(st.bDerniere);
    ASSERT_EQ(clDest.m_tabLignes.size(), 3u) << c.tabRefusees.size();
    const u8 abyAttendus[] = {11, 22, 33};
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(clDest.m_tabLignes[k].by, abyAttendus[k]);
      EXPECT_EQ(clDest.m_tabLignes[k].llOrigine, 501 + static_cast<i64>(k));
      EXPECT_EQ(clDest.m_tabLignes[k].bMemo, c.bNouvelle && k == 1);
    }
  }
}

TEST(VueServeurFormats, DamagedPagesStopAtTheLineThatFails) {
  FakeFoncSupported clPeer;
  CRecordGeneric cl1(12, 2), cl2(12, 2);
  VSFT_Ligne(cl1, 11, 1);
  VSFT_Ligne(cl2, 22, 2);
  // A count of lines beyond those sent: the two lines, then false.
  const std::vector<u8> tab = VSFT_Page({&cl1, &cl2}, true, clPeer, 5, 1, 1, 0);
  CVSFTDestination clDest;
  CRecordGeneric clPage(12, 2);
  STEntetePage st;
  EXPECT_FALSE(xbLitPage(tab.data(), tab.size(), &clPeer, &clPage, &clDest, &st));
  EXPECT_EQ(clDest.m_tabLignes.size(), 2u);
  // A stopped view leaves the remaining lines.
  CVSFTDestination clArret;
  clArret.m_nArretApres = 1;
  EXPECT_TRUE(xbLitPage(tab.data(), tab.size(), &clPeer, &clPage, &clArret, &st));
  EXPECT_EQ(clArret.m_tabLignes.size(), 1u);
  // Every cut of the body is refused or reads fewer lines, never past its
  // bytes.
  for (std::size_t n = 0; n < tab.size(); ++n) {
    CVSFTDestination clCourt;
    EXPECT_FALSE(xbLitPage(tab.data(), n, &clPeer, &clPage, &clCourt, &st)) << n;
    EXPECT_LE(clCourt.m_tabLignes.size(), 2u);
  }
}

}  // namespace

}  // namespace vj
