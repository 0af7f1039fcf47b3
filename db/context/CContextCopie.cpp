// The copy of an engine context for another thread (CQBManager::
// xpclGetCopyOfContext): the new context takes over the settings of its
// source and, unless the copy is a light one, its state: variables,
// records, table manager, SQL-function manager.
#include <mutex>

#include "db/clientserver/CCopyContextInfo.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// The kind under which the copy information learns the pair of context ids.
constexpr u32 kCC_INFO_CONTEXTES = 6;

// Those variables of the source copied to the copy.
template <class... TChamps>
void CC_Copie(STVariablesQB& st, const STVariablesQB& stSource, TChamps STVariablesQB::*... pChamps) {
  ((st.*pChamps = stSource.*pChamps), ...);
}

}  // namespace

void CContext::vxCopyContext(CContext* pclSource, CHashTableBounce* pclCopies, CCopyContextInfo* pclInfo,
                             unsigned int nOptions) {
  if (pclSource == nullptr || pclCopies == nullptr) return;
  if (!pclCopies->bGetElement(pclSource, nullptr, nullptr)) pclCopies->xAddElement(pclSource, this);
  const bool bLegere = (nOptions & CQBManager::kCOPIE_LEGERE) != 0;
  try {
    {
      // The source's variables are read under its variables mutex (the
      // manager holds its operation lock around the whole copy).
      std::lock_guard<CVerrouLegerReentrant> verrouSource(pclSource->m_mutexVariables);
      std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
      const STVariablesQB& stSource = pclSource->m_stVariablesQB;
      STVariablesQB& st = m_stVariablesQB;
      // A light copy too takes the settings.
      CC_Copie(st, stSource, &STVariablesQB::nEssaisBlocage, &STVariablesQB::nEssaisLecture, &STVariablesQB::n23,
               &STVariablesQB::llLimiteReindexation, &STVariablesQB::nFenetreReindexation);
      m_bAutoCreate = pclSource->m_bAutoCreate;
      if (!bLegere) {
        m_bGereJournal = pclSource->m_bGereJournal;
        m_bPeriodeVerrou = pclSource->m_bPeriodeVerrou;
        __FixeLibrairie(pclSource->m_piLibrairie);
        // The state of the last operations (strings shared): every other
        // variable but 64, the directory 92 and the locale of file creation,
        // which stay the copy's own.
        CC_Copie(st, stSource, &STVariablesQB::nBlocage, &STVariablesQB::nErreur, &STVariablesQB::nNonFatal,
                 &STVariablesQB::n12, &STVariablesQB::n10, &STVariablesQB::n7, &STVariablesQB::sExtension,
                 &STVariablesQB::llGeneration, &STVariablesQB::n17, &STVariablesQB::nTailleEnreg,
                 &STVariablesQB::nMemos, &STVariablesQB::ll21, &STVariablesQB::ll24, &STVariablesQB::sRepertoire,
                 &STVariablesQB::nEnDehors, &STVariablesQB::nTrouve, &STVariablesQB::nDoublon,
                 &STVariablesQB::llNumEnr, &STVariablesQB::nIntegrite, &STVariablesQB::s5, &STVariablesQB::s26,
                 &STVariablesQB::nActif, &STVariablesQB::nSupprime, &STVariablesQB::n20, &STVariablesQB::n25,
                 &STVariablesQB::n2, &STVariablesQB::s14, &STVariablesQB::n3,
                 &STVariablesQB::nTransactionInterrompue, &STVariablesQB::s43, &STVariablesQB::s71,
                 &STVariablesQB::s70, &STVariablesQB::sTexteBloc, &STVariablesQB::n44, &STVariablesQB::n45,
                 &STVariablesQB::s46, &STVariablesQB::n47, &STVariablesQB::n49);
        // The current user, group and client.
        m_stUtilisateur = pclSource->m_stUtilisateur;
        m_stGroupe = pclSource->m_stGroupe;
        m_clClientInfo = pclSource->m_clClientInfo;
      }
    }
    if (pclInfo != nullptr) {
      if (!bLegere) pclInfo->AddInfo(nullptr, pclSource->m_nNumero, m_nNumero, kCC_INFO_CONTEXTES);
      // The servers of the source's sessions learn of the copy.
      std::lock_guard<CVerrouLegerReentrant> verrou(pclSource->m_mutexContexte);
      for (IReconnectSession* pi : pclSource->m_tabSessions) pclInfo->xAddServer(pi->vpclGetClient());
    }
    m_clTableManager.vxCopyContext(this, &pclSource->m_clTableManager, pclCopies, pclInfo, nOptions);
    if (bLegere) return;
    m_clSQLManager.vxCopyContext(this, &pclSource->m_clSQLManager, pclCopies, pclInfo, nOptions);
    std::lock_guard<CVerrouLegerReentrant> verrouSource(pclSource->m_mutexVariables);
    m_stVarSQL.xCopie(pclSource->m_stVarSQL);
    __xCopieEtatErreur(pclSource, pclCopies);
  } catch (...) {
    __ClearError();
    // The copy is destroyed by the manager: nothing of the source's error
    // state stays with it.
    m_stVariablesQB.nDoublon = 0;
    m_stVariablesQB.nIntegrite = 0;
    m_stVariablesQB.nBlocage = 0;
    throw;
  }
}

void CContext::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclCopiesServeur,
                                  bool bDejaEnregistre) {
  if (pclCopies == nullptr) return;
  if (!bDejaEnregistre) {
    if (pclCopies->bGetElement(this, nullptr, nullptr)) return;
    pclCopies->xAddElement(this, this);
  }
  m_clTableManager.vxPatchCopyContext(pclCopies, pclCopiesServeur, false);
  m_clSQLManager.vxPatchCopyContext(pclCopies, pclCopiesServeur, false);
}

}  // namespace vj
