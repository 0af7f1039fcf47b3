/*
 * Answers a component's information requests by code: the help table is tried first, then a
 * constant table of code and number pairs, then a switch that takes the table addresses from
 * CTablesComposanteVM::s_clGet(). Numbers and addresses both travel as void*, so a caller must
 * know from the code which of the two it has received.
 */
#include "vm/components/InfoComposanteVM.h"

#include <cstdint>

#include "vm/components/TablesComposanteVM.h"

namespace vj {

namespace {

struct STReponse {
  unsigned int nCode;
  std::intptr_t nValeur;
};

// The counts and numbers the machine declares.
constexpr STReponse kREPONSES[] = {
    {0, 13}, {1, 0}, {2, 1636}, {3, 1}, {14, CTablesComposanteVM::kNB_COLONNES_ACCES},
    {24, CTablesComposanteVM::kNB_CONSTANTES}, {26, CTablesComposanteVM::kNB_VARIABLES},
    {30, CTablesComposanteVM::kNB_CLASSES}, {32, CTablesComposanteVM::kNB_TYPEREF},
    {34, CTablesComposanteVM::kNB_FONCTIONS}, {36, CTablesComposanteVM::kNB_PROPRIETES}, {44, 1},
};

const char kAIDE_VIDE[] = "";
const char* const __gpszTabAide0[8] = {kAIDE_VIDE, kAIDE_VIDE, kAIDE_VIDE, nullptr, nullptr, nullptr, nullptr, nullptr};

// Drops the const so that a read-only table fits the void* answer; the receiver must not write
// through it.
template <typename T>
void* Adresse(const T* p) {
  return const_cast<void*>(static_cast<const void*>(p));
}

}  // namespace

void* InfoComposanteVM(unsigned int nCode, int nIndice) {
  if (nCode == 4 || nCode == 39) {
    return nIndice >= 0 && nIndice < 8 ? const_cast<char*>(__gpszTabAide0[nIndice]) : nullptr;
  }
  for (const STReponse& st : kREPONSES) {
    // A declared 0, as for code 1, comes back as a null pointer and so looks the same as the
    // answer to an unknown code.
    if (st.nCode == nCode) return reinterpret_cast<void*>(st.nValeur);
  }
  switch (nCode) {
    case 13: return Adresse(CTablesComposanteVM::s_clGet().ptabAccesPropriete());
    case 23: return Adresse(CTablesComposanteVM::s_clGet().ptabConstante());
    case 25: return Adresse(CTablesComposanteVM::s_clGet().ptabVariable());
    case 29: return Adresse(CTablesComposanteVM::s_clGet().ptabClasse());
    case 31: return Adresse(CTablesComposanteVM::s_clGet().ptabTypeRef());
    case 33: return Adresse(CTablesComposanteVM::s_clGet().ptabFonction());
    case 35: return Adresse(CTablesComposanteVM::s_clGet().ptabPropriete());
    case 40: return Adresse(CTablesComposanteVM::s_clGet().pBlocNom());
    case 41: return reinterpret_cast<void*>(static_cast<std::intptr_t>(CTablesComposanteVM::s_clGet().nTailleBlocNom()));
    default: return nullptr;
  }
}

}  // namespace vj
