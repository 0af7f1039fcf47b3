// The language's view functions. A view is a snapshot that the program
// makes by name from a table, a query or another view; the context checks
// the options and the name, has the table manager build the snapshot (or
// the server build it, for a table of a database server), hands the work
// to the snapshot and makes the view the current access. The numbered
// forms name views by numbers; three functions check, refresh and
// describe the views of a server.
//
// The counter of server view numbers is one for the whole process: every
// context that builds a view on a server takes its next number with one
// atomic increment, never under its own lock alone, so that two contexts
// on two threads never take the same number.
#include <atomic>
#include <cwchar>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CDistinctRecordHash.h"
#include "db/query/CSnapShot.h"
#include "db/query/CSnapShotJoin.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableDesc.h"
#include "include/IVM.h"
#include "include/STManipAUB.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/platform/CAUString.h"
#include "util/platform/XMalloc.h"

namespace vj {

namespace {

// The references of the errors raised here (first number, second number).
constexpr unsigned int kCTXV_OPTION = 4;
constexpr unsigned int kCTXV_SOURCE = 3;
constexpr unsigned int kCTXV_ERREUR_OPTION = 72302;
constexpr unsigned int kCTXV_ERREUR_OPERATION = 71917;
constexpr unsigned int kCTXV_ERREUR_JOINTURE = 71918;
constexpr unsigned int kCTXV_ERREUR_SOURCE = 71913;
constexpr unsigned int kCTXV_ERREUR_PAS_VUE = 72119;
constexpr unsigned int kCTXV_ERREUR_FONCTION = 73234;
// View options read here.
constexpr int kCTXV_NUMEROTEE = 0x1;  // the number the name begins with
constexpr int kCTXV_ECRITURE_SOURCE = 0x4;
constexpr int kCTXV_SERVEUR = 0x2;
// The creation parameter when none is given and the context has none; a
// server view's.
constexpr unsigned int kCTXV_PARAMETRE_DEFAUT = 100;
constexpr unsigned int kCTXV_PARAMETRE_SERVEUR = 1000;
// Merge operations, and their bits in the numbered form.
constexpr int kCTXV_JOINTURE = CTableManager::kVUE_JOINTURE;
constexpr unsigned int kCTXV_BITS_OPERATIONS = 0x80 | 0x100 | 0x200 | 0x400 | 0x800;
// Server functions and requests.
constexpr u32 kCTXV_FONC_UNICODE = 106;
constexpr u32 kCTXV_FONC_VUE_AU = 34;
constexpr u32 kCTXV_FONC_VUES_MATERIALISEES = 122;
constexpr u32 kCTXV_FONC_VUES_INFO = 125;
constexpr u32 kCTXV_REQUETE_CREE_VUE = 1008;
constexpr u32 kCTXV_REQUETE_CREE_VUE_AU = 1197;
constexpr u32 kCTXV_REQUETE_ANNULE_DECLARATION = 1012;
constexpr u32 kCTXV_REQUETE_RAFRAICHIT = 1245;
constexpr u32 kCTXV_REQUETE_RAFRAICHIT_2 = 1252;
constexpr u32 kCTXV_REQUETE_INFO_VUE = 1251;
constexpr int kCTXV_TYPE_SNAPSHOT_CS = 20;

// The process-wide counter of server view numbers.
std::atomic<u32> g_nCtxVueServeur{0};

bool CtxVue_bTexte(const wchar_t* psz) { return psz != nullptr && *psz != 0; }

void CtxVue_xOptions(int nOptions) {
  if ((static_cast<u32>(nOptions) & ~static_cast<u32>(0x107F)) != 0)
    xThrowError(kCTXV_OPTION, 24, kCTXV_ERREUR_OPTION);
}

// The condition of the AU forms: ANSI for kind 19, else wide.
CAUStringManip CtxVue_Condition(const STManipAUB& st) {
  if (st.nType == STManipAUB::kAnsi) return CAUStringManip(st.pszGetStringA());
  return CAUStringManip(st.pszGetStringW());
}

// The condition as wide text (the copy comes from the block allocator and
// goes back to it).
std::wstring CtxVue_sTexte(const CAUStringManip& cl) {
  const std::unique_ptr<wchar_t, void (*)(void*)> psz(cl.pszCreateNatif(), &XMALLOC_Del_);
  return psz != nullptr ? std::wstring(psz.get()) : std::wstring();
}

// The server connection's status, the server's error naming its database.
void CtxVue_xVerifie(u32 dwStatut, CXError& clErreur, const CNAQBConnection* pclCnx) {
  tmserveur::xVerifie(dwStatut, clErreur, pclCnx);
}

// A view a failed creation leaves: a server's view destroyed on the server
// first, then closed. The failure being reported is the creation's: the
// destruction's own error does not replace it.
void CtxVue_DetruitConstruite(CTableManager& clGestionnaire, CSnapShot** ppcl) {
  CSnapShot* pcl = *ppcl;
  *ppcl = nullptr;
  if (pcl == nullptr) return;
  if (pcl->eGetAccessType() == kCTXV_TYPE_SNAPSHOT_CS) {
    try {
      pcl->xHDetruitVue();
    } catch (...) {
    }
  }
  clGestionnaire.CloseDataAccess(pcl);
}

}  // namespace

// ---- Finding views and sources.

CSnapShot* CContext::__xpclGetSnapShot(const wchar_t* pszNom, bool bNullSiErreur, bool bErreurRemplissage) {
  CDataAccess* pcl = nullptr;
  try {
    pcl = xpclGetUserDataAccess(pszNom, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, bErreurRemplissage);
  } catch (...) {
    if (bNullSiErreur) return nullptr;
    throw;
  }
  auto* pclVue = dynamic_cast<CSnapShot*>(pcl);
  if (pcl == nullptr || !pcl->vbSnapShot() || pcl->vbQuery() || pclVue == nullptr)
    xThrowError(kCTXV_SOURCE, 12, kCTXV_ERREUR_PAS_VUE);
  return pclVue;
}

CDataAccess* CContext::__xpclGetSourceAccess(const wchar_t* pszNom) {
  CDataAccess* pcl = nullptr;
  try {
    pcl = m_clTableManager.xpclGetNewDataAccess(pszNom, 1, nullptr, nullptr, 1, 0, 0);
  } catch (const CXError&) {
    pcl = nullptr;
  }
  if (pcl == nullptr) xThrowError(kCTXV_SOURCE, 61, kCTXV_ERREUR_SOURCE, pszNom != nullptr ? pszNom : L"");
  // The new access keeps the number of the context's own view of that name.
  auto* pclVue = dynamic_cast<CSnapShot*>(pcl);
  const auto* pclPropre = dynamic_cast<const CSnapShot*>(m_clTableManager.pclGetUserDataAccessIfOpened(pszNom));
  if (pclVue != nullptr && pclPropre != nullptr && pclPropre != pclVue)
    pclVue->SetSynchronisedRecord(pclPropre->nGetSynchronisedRecord());
  return pcl;
}

// ---- Creating and running views.

CSnapShot* CContext::xpclHcreeVueLocal(const wchar_t* pszVue, const wchar_t* pszSource, const wchar_t* pszRubriques,
                                       const wchar_t* pszTri, const CAUStringManip& clCondition, int nOptions,
                                       unsigned int nParametre) {
  CDataAccess* pclSource = m_clTableManager.xpclGetNewDataAccess(pszSource, 1, nullptr, nullptr, 1, 0, 0);
  CSnapShot* pclVue = nullptr;
  try {
    if (pclSource->vbNeedOpen(IXStream::ACCESS_LECTURE, true)) __xAutoOpen(pclSource, false);
    CDataAccess* pcl = m_clTableManager.xpclGetNewSnapShotAndKeepIt(pszVue, pclSource, nullptr,
                                                                    CTableManager::kVUE_SIMPLE, pszRubriques,
                                                                    nullptr, nullptr);
    // The table manager keeps the view under its name: its registry's hold
    // is the only one.
    pclVue = dynamic_cast<CSnapShot*>(pcl);
    if (pclVue == nullptr) xThrowError(kCTXV_SOURCE, 12, kCTXV_ERREUR_PAS_VUE);
    pclVue->xHCreeVue(pszTri, CtxVue_sTexte(clCondition), nOptions, nParametre);
  } catch (...) {
    if (pclVue != nullptr) m_clTableManager.CloseDataAccess(pclVue);
    m_clTableManager.CloseDataAccess(pclSource);
    throw;
  }
  // The view holds its source now.
  m_clTableManager.CloseDataAccess(pclSource);
  return pclVue;
}

CSnapShot* CContext::__xHCreeVueServeur(const wchar_t* pszVue, const wchar_t* pszSource, const wchar_t* pszRubriques,
                                  const wchar_t* pszTri, const CAUStringManip& clCondition, int nOptions,
                                  CSnapShot** ppclConstruite) {
  CNAQBConnection* pclCnx = m_clTableManager.xpclGetQBServer(pszSource, true);
  if (pclCnx == nullptr) xThrowError(kCTXV_SOURCE, 13, kQB_ERREUR_GPF);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  // One number per server view for the whole process.
  const u32 nNumero = nNextServerViewNumber();
  (void)nNumero;
  IVM* piVM = piGetVM();
  const bool bCompatible = piVM != nullptr && piVM->vbCompatibleAlgo16();
  const bool bTexte = (clCondition.bUnicode() && !pclClient->vbIsFoncSupported(kCTXV_FONC_UNICODE) && !bCompatible) ||
                      !pclClient->vbIsFoncSupported(kCTXV_FONC_VUE_AU);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(m_nNumero).s(pszVue).s(pszSource).s(pszRubriques != nullptr ? pszRubriques : L"");
  clChamps.s(pszTri != nullptr ? pszTri : L"");
  const std::wstring sCondition = CtxVue_sTexte(clCondition);
  if (bTexte) {
    clChamps.s(sCondition.c_str());
  } else {
    // The condition as it was given: its flag byte, then its text.
    clChamps.n8(clCondition.byGetFlags());
    if (clCondition.bUnicode()) {
      clChamps.s(sCondition.c_str());
    } else {
      const char* psz = clCondition.pszAnsi() != nullptr ? clCondition.pszAnsi() : "";
      clChamps.n32(static_cast<u32>(std::strlen(psz))).octets(psz, std::strlen(psz));
    }
  }
  clChamps.n32(static_cast<u32>(nOptions | kCTXV_SERVEUR)).n32(kCTXV_PARAMETRE_SERVEUR);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  CtxVue_xVerifie(pclClient->dwRequeteChamps(bTexte ? kCTXV_REQUETE_CREE_VUE : kCTXV_REQUETE_CREE_VUE_AU, clChamps,
                                             nullptr, &clReponse, &clErreur),
                  clErreur, pclCnx);
  // The client view of the reply, kept under its name, then created as
  // any view: its sort, then its execution on the server.
  CDataAccess* pcl =
      m_clTableManager.xpclGetNewSnapShotClientServeurAndKeepIt(pclCnx, pszVue, pszSource, pszRubriques, clReponse);
  auto* pclVue = dynamic_cast<CSnapShot*>(pcl);
  if (pclVue == nullptr) xThrowError(kCTXV_SOURCE, 14, kQB_ERREUR_GPF);
  *ppclConstruite = pclVue;
  pclVue->xHCreeVue(pszTri, sCondition, nOptions, kCTXV_PARAMETRE_SERVEUR);
  return pclVue;
}

bool CContext::__bHCreeVueAU(const wchar_t* pszVue, const wchar_t* pszSource, const wchar_t* pszRubriques,
                             const wchar_t* pszTri, const CAUStringManip& clCondition, int nOptions,
                             unsigned int nParametre) {
  STAppel st;
  st.pszTable = pszVue;
  // The view a pass has built: any failure destroys it (on the server for a
  // server's view) and closes it, so that a pass run again after the
  // program's answer finds the name free and no view is left behind.
  CSnapShot* pclConstruite = nullptr;
  return bOperation(st, [&](STAppel& stAppel) {
    try {
      CtxVue_xOptions(nOptions);
      m_clTableManager.xVerifyDescriptionDoesNotExist(pszVue);
      const unsigned int nEffectif = nParametre >= 1                ? nParametre
                                     : m_nParametreCreationVue > 0 ? m_nParametreCreationVue
                                                                   : kCTXV_PARAMETRE_DEFAUT;
      const CDataAccess* pclOuverte = m_clTableManager.pclGetUserDataAccessIfOpened(pszSource);
      const bool bRequeteOuverte = pclOuverte != nullptr && (pclOuverte->vbQuery() || pclOuverte->vbSnapShot());
      if (CtxVue_bTexte(pszSource) && !bRequeteOuverte && m_clTableManager.bIsClientServeur(pszSource)) {
        stAppel.pclAcces =
            __xHCreeVueServeur(pszVue, pszSource, pszRubriques, pszTri, clCondition, nOptions, &pclConstruite);
        return true;
      }
      // A local view is closed by its own building when that fails.
      stAppel.pclAcces =
          xpclHcreeVueLocal(pszVue, pszSource, pszRubriques, pszTri, clCondition, nOptions, nEffectif);
      return true;
    } catch (...) {
      CtxVue_DetruitConstruite(m_clTableManager, &pclConstruite);
      throw;
    }
  });
}

CSnapShot* CContext::xpclHistoryView(const wchar_t* pszVue, const wchar_t* pszSource, const wchar_t* pszRubriques,
                                     const wchar_t* pszTri, const wchar_t* pszCondition) {
  const unsigned int nParametre = m_nParametreCreationVue > 0 ? m_nParametreCreationVue : kCTXV_PARAMETRE_DEFAUT;
  // Read at once, newest first: filled here, never on a worker.
  return xpclHcreeVueLocal(pszVue, pszSource, pszRubriques, pszTri, CAUStringManip(pszCondition),
                           CSnapShot::kVUE_PAS_DE_THREAD, nParametre);
}

bool CContext::bHCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                         const wchar_t* pszTri, const wchar_t* pszCondition, int nMode, unsigned int nOptions) {
  return __bHCreeVueAU(pszVue, pszFichier, pszRubriques, pszTri, CAUStringManip(pszCondition), nMode, nOptions);
}

