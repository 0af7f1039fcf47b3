#include "db/clientserver/SerialiseurEnregistrement.h"

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/files/CMemo.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

constexpr unsigned int kSER_SOURCE = 35;
// The record's client/server form.
constexpr u32 kSER_FONC_FORME_CS = 1;
// A memo the access does not manage.
constexpr int kSER_MEMO_NON_GERE = 1000;

bool SER_bMemoChange(const CRecord::stMEMODEFINE& st) {
  if ((st.byFlags & CRecord::kMEMO_DEFINI_UTILISATEUR) != 0) return true;
  const auto* pcl = dynamic_cast<const CMemo*>(st.pclMemo);
  return pcl != nullptr && pcl->bIsModified();
}

void SER_xPartie(CCorpsClientServeur* pclCorps, const CQBClient::CPair& clPair, bool bNouvelle,
                 const CRecord* pclRecord) {
  CVJBuffer* p = pclCorps->pclGetBufferPourAjoutPartie();
  const bool bEcrit = bNouvelle ? pclRecord->bSerializeCS(p, &clPair, 0) : pclRecord->bSerialize(p, 0);
  pclCorps->bFinBufferPourAjoutPartie();
  if (!bEcrit) xThrowError(kSER_SOURCE, 2, kQB_ERREUR_GPF);
}

}  // namespace

void xRecordSerializer(const CQBClient* pclClient, const CDataAccess* pclAcces, i64 llNumero, const CRecord* pclRecord,
                       const CRecord* pclPrecedent, CCorpsClientServeur* pclCorps) {
  if (pclClient == nullptr || pclAcces == nullptr || pclRecord == nullptr || pclCorps == nullptr)
    xThrowError(kSER_SOURCE, 1, kQB_ERREUR_GPF);
  const CQBClient::CPair clPair(pclClient);
  const bool bNouvelle = pclClient->vbIsFoncSupported(kSER_FONC_FORME_CS);
  const bool bChangements =
      pclPrecedent != nullptr && (llNumero == 0 || llNumero == pclPrecedent->vllGetRecnum());
  u32 nMemos = 0;
  bool bMemosAEnvoyer = false;
  for (u32 i = 0; i < pclAcces->nGetNumItemDataMemo(); ++i) {
    if (pclAcces->veGetMemoStatusByMemoIndice(i) == kSER_MEMO_NON_GERE) continue;
    const CRecord::stMEMODEFINE* pst = pclRecord->pstGetMemoDefine(i);
    const bool bExiste = pst != nullptr && pst->pclMemo != nullptr;
    // The new form sends a part for every managed memo; the old form
    // only for the memos it sends.
    const bool bCompte = bNouvelle || (bExiste && (!bChangements || SER_bMemoChange(*pst)));
    if (bCompte) ++nMemos;
    if (bCompte) bMemosAEnvoyer = true;
  }
  if (bMemosAEnvoyer && pclAcces->vbHasActiveMemo()) xThrowError(kSER_SOURCE, 3, kQB_ERREUR_GPF);
  CVJBuffer* p = pclCorps->pclGetBufferPourAjoutPartie();
  *p << nMemos;
  pclCorps->bFinBufferPourAjoutPartie();
  SER_xPartie(pclCorps, clPair, bNouvelle, pclRecord);
  if (pclPrecedent != nullptr) SER_xPartie(pclCorps, clPair, bNouvelle, pclPrecedent);
}

}  // namespace vj
