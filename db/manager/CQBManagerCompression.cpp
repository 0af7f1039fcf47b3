// The packing of client/server message bodies (CQBManager::Compress and
// CQBManager::UnCompress): one compressor for the process, serialised by the
// manager's compressor mutex. The packed block's layout is the compressor's
// (util/compress/BlocCompresse.h).
#include <cstring>
#include <mutex>

#include "db/clientserver/CBufferCom.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "util/compress/BlocCompresse.h"

namespace vj {

void CQBManager::Compress(CBufferCom* pclBuffer, unsigned int* pnTaille, unsigned int nPrefixe) {
  const unsigned int nTaille = *pnTaille;
  if (nPrefixe > nTaille || nTaille > pclBuffer->nGetTailleDonnees()) xThrowError(10, 20, kQB_ERREUR_GPF);
  pclBuffer->VerifieTailleBufferZ(static_cast<u64>(nTaille) + kBLOC_SURCOUT_MAX);
  u8* pbyTravail = pclBuffer->pbyGetTravail();
  if (nPrefixe > 0) std::memcpy(pbyTravail, pclBuffer->pbyGetDonnees(), nPrefixe);
  const u64 nCorps = nTaille - nPrefixe;
  u32 nPacke;
  {
    std::lock_guard<std::mutex> verrou(m_mutexCompresseur);
    nPacke = m_clCompresseur.dwCompression(pclBuffer->pbyGetDonnees() + nPrefixe, nCorps, pbyTravail + nPrefixe,
                                           nCorps + kBLOC_SURCOUT_MAX);
  }
  // Room of n + 7 always suffices: 0 says the body is too long for a block.
  if (nPacke == 0 || nPacke == kBLOC_TAILLE_INCONNUE) xThrowError(10, 21, kQB_ERREUR_GPF);
  *pnTaille = nPrefixe + nPacke;
}

void CQBManager::UnCompress(CBufferCom* pclBuffer, unsigned int* pnTaille) {
  const unsigned int nTaille = *pnTaille;
  // The packed block, as received: every length it states is checked
  // against what arrived before any room is made for it.
  if (nTaille > pclBuffer->nGetTailleTravail()) xThrowError(10, 22, kQB_ERREUR_GPF);
  const u8* pbyTravail = pclBuffer->pbyGetTravail();
  STEnteteBloc stEntete;
  if (!blocpack::bLitEntete(pbyTravail, nTaille, stEntete)) xThrowError(10, 22, kQB_ERREUR_GPF);
  const u32 nBloc = m_clCompresseur.vdwTailleEntree(pbyTravail, nTaille);
  if (nBloc == kBLOC_TAILLE_INCONNUE || nBloc > nTaille) xThrowError(10, 22, kQB_ERREUR_GPF);
  const u32 nDecompresse = stEntete.dwTailleDecompressee;
  if (stEntete.byMethode != kBLOC_METHODE_COPIE &&
      (stEntete.byMethode != kBLOC_METHODE_LZW || nDecompresse > CZLWCompresseur::s_nTailleMaxDepliee(pbyTravail, nTaille)))
    xThrowError(10, 22, kQB_ERREUR_GPF);
  pclBuffer->VerifieTailleBuffer(nDecompresse);
  u32 nLu;
  {
    std::lock_guard<std::mutex> verrou(m_mutexCompresseur);
    nLu = m_clCompresseur.dwDecompression(pbyTravail, nTaille, pclBuffer->pbyGetDonnees(), nDecompresse);
  }
  if (nLu != nDecompresse) xThrowError(10, 23, kQB_ERREUR_GPF);
  *pnTaille = nDecompresse;
}

}  // namespace vj