bool CContext::bHCreeVueAU(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                           const wchar_t* pszTri, const STManipAUB& stCondition, int nMode, unsigned int nOptions) {
  return __bHCreeVueAU(pszVue, pszFichier, pszRubriques, pszTri, CtxVue_Condition(stCondition), nMode, nOptions);
}

bool CContext::__bHExecuteVueAU(const wchar_t* pszVue, const CAUStringManip& clCondition) {
  STAppel st;
  st.pszTable = pszVue;
  return bOperation(st, [&](STAppel& stAppel) {
    CSnapShot* pcl = __xpclGetSnapShot(pszVue, false);
    pcl->xHExecuteVue(clCondition);
    stAppel.pclAcces = pcl;
    return true;
  });
}

bool CContext::bHExecuteVue(const wchar_t* pszVue, const wchar_t* pszCondition) {
  return __bHExecuteVueAU(pszVue, CAUStringManip(pszCondition));
}

bool CContext::bHExecuteVueAU(const wchar_t* pszVue, const STManipAUB& stCondition) {
  return __bHExecuteVueAU(pszVue, CtxVue_Condition(stCondition));
}

// ---- The one-call family.

bool CContext::bHTrieVue(const wchar_t* pszVue, const wchar_t* pszTri) {
  STAppel st;
  st.pszTable = pszVue;
  return bOperation(st, [&](STAppel& stAppel) {
    CSnapShot* pcl = __xpclGetSnapShot(pszVue, false);
    pcl->xHTrieVue(pszTri);
    stAppel.pclAcces = pcl;
    return true;
  });
}

