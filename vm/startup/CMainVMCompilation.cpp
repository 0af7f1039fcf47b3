// The dynamic compiler of the main machine: prepared on first need from the
// compiler component ("MainKL", object 15 of component 26), then handed
// compile requests.
#include "include/ICompilateurDynamique.h"
#include "include/IEvenementProfiler.h"
#include "include/IKLComposante.h"
#include "util/errors/CXError.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"
#include "vm/Source/CVM.h"
#include "vm/context/CDynamicLinker.h"
#include "vm/context/CElementExecution.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

constexpr int kOBJET_COMPILATEUR = 15;
constexpr int kCOMPOSANTE_COMPILATEUR = 26;
constexpr int kVERSION_COMPOSANTE_COMPILATEUR = 0xD0007;
constexpr int kVERSION_COMPILATEUR = 15;
constexpr int kINTERFACE_COMPILATEUR = 5;
constexpr int kPRODUIT_VORNIX = 6;
constexpr u32 kFLAG_OPTION_COMPILATION = 4;
constexpr unsigned int kEVENEMENT_PREPARATION_COMPILATEUR = 0x20001;

// The profiler event of the preparation, ended whatever its result.
class CEvenementPreparation {
 public:
  explicit CEvenementPreparation(CVM* pclVM) : m_piEvenement(pclVM != nullptr ? pclVM->vpiCreeEvenementProfiler() : nullptr) {
    if (m_piEvenement != nullptr) m_piEvenement->vDebut(0, kEVENEMENT_PREPARATION_COMPILATEUR, 0, 0);
  }
  CEvenementPreparation(const CEvenementPreparation&) = delete;
  CEvenementPreparation& operator=(const CEvenementPreparation&) = delete;
  ~CEvenementPreparation() {
    if (m_piEvenement != nullptr) m_piEvenement->vFin();
  }

 private:
  IEvenementProfiler* m_piEvenement;
};

}  // namespace

int CMainVM::nInitDynCompile(CVM* pclVM, CXError* pclErreur) {
  // 1.
  const CEvenementPreparation clEvenement(pclVM);
  // 2. The mark is tested and set in one step: a second caller answers 2 at
  // once, without waiting.
  if (m_piCompilateur != nullptr) return 1;
  bool bAttendu = false;
  if (!m_bDynCompileEnCours.compare_exchange_strong(bAttendu, true)) return 2;
  if (m_piCompilateur != nullptr) {
    m_bDynCompileEnCours.store(false);
    return 1;
  }
  // 3. From here a failure leaves the mark set: later calls answer 2.
  IComposanteCompilateur* piComposante = vpiGetComposanteCompilateur(pclErreur);
  if (piComposante == nullptr || m_pclLibShop == nullptr) return 0;
  m_piComposanteCompilateur = piComposante;
  // 4.
  m_pclLibShop->PrepareCompilationDynamique();
  CGestComposante& clRegistre = CGestComposante::s_clGet();
  clRegistre.InitTableauComposante(*m_pclLibShop);
  if (!clRegistre.bChargeInformationCompilation(*m_pclLibShop)) return 0;
  clRegistre.Tri();
  // 5.
  const int nProduit = nGetCodeProduitReel();
  const bool bVornix = nProduit == kPRODUIT_VORNIX;
  if (!piComposante->vbInit(m_pclLibShop, &clRegistre, bVornix ? 0 : nProduit,
                            bVornix ? L"Vornix" : m_clInformationProduit.m_strNom.pszGet())) {
    return 0;
  }
  // 6.
  if (piComposante->vnGetVersion() != kVERSION_COMPILATEUR) return 0;
  ICompilateur* piCompilateur = piComposante->vpiGetCompilateur(kINTERFACE_COMPILATEUR);
  if (piCompilateur == nullptr) return 0;
  // 7.
  piCompilateur->vSetComposanteType(static_cast<IKLComposante*>(&clRegistre));
  piComposante->vSetRegistre(&clRegistre);
  m_piCompilateur = piCompilateur;
  m_bDynCompileEnCours.store(false);
  return 1;
}

IComposanteCompilateur* CMainVM::vpiGetComposanteCompilateur(CXError* pclErreur) {
  if (m_pclLibShop == nullptr) return nullptr;
  return static_cast<IComposanteCompilateur*>(m_pclLibShop->pGetInterface4(
      kOBJET_COMPILATEUR, kCOMPOSANTE_COMPILATEUR, kVERSION_COMPOSANTE_COMPILATEUR, true, L"MainKL", 0, pclErreur));
}

int CMainVM::nCompilation(const wchar_t* pszNomCode, const wchar_t* pszCode, CElementExecution* pclElement,
                          CTString& strErreur, void*& pModule, bool bOption, CVM* pclVM, CXError* pclErreur) {
  if (nInitDynCompile(pclVM, pclErreur) != 1) {
    strErreur = L"ERR";
    return 2;
  }
  STCompilationDynamique st;
  st.pszNomCode = pszNomCode;
  st.pszNomCode2 = pszNomCode;
  st.pszCode = pszCode;
  // The calling element's link-table header word, with the ANSI option.
  const CDynamicLinker* pclLinker = pclElement != nullptr ? pclElement->pclGetDynamicLinker() : nullptr;
  st.nFlags = (pclLinker != nullptr ? pclLinker->nGetEntete() : 0u) | (bOption ? kFLAG_OPTION_COMPILATION : 0u);
  st.pclElement = pclElement;
  if (!m_piCompilateur->vbCompile(&st)) {
    const wchar_t* psz = m_piCompilateur->vpszGetDerniereErreur();
    strErreur = psz != nullptr ? psz : L"";
    return 1;
  }
  pModule = st.pModule;
  return 0;
}

int CMainVM::nCompilation(STCompile* pstCompile, STCompilationDynamique* pstRequete, CVM* pclVM, CXError* pclErreur) {
  if (nInitDynCompile(pclVM, pclErreur) != 1) {
    if (pstCompile != nullptr) pstCompile->pszErreur = L"ERR";
    return 2;
  }
  m_piCompilateur->vSetElementExecution(pstRequete != nullptr ? pstRequete->pclElement : nullptr);
  if (!m_piCompilateur->vbCompile(pstRequete)) {
    if (pstCompile != nullptr) pstCompile->pszErreur = m_piCompilateur->vpszGetDerniereErreur();
    return 1;
  }
  return 0;
}

void CMainVM::LibereBlocCompilation(void* pModule) {
  if (m_piCompilateur != nullptr) m_piCompilateur->vLibereModule(pModule);
}

void CMainVM::__TermDynCompile() {
  if (m_piComposanteCompilateur != nullptr) m_piComposanteCompilateur->vTerm();
  if (m_piCompilateur != nullptr) m_piCompilateur->vRelease();
  if (m_piComposanteCompilateur != nullptr) m_piComposanteCompilateur->vRelease();
  m_piCompilateur = nullptr;
  m_piComposanteCompilateur = nullptr;
}

}  // namespace vj
