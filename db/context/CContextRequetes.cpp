// The language's query functions. None of them builds a query itself: they
// find the query's compiled form (the project's, through the machine's
// element search, or the caller's buffer), check the options, and hand the
// query with its parameter values to the table manager, which has the SQL
// library plan it; the data access it gives back becomes the current one.
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CSnapShot.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "include/ICollecteurTopo.h"
#include "include/IQueryExecution.h"
#include "include/ITelemetrie.h"
#include "include/IVM.h"
#include "include/IVMData.h"
#include "include/STGetExecParam.h"
#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/files/CDiskFileChemins.h"

namespace vj {

namespace {

// The references of the errors raised here (first number, second number).
constexpr unsigned int kCTXRQ_OPTION = 4;
constexpr unsigned int kCTXRQ_OPTION_EXECUTE = 29;
constexpr unsigned int kCTXRQ_OPTION_PREPARE = 70;
constexpr unsigned int kCTXRQ_SOURCE = 3;
constexpr unsigned int kCTXRQ_CNX_EXECUTE = 67;
constexpr unsigned int kCTXRQ_CNX_BUFFER = 65;
constexpr unsigned int kCTXRQ_CNX_ETAT = 68;
constexpr unsigned int kCTXRQ_CNX_PREPARE = 37;
constexpr unsigned int kCTXRQ_ELEMENT = 76;
constexpr unsigned int kCTXRQ_DESCRIPTION = 77;
// A name that designates no file, view or query.
constexpr unsigned int kCTXRQ_INCONNU = 70117;
constexpr unsigned int kCTXRQ_TABLE_PARAMETRES = 75;
constexpr unsigned int kCTXRQ_ERREUR_OPTION = 72302;
constexpr unsigned int kCTXRQ_ERREUR_CONNEXION = 72313;
constexpr unsigned int kCTXRQ_ERREUR_SANS_VALEUR = 71701;
// Options of a run that the context reads.
constexpr u32 kCTXRQ_SANS_VERIFICATION = 0x8;
constexpr u32 kCTXRQ_AVEC_8 = 0x2000;
constexpr u32 kCTXRQ_PREPARE_ACCEPTEES = 0x4 | 0x20;
constexpr u32 kCTXRQ_PREPARATION = 0x40000000;
// What the topology collector is told of an element request.
constexpr int kCTXRQ_EVENEMENT_ELEMENT = 11;

bool CtxRq_bTexte(const wchar_t* psz) { return psz != nullptr && *psz != 0; }

// The file part of a name: directory and extension removed.
std::wstring CtxRq_sNomCourt(const wchar_t* pszNom) {
  // The array starts all zero, so the result is an empty name if the split writes nothing into it.
  // A null name is split as an empty one.
  wchar_t szNom[CDiskFileChemins::kTailleChemin] = {};
  CDiskFileChemins::__SplitPath<wchar_t>(pszNom != nullptr ? pszNom : L"", nullptr, szNom, nullptr);
  return szNom;
}

// The access the table manager gave for the call, with one reference. An
// access the table manager keeps under its name stays open when the call
// ends: the last release of a holder would close it, so that reference
// goes to the registry, which gives it back when the query closes
// (CTableManager::RendOuGardeReferenceRequete). Any other is released.
class CCtxRqAcces {
 public:
  explicit CCtxRqAcces(CTableManager* pclTM) : m_pclTM(pclTM) {}
  CCtxRqAcces(const CCtxRqAcces&) = delete;
  CCtxRqAcces& operator=(const CCtxRqAcces&) = delete;
  ~CCtxRqAcces() { Libere(); }
  // Takes over the reference the caller received, without adding one; null leaves the holder
  // empty. The argument is computed before this body runs, so in Prend(xpclInitUserQuery(...)) the
  // former access is still held while the new one is made. Call Libere first where that matters.
  void Prend(CDataAccess* pcl) {
    Libere();
    m_pcl = pcl;
  }
  void Libere() {
    // The member is emptied before the call, so an explicit Libere followed by the destructor
    // gives the reference back once. An empty holder passes null, which
    // RendOuGardeReferenceRequete therefore has to accept.
    m_pclTM->RendOuGardeReferenceRequete(std::exchange(m_pcl, nullptr));
  }
  CDataAccess* pcl() const { return m_pcl; }