bool CContext::bHEffaceVue(const wchar_t* pszVue) {
  STAppel st;
  st.pszTable = pszVue;
  return bOperation(st, [&](STAppel& stAppel) {
    CSnapShot* pcl = __xpclGetSnapShot(pszVue, false);
    pcl->xHEffaceVue();
    stAppel.pclAcces = pcl;
    return true;
  });
}

bool CContext::bHEffaceVueIndex(const wchar_t* pszVue) {
  STAppel st;
  st.pszTable = pszVue;
  return bOperation(st, [&](STAppel& stAppel) {
    CSnapShot* pcl = __xpclGetSnapShot(pszVue, false);
    pcl->xHEffaceVueIndex();
    stAppel.pclAcces = pcl;
    return true;
  });
}

bool CContext::bHVueVersFichier(const wchar_t* pszVue) {
  STAppel st;
  st.pszTable = pszVue;
  return bOperation(st, [&](STAppel& stAppel) {
    CSnapShot* pcl = __xpclGetSnapShot(pszVue, false);
    pcl->xHVueVersFichier();
    stAppel.pclAcces = pcl;
    return true;
  });
}

// ---- Destroying a view.

bool CContext::bHDetruitVue(const wchar_t* pszVue) {
  STAppel st;
  st.pszTable = pszVue;
  st.bNonFatal = true;
  return bOperation(st, [&](STAppel&) {
    // A view whose fill failed goes too: its pending error is not raised.
    CSnapShot* pcl = __xpclGetSnapShot(pszVue, true, false);
    if (pcl == nullptr) return true;
    const std::wstring sNom = pcl->pszGetName();
    const bool bServeur = pcl->eGetAccessType() == kCTXV_TYPE_SNAPSHOT_CS;
    CNAQBConnection* pclCnx = bServeur ? m_clTableManager.xpclGetQBServer(sNom.c_str(), true) : nullptr;
    // A view the server built lives on its own connection: held past the
    // close, which lets the view's reference go.
    if (const auto* pclClient = dynamic_cast<const CSnapShotQBClient*>(pcl); pclCnx == nullptr && pclClient != nullptr)
      pclCnx = pclClient->pclGetConnection();
    const std::unique_ptr<CNAQBConnection, void (*)(CNAQBConnection*)> pclGarde(
        pclCnx != nullptr && pclCnx->dwAddRef() != 0 ? pclCnx : nullptr, [](CNAQBConnection* p) { p->dwRelease(); });
    m_clTableManager.CloseDataAccess(pcl);
    (void)m_clTableManager.bCancelDescription(sNom.c_str(), 0);
    if (pclCnx != nullptr) {
      CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
      CQBClient::CChampsRequete clChamps(pclClient);
      clChamps.n32(m_nNumero).s(sNom.c_str());
      _CXErrorModule7 clErreur;
      CVJBuffer clReponse;
      CtxVue_xVerifie(pclClient->dwRequeteChamps(kCTXV_REQUETE_ANNULE_DECLARATION, clChamps, nullptr, &clReponse,
                                                 &clErreur),
                      clErreur, pclCnx);
    }
    return true;
  });
}

