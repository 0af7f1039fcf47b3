#include <array>

#include "vm/Source/CVM.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

// The machine's tables of declaration types: each code gives itself except
// the rows below (the ANSI and Unicode tables differ only in the native
// string codes).
constexpr std::array<u16, 256> s_tabTypes(bool bAnsi) {
  std::array<u16, 256> tab{};
  for (int i = 0; i < 256; ++i) tab[static_cast<std::size_t>(i)] = static_cast<u16>(i);
  for (int i : {0, 21, 22, 23, 33, 51, 52, 60, 87, 90, 107, 108, 109, 147}) tab[static_cast<std::size_t>(i)] = 0;
  for (int i : {32, 62, 74, 93, 96, 119, 140}) tab[static_cast<std::size_t>(i)] = 50;
  tab[73] = 31;
  tab[75] = 31;
  tab[86] = 80;
  tab[94] = 78;
  tab[97] = 38;
  tab[99] = 77;
  tab[104] = 9;
  for (int i : {121, 126, 130}) tab[static_cast<std::size_t>(i)] = bAnsi ? 19 : 16;
  for (int i : {122, 127, 131}) tab[static_cast<std::size_t>(i)] = bAnsi ? 18 : 110;
  return tab;
}
constexpr std::array<u16, 256> gwTabTypeRetourCompilationA = s_tabTypes(true);
constexpr std::array<u16, 256> gwTabTypeRetourCompilationW = s_tabTypes(false);
// Code 132 answers the first entry of the extended tables.
constexpr u16 gwTabTypeRetourCompilationExA[1] = {0};
constexpr u16 gwTabTypeRetourCompilationExW[1] = {0};

constexpr int kPRODUIT_20 = 20;
constexpr int kPRODUIT_30 = 30;
constexpr int kPRODUIT_6 = 6;

}  // namespace

CVariableComposante* CVariableComposante::s_pclCreeVariableComposante(int nComposante, int nVariable, CVM*,
                                                                     CXError*) {
  return new CVariableComposante(nComposante, nVariable, -1);
}

CVariableComposante::CVariableComposante(int nComposante, int nVariable, int nElement)
    : CVariableSpecial(0u), m_nComposante(nComposante), m_nVariable(nVariable) {
  SetIndiceElement(nElement);
  AjouteFlags(kETAT_MEMOIRE_EXTERNE);
}

u16 CVariableComposante::s_wTypeLangage(int nCode, bool bAnsi) noexcept {
  if (nCode < 0 || nCode > 255) return 0;
  if (nCode == 132) return bAnsi ? gwTabTypeRetourCompilationExA[0] : gwTabTypeRetourCompilationExW[0];
  const auto& tab = bAnsi ? gwTabTypeRetourCompilationA : gwTabTypeRetourCompilationW;
  return static_cast<u16>(tab[static_cast<std::size_t>(nCode)] & 0xFF);
}

bool CVariableComposante::s_bIndisponible(u32 dwDisponibilite, u32 dwDisponibilite2, int nProduit,
                                          u32 dwOptions) noexcept {
  switch (nProduit) {
    case kPRODUIT_20:
      return (dwDisponibilite & (1u << 7)) != 0;
    case kPRODUIT_30:
      return (dwDisponibilite & (1u << 3)) != 0;
    case kPRODUIT_6:
      if ((dwOptions & 0x10000) != 0) return (dwDisponibilite2 & 1u) != 0;
      if ((dwOptions & 0x80) != 0) return (dwDisponibilite & (1u << 31)) != 0;
      if ((dwOptions & 0x1000) != 0) return (dwDisponibilite & (1u << 25)) != 0;
      if ((dwOptions & 0x2) != 0) return (dwDisponibilite & (1u << 9)) != 0;
      return false;
    default:
      return (dwDisponibilite & (1u << 2)) != 0;
  }
}

unsigned short CVariableComposante::vwGetFullType(CVM* pclVM) {
  if (pclVM == nullptr) return 0;
  const int nCode = m_clType.nGetTypeBase();
  if (nCode == 0) return 0;
  return s_wTypeLangage(nCode, CVM::s_bModeAnsi(pclVM));
}

}  // namespace vj