 private:
  CTableManager* m_pclTM;
  CDataAccess* m_pcl = nullptr;
};

// The caller's compiled form, copied into the buffer the table manager reads.
void CtxRq_CopieTampon(const void* pTampon, CSimpleBuffer* pcl) {
  // pTampon is untyped but has to point to a CSimpleBuffer, not to raw bytes. With a null or empty
  // source the target is left as it was, which for the callers here is a fresh, unfilled buffer.
  const auto* pclSource = static_cast<const CSimpleBuffer*>(pTampon);
  if (pclSource != nullptr && pclSource->nGetSize() > 0)
    pcl->CopyBuffer(pclSource->pGetData(), static_cast<unsigned long>(pclSource->nGetSize()));
}

}  // namespace

// Turns the caller's options into the ones the table manager gets, or throws. nReference72313 only
// marks the missing connection error with the calling function's number.
u32 CContext::__xnOptionsRequete(int nOptions, const wchar_t* pszConnexion, unsigned int nReference72313) const {
  u32 n = static_cast<u32>(nOptions);
  // Tested on the caller's bits alone, before others are added below, so a bit the context adds
  // itself cannot cause a refusal.
  if ((n & kREQUETE_OPTIONS_REFUSEES) != 0) xThrowError(kCTXRQ_OPTION, kCTXRQ_OPTION_EXECUTE, kCTXRQ_ERREUR_OPTION);
  // The connection bit demands a non-empty name. A name given without the bit raises nothing here,
  // and the callers still hand it to the table manager.
  if ((n & kREQUETE_CONNEXION) != 0 && !CtxRq_bTexte(pszConnexion))
    xThrowError(kCTXRQ_SOURCE, nReference72313, kCTXRQ_ERREUR_CONNEXION);
  // 0x8 brings 0x2000 with it: options of 0x8 become 0x2008 here, before the additions below.
  if ((n & kCTXRQ_SANS_VERIFICATION) != 0) n |= kCTXRQ_AVEC_8;
  n |= kREQUETE_TOUJOURS;
  if (bDebug()) n |= kREQUETE_DEBOGAGE;
  return n;
}

// Fills pclTampon with the compiled form by up to two searches and throws if both fail, so a
// caller that gets control back has a found element. psNomCourt may be null; it is written last,
// so a failed search leaves it unchanged.
void CContext::__xGetQueryBuffer(const wchar_t* pszNom, CSimpleBuffer* pclTampon, std::wstring* psNomCourt) {
  const CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
  IVMData* piVMData = pclManager != nullptr ? pclManager->piGetVMData() : nullptr;
  if (piVMData == nullptr) xThrowError(kCTXRQ_SOURCE, kCTXRQ_ELEMENT, kQB_ERREUR_GPF);
  IVM* piVM = piGetVM();
  // 1. Under the query's original name.
  STGetExecParam st;
  st.pszNomLogique = m_clTableManager.pszGetOriginalName(pszNom);
  st.nGenre = kGENRE_ELEMENT_REQUETE;
  st.pclBuffer = pclTampon;
  st.pclContexteAppelant = piVM != nullptr ? piVM->pGetContexteVM() : nullptr;
  if (CXError* pclEchec = piVMData->pclGetExecEx(&st)) {
    // 2. Then under the name as given.
    _CXErrorModule7 clErreur;
    // The first error is copied before the second search is made, and it is the one thrown if that
    // fails too; the second error only serves as a yes or no.
    clErreur.Copy(*pclEchec);
    st.pszNomLogique = L"";
    st.pszNomPhysique = pszNom;
    if (piVMData->pclGetExecEx(&st) != nullptr) {
      // 3.
      QBAddReferenceIE(&clErreur, kCTXRQ_SOURCE, kCTXRQ_ELEMENT);
      clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
      throw clErreur;
    }
  }
  // 4.
  if (ICollecteurTopo* piCollecteur = CInformationDLL::ms_piCollecteurTopo)
    piCollecteur->vAjouteRessourceExecParam(piVM != nullptr ? piVM->piGetIInfoCtxCollecteur() : nullptr,
                                            kCTXRQ_EVENEMENT_ELEMENT, st);
  // 5.
  if (psNomCourt != nullptr) *psNomCourt = CtxRq_sNomCourt(pszNom);
}

// ---- The columns of a stored query.

CTableDesc* CContext::xpclGetDescriptionVRJ(const wchar_t* pszNom) {
  // The query is initialised just to read its columns. The returned description carries one
  // reference, which the caller must release.
  CSimpleBuffer clTampon;
  std::wstring sCourt;
  __xGetQueryBuffer(pszNom, &clTampon, &sCourt);
  CDataAccess* pclAcces = m_clTableManager.xpclInitNewQuery(sCourt.c_str(), static_cast<const wchar_t*>(nullptr), 0,
                                                            &clTampon, 0, nullptr, nullptr);
  CTableDesc* pclDesc = pclAcces != nullptr ? pclAcces->pclGetTableDesc() : nullptr;
  // The reference is taken before the access is released, because that release may end the access
  // and, with it, the description it holds.
  if (pclDesc != nullptr) pclDesc->dwAddRef();
  if (pclAcces != nullptr) pclAcces->dwRelease();
  if (pclDesc == nullptr) {
    const CAnalysis* pclAnalyse = m_clTableManager.pclGetAnalysis();
    const wchar_t* pszAnalyse = pclAnalyse != nullptr ? pclAnalyse->pszGetOpenFileName() : nullptr;
    xThrowError(kCTXRQ_SOURCE, kCTXRQ_DESCRIPTION, kCTXRQ_INCONNU, pszNom != nullptr ? pszNom : L"",
                pszAnalyse != nullptr ? pszAnalyse : L"");
  }
  return pclDesc;
}

// ---- Running a query.

bool CContext::bHExecuteRequete(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nOptions, bool bForce,
                                unsigned int nNbParametres, CAny* pclParametres) {
  return bHExecuteRequeteLocalisation(nullptr, pszRequete, pszConnexion, nOptions, bForce, nNbParametres,
                                      pclParametres);
}

// Three sources are tried in order: an access already open under the name (unless bForce), a view
// of the analysis, then the project's compiled query. The options are checked before all of them,
// so a refused option fails even when the query is already open.
bool CContext::bHExecuteRequeteLocalisation(ILocalisation* piLocalisation, const wchar_t* pszRequete,
                                            const wchar_t* pszConnexion, int nOptions, bool bForce,
                                            unsigned int nNbParametres, CAny* pclParametres) {
  STAppel st;
  st.pszTable = pszRequete;
  st.bNonFatal = true;
  // Declared outside the operation body because stAppel.pclAcces only gets the bare pointer: the
  // reference has to last until bOperation has finished with it.
  CCtxRqAcces clAcces(&m_clTableManager);
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    // 1.
    stAppel.nStatut |= kSTATUT_REQUETE;
    // 2.
    const u32 nEffectives = __xnOptionsRequete(nOptions, pszConnexion, kCTXRQ_CNX_EXECUTE);
    // The body can run more than once. Giving back an earlier round's access here means that this
    // holder no longer keeps it while the name is looked up again.
    clAcces.Libere();
    // 3. Without force an open access of that name is the result.
    if (!bForce) {
      // This access is not put into the holder, so no reference is given back for it. The options
      // have been checked, but nNbParametres and pclParametres play no part on this path.
      if (CDataAccess* pcl = m_clTableManager.xpclQuery_GetDataAccess(pszRequete)) {
        stAppel.pclAcces = pcl;
        return true;
      }
    }
    // 4. A view of the analysis.
    clAcces.Prend(m_clTableManager.xpclInitUserQueryView(pszRequete, pszConnexion, static_cast<int>(nEffectives),
                                                         piLocalisation));
    // 5. Else the project's query.
    if (clAcces.pcl() == nullptr) {
      CSimpleBuffer clTampon;
      std::wstring sCourt;
      __xGetQueryBuffer(pszRequete, &clTampon, &sCourt);
      // The query goes in under its short name, not the name as given. The 1 sits where
      // bHExecuteRequeteBuffer passes its force flag; without force, this point is reached only if
      // no open access was found.
      clAcces.Prend(m_clTableManager.xpclInitUserQuery(sCourt.c_str(), pszConnexion, static_cast<int>(nEffectives),
                                                       &clTampon, 1, static_cast<int>(nNbParametres), pclParametres,
                                                       nullptr, piLocalisation));
      // A result without telemetry: the machine is asked for the query's
      // telemetry object all the same, which is given back at once.
      if (clAcces.pcl() == nullptr || clAcces.pcl()->vpiGetTelemetry() == nullptr)
        if (IVM* piVM = piGetVM())
          if (ITelemetrie* pi = piVM->vpiGetTelemetrieRequete(sCourt.c_str())) pi->Release();
    }
    // 6, 7.
    stAppel.pclAcces = clAcces.pcl();
    return true;
  });
  return b;
}