// ---- Merging two views.

CSnapShot* CContext::__xpclGetSnapShotAccess(const wchar_t* pszVue, const wchar_t* pszSource1,
                                             const wchar_t* pszSource2, std::wstring* psRubrique1,
                                             const wchar_t* pszRubrique2, int nOperation) {
  CDataAccess* pclPremiere = __xpclGetSourceAccess(pszSource1);
  CDataAccess* pclSeconde = nullptr;
  CSnapShot* pclVue = nullptr;
  try {
    pclSeconde = __xpclGetSourceAccess(pszSource2);
    const CTableDesc* pclDesc = pclPremiere->pclGetTableDesc();
    if (psRubrique1->empty() && pclDesc != nullptr && pclDesc->nGetNumItems() > 0)
      *psRubrique1 = pclDesc->pclGetItem(0)->pszGetName();
    const std::wstring sRubrique2 = CtxVue_bTexte(pszRubrique2) ? pszRubrique2 : *psRubrique1;
    CDataAccess* pcl = m_clTableManager.xpclGetNewSnapShotAndKeepIt(pszVue, pclPremiere, pclSeconde, nOperation,
                                                                    nullptr, psRubrique1->c_str(), sRubrique2.c_str());
    pclVue = dynamic_cast<CSnapShot*>(pcl);
    if (pclVue == nullptr) xThrowError(kCTXV_OPTION, 44, kCTXV_ERREUR_OPERATION);
    // Each source is read and matched on its own item.
    if (auto* pclDeux = dynamic_cast<CSnapShotJoin*>(pclVue)) {
      pclDeux->xSetSortItem1(psRubrique1->c_str());
      pclDeux->xSetSortItem2(sRubrique2.c_str());
    }
  } catch (...) {
    if (pclVue != nullptr) m_clTableManager.CloseDataAccess(pclVue);
    if (pclSeconde != nullptr) m_clTableManager.CloseDataAccess(pclSeconde);
    m_clTableManager.CloseDataAccess(pclPremiere);
    throw;
  }
  m_clTableManager.CloseDataAccess(pclSeconde);
  m_clTableManager.CloseDataAccess(pclPremiere);
  return pclVue;
}

