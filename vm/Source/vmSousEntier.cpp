// The bit ranges of an integer that indexed access designates: the
// positions are popped from the stack (counted from 1 in the language) and
// become a 0-based range of bits.
//
//   form  operands (top first)   first bit       last bit
//   1     n                      n - 1           n - 1
//   2     n                      n - 1           63
//   3     n                      0               n - 1
//   4     length a, start b      b - 1           b + a - 2
//   5     end a, start b         b - 1           a - 1
//   7     unit u, number k       w (k - 1)       w k - 1     (w: 8, 16, 32 for u 6, 7, 8)
//
// Any other form, or another unit, is code newer than the machine (places
// 46 and 47).
#include "vm/Source/CSubInt.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

constexpr u16 kTYPE_I4 = 8;
constexpr int kLIEU_SOUS_ENTIER_GENRE = 46;   // a form the machine does not know
constexpr int kLIEU_SOUS_ENTIER_TAILLE = 47;  // a unit it does not know

}  // namespace

CSubInt* CVM::__pclCreeSubInt(int nGenre) {
  // A position popped from the top: an integer slot directly, else converted.
  auto bPosition = [&](i64& n) {
    if (m_pclSommetPile <= m_pclDebutPile) {
      RemplitErreurInterne(&m_clErreur, kLIEU_SOUS_ENTIER_GENRE, 0);
      return false;
    }
    CSLevel* pcl = m_pclSommetPile - 1;
    int nLu = 0;
    const bool b = pcl->wGetTypeMasque() == kTYPE_I4
                       ? (nLu = pcl->Lit<i32>(), true)
                       : pcl->ePrepareValeur(0, this, &m_clErreur) != 0 && pcl->bGetIntDirect(nLu, 0, &m_clErreur);
    if (b) bDepileNiveau(1);
    n = nLu;
    return b;
  };
  const auto RemplitCodeRecent = [&](int nLieu) {
    const CCodeTraitement* pclTraitement = m_pclCodeExec != nullptr ? m_pclCodeExec->m_pclTraitement : nullptr;
    CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                     pclTraitement != nullptr ? static_cast<int>(pclTraitement->nGetVersionCode()) : 0,
                                     nLieu);
  };
  // Positions are 32-bit: the bounds are computed wide so that no range
  // wraps (the range object cuts them to bits 0 to 63).
  const auto Range = [](i64 nDebut, i64 nFin) {
    const auto Borne = [](i64 n) { return static_cast<int>(n < -1 ? -1 : (n > 64 ? 64 : n)); };
    return new CSubInt(Borne(nDebut), Borne(nFin));
  };
  i64 i = 0, j = 0;
  switch (nGenre) {
    case 1: if (!bPosition(i)) return nullptr; return Range(i - 1, i - 1);
    case 2: if (!bPosition(i)) return nullptr; return Range(i - 1, 63);
    case 3: if (!bPosition(j)) return nullptr; return Range(0, j - 1);
    case 4: if (!bPosition(j) || !bPosition(i)) return nullptr; return Range(i - 1, i + j - 2);
    case 5: if (!bPosition(j) || !bPosition(i)) return nullptr; return Range(i - 1, j - 1);
    case 7: {
      if (!bPosition(j) || !bPosition(i)) return nullptr;
      const i64 nLargeur = j == 6 ? 8 : (j == 7 ? 16 : (j == 8 ? 32 : 0));
      if (nLargeur == 0) {
        RemplitCodeRecent(kLIEU_SOUS_ENTIER_TAILLE);
        return nullptr;
      }
      return Range(nLargeur * (i - 1), nLargeur * i - 1);
    }
    default:
      RemplitCodeRecent(kLIEU_SOUS_ENTIER_GENRE);
      return nullptr;
  }
}

}  // namespace vj
