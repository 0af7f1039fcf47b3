// The main machine's product information, generic actions, warnings once
// per place and command line.
#include <atomic>
#include <cwchar>

#include "include/IInfoProjet.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinTime.h"
#include "vm/code/CCodeExec.h"
#include "vm/components/RegistreVersionRecente.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {
constexpr int kPRODUIT_20 = 20;
constexpr int kALPHABET_DEFAUT = 127;
constexpr u32 kVERSION_REGISTRE_RECENT = 22;
}  // namespace

// The 12-character field that the build fills after compilation, then two
// blanks.
const char* const CMainVM::ms_pszTamponVersion = "xxxxxxxxxxxx  ";

// The full name is derived from the short one and rebuilt on each call, so the two must be set
// together here: "X" gives "X MacOS 32 bits".
void CMainVM::CInformationProduit::SetNom(const wchar_t* pszNom) {
  m_strNom = pszNom;
  m_strNomComplet.Vide();
  m_strNomComplet.printf(L"%ls %ls", m_strNom.pszGet(), L"MacOS 32 bits");
}

// The first call wins: once m_bCodesProduitFixes is set, later calls change nothing, even with
// other codes. The real and execution codes are also copied to the CInformationDLL statics; the
// window code is not.
void CMainVM::SetCodeProduit(int nReel, int nFenetre, int nExecution) {
  if (m_bCodesProduitFixes) return;
  m_nCodeProduitReel = nReel;
  m_nCodeProduitFenetre = nFenetre;
  m_nCodeProduitExecution = nExecution;
  CInformationDLL::ms_nCodeProduitReel = nReel;
  CInformationDLL::ms_nCodeProduitExecution = nExecution;
  // The window-page type follows the window product code.
  ms_dwTypeFenetrePage = nFenetre == kPRODUIT_FENETRE_PAGE ? kTYPE_FENETRE_PAGE_30 : kTYPE_FENETRE_PAGE;
  m_bCodesProduitFixes = true;
}

namespace {
std::atomic<bool> gbVersionRecenteRegistre{false};
}  // namespace

// Relaxed order is enough: the flag stands alone and publishes no other data.
void SetVersionRecenteRegistre(bool bRecente) { gbVersionRecenteRegistre.store(bRecente, std::memory_order_relaxed); }
bool bVersionRecenteRegistre() { return gbVersionRecenteRegistre.load(std::memory_order_relaxed); }

void CMainVM::ModifieVersionActive(u32 nVersion) {
  CInformationDLL::ms_dwVersionActive = nVersion;
  // The flag is raised here and not lowered: 22 sets it, and a later call with 21 leaves it true
  // although the active version changes.
  if (nVersion >= kVERSION_REGISTRE_RECENT) SetVersionRecenteRegistre(true);
}

std::uintptr_t CMainVM::s_dwGetInformation(int nCode) {
  return nCode == 50 ? reinterpret_cast<std::uintptr_t>(ms_pszTamponVersion) : 0;
}

// The letter at index 2 decides. The first two characters are tested beforehand so that the read
// stays inside a short string: "xxC" gives 4, while "xx" reads its terminator and gives 12.
int CMainVM::s_nLangueInterneTampon(const char* pszTampon) {
  if (pszTampon == nullptr || pszTampon[0] == 0 || pszTampon[1] == 0) return 12;
  switch (pszTampon[2]) {
    case 'C': return 4;
    case 'A': return 9;
    default: return 12;
  }
}

void CMainVM::ChangeLangueInterne(int nLangue) { CInformationDLL::ms_nLangueInterne = nLangue; }

