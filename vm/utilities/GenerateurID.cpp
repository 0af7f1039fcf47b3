/*
 * Builds identifiers from the clock, a generator number and a shared counter, with no lock.
 */
#include "vm/utilities/GenerateurID.h"

#include <ctime>

#include "util/platform/WinTime.h"

namespace vj {

std::atomic<u32> geIdGenerateur{0};
std::atomic<u16> gwRndCount{0};

void gInitGenerator(u32 eIdGenerator) { geIdGenerateur.store(eIdGenerator, std::memory_order_relaxed); }

u64 gqwGenerateNewID() {
  const u32 nHaut =
      (static_cast<u32>(std::time(nullptr)) & 0x0FFFFFFFu) + geIdGenerateur.load(std::memory_order_relaxed);
  const u32 nCompteur = gwRndCount.fetch_add(1, std::memory_order_relaxed);
  // The halves do not overlap: counter 3 and tick count 0x51234 give 0x00031234.
  const u32 nBas = ((nCompteur & 0xFFFFu) << 16) + (GetTickCount() & 0xFFFFu);
  return (static_cast<u64>(nHaut) << 32) | nBas;
}

}  // namespace vj
