// Records of the data file read ahead for a browse in shared mode: a compact
// span read at once under one short shared lock of its share bytes, each
// record handed out at its step only while nothing can have changed it
// (CFileFic.h says how that is known).
#include <cstring>
#include <new>
#include <utility>

#include "db/files/CFileFic.h"
#include "db/files/CLocks.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// Whether a record image read without its own lock may be handed out: one
// written (a place never written is no record), neither deleted nor
// crossed out, nor written in a transaction (its owner's lock says what a
// reader sees).
bool bImageGardable(const u8* p, u32 nEntete, u32 nS) {
  constexpr u8 kNonGarde = CRecordQB::kFLAG_SUPPRIME | CRecordQB::kFLAG_BARRE | CRecordQB::kFLAG_TRANSACTION;
  bool bEcrit = false;
  for (u32 j = 0; j < nEntete && j < nS && !bEcrit; ++j) bEcrit = p[j] != 0;
  return bEcrit && (p[0] & kNonGarde) == 0;
}

}  // namespace

bool CFileFic::__bLectureAvancePermise() const {
  if (m_oR1 < 0 || m_oZ < 0 || m_nS < 3 || m_clLocks.nGetBase() == 0 || m_clLocks.nGetZ() < 0) return false;
  if (!m_clLocks.bAucunVerrouDuProcessus()) return false;
  // Records in clear: their bytes on disk are their image.
  return m_pclBuffer == nullptr || (m_pclBuffer->eGetCryptMethod() == CVJBuffer::BUFFER_CRYPT_AUCUN &&
                                    m_pclBuffer->eGetPackMethod() == CVJBuffer::BUFFER_PACK_AUCUN);
}

bool CFileFic::__bZoneProjetee(u8* pby) { return bLitProjetee(m_oZ, pby, kTAILLE_INFO); }