bool CContext::bHFusionneVue(const wchar_t* pszVue, const wchar_t* pszVue1, const wchar_t* pszVue2, int nOperation,
                             const wchar_t* pszRubrique1, const wchar_t* pszRubrique2, int nMode,
                             unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszVue;
  return bOperation(st, [&](STAppel& stAppel) {
    CtxVue_xOptions(nMode);
    if (nOperation != 128 && nOperation != 256 && nOperation != 512 && nOperation != 1024 &&
        nOperation != kCTXV_JOINTURE)
      xThrowError(kCTXV_OPTION, 44, kCTXV_ERREUR_OPERATION);
    const int nEffectives = nMode | kCTXV_ECRITURE_SOURCE;
    m_clTableManager.xVerifyDescriptionDoesNotExist(pszVue);
    if (nOperation == kCTXV_JOINTURE && std::wcscmp(pszVue1 != nullptr ? pszVue1 : L"",
                                                    pszVue2 != nullptr ? pszVue2 : L"") == 0)
      xThrowError(kCTXV_SOURCE, 74, kCTXV_ERREUR_JOINTURE);
    std::wstring sRubrique1 = pszRubrique1 != nullptr ? pszRubrique1 : L"";
    CSnapShot* pcl = __xpclGetSnapShotAccess(pszVue, pszVue1, pszVue2, &sRubrique1, pszRubrique2, nOperation);
    try {
      pcl->xHCreeVue(sRubrique1.c_str(), std::wstring(), nEffectives,
                     nOptions >= 1                  ? nOptions
                     : m_nParametreCreationVue > 0 ? m_nParametreCreationVue
                                                   : kCTXV_PARAMETRE_DEFAUT);
    } catch (...) {
      m_clTableManager.CloseDataAccess(pcl);
      throw;
    }
    stAppel.pclAcces = pcl;
    return true;
  });
}

