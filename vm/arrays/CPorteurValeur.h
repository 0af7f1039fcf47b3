// CPorteurValeur: the counted object that a dynamic value of kind 50 (a
// carrier) holds. It may carry one typed value of the machine, known by its
// 16-bit type word and its address; a carried dynamic array (type 4130) is
// held with one reference of its own.
//
// What the machine does with a dynamic value that carries a value: its
// Type property is the carried type word; pushed, a carried dynamic array
// is pushed as the array itself; when the dynamic value ends or is
// assigned over, a carried dynamic array is taken out of the carrier and
// released with the running machine, and the dynamic value is emptied.
//
// The carried value is taken out atomically: of two threads ending dynamic
// values that share one carrier, one gets the array.
#pragma once

#include <atomic>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CVM;

class CPorteurValeur final : public CVJUnknown {
 public:
  // A carrier of the value at that address with that type word (0: it
  // carries none). A dynamic array's reference is the caller's, given to
  // the carrier.
  CPorteurValeur(u16 wType, void* pValeur) noexcept : m_wType(wType), m_pValeur(pValeur) {}
  // Releases a dynamic array it still carries.
  ~CPorteurValeur() override;
  CPorteurValeur(const CPorteurValeur&) = delete;
  CPorteurValeur& operator=(const CPorteurValeur&) = delete;

  // 0 when it carries a typed value (its type word given), 1 when it
  // carries none.
  int veGetValeurTypee(u16* pwType) const noexcept;
  // The carried value's address, without a reference; null when none.
  void* pGetValeur() const noexcept { return m_pValeur.load(std::memory_order_acquire); }
  // Takes the carried value out: the caller gets its reference, the carrier
  // carries nothing from then on.
  void* pDetache() noexcept;

  // The carrier that a dynamic value of kind 50 holds; null for any other
  // value or a carried object that is not a carrier.
  static CPorteurValeur* s_pclDepuis(const CAny& clValeur) noexcept;
  // The dynamic array that the dynamic value carries, without a reference;
  // null when it carries none.
  static void* s_pGetTableau(const CAny& clValeur) noexcept;
  // When the dynamic value carries a dynamic array: takes it out, releases
  // it with the machine, empties the value and answers true; false (the
  // value untouched) otherwise.
  static bool s_bLibereTableau(CAny& clValeur, CVM* pclVM);

 private:
  const u16 m_wType;
  std::atomic<void*> m_pValeur;
};

}  // namespace vj