// The meaning of nValeur depends on the action: an address for 9 and 10, a plain number for 15,
// unused elsewhere. Action 1 returns an address cast to an integer, and an unknown action returns
// 0.
unsigned long CMainVM::dwActionGenerique(unsigned int nAction, unsigned long nValeur) {
  switch (nAction) {
    case 1:
      if (m_pclInfoProjet == nullptr) return 0;
      // The analysis is given a member, not a local, so text written there outlives this call,
      // until the next action 1 empties it.
      m_strAnalyse.Vide();
      return reinterpret_cast<unsigned long>(
          m_pclInfoProjet->pszAnalyseEnsemble(m_strAnalyse, m_nCodeProduitReel == kPRODUIT_20));
    case 2: return m_nCodeProduitReel == kPRODUIT_20 ? 1 : 0;
    case 3: return static_cast<unsigned long>(m_nCodeProduitReel);
    // The default alphabet, 127, is reported as 0.
    case 4: return nGetAlphabet() == kALPHABET_DEFAUT ? 0 : static_cast<unsigned long>(nGetAlphabet());
    case 6:
      m_bSansGestionRepertoire = true;
      return 1;
    case 8: return m_pclFenetreException != nullptr ? 1 : 0;
    case 9:
      if (nValeur == 0) return 0;
      GetLocalTime(reinterpret_cast<_SYSTEMTIME*>(nValeur));
      return 1;
    case 10:
      // The user-interface object comes with the user-interface component's
      // start; without it the main error says why.
      if (m_piObjetIHM != nullptr) return 1;
      if (nValeur != 0) reinterpret_cast<CXError*>(nValeur)->Copy(m_pclErreurPrincipale.get());
      return 0;
    case 15:
      if (nValeur != 1) return 0;
      // Without a project the assistance counts as active.
      return m_pclInfoProjet == nullptr || m_pclInfoProjet->vbGetAssistanceAutoQBActive() ? 1 : 0;
    default: return 0;
  }
}

void CMainVM::vGetGUID(CTString& strOut) {
  strOut.Vide();
  CFichierVJLContexte* pcl = nGetNbVJL() > 0 ? pclGetVJL(0) : nullptr;
  if (pcl == nullptr || pcl->pclGetFichier() == nullptr) return;
  pcl->pclGetFichier()->vclGetGUID().GUIDVersChaine(&strOut);
}

bool CMainVM::bAutoriseWarninExecution(CCodeExec* pclCode, unsigned int nWarning, signed char bMemorise) {
  if (pclCode == nullptr) return true;
  const u32 nIdCode = pclCode->vdwGetIdCode();
  // Code without an identifier can't be told apart from other code, so its warnings are allowed
  // and not remembered.
  if (nIdCode == 0) return true;
  const STWarningIgnore st{nWarning, nIdCode, static_cast<u32>(pclCode->vnGetLigneCourante(false))};
  // The test and the insertion share one lock; otherwise two threads at the same place could both
  // be allowed. With bMemorise, the first call returns true and the next one for that warning,
  // code and line returns false.
  std::lock_guard<std::recursive_mutex> verrou(m_clMutexWarning);
  if (m_setWarning.count(st) != 0) return false;
  if (bMemorise) m_setWarning.insert(st);
  return true;
}

void CMainVM::SetLigneCommande(CLigneCommande* pclLigne) {
  // The new reference is taken before the old one is given back, so setting the same object again
  // can't free it.
  if (pclLigne != nullptr) pclLigne->AddRef();
  if (m_pclLigneCommande != nullptr) m_pclLigneCommande->Release();
  m_pclLigneCommande = pclLigne;
}

CLigneCommande* CMainVM::pclGetLigneCommande() {
  if (m_pclLigneCommande == nullptr) m_pclLigneCommande = new CLigneCommandeVide();
  return m_pclLigneCommande;
}

void CMainVM::SetRepFichier(const wchar_t* pszChemin) {
  m_strRepFichier = pszChemin;
  // wcsncpy writes no terminator when the path has 260 characters or more, hence the explicit zero
  // at index 260. A path of 300 characters is cut to 260 in this buffer, while m_strRepFichier
  // keeps what it was assigned.
  std::wcsncpy(m_szRepFichier, m_strRepFichier.pszGet(), 260);
  m_szRepFichier[260] = 0;
}

}  // namespace vj
