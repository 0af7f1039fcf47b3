/*
 * Runs each packing or unpacking as one locked step: the public call builds a CAppel, which takes
 * the mutex and places the arguments in the object, then hands over to the subclass's virtual
 * method. That method and the header and stored-block helpers work on those fields, so they have
 * meaning only inside such a call. The size queries read a block's header and touch no field.
 */
#include "util/compress/CCompresseurBase.h"

#include <cstring>

namespace vj {

// Stores one call's arguments under the mutex and clears them when the call
// ends, also when it throws, so that no pointer into a caller's memory
// outlives the call.
class CCompresseurBase::CAppel {
 public:
  // The lock is a member, so it is held before this body writes the fields. The destructor's body
  // runs before members are destroyed, so the clearing also happens under the lock.
  CAppel(CCompresseurBase& clCompresseur, const void* pEntree, u64 nEntree, void* pSortie, u64 nSortie)
      : m_clCompresseur(clCompresseur), m_clVerrou(clCompresseur.m_clMutex) {
    clCompresseur.m_pbyEntree = static_cast<const u8*>(pEntree);
    clCompresseur.m_nTailleEntree = nEntree;
    clCompresseur.m_pbySortie = static_cast<u8*>(pSortie);
    clCompresseur.m_nTailleSortie = nSortie;
  }
  ~CAppel() {
    m_clCompresseur.m_pbyEntree = nullptr;
    m_clCompresseur.m_nTailleEntree = 0;
    m_clCompresseur.m_pbySortie = nullptr;
    m_clCompresseur.m_nTailleSortie = 0;
  }
  CAppel(const CAppel&) = delete;
  CAppel& operator=(const CAppel&) = delete;

 private:
  CCompresseurBase& m_clCompresseur;
  std::lock_guard<std::recursive_mutex> m_clVerrou;
};

u32 CCompresseurBase::vdwTailleEntree(const void* pBloc, u64 nTaille) const {
  STEnteteBloc st;
  if (!blocpack::bLitEntete(pBloc, nTaille, st)) return kBLOC_TAILLE_INCONNUE;
  // Added in 64 bits because a header can state a length near the 32-bit limit: 11 + 0xFFFFFFF8
  // would wrap to 3, whereas here it passes the marker and is reported as unknown.
  const u64 nTotal = static_cast<u64>(st.dwTailleEntete()) + st.dwTailleDonnees;
  return nTotal >= kBLOC_TAILLE_INCONNUE ? kBLOC_TAILLE_INCONNUE : static_cast<u32>(nTotal);
}

u32 CCompresseurBase::dwTailleDecompression(const void* pBloc, u64 nTaille) const {
  STEnteteBloc st;
  if (!blocpack::bLitEntete(pBloc, nTaille, st)) return kBLOC_TAILLE_INCONNUE;
  return st.dwTailleDecompressee;
}

u64 CCompresseurBase::dwTailleBufferCompression(u64 nTaille) const { return nTaille + kBLOC_SURCOUT_MAX; }

u32 CCompresseurBase::dwCompression(const void* pEntree, u64 nEntree, void* pSortie, u64 nSortie) {
  CAppel clAppel(*this, pEntree, nEntree, pSortie, nSortie);
  return _dwCompression();
}

u32 CCompresseurBase::dwDecompression(const void* pEntree, u64 nEntree, void* pSortie, u64 nSortie) {
  CAppel clAppel(*this, pEntree, nEntree, pSortie, nSortie);
  return _dwDecompression();
}

void CCompresseurBase::_EcritEntete(u8 byMethode, u32 dwTaillePackee) {
  STEnteteBloc st;
  st.byMethode = byMethode;
  st.dwTailleDonnees = dwTaillePackee;
  st.dwTailleDecompressee = static_cast<u32>(m_nTailleEntree);
  blocpack::dwEcritEntete(m_pbySortie, st);
}

// Does not check the room: the caller must have made sure of it. Writing restarts at the first
// output byte, so this can replace a half-written packed stream.
u32 CCompresseurBase::_dwCompresseCopie() {
  _EcritEntete(kBLOC_METHODE_COPIE, 0);
  if (m_nTailleEntree != 0) std::memcpy(m_pbySortie + kBLOC_ENTETE_COPIE, m_pbyEntree, m_nTailleEntree);
  return static_cast<u32>(m_nTailleEntree) + kBLOC_ENTETE_COPIE;
}

u32 CCompresseurBase::_dwDecompresseCopie() {
  STEnteteBloc st;
  if (!blocpack::bLitEntete(m_pbyEntree, m_nTailleEntree, st) || st.byMethode != kBLOC_METHODE_COPIE)
    return kBLOC_TAILLE_INCONNUE;
  const u32 n = st.dwTailleDecompressee;
  // Too little room gives 0, not the damage mark; an empty stored block also ends with 0.
  if (m_nTailleSortie < n) return 0;
  // A stored block that claims more bytes than it was given is cut short.
  if (m_nTailleEntree - kBLOC_ENTETE_COPIE < n || n == kBLOC_TAILLE_INCONNUE) return kBLOC_TAILLE_INCONNUE;
  if (n != 0) std::memcpy(m_pbySortie, m_pbyEntree + kBLOC_ENTETE_COPIE, n);
  return n;
}

}  // namespace vj
