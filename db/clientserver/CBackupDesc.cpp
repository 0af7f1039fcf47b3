// The server form of a backup description.
#include "db/clientserver/CBackupDesc.h"

#include <algorithm>
#include <new>

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"

namespace vj {

namespace {

// Reads four bytes, lowest first, whatever the machine's own byte order: 2A 01 00 00 gives 0x12A,
// that is 298. With fewer than four bytes left it returns false and *pn keeps its value.
bool BKD_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 ab[4];
  if (pcl->dwGetReste() < 4 || !pcl->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}

bool BKD_bLit8(CVJBuffer* pcl, u8* pby) { return pcl->dwGetReste() >= 1 && pcl->Get(pby, 1); }

// A null peer counts as one without the function, so the optional fields are then neither written
// nor expected.
bool BKD_bFonction(const IFoncSupported* piPair, int n) { return piPair != nullptr && piPair->bIsFoncSupported(n); }

// The schedule of a description read into a copy of the one held (or a new
// one's defaults).
bool BKD_bLitPlanification(const CPlanification* pclAvant, const IFoncSupported* piPair, CVJBuffer* pcl,
                           CPlanification* pclLue) {
  // The held schedule is only the starting value: the reading goes into the caller's own object,
  // so a failure halfway leaves the held one as it was.
  if (pclAvant != nullptr) pclLue->CopieObjet(nullptr, nullptr, *pclAvant);
  return pclLue->Deserialize(piPair, pcl);
}

}  // namespace

bool CBackupDesc::bSerializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 /*nOptions*/) {
  // Both schedules are made before the first byte goes out, so a failed allocation throws with the
  // buffer still unchanged.
  CPlanification* pclComplete = m_clComplete.pclFaite();
  CPlanification* pclDifferentielle = m_clDifferentielle.pclFaite();
  if (pclComplete == nullptr || pclDifferentielle == nullptr) throw std::bad_alloc();
  const u8 byMarque = kMARQUE_CS;
  pcl->Set(&byMarque, 1);
  CQBClient::s_Ajoute32(pcl, nIdentifiant);
  // bDeserializeCS tells these six strings apart by position alone (tab[0] to tab[5]), so both
  // orders must change together.
  for (const std::wstring* ps : {&sSource, &sDestination, &sDescription, &sProcedureAvant, &sProcedureApres, &sUser})
    CSerialiseClientServeur::SetSimpleString(piPair, pcl, ps->c_str());
  const u8 byIndex = bAvecIndex ? 1 : 0;
  pcl->Set(&byIndex, 1);
  CQBClient::s_Ajoute32(pcl, nLimiteNombreSauvegarde);
  // Nothing takes the flag's place for a peer without the function. The reader must get the same
  // answer from its own test, or it would take the schedule's first byte for the flag.
  if (BKD_bFonction(piPair, kFONC_ACTIF)) {
    const u8 by = bActif ? 1 : 0;
    pcl->Set(&by, 1);
  }
  pclComplete->Serialize(piPair, pcl);
  pclDifferentielle->Serialize(piPair, pcl);
  if (BKD_bFonction(piPair, kFONC_COMPRESSION)) CQBClient::s_Ajoute32(pcl, nCompression);
  return true;
}

bool CBackupDesc::bDeserializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 /*nOptions*/, void* /*pContexte*/) {
  // Everything is read into locals first, and the members change only once the last read has
  // succeeded.
  u32 nNumero = 0;
  if (!BKD_bLit32(pcl, &nNumero)) return false;
  std::wstring tab[6];
  for (std::wstring& s : tab)
    if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &s)) return false;
  u8 byIndex = 0;
  u32 nLimite = 0;
  if (!BKD_bLit8(pcl, &byIndex) || !BKD_bLit32(pcl, &nLimite)) return false;
  // Starts from the present value, which therefore stays when the peer doesn't send the flag.
  u8 byActif = bActif ? 1 : 0;
  if (BKD_bFonction(piPair, kFONC_ACTIF) && !BKD_bLit8(pcl, &byActif)) return false;
  CPlanification clComplete;
  CPlanification clDifferentielle;
  // The full schedule must be read first, as the differential one starts where it ends.
  if (!BKD_bLitPlanification(m_clComplete.pclSiFaite(), piPair, pcl, &clComplete) ||
      !BKD_bLitPlanification(m_clDifferentielle.pclSiFaite(), piPair, pcl, &clDifferentielle))
    return false;
  u32 nCompressionLue = nCompression;
  if (BKD_bFonction(piPair, kFONC_COMPRESSION) && !BKD_bLit32(pcl, &nCompressionLue)) return false;
  CPlanification* pclComplete = m_clComplete.pclFaite();
  CPlanification* pclDifferentielle = m_clDifferentielle.pclFaite();
  if (pclComplete == nullptr || pclDifferentielle == nullptr) throw std::bad_alloc();
  pclComplete->CopieObjet(nullptr, nullptr, clComplete);
  pclDifferentielle->CopieObjet(nullptr, nullptr, clDifferentielle);
  // Only the source is converted, "A<tab>B" becoming "A;B"; bSerializeCS writes it back with the
  // ";".
  std::replace(tab[0].begin(), tab[0].end(), L'\t', L';');
  nIdentifiant = nNumero;
  sSource = std::move(tab[0]);
  sDestination = std::move(tab[1]);
  sDescription = std::move(tab[2]);
  sProcedureAvant = std::move(tab[3]);
  sProcedureApres = std::move(tab[4]);
  sUser = std::move(tab[5]);
  bAvecIndex = byIndex != 0;
  nLimiteNombreSauvegarde = nLimite;
  bActif = byActif != 0;
  nCompression = nCompressionLue;
  return true;
}

}  // namespace vj