// The caller supplies the compiled form, so neither the views nor the project's elements are
// searched. An open query of the same name is not looked for here either: the force flag is handed
// down to the table manager.
bool CContext::bHExecuteRequeteBuffer(const wchar_t* pszRequete, const void* pTampon, const wchar_t* pszConnexion,
                                      int nOptions, bool bForce, unsigned int nNbParametres, CAny* pclParametres) {
  STAppel st;
  st.pszTable = pszRequete;
  st.bNonFatal = true;
  CCtxRqAcces clAcces(&m_clTableManager);
  return bOperation(st, [&](STAppel& stAppel) {
    stAppel.nStatut |= kSTATUT_REQUETE;
    const u32 nEffectives = __xnOptionsRequete(nOptions, pszConnexion, kCTXRQ_CNX_BUFFER);
    CSimpleBuffer clTampon;
    CtxRq_CopieTampon(pTampon, &clTampon);
    clAcces.Prend(m_clTableManager.xpclInitUserQuery(pszRequete, pszConnexion, static_cast<int>(nEffectives),
                                                     &clTampon, bForce ? 1 : 0, static_cast<int>(nNbParametres),
                                                     pclParametres, nullptr, nullptr));
    stAppel.pclAcces = clAcces.pcl();
    return true;
  });
}

