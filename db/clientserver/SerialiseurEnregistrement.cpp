/*
 * Builds the body of a record write as a run of parts: the memo count, the record, the former
 * record when given, then the memos. xRecordSerializer chooses the memos first, since their count
 * leads the body, and the server's support of function 1 settles once which form the parts take.
 * The helpers that add a part open and close it on the one shared body, so parts never overlap.
 * Failures are thrown and leave the body partly built.
 */
#include "db/clientserver/SerialiseurEnregistrement.h"

#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/files/CMemo.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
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

// The user flag decides alone; without it the memo must be a CMemo that reports itself modified. A
// null memo, or one of another class, counts as unchanged.
bool SER_bMemoChange(const CRecord::stMEMODEFINE& st) {
  if ((st.byFlags & CRecord::kMEMO_DEFINI_UTILISATEUR) != 0) return true;
  const auto* pcl = dynamic_cast<const CMemo*>(st.pclMemo);
  return pcl != nullptr && pcl->bIsModified();
}

void SER_xPartie(CCorpsClientServeur* pclCorps, const CQBClient::CPair& clPair, bool bNouvelle,
                 const CRecord* pclRecord) {
  CVJBuffer* p = pclCorps->pclGetBufferPourAjoutPartie();
  const bool bEcrit = bNouvelle ? pclRecord->bSerializeCS(p, &clPair, 0) : pclRecord->bSerialize(p, 0);
  // The part is closed before the result is tested, so a failed write does not leave it open when
  // the error is thrown.
  pclCorps->bFinBufferPourAjoutPartie();
  if (!bEcrit) xThrowError(kSER_SOURCE, 2, kQB_ERREUR_GPF);
}

// The bytes a request already uses, as the memo parts reckon them.
u64 SER_nUtilise(const CCorpsClientServeur& clCorps, const CVJBuffer& clPartie) {
  const CVJBuffer& cl = clCorps.clGetCorps();
  // The part being written is added to the body's own size. A body of 1000 bytes and a part of 200
  // give 1320, or 1408 when the body both packs and enciphers.
  u64 n = cl.dwGetSize() + clPartie.dwGetSize() + 120;
  if (cl.eGetPackMethod() != CVJBuffer::BUFFER_PACK_AUCUN) n += 56;
  if (cl.eGetCryptMethod() != CVJBuffer::BUFFER_CRYPT_AUCUN) n += 32;
  return n;
}

// A memo's description and content, its first bytes inline.
void SER_xContenu(const CQBClient* pclClient, const CQBClient::CPair& clPair, const CCorpsClientServeur& clCorps,
                  CMemo* pclMemo, CVJBuffer* p) {
  auto* pclBinaire = dynamic_cast<CMemoQBBinary*>(pclMemo);
  auto* pclTexte = dynamic_cast<CMemoQBText*>(pclMemo);
  const bool bAttache = pclBinaire != nullptr && pclBinaire->bReadAttachedFile();
  bool bDecrit = false;
  if (pclBinaire != nullptr) {
    // An attached file skips this preparation: its size and first bytes are taken from the file
    // further down.
    if (!bAttache) pclBinaire->vxPrepareMemoForSend();
    bDecrit = pclBinaire->bSerializeCS(p, &clPair, CMemoE::kOPT_SANS_CONTENU);
  } else if (pclTexte != nullptr) {
    bDecrit = pclTexte->bSerializeCS(p, const_cast<CQBClient::CPair*>(&clPair), CMemoE::kOPT_SANS_CONTENU);
  }
  // A memo that is neither binary nor text also ends here, since no branch has set bDecrit.
  if (!bDecrit) xThrowError(kSER_SOURCE, 4, kQB_ERREUR_GPF);
  u32 nTotal = 0;
  if (bAttache)
    pclBinaire->xOpenAttachedFile(&nTotal);
  else
    nTotal = pclMemo->xdwGetSize();
  const u64 nBloc = pclClient->vnGetTailleBlocMemo();
  // Measured after the description is written, so that its bytes reduce the room left for content.
  const u64 nUtilise = SER_nUtilise(clCorps, *p);
  // The test keeps the unsigned subtraction from wrapping to a huge size once the block is full;
  // nothing goes inline then. With a block of 4096, 1320 bytes used and a memo of 5000, 2776 bytes
  // go inline and the memo's id follows.
  const u64 nPlace = nBloc > nUtilise ? nBloc - nUtilise : 0;
  const u32 nEnLigne = static_cast<u32>(nPlace < nTotal ? nPlace : nTotal);
  *p << nTotal << nEnLigne;
  if (bAttache)
    pclBinaire->xGetFirstBlockAttached(p, nEnLigne);
  else
    pclMemo->xGetSlice(p, 0, nEnLigne);
  // The rest the server asks for under the memo's id.
  if (nEnLigne < nTotal) *p << static_cast<u32>(pclMemo->dwGetIdFromObject());
}