// ---- Numbered forms.

bool CContext::bHCreeVue_55(int* pnVue, const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                            const wchar_t* pszCondition, int nMode, unsigned int nOptions) {
  const int nVue = m_clTableManager.nGetNewSnapshotId();
  const std::wstring sNom = std::to_wstring(nVue);
  const bool b = bHCreeVue(sNom.c_str(), pszFichier, pszRubriques, pszTri, pszCondition, nMode | kCTXV_NUMEROTEE,
                           nOptions);
  if (pnVue != nullptr) *pnVue = b ? nVue : 0;
  return b;
}

bool CContext::bHCreeVueDeVue_55(int* pnVue, int nVue1, int nVue2, unsigned int nOperation,
                                 const wchar_t* pszRubrique) {
  if (pnVue != nullptr) *pnVue = 0;
  const unsigned int nBits = nOperation & kCTXV_BITS_OPERATIONS;
  if ((nBits & (nBits - 1)) != 0) {
    STAppel st;
    return bOperation(st, [](STAppel&) -> bool { xThrowError(kCTXV_SOURCE, 2, kCTXV_ERREUR_OPERATION); });
  }
  // The bit 0x80 stands for the operation 128, and so on up to 0x800.
  const int eOperation = static_cast<int>(nBits);
  const int nOptions = static_cast<int>((nOperation & ~kCTXV_BITS_OPERATIONS) | kCTXV_NUMEROTEE);
  const int nVue = m_clTableManager.nGetNewSnapshotId();
  const std::wstring sNom = std::to_wstring(nVue);
  const std::wstring s1 = std::to_wstring(nVue1);
  const std::wstring s2 = std::to_wstring(nVue2);
  const bool b = bHFusionneVue(sNom.c_str(), s1.c_str(), s2.c_str(), eOperation, pszRubrique, nullptr, nOptions, 0);
  if (pnVue != nullptr) *pnVue = b ? nVue : 0;
  return b;
}