bool CContext::bHInitRequeteEtat_OBSOLETE(const wchar_t* pszRequete, const void* pTampon, const wchar_t* pszConnexion,
                                          int nOptions, bool bForce, unsigned int nNbParametres,
                                          CAny* pclParametres) {
  return bHInitRequeteEtatLocalisation(nullptr, pszRequete, pTampon, pszConnexion, nOptions, bForce, nNbParametres,
                                       pclParametres);
}

// Unlike the run functions, this one sets no query status, no current access and no non-fatal mark
// on the call.
bool CContext::bHInitRequeteEtatLocalisation(ILocalisation* piLocalisation, const wchar_t* pszRequete,
                                             const void* pTampon, const wchar_t* pszConnexion, int nOptions,
                                             bool bForce, unsigned int nNbParametres, CAny* pclParametres) {
  STAppel st;
  st.pszTable = pszRequete;
  return bOperation(st, [&](STAppel&) {
    // The one check made here on the options. They are then passed on exactly as received, without
    // the refusals and additions of __xnOptionsRequete.
    if ((static_cast<u32>(nOptions) & kREQUETE_CONNEXION) != 0 && !CtxRq_bTexte(pszConnexion))
      xThrowError(kCTXRQ_SOURCE, kCTXRQ_CNX_ETAT, kCTXRQ_ERREUR_CONNEXION);
    CSimpleBuffer clTampon;
    CtxRq_CopieTampon(pTampon, &clTampon);
    // The query stays open in the table manager, not the current access.
    CCtxRqAcces clAcces(&m_clTableManager);
    // The holder lives inside the body here, since nothing after it needs the access; its
    // reference is given back when the body ends, also by an exception.
    clAcces.Prend(m_clTableManager.xpclInitUserQuery(pszRequete, pszConnexion, nOptions, &clTampon, bForce ? 1 : 0,
                                                     static_cast<int>(nNbParametres), pclParametres, nullptr,
                                                     piLocalisation));
    return true;
  });
}

