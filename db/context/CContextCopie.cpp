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
      std::lock_guard<std::recursive_mutex> verrouSource(pclSource->m_mutexVariables);
      std::lock_guard<std::recursive_mutex> verrou(m_mutexVariables);
      const STVariablesQB& stSource = pclSource->m_stVariablesQB;
      STVariablesQB& st = m_stVariablesQB;
      // A light copy too takes the settings.
      st.nEssaisBlocage = stSource.nEssaisBlocage;
      st.nEssaisLecture = stSource.nEssaisLecture;
      st.n23 = stSource.n23;
      m_bAutoCreate = pclSource->m_bAutoCreate;
      st.llLimiteReindexation = stSource.llLimiteReindexation;
      st.nFenetreReindexation = stSource.nFenetreReindexation;
      if (!bLegere) {
        m_bGereJournal = pclSource->m_bGereJournal;
        m_bPeriodeVerrou = pclSource->m_bPeriodeVerrou;
        st.nBlocage = stSource.nBlocage;
        // The state of the last operations (strings shared).
        st.nErreur = stSource.nErreur;
        st.nNonFatal = stSource.nNonFatal;
        st.n12 = stSource.n12;
        st.n10 = stSource.n10;
        st.n7 = stSource.n7;
        st.sExtension = stSource.sExtension;
        st.llGeneration = stSource.llGeneration;
        st.n17 = stSource.n17;
        st.nTailleEnreg = stSource.nTailleEnreg;
        st.nMemos = stSource.nMemos;
        st.ll21 = stSource.ll21;
        st.ll24 = stSource.ll24;
        st.sRepertoire = stSource.sRepertoire;
        st.nEnDehors = stSource.nEnDehors;
        st.nTrouve = stSource.nTrouve;
        st.nDoublon = stSource.nDoublon;
        st.llNumEnr = stSource.llNumEnr;
        st.nIntegrite = stSource.nIntegrite;
        st.s5 = stSource.s5;
        st.s26 = stSource.s26;
        st.nActif = stSource.nActif;
        st.nSupprime = stSource.nSupprime;
        st.n20 = stSource.n20;
        st.n25 = stSource.n25;
        st.n2 = stSource.n2;
        st.s14 = stSource.s14;
        st.n3 = stSource.n3;
        m_piLibrairie = pclSource->m_piLibrairie;
        st.nTransactionInterrompue = stSource.nTransactionInterrompue;
        st.s43 = stSource.s43;
        st.s71 = stSource.s71;
        st.s70 = stSource.s70;
        st.sTexteBloc = stSource.sTexteBloc;
        st.n44 = stSource.n44;
        st.n45 = stSource.n45;
        st.s46 = stSource.s46;
        st.n47 = stSource.n47;
        st.n49 = stSource.n49;
        // The current user, group and client.
        m_stUtilisateur = pclSource->m_stUtilisateur;
        m_stGroupe = pclSource->m_stGroupe;
        m_clClientInfo = pclSource->m_clClientInfo;
      }
    }
    if (pclInfo != nullptr) {
      if (!bLegere) pclInfo->AddInfo(nullptr, pclSource->m_nNumero, m_nNumero, kCC_INFO_CONTEXTES);
      // The servers of the source's sessions learn of the copy.
      std::lock_guard<std::recursive_mutex> verrou(pclSource->m_mutexContexte);
      for (IReconnectSession* pi : pclSource->m_tabSessions) pclInfo->xAddServer(pi->vpclGetClient());
    }
    m_clTableManager.vxCopyContext(this, &pclSource->m_clTableManager, pclCopies, pclInfo, nOptions);
    if (bLegere) return;
    m_clSQLManager.vxCopyContext(this, &pclSource->m_clSQLManager, pclCopies, pclInfo, nOptions);
    std::lock_guard<std::recursive_mutex> verrouSource(pclSource->m_mutexVariables);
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
  m_clSQLManager.vxPatchCopyContext(pclCopies, pclCopiesServeur, false);
}

}  // namespace vj
