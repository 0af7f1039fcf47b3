/*
 * Gives a dynamic value a way to hold a dynamic array with its own reference. The static methods
 * first find the carrier inside the value, then check its type word before using the address. The
 * destructor and the explicit release both go through the same atomic detach.
 */
#include "vm/arrays/CPorteurValeur.h"

#include "util/any/CAny.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

namespace {

constexpr u16 kTYPE_PORTEUR_ANY = 50;  // the kind of a dynamic value that holds a carrier

// Bit 0x100 of the type word is ignored: 4130 and 4386 (4130 + 256) both count as a dynamic array.
bool bPorteurTableau(u16 wType) { return (wType & 0xFEFF) == CTypeCommun::kTYPE_TABLEAU_DYN; }

}  // namespace

CPorteurValeur::~CPorteurValeur() {
  void* p = pDetache();
  if (p != nullptr && bPorteurTableau(m_wType)) static_cast<CObjetTableau*>(p)->LibereReference(nullptr);
}

int CPorteurValeur::veGetValeurTypee(u16* pwType) const noexcept {
  if (m_wType == 0) return 1;
  if (pwType != nullptr) *pwType = m_wType;
  return 0;
}

void* CPorteurValeur::pDetache() noexcept { return m_pValeur.exchange(nullptr, std::memory_order_acq_rel); }

CPorteurValeur* CPorteurValeur::s_pclDepuis(const CAny& clValeur) noexcept {
  if (clValeur.nGetType() != kTYPE_PORTEUR_ANY) return nullptr;
  CVJUnknown* pcl = *static_cast<CVJUnknown* const*>(clValeur.pGetValeur());
  return dynamic_cast<CPorteurValeur*>(pcl);
}

void* CPorteurValeur::s_pGetTableau(const CAny& clValeur) noexcept {
  const CPorteurValeur* pcl = s_pclDepuis(clValeur);
  u16 wType = 0;
  if (pcl == nullptr || pcl->veGetValeurTypee(&wType) != 0 || !bPorteurTableau(wType)) return nullptr;
  return pcl->pGetValeur();
}

bool CPorteurValeur::s_bLibereTableau(CAny& clValeur, CVM* pclVM) {
  CPorteurValeur* pcl = s_pclDepuis(clValeur);
  u16 wType = 0;
  if (pcl == nullptr || pcl->veGetValeurTypee(&wType) != 0 || !bPorteurTableau(wType)) return false;
  // Detaching leaves the type word in place, so a second value sharing the carrier gets null here,
  // releases nothing and is still emptied.
  if (void* p = pcl->pDetache()) static_cast<CObjetTableau*>(p)->LibereReference(pclVM);
  clValeur = CAny();
  return true;
}

}  // namespace vj