bool CContext::bHPrepareRequeteVJR(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nOptions) {
  STAppel st;
  st.pszTable = pszRequete;
  st.bNonFatal = true;
  CCtxRqAcces clAcces(&m_clTableManager);
  return bOperation(st, [&](STAppel& stAppel) {
    const u32 n = static_cast<u32>(nOptions);
    // Bits outside 0x24 are refused: 0x24 passes, while 0x28 leaves 0x8 after the mask and raises
    // the error.
    if ((n & ~kCTXRQ_PREPARE_ACCEPTEES) != 0) xThrowError(kCTXRQ_OPTION, kCTXRQ_OPTION_PREPARE, kCTXRQ_ERREUR_OPTION);
    if ((n & kREQUETE_CONNEXION) != 0 && !CtxRq_bTexte(pszConnexion))
      xThrowError(kCTXRQ_SOURCE, kCTXRQ_CNX_PREPARE, kCTXRQ_ERREUR_CONNEXION);
    CSimpleBuffer clTampon;
    __xGetQueryBuffer(pszRequete, &clTampon, nullptr);
    clAcces.Prend(m_clTableManager.xpclInitUserQuery(pszRequete, pszConnexion, static_cast<int>(n | kCTXRQ_PREPARATION),
                                                     &clTampon, 1, 0, nullptr, nullptr, nullptr));
    stAppel.pclAcces = clAcces.pcl();
    return true;
  });
}

// ---- The query of a table control.

bool CContext::bInitTable_OBSOLETE(const wchar_t* pszNom, bool bReinitialise) {
  return __bInitTable(nullptr, pszNom, bReinitialise, nullptr);
}

bool CContext::bInitTableEx_OBSOLETE(IQueryExecution* piExecution) {
  if (piExecution == nullptr) return __bInitTable(nullptr, nullptr, false, nullptr);
  return __bInitTable(nullptr, piExecution->pszGetTableName(), piExecution->bReinitExistingTable(), piExecution);
}

bool CContext::bInitTableLocalisation(ILocalisation* piLocalisation, IQueryExecution* piExecution) {
  if (piExecution == nullptr) return __bInitTable(piLocalisation, nullptr, false, nullptr);
  return __bInitTable(piLocalisation, piExecution->pszGetTableName(), piExecution->bReinitExistingTable(),
                      piExecution);
}

