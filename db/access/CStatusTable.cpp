/*
 * Stores a table's statuses in two arrays, one of bytes and one of 32-bit integers, and finds a
 * status through a signed place that tells which array holds it and where. Reads and writes go
 * through that place, while comparison, copy and the client/server form work on the arrays
 * directly.
 */
#include "db/access/CStatusTable.h"

#include <cstring>

#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// The order is that of m_abyStatus, of the defaults and of the client/server form, so all must
// change together.
constexpr int kSTATUS_OCTETS[CStatusTable::kNB_OCTETS] = {0, 1, 2, 3, 6, 7, 8, 9, 10};
// The cache statuses stay last, since the client/server form takes only the first nine.
constexpr int kSTATUS_ENTIERS[CStatusTable::kNB_ENTIERS] = {15, 5, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21};
constexpr u8 kSTATUS_OCTETS_DEFAUT[CStatusTable::kNB_OCTETS] = {1, 1, 1, 1, 1, 1, 0, 1, 1};
constexpr i32 kSTATUS_ENTIERS_DEFAUT[CStatusTable::kNB_ENTIERS] = {0,  1002,    20, 20, 10, 10,
                                                                  0,  0x80001, 0,  1,  50, 1000};
// Integers in the client/server form: the first nine.
constexpr int kSTATUS_ENTIERS_CS = 9;

}  // namespace

CStatusTable::CStatusTable() {
  std::memcpy(m_abyStatus, kSTATUS_OCTETS_DEFAUT, sizeof m_abyStatus);
  std::memcpy(m_anStatus, kSTATUS_ENTIERS_DEFAUT, sizeof m_anStatus);
}

int CStatusTable::nPlace(int nStatus) {
  for (int i = 0; i < kNB_OCTETS; ++i) {
    if (kSTATUS_OCTETS[i] == nStatus) return i;
  }
  for (int i = 0; i < kNB_ENTIERS; ++i) {
    // Status 15 gives -1 and status 5 gives -2; -1 - n turns them back into indexes 0 and 1.
    if (kSTATUS_ENTIERS[i] == nStatus) return -1 - i;
  }
  return kAUCUN;
}

int CStatusTable::nGetStatus(int nStatus) const {
  const int n = nPlace(nStatus);
  // Tested before the sign, because kAUCUN is positive and would pass for a byte index.
  if (n == kAUCUN) return 0;
  return n >= 0 ? m_abyStatus[n] : m_anStatus[-1 - n];
}

int CStatusTable::nSetStatus(int nStatus, int nValeur) {
  // Handled first, as status 4 has no place of its own.
  if (nStatus == STATUS_INTEGRITE) {
    const int nAvant = m_abyStatus[1] | m_abyStatus[2] | m_abyStatus[3];
    for (int i = 1; i <= 3; ++i) m_abyStatus[i] = static_cast<u8>(nValeur);
    return nAvant;
  }
  const int n = nPlace(nStatus);
  if (n == kAUCUN) return 0;
  const int nAvant = nGetStatus(nStatus);
  if (n >= 0) {
    // Only the low 8 bits are kept: 257 reads back as 1.
    m_abyStatus[n] = static_cast<u8>(nValeur);
  } else {
    m_anStatus[-1 - n] = nValeur;
  }
  return nAvant;
}

bool CStatusTable::bEquals(const CStatusTable& cl) const {
  return std::memcmp(m_abyStatus, cl.m_abyStatus, sizeof m_abyStatus) == 0 &&
         std::memcmp(m_anStatus, cl.m_anStatus, sizeof m_anStatus) == 0;
}

void CStatusTable::vxCopyContext(CContext*, const CStatusTable* pclSource, CHashTableBounce* pclCopies) {
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    pclCopies->xAddElement(const_cast<CStatusTable*>(pclSource), this);
  }
  Copy(*pclSource);
}

bool CStatusTable::bSerializeCS(CVJBuffer* pclBuffer, const IFoncSupported*, u32) const {
  pclBuffer->Set(m_abyStatus, sizeof m_abyStatus);
  for (int i = 0; i < kSTATUS_ENTIERS_CS; ++i) {
    u8 ab[4];
    const u32 w = static_cast<u32>(m_anStatus[i]);
    // Low byte first on any machine: 1002 (0x3EA) goes out as EA 03 00 00.
    for (int j = 0; j < 4; ++j) ab[j] = static_cast<u8>(w >> (8 * j));
    pclBuffer->Set(ab, 4);
  }
  return true;
}

bool CStatusTable::bDeserializeCS(CVJBuffer* pclBuffer, const IFoncSupported*, u32) {
  u8 ab[kTAILLE_CS];
  // Read whole into a local buffer, so a short read returns before any status changes.
  if (!pclBuffer->Get(ab, sizeof ab)) return false;
  std::memcpy(m_abyStatus, ab, sizeof m_abyStatus);
  for (int i = 0; i < kSTATUS_ENTIERS_CS; ++i) {
    u32 w = 0;
    for (int j = 0; j < 4; ++j) w |= static_cast<u32>(ab[kNB_OCTETS + 4 * i + j]) << (8 * j);
    m_anStatus[i] = static_cast<i32>(w);
  }
  return true;
}

}  // namespace vj