bool CFileFic::bLitEnAvance(CDataAccess* /*pclAccess*/, i64 nPremier, i64 nDernier) {
  m_stAvance.nNombre = 0;
  if (nPremier > nDernier) std::swap(nPremier, nDernier);
  if (nPremier < 1 || nDernier - nPremier + 1 > static_cast<i64>(kLECTURE_AVANCE_MAX)) return false;
  // Another file object of the process on the same file would share its
  // locks with this one's range.
  if (!bLectureAvancePermise() || !bSeulAVerrouiller()) return false;
  // The zone first: a change that ends after it raises its counter again.
  // A zone never written (its counter 0) tells nothing.
  u8 abyZone[kTAILLE_INFO];
  if (!__bZoneProjetee(abyZone) || (abyZone[0] | abyZone[1] | abyZone[2] | abyZone[3]) == 0) return false;
  const i64 B = m_clLocks.nGetBase();
  // A writer holding the header zone may be between its zone (the counter
  // it raised, read above) and its record (an add takes no record lock):
  // nothing is read ahead then. A whole-file W lock of another process
  // (its byte is the zone's write byte) is met here too.
  const i64 Z = m_clLocks.nGetZ();
  const u64 nZone = m_clLocks.nGetS();
  if (nZone < 2 || bHeldByAnotherProcess(static_cast<u64>(Z + B + 2), nZone - 1)) return false;
  const u32 nNombre = static_cast<u32>(nDernier - nPremier + 1);
  const i64 o = _oRecordNumber2RecordOffset(nPremier);
  const u32 nOctets = nNombre * m_nS;
  try {
    m_stAvance.tabOctets.resize(nOctets);
    m_stAvance.tabGarde.resize(nNombre);
  } catch (const std::bad_alloc&) {  // nothing read ahead: the records one by one
    return false;
  }
  // The share bytes of the first record to those of the last: one lock,
  // refused where another process holds any byte between.
  const u64 oVerrou = static_cast<u64>(o + B + 3);
  const u64 nVerrou = static_cast<u64>(nOctets) - 2;
  if (!bLockShareRange(oVerrou, nVerrou)) return false;
  u32 nLu = 0;
  bool bLu = false;
  try {
    xRead(o, m_stAvance.tabOctets.data(), nOctets, &nLu);
    bLu = true;
  } catch (...) {  // read one by one, as ever, which reports what is wrong
  }
  bUnlockRange(oVerrou, nVerrou);
  if (!bLu) return false;
  const u32 nEntiers = nLu / m_nS;
  if (nEntiers == 0) return false;
  // Each step compares its record with the file's bytes out of the mapping.
  SetConnuJusque(o + static_cast<i64>(nEntiers) * m_nS);
  const u32 nEntete = CRecordQB::s_nTailleEntete(static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  for (u32 i = 0; i < nEntiers; ++i) {
    const u8* p = m_stAvance.tabOctets.data() + static_cast<size_t>(i) * m_nS;
    m_stAvance.tabGarde[i] = bImageGardable(p, nEntete, m_nS) ? 1 : 0;
  }
  m_stAvance.nPremier = nPremier;
  std::memcpy(m_stAvance.abyZone, abyZone, kTAILLE_INFO);
  m_stAvance.nNombre = nEntiers;
  return true;
}

bool CFileFic::bLuEnAvanceValable(i64 n) {
  if (!bLuEnAvance(n)) return false;
  if (!bLectureAvancePermise()) {
    OublieLectureAvance();
    return false;
  }
  // A change of any record since (the zone's counter raised; an emptying
  // or a new file sets the counts too), then the record as the file holds
  // it now, compared with the bytes read ahead (the zone's counter starts
  // again at an emptying, so that a file emptied and filled by as many
  // changes has its old zone and new records): both in the mapping, the
  // zone first, or the records are read again.
  const i64 o = _oRecordNumber2RecordOffset(n);
  const u8* pbyLu = m_stAvance.tabOctets.data() + static_cast<size_t>(n - m_stAvance.nPremier) * m_nS;
  if (!bEgalesProjetees(m_oZ, m_stAvance.abyZone, kTAILLE_INFO, o, pbyLu, m_nS)) {
    OublieLectureAvance();
    return false;
  }
  // Another process holding its share bytes now (a writer, a read-write
  // lock of the record, a whole-file lock, a reader), or a test that could
  // not be made: its own read says what today's read says.
  return bLibreDesAutresProcessus(static_cast<u64>(o + m_clLocks.nGetBase() + 3), m_nS - 2);
}

bool CFileFic::bLitSansVerrou(i64 n, CRecordQB* pcl) {
  // The records in clear (bLectureAvancePermise): the bytes on disk are
  // the image, whatever buffer the record was bound to before.
  if (pcl == nullptr || pcl->nGetSizeOnDisk() != m_nS || n < 1) return false;
  if (!bLectureAvancePermise() || !bSeulAVerrouiller()) return false;
  const i64 B = m_clLocks.nGetBase();
  const i64 Z = m_clLocks.nGetZ();
  const i64 o = _oRecordNumber2RecordOffset(n);
  if (o < Z) return false;
  // The zone first: a change whose write the copy meets raises its counter
  // after that write, before it gives its lock back. A zone never written
  // (its counter 0) tells nothing.
  u8 abyZone[kTAILLE_INFO];
  if (!__bZoneProjetee(abyZone) || (abyZone[0] | abyZone[1] | abyZone[2] | abyZone[3]) == 0) return false;
  pcl->vxUndefineAllKeyValue();
  u8* pby = pcl->pbyGetImage();
  if (!bLitProjetee(o, pby, m_nS)) return false;
  const u32 nEntete = CRecordQB::s_nTailleEntete(static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  if (!bImageGardable(pby, nEntete, m_nS)) return false;
  // No other process on the header zone's mirror nor on the record's: a
  // change under way holds the zone's write byte (every change of the file
  // takes the zone first: an add, which takes no record lock, writes its
  // record under it) or the record's bytes; a record lock, a whole-file
  // lock or a rebuild holds one of them too. One test from the zone's turn
  // byte to the record's last share byte; where it finds a byte held (it
  // may be another process reading a record between them), the two
  // mirrors tested alone.
  if (!bLibreDesAutresProcessus(static_cast<u64>(Z + B + 1), static_cast<u64>(o - Z) + m_nS) &&
      (!bLibreDesAutresProcessus(static_cast<u64>(o + B + 1), m_nS) ||
       !bLibreDesAutresProcessus(static_cast<u64>(Z + B + 1), m_clLocks.nGetS())))
    return false;
  // A change that ended between the copy and the test raised the counter;
  // one that ended before the zone was read is in the copy whole; the
  // record's bytes compared again catch any other write the copy met.
  if (!bEgalesProjetees(m_oZ, abyZone, kTAILLE_INFO, o, pby, m_nS)) return false;
  pcl->SetFile(this, m_pclBuffer);
  pcl->m_oOffset = o;
  if (!m_pclDesc->bGetNullSupported()) pcl->SetAllPresent();
  pcl->m_llNumero = n;
  return true;
}

bool CFileFic::bPrendLuEnAvance(i64 n, CRecordQB* pcl) {
  if (pcl == nullptr || pcl->nGetSizeOnDisk() != m_nS || !bLuEnAvanceValable(n)) return false;
  pcl->vxUndefineAllKeyValue();
  std::memcpy(pcl->pbyGetImage(), m_stAvance.tabOctets.data() + static_cast<size_t>(n - m_stAvance.nPremier) * m_nS,
              m_nS);
  pcl->SetFile(this, m_pclBuffer);
  pcl->m_oOffset = _oRecordNumber2RecordOffset(n);
  if (!m_pclDesc->bGetNullSupported()) pcl->SetAllPresent();
  pcl->m_llNumero = n;
  return true;
}

}  // namespace vj