// True covers both a query that was run and the cases where nothing has to be done. The body
// answers false when the query is not open and the search for its compiled form fails.
bool CContext::__bInitTable(ILocalisation* piLocalisation, const wchar_t* pszNom, bool bReinitialise,
                            IQueryExecution* piExecution) {
  // 1.
  const CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
  IVMData* piVMData = pclManager != nullptr ? pclManager->piGetVMData() : nullptr;
  // Without machine data this is a quiet success and the operation frame is not even entered,
  // whereas __xGetQueryBuffer raises an error in that situation.
  if (piVMData == nullptr) return true;
  STAppel st;
  st.pszTable = pszNom;
  return bOperation(st, [&](STAppel&) {
    // 2.
    std::wstring sNom;
    if (CtxRq_bTexte(pszNom)) {
      sNom = pszNom;
    } else {
      sNom = m_clTableManager.xpclGetLastUsedDataAccess()->pszGetName();
    }
    // A copy local to the body, since step 5 may set it: a further round starts again from the
    // caller's value.
    bool bReinit = bReinitialise;
    // 3.
    bool bExiste = false;
    if (m_clTableManager.bTableNameExists(sNom.c_str(), static_cast<signed char>(0))) {
      const CDataAccess* pclOuvert = m_clTableManager.pclGetUserDataAccessIfOpened(sNom.c_str());
      if (pclOuvert == nullptr || !pclOuvert->vbQuery()) return true;
      if (!bReinit && !m_clTableManager.bQueryInParametersHaveChanged(sNom.c_str(), false)) return true;
      bExiste = true;
    }
    // 4. The compiled form under the original name only.
    CSimpleBuffer clTampon;
    STGetExecParam stDemande;
    stDemande.pszNomLogique = m_clTableManager.pszGetOriginalName(sNom.c_str());
    stDemande.nGenre = kGENRE_ELEMENT_REQUETE;
    stDemande.pclBuffer = &clTampon;
    IVM* piVM = piGetVM();
    stDemande.pclContexteAppelant = piVM != nullptr ? piVM->pGetContexteVM() : nullptr;
    if (CXError* pclEchec = piVMData->pclGetExecEx(&stDemande)) {
      // A query already open whose compiled form is not found stays as it is, and that is a
      // success. For one not open, the error is copied into the context and the body answers false
      // without throwing.
      if (bExiste) return true;
      m_clErreur.Copy(*pclEchec);
      return false;
    }
    // 5.
    std::vector<std::wstring> tabNoms;
    m_clTableManager.__xReadCompiledParameterNames(sNom.c_str(), &clTampon, &tabNoms);
    // A query without parameters skips this block, so bReinit keeps the caller's value. With
    // parameters it can become true: bReinitialise false and changed values give 1 as the force
    // argument below.
    if (!bReinit && !tabNoms.empty()) {
      if (!m_clTableManager.bQueryInParametersHaveChanged(sNom.c_str(), true)) return true;
      if (!bExiste && !m_clTableManager.bQueryParametersExists(sNom.c_str()))
        xThrowError(kCTXRQ_SOURCE, kCTXRQ_TABLE_PARAMETRES, kCTXRQ_ERREUR_SANS_VALEUR,
                    sNom == L"*" ? L"" : sNom.c_str());
      bReinit = true;
    }
    // 6.
    CCtxRqAcces clAcces(&m_clTableManager);
    clAcces.Prend(m_clTableManager.xpclInitUserQuery(sNom.c_str(), nullptr, static_cast<int>(kREQUETE_TABLE),
                                                     &clTampon, bReinit ? 1 : 0, 0, nullptr, piExecution,
                                                     piLocalisation));
    return true;
  });
}

// ---- Parameters.

bool CContext::bHListeParamRequete(wchar_t** ppszListe, const wchar_t* pszRequete, unsigned int) {
  if (ppszListe == nullptr) return false;
  *ppszListe = nullptr;
  STAppel st;
  st.pszTable = pszRequete;
  const bool b = bOperation(st, [&](STAppel&) {
    CSimpleBuffer clTampon;
    std::wstring sCourt;
    __xGetQueryBuffer(pszRequete, &clTampon, &sCourt);
    std::vector<std::wstring> tabNoms;
    m_clTableManager.__xReadCompiledParameterNames(sCourt.c_str(), &clTampon, &tabNoms);
    std::wstring sListe;
    for (std::size_t i = 0; i < tabNoms.size(); ++i) {
      // The separator goes before each name but the first: names A and B give A, CR LF, B, with
      // nothing after B. A query without parameters gives an empty text and is still a success.
      if (i != 0) sListe += L"\r\n";
      sListe += tabNoms[i];
    }
    FreeMemory(*ppszListe);
    *ppszListe = __s_pszNouveauTexte(sListe.c_str());
    return true;
  });
  // A text may already be stored when the operation fails afterwards. It is freed so that on false
  // the caller holds null and has nothing to free.
  if (!b) {
    FreeMemory(*ppszListe);
    *ppszListe = nullptr;
  }
  return b;
}