bool CContext::bHTrieVue_55(int /*nVue*/, int /*nNumero*/, bool /*bOrdre*/) {
  m_clTableManager.SetLastUsedDataAccess(nullptr);
  return true;
}

// ---- Views of a server.

u32 CContext::nNextServerViewNumber() { return g_nCtxVueServeur.fetch_add(1, std::memory_order_relaxed) + 1; }

bool CContext::bHRafraichitVue(const wchar_t* pszConnexion, const wchar_t* pszVue, unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (nOptions > 1) xThrowError(kCTXV_OPTION, 101, kCTXV_ERREUR_OPTION);
    CNAQBConnection* pclCnx = m_clTableManager.xpclGetConnectionCS(pszConnexion);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    if (!pclClient->vbIsFoncSupported(kCTXV_FONC_VUES_MATERIALISEES))
      xThrowError(kCTXV_SOURCE, 77, kCTXV_ERREUR_FONCTION, tmserveur::pszBase(pclCnx));
    const bool b2 = pclClient->vbIsFoncSupported(kCTXV_FONC_VUES_INFO);
    CQBClient::CChampsRequete clChamps(pclClient);
    clChamps.n32(m_nNumero).s(pszVue);
    if (b2) clChamps.n32(nOptions);
    _CXErrorModule7 clErreur;
    CVJBuffer clReponse;
    CtxVue_xVerifie(pclClient->dwRequeteChamps(b2 ? kCTXV_REQUETE_RAFRAICHIT_2 : kCTXV_REQUETE_RAFRAICHIT, clChamps,
                                               nullptr, &clReponse, &clErreur),
                    clErreur, pclCnx);
    return true;
  });
}

bool CContext::bHInfoVue(wchar_t** ppszTexte, const wchar_t* pszConnexion, const wchar_t* pszVue, int nGenre) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (nGenre < 1 || nGenre > 4) xThrowError(kCTXV_OPTION, 100, kCTXV_ERREUR_OPTION);
    CNAQBConnection* pclCnx = m_clTableManager.xpclGetConnectionCS(pszConnexion);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    if (!pclClient->vbIsFoncSupported(kCTXV_FONC_VUES_INFO))
      xThrowError(kCTXV_SOURCE, 151, kCTXV_ERREUR_FONCTION, tmserveur::pszBase(pclCnx));
    CQBClient::CChampsRequete clChamps(pclClient);
    clChamps.n32(m_nNumero).s(pszVue).n32(static_cast<u32>(nGenre));
    _CXErrorModule7 clErreur;
    CVJBuffer clReponse;
    CtxVue_xVerifie(pclClient->dwRequeteChamps(kCTXV_REQUETE_INFO_VUE, clChamps, nullptr, &clReponse, &clErreur),
                    clErreur, pclCnx);
    wchar_t* psz = tmserveur::xpszTexte(pclCnx, clReponse);
    if (ppszTexte != nullptr) {
      *ppszTexte = psz;
    } else {
      delete[] psz;
    }
    return true;
  });
}

bool CContext::bHCheckView(const wchar_t* pszConnexion, int* pnNombre, void** ppEnregistrements) {
  if (pnNombre != nullptr) *pnNombre = 0;
  if (ppEnregistrements != nullptr) *ppEnregistrements = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    u32 n = 0;
    CTableManager::stVIEW_CHECK* p = nullptr;
    m_clTableManager.xHCheckView(pszConnexion, &n, &p);
    if (pnNombre == nullptr || ppEnregistrements == nullptr) {
      delete[] p;
      return true;
    }
    *pnNombre = static_cast<int>(n);
    *ppEnregistrements = p;
    return true;
  });
}

void CContext::FreeViewCheck(int /*nNombre*/, void* pEnregistrements) {
  // Each record frees its name with the array.
  delete[] static_cast<CTableManager::stVIEW_CHECK*>(pEnregistrements);
}

}  // namespace vj
