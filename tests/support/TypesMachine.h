// CListeTypesMachine: a list of the machine's own external types (its
// CManagerTypeExterne, linked from the machine's core), loaded from the block
// the machine saves. The block holds an enumeration Sens {Haut, Bas} at index
// 0 and a combination Droits {Lire, Ecrire} at index 1. For the tests and
// fuzz targets of the other libraries that carry the machine's types; they
// link vj210vm_core beside their own core.
//
// bChargee tells whether the block was read (an empty list is not loaded).
// nReferences gives the count of references a type holds (one taken and
// given back to read it).
#pragma once

#include <string>
#include <vector>

#include "include/IEnumerationCombinaisonManager.h"
#include "include/IInterfaceAddRefRelease.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"
#include "vm/classes/CManagerTypeExterne.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}  // namespace vj

namespace vj::test {

// The block as the machine saves it (CManagerTypeExterne.h).
inline constexpr const char* kBLOC_TYPES_MACHINE =
    "4D0100000C000000010000000100000008000000020000009A00000001000000FFCE88F11100000053656E7300FEED98E1810000"
    "0008000000000000007500000002000000010000001D000000FFCE88F1110000004861757400FEED98E1FFFFFFFF000000001600"
    "000001800400000004000000FFFFFFFFFFFFFFFF010000001C000000FFCE88F11000000042617300FEED98E1FFFFFFFF01000000"
    "1600000001800400000004000000FFFFFFFFFFFFFFFF9B00000002000000FFCE88F11300000044726F69747300FEED98E1800000"
    "00040000007000000002000000010000001D000000FFCE88F1110000004C69726500FEED98E1FFFFFFFF00000000120000000000"
    "000001800400000004000000010000001F000000FFCE88F11300000045637269726500FEED98E1FFFFFFFF010000001200000000"
    "000000018004000000040000000800000000000000";

inline std::vector<u8> tabBlocTypesMachine() {
  std::vector<u8> tab;
  for (const char* psz = kBLOC_TYPES_MACHINE; psz[0] != 0 && psz[1] != 0; psz += 2) {
    tab.push_back(static_cast<u8>(std::stoi(std::string(psz, 2), nullptr, 16)));
  }
  return tab;
}

class CListeTypesMachine {
 public:
  // bCharge: false for an empty list.
  explicit CListeTypesMachine(bool bCharge = true) : m_pi(new CManagerTypeExterne()) {
    if (!bCharge) return;
    const std::vector<u8> tab = tabBlocTypesMachine();
    CVJBufferMark clBloc;
    clBloc.Set(tab.data(), static_cast<unsigned long>(tab.size()));
    clBloc.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CXError clErreur(&gstMyModuleInfo0);
    m_bChargee = m_pi->vbCharge(&clBloc, &clErreur) && m_pi->vnGetNbType() == 2;
  }
  ~CListeTypesMachine() { m_pi->vRelease(); }
  CListeTypesMachine(const CListeTypesMachine&) = delete;
  CListeTypesMachine& operator=(const CListeTypesMachine&) = delete;

  IEnumerationCombinaisonManager* pi() const { return m_pi; }
  bool bChargee() const { return m_bChargee; }

 private:
  IEnumerationCombinaisonManager* m_pi;
  bool m_bChargee = false;
};

inline int nReferences(IInterfaceAddRefRelease* pi) {
  pi->vAddRef();
  return pi->vRelease();
}

}  // namespace vj::test
