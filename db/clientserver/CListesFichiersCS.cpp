/*
 * Writes and reads, low byte first, the numbers, errors and counted parts of requests that open or
 * close several tables at once. A reply body can be cut by bLitParties into offset and length
 * pairs; LitPartie then copies one part into a buffer of its own, which the entry readers walk.
 * Nothing is kept between calls except the buffer's cursor, so fields must be read in the order
 * they were written. After a false return the cursor and the outputs may already have changed.
 */
#include "db/clientserver/CListesFichiersCS.h"

#include <memory>

#include "util/buffers/CVJBufferMark.h"
#include "db/module/CXErrorModule7.h"
#include "util/errors/CXError.h"

namespace vj {

u32 CListesFichiersCS::dwModeListe(int eAcces) {
  switch (eAcces) {
    case 2:
      return 0xC0000000u;
    case 1:
      return 0x40000000u;
    case 0:
      return 0x80000000u;
    default:
      return 0;
  }
}

void CListesFichiersCS::Ecrit32(CVJBuffer* pcl, u32 n) {
  u8 ab[4];
  // 1301 (0x515) goes out as 15 05 00 00, whatever the byte order of the machine.
  for (int i = 0; i < 4; ++i) ab[i] = static_cast<u8>(n >> (8 * i));
  pcl->Set(ab, 4);
}

bool CListesFichiersCS::bLit32(CVJBuffer* pcl, u32* pn) {
  if (pcl->dwGetReste() < 4) return false;
  u8 ab[4];
  if (!pcl->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}

bool CListesFichiersCS::bLit8(CVJBuffer* pcl, u8* pby) { return pcl->dwGetReste() >= 1 && pcl->Get(pby, 1); }

void CListesFichiersCS::EcritErreur(CVJBuffer* pcl, const CXError& clErreur) {
  CVJBufferMark cl;
  clErreur.Serialise(cl);
  pcl->Set(cl.pGetBuffer(), static_cast<unsigned long>(cl.dwGetSize()));
}

bool CListesFichiersCS::bLitErreur(CVJBuffer* pcl, CXError* pclErreur) {
  const u64 nReste = pcl->dwGetReste();
  if (nReste == 0) return false;
  CVJBufferMark cl;
  // The error's length is not known in advance, so all the remaining bytes are copied; the source
  // cursor then moves only by what bDeserialise consumed.
  cl.Set(pcl->pGetBuffer() + pcl->dwGetOffset(), static_cast<unsigned long>(nReste));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (!pclErreur->bDeserialise(cl)) return false;
  pcl->Seek(static_cast<long>(cl.dwGetOffset()), CVJBuffer::BUFFER_SEEK_COURANT);
  // An error that says nothing is no error of the server's.
  return pclErreur->nGetUserErrorCode() != 0 || pclErreur->dwGetSystemErrorCode() != 0;
}

bool CListesFichiersCS::bLitParties(const CVJBuffer& clCorps, std::vector<STPartie>* ptab) {
  const u8* p = clCorps.pGetBuffer();
  const u64 n = clCorps.dwGetSize();
  const auto Lit32 = [p](u64 o) {
    return static_cast<u32>(p[o]) | static_cast<u32>(p[o + 1]) << 8 | static_cast<u32>(p[o + 2]) << 16 |
           static_cast<u32>(p[o + 3]) << 24;
  };
  ptab->clear();
  if (p == nullptr || n < 4) return false;
  // Checked before the reserve: a 12-byte body can announce at most 2 parts.
  const u32 nParties = Lit32(0);
  // Each part takes at least its length.
  if (nParties > (n - 4) / 4) return false;
  ptab->reserve(nParties);
  u64 o = 4;
  for (u32 i = 0; i < nParties; ++i) {
    if (n - o < 4) return false;
    const u32 nTaille = Lit32(o);
    o += 4;
    // o never passes n, so n - o cannot wrap, whereas a sum with an untrusted length would need
    // its own check.
    if (nTaille > n - o) return false;
    ptab->push_back({o, nTaille});
    o += nTaille;
  }
  return o == n;
}

void CListesFichiersCS::LitPartie(const CVJBuffer& clCorps, const STPartie& st, CVJBuffer* pclPartie) {
  pclPartie->ClearAll();
  if (st.nTaille != 0) pclPartie->Set(clCorps.pGetBuffer() + st.nOffset, st.nTaille);
  pclPartie->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
}

bool CListesFichiersCS::bLitEnteteOuverture(CVJBuffer* pcl, u32* pnId, bool* pbEchec, CXError* pclErreur) {
  u8 by = 0;
  if (!bLit32(pcl, pnId) || !bLit8(pcl, &by) || by > 1) return false;
  *pbEchec = by == 1;
  return !*pbEchec || bLitErreur(pcl, pclErreur);
}

bool CListesFichiersCS::bLitReponseFermeture(CVJBuffer* pcl, std::vector<STFermeture>* ptab,
                                             CXError* pclPremiereErreur) {
  bool bErreurPrise = false;
  for (;;) {
    u32 nId = 0;
    if (!bLit32(pcl, &nId)) return false;
    // The closing 0 has no flag byte after it.
    if (nId == 0) return true;
    u8 by = 0;
    if (!bLit8(pcl, &by) || by > 1) return false;
    if (by == 1) {
      _CXErrorModule7 cl;
      // Read even when it will not be kept, because the next entry starts right after it.
      if (!bLitErreur(pcl, &cl)) return false;
      if (!bErreurPrise && pclPremiereErreur != nullptr) *pclPremiereErreur = cl;
      bErreurPrise = true;
    }
    ptab->push_back({nId, by == 1});
  }
}

}  // namespace vj