// The new form's part of memo i.
void SER_xMemo(const CQBClient* pclClient, const CQBClient::CPair& clPair, CCorpsClientServeur* pclCorps,
               const CRecord* pclRecord, u32 i, bool bContenu) {
  const CRecord::stMEMODEFINE* pst = pclRecord->pstGetMemoDefine(i);
  auto* pclMemo = pst != nullptr ? dynamic_cast<CMemo*>(pst->pclMemo) : nullptr;
  CVJBuffer* p = pclCorps->pclGetBufferPourAjoutPartie();
  // Yields 0 without a memo, 2 for a memo sent without content and 3 with it; 1 cannot occur, as
  // content needs a memo.
  const u8 byEtat = static_cast<u8>((pclMemo != nullptr ? 2 : 0) | (pclMemo != nullptr && bContenu ? 1 : 0));
  *p << i << static_cast<u8>(pst != nullptr ? pst->byFlags : 0) << byEtat;
  if ((byEtat & 1) != 0) SER_xContenu(pclClient, clPair, *pclCorps, pclMemo, p);
  pclCorps->bFinBufferPourAjoutPartie();
}

// The old form's part of memo i: u32 i, then the memo's old form.
void SER_xMemoAncien(CCorpsClientServeur* pclCorps, CMemo* pclMemo, u32 i) {
  CVJBuffer* p = pclCorps->pclGetBufferPourAjoutPartie();
  *p << i;
  // Stays false for a memo that is neither binary nor text, which is thrown as an error once the
  // part is closed.
  bool bEcrit = false;
  if (auto* pcl = dynamic_cast<CMemoQBBinary*>(pclMemo); pcl != nullptr) {
    pcl->vxPrepareMemoForSend();
    bEcrit = pcl->bSerializeCSOld(p, 0);
  } else if (auto* pclT = dynamic_cast<CMemoQBText*>(pclMemo); pclT != nullptr) {
    bEcrit = pclT->bSerializeCSOld(p, 0);
  }
  pclCorps->bFinBufferPourAjoutPartie();
  if (!bEcrit) xThrowError(kSER_SOURCE, 5, kQB_ERREUR_GPF);
}

}  // namespace

// Only pclPrecedent may be null; another null pointer throws before anything is added to the body.
void xRecordSerializer(const CQBClient* pclClient, const CDataAccess* pclAcces, i64 llNumero, const CRecord* pclRecord,
                       const CRecord* pclPrecedent, CCorpsClientServeur* pclCorps) {
  if (pclClient == nullptr || pclAcces == nullptr || pclRecord == nullptr || pclCorps == nullptr)
    xThrowError(kSER_SOURCE, 1, kQB_ERREUR_GPF);
  const CQBClient::CPair clPair(pclClient);
  const bool bNouvelle = pclClient->vbIsFoncSupported(kSER_FONC_FORME_CS);
  // With a former record numbered 12, a write to 0 or 12 sends changes only, while a write to 15
  // sends the memos in full.
  const bool bChangements =
      pclPrecedent != nullptr && (llNumero == 0 || llNumero == pclPrecedent->vllGetRecnum());
  // The memos that go: the new form sends a part for every managed memo,
  // the old form only for those that exist and, changes only, changed.
  std::vector<u32> tabMemos;
  for (u32 i = 0; i < pclAcces->nGetNumItemDataMemo(); ++i) {
    if (pclAcces->veGetMemoStatusByMemoIndice(i) == kSER_MEMO_NON_GERE) continue;
    const CRecord::stMEMODEFINE* pst = pclRecord->pstGetMemoDefine(i);
    const bool bExiste = pst != nullptr && pst->pclMemo != nullptr;
    // In the new form a missing or unchanged memo is still listed; its part then just carries no
    // content.
    if (bNouvelle || (bExiste && (!bChangements || SER_bMemoChange(*pst)))) tabMemos.push_back(i);
  }
  CVJBuffer* p = pclCorps->pclGetBufferPourAjoutPartie();
  *p << static_cast<u32>(tabMemos.size());
  pclCorps->bFinBufferPourAjoutPartie();
  SER_xPartie(pclCorps, clPair, bNouvelle, pclRecord);
  if (pclPrecedent != nullptr) SER_xPartie(pclCorps, clPair, bNouvelle, pclPrecedent);
  if (!pclAcces->vbHasActiveMemo()) return;
  for (const u32 i : tabMemos) {
    const CRecord::stMEMODEFINE* pst = pclRecord->pstGetMemoDefine(i);
    if (bNouvelle) {
      // A changes-only write in the new form looks at the user flag alone, whereas the old form
      // also accepts, through SER_bMemoChange, a memo that reports itself modified.
      const bool bContenu =
          !bChangements || (pst != nullptr && (pst->byFlags & CRecord::kMEMO_DEFINI_UTILISATEUR) != 0);
      SER_xMemo(pclClient, clPair, pclCorps, pclRecord, i, bContenu);
    } else {
      // pst needs no null test here: the old form listed i only when the entry and its memo exist.
      SER_xMemoAncien(pclCorps, dynamic_cast<CMemo*>(pst->pclMemo), i);
    }
  }
}

}  // namespace vj
