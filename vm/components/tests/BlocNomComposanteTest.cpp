// The name block of a component: its bytes, the round trip, damaged blocks,
// and a registry that reads the names of a component through it.
#include "util/module/BlocNomComposante.h"

#include <gtest/gtest.h>

#include <cstring>

#include "include/STKLFonction.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/IVisiteurElementKL.h"

namespace vj {
namespace {

const std::vector<CBlocNomComposante::Noms> kNOMS = {
    {"D\xC3\xA9" "clare", "Declare", ""},
    {"Somme", "Sum", "\xE6\xB1\x82\xE5\x92\x8C"},
    {"Cadre", "Frame", ""},
};

TEST(BlocNomComposante, HeaderMarkersAndRoundTrip) {
  const std::vector<std::uint8_t> tab = CBlocNomComposante::s_Ecrit(kNOMS);
  ASSERT_GE(tab.size(), 20u);
  // "BNOM", 0x00010000, the coded length, ... "NFIN", 0xFFFF0000.
  const std::uint8_t kDebut[] = {0x42, 0x4E, 0x4F, 0x4D, 0x00, 0x00, 0x01, 0x00};
  EXPECT_EQ(std::memcmp(tab.data(), kDebut, 8), 0);
  std::uint32_t nCode = 0;
  std::memcpy(&nCode, &tab[8], 4);
  EXPECT_EQ(tab.size(), 12u + nCode + 8u);
  const std::uint8_t kFin[] = {0x4E, 0x46, 0x49, 0x4E, 0x00, 0x00, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(&tab[tab.size() - 8], kFin, 8), 0);
  EXPECT_EQ(CBlocNomComposante::s_nTailleBloc(tab.data()), tab.size());

  CBlocNomComposante cl;
  ASSERT_TRUE(cl.bPrepare(tab.data(), tab.size()));
  EXPECT_EQ(cl.nGetNbElement(), 3u);
  CBlocNomComposante::Noms noms;
  for (std::uint32_t n = 1; n <= 3; ++n) {
    ASSERT_TRUE(cl.bGetNoms(n, noms));
    EXPECT_EQ(noms, kNOMS[n - 1]);
  }
  EXPECT_FALSE(cl.bGetNoms(0, noms));
  EXPECT_FALSE(cl.bGetNoms(4, noms));
}

TEST(BlocNomComposante, DamagedBlocksGiveNoNames) {
  const std::vector<std::uint8_t> tabBon = CBlocNomComposante::s_Ecrit(kNOMS);
  struct STCas {
    const char* pszQuoi;
    std::size_t nOctet;  // the byte changed
    std::uint8_t byValeur;
  };
  const STCas tabCas[] = {
      {"first marker", 0, 0x41},
      {"second marker", 6, 0x02},
      {"length past the end", 10, 0x10},
      {"end marker", tabBon.size() - 1, 0x01},
  };
  for (const STCas& st : tabCas) {
    std::vector<std::uint8_t> tab = tabBon;
    tab[st.nOctet] = static_cast<std::uint8_t>(tab[st.nOctet] ^ st.byValeur);
    CBlocNomComposante cl;
    EXPECT_FALSE(cl.bPrepare(tab.data(), tab.size())) << st.pszQuoi;
    EXPECT_EQ(cl.nGetNbElement(), 0u) << st.pszQuoi;
  }
  CBlocNomComposante cl;
  EXPECT_FALSE(cl.bPrepare(tabBon.data(), tabBon.size() - 1));  // cut short
  EXPECT_FALSE(cl.bPrepare(nullptr, 0));
  // An empty block is a block.
  const std::vector<std::uint8_t> tabVide = CBlocNomComposante::s_Ecrit({});
  EXPECT_TRUE(cl.bPrepare(tabVide.data(), tabVide.size()));
  EXPECT_EQ(cl.nGetNbElement(), 0u);
}

// A component whose entries carry name numbers.
const std::vector<std::uint8_t> gtabBloc = CBlocNomComposante::s_Ecrit(kNOMS);
const char* Numero(std::uintptr_t n) { return reinterpret_cast<const char*>(n); }
const STKLFonction gtabFonction[] = {
    {Numero(1), nullptr, nullptr, 0, 0, 12, 0, nullptr},
    {Numero(2), nullptr, nullptr, STKLFonction::kFLAG_ANGLAIS, 1, 12, 0, nullptr},
    {Numero(9), nullptr, nullptr, 0, 2, 12, 0, nullptr},  // no such name
};
void* InfoBloc(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{9});  // names are UTF-8 in a block all the same
    case 33: return const_cast<STKLFonction*>(gtabFonction);
    case 34: return reinterpret_cast<void*>(std::intptr_t{3});
    case 40: return const_cast<std::uint8_t*>(gtabBloc.data());
    default: return nullptr;
  }
}

TEST(BlocNomComposante, TheRegistryReadsNamesFromTheBlock) {
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(12, &InfoBloc, false));
  auto* pclLecteur = dynamic_cast<CInfoComposanteBloc*>(cl.pclGetInfoComposante(12));
  ASSERT_NE(pclLecteur, nullptr);
  EXPECT_EQ(pclLecteur->nGetNbNom(), 3u);
  CNomElementComposante tab;
  pclLecteur->vGetNomFonction(tab, gtabFonction[1]);
  ASSERT_EQ(tab.size(), 1u);  // English only
  EXPECT_EQ(tab[0].nLangue, 1);
  EXPECT_EQ(tab[0].tabNom[2], L"\u6C42\u548C");
  pclLecteur->vGetNomFonction(tab, gtabFonction[2]);
  EXPECT_TRUE(tab.empty());
  cl._AjouteComposante(12, 0, false, 0, 0);
  cl.Tri();
  const STKLFonction* pst = nullptr;
  int nIdentifiant = -1;
  ASSERT_TRUE(cl.bChercheFonction(L"d\u00E9clare", pst, nIdentifiant));
  EXPECT_EQ(pst, &gtabFonction[0]);
  EXPECT_TRUE(cl.bChercheFonction(L"Sum", pst, nIdentifiant));
  EXPECT_FALSE(cl.bChercheFonction(L"Somme", pst, nIdentifiant));  // English only
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST(BlocNomComposante, DebugDumpOfTheNames) {
  struct CEcrivain final : IEcrivainDebogage {
    void vLigne(const wchar_t* psz) override { s += std::wstring(psz) + L"\n"; }
    void vLigneIndentee(const wchar_t* psz) override { s += L"  " + std::wstring(psz) + L"\n"; }
    std::wstring s;
  } clEcrivain;
  CInfoComposanteBloc cl(12, &InfoBloc);
  cl.vInformationDebogage(2, clEcrivain);
  EXPECT_EQ(clEcrivain.s, L"");
  cl.vInformationDebogage(1, clEcrivain);
  EXPECT_EQ(clEcrivain.s,
            L"Composante 12\n"
            L"Element 1\n  2 noms\n  0 0 0 : D\u00E9clare Declare \n  1 1 0 : D\u00E9clare Declare \n"
            L"Element 2\n  2 noms\n  0 0 0 : Somme Sum \u6C42\u548C\n  1 1 1 : Somme Sum \u6C42\u548C\n"
            L"Element 3\n  2 noms\n  0 0 0 : Cadre Frame \n  1 1 1 : Cadre Frame \n");
  // The table reader writes nothing.
  CInfoComposante clTable(3, nullptr);
  clEcrivain.s.clear();
  clTable.vInformationDebogage(1, clEcrivain);
  EXPECT_EQ(clEcrivain.s, L"");
}

}  // namespace
}  // namespace vj