bool CContext::bSetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre,
                                       const CAny* pclValeur) {
  STAppel st;
  st.pszTable = pszRequete;
  st.bLecture = true;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xSetQueryParameterValue(pszRequete, pszParametre, pclValeur);
    return true;
  });
}

bool CContext::bGetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre, CAny* pclValeur) {
  STAppel st;
  st.pszTable = pszRequete;
  st.bLecture = true;
  CAny clSortie;
  const bool b = bOperation(st, [&](STAppel&) {
    m_clTableManager.xGetQueryParameterValue(pszRequete, pszParametre, &clSortie, true, false);
    return true;
  });
  // The value was read into a local and reaches the caller only after the frame. The copy is made
  // on failure too, so the caller's former value is replaced either way.
  if (pclValeur != nullptr) *pclValeur = clSortie;
  return b;
}

bool CContext::bIsQueryParameter(const wchar_t* pszRequete, const wchar_t* pszParametre) {
  return m_clTableManager.bQueryParametersExists(pszRequete, pszParametre);
}

// ---- Counts while a query fills.

CDataAccess* CContext::__pclAccesOuvertSansVerrou(const wchar_t* pszNom) {
  // A null or empty name means the last used access. The pointer is returned without an added
  // reference, so the callers use it at once and do not keep it.
  CDataAccess* pcl = CtxRq_bTexte(pszNom) ? m_clTableManager.pclGetUserDataAccessIfOpened(pszNom)
                                          : m_clTableManager.pclGetLastUsedDataAccess();
  // A view whose fill failed answers nothing; its error stays pending for
  // the application's next operation on it (these questions record none).
  if (auto* pclVue = dynamic_cast<CSnapShot*>(pcl))
    if (std::unique_ptr<CXError>{pclVue->pclGetLastFillingError(false)}) return nullptr;
  return pcl;
}

// Runs outside bOperation and turns an exception into false, recording nothing. Either output may
// be null, and both stay untouched when false is returned.
bool CContext::bNbEnrWhileFilling(long long* pllNombre, bool* pbFin, const wchar_t* pszNom) {
  try {
    CDataAccess* pcl = __pclAccesOuvertSansVerrou(pszNom);
    if (pcl == nullptr) return false;
    bool bEnCours = false;
    const i64 n = pcl->vxllNbEnrWhileFilling(&bEnCours);
    if (pllNombre != nullptr) *pllNombre = n;
    if (pbFin != nullptr) *pbFin = bEnCours;
    return true;
  } catch (...) {
    return false;
  }
}

// Two answers are given: the return value says whether the question could be put, and pb receives
// the reply. An access that cannot give the count yields true with a false reply.
bool CContext::bCanGiveNbEnrWhileFilling(bool* pb, const wchar_t* pszNom) {
  try {
    CDataAccess* pcl = __pclAccesOuvertSansVerrou(pszNom);
    if (pcl == nullptr) return false;
    const bool b = pcl->vbCanGiveNbEnrWhileFilling();
    if (pb != nullptr) *pb = b;
    return true;
  } catch (...) {
    return false;
  }
}

bool CContext::bNbEnrNeedParse(bool* pb, const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  try {
    CDataAccess* pcl = __pclAccesOuvertSansVerrou(pszFichier);
    if (pcl == nullptr) return false;
    const bool b = pcl->bNbEnrNeedParse(pszRubrique);
    if (pb != nullptr) *pb = b;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vj
