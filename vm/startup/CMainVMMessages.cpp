// The main machine and the message file: the process-wide file that the
// library shop hands to every library, the machine's own reader of it for
// the other libraries' texts, and the language change of the application
// that switches to the project's file of that language.
#include <cwchar>
#include <string>

#include "include/IInterfaceObjetIHM.h"
#include "include/IQBManager.h"
#include "util/errors/CVJMFile.h"
#include "util/errors/MessageResources.h"
#include "util/files/CDiskFileNoms.h"
#include "vm/components/CLibShop.h"
#include "vm/project/CInfoLangue.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// The file name of a path, without its directory.
std::wstring sNomFichier(const wchar_t* pszChemin) {
  std::wstring s = pszChemin != nullptr ? pszChemin : L"";
  const std::size_t n = s.find_last_of(L"/\\");
  return n == std::wstring::npos ? s : s.substr(n + 1);
}

}  // namespace

void CMainVM::__LibereFichierVJM() {
  std::lock_guard<std::mutex> cl(m_clVerrouVJM);
  m_pclFichierVJM.reset();
}

bool CMainVM::__bOuvreFichierVJM(const wchar_t* pszChemin) {
  if (pszChemin == nullptr || pszChemin[0] == L'\0') return false;
  auto pcl = std::make_unique<CVJMFile>();
  if (!pcl->bOuvre(pszChemin)) return false;
  m_pclFichierVJM = std::move(pcl);
  return true;
}

namespace {
// Opening the file may fill an error whose texts are messages: a thread
// already inside the reader does not come back to it.
thread_local bool tbDansLecteurVJM = false;
}  // namespace

int CMainVM::__nLoadStringVJM(unsigned int n, wchar_t* pszBuffer, int nCapacite) {
  if (pszBuffer == nullptr || nCapacite < 0 || tbDansLecteurVJM) return 0;
  tbDansLecteurVJM = true;
  struct CFin {
    ~CFin() { tbDansLecteurVJM = false; }
  } clFin;
  std::lock_guard<std::mutex> cl(m_clVerrouVJM);
  if (m_pclFichierVJM == nullptr) {
    if (m_pclLibShop == nullptr) return 0;
    const std::wstring sChemin = m_pclLibShop->sGetFichierVJM();
    if (!__bOuvreFichierVJM(sChemin.c_str())) return 0;
  }
  // The callers' capacity leaves room for the terminator after it.
  return m_pclFichierVJM->nLoadString(n, pszBuffer, nCapacite + 1);
}

int CMainVM::__s_nLoadStringVJM(unsigned int n, wchar_t* pszBuffer, int nCapacite) {
  return gpclMainVM != nullptr ? gpclMainVM->__nLoadStringVJM(n, pszBuffer, nCapacite) : 0;
}

int CMainVM::nChangeFichierVJM(const wchar_t* pszChemin) {
  __LibereFichierVJM();
  int nResultat = 0;
  if (m_pclLibShop != nullptr) {
    nResultat = m_pclLibShop->nSetFichierVJM(pszChemin);
  } else if (pszChemin != nullptr && pszChemin[0] != L'\0') {
    if (!CDiskFileNoms::bIsAFile(pszChemin)) nResultat = 1;
    else if (!CVJMFile::s_bVerifieFormat(pszChemin)) nResultat = 2;
  }
  // This library's own texts follow the same file.
  if (nResultat == 0) DLLRES_SetFichierVJM(pszChemin);
  return nResultat;
}

bool CMainVM::vbChangeNationGlobale(eLANGUE eLangue, bool& bChange, CXError* pclErreur) {
  // 1.
  if (!CContexteGlobalClient::vbChangeNationGlobale(eLangue, bChange, pclErreur)) return false;
  if (!bChange) return true;
  // 2.
  if (m_piQBManager != nullptr) m_piQBManager->ChangeNation(static_cast<int>(eLangue));
  // 3.
  if (m_pclInfoProjet != nullptr) {
    if (CInfoLangue* pclLangue = m_pclInfoProjet->piGetInfoLangueOuDefaut(eLangue)) {
      const u32 dwLCID = pclLangue->vdwGetLCIDLanguePourExec();
      const int nAlphabet = pclLangue->nGetAlphabet();
      pclLangue->Release();
      if (dwLCID != 0 && !vbChangeAlphabet(nAlphabet, static_cast<int>(dwLCID), nullptr, nullptr, pclErreur)) {
        return false;
      }
    }
    // 4. The project's file of the language, by its name only; none named:
    // the current file stays.
    if (const wchar_t* pszFichier = m_pclInfoProjet->pszGetFichierVJMLangue(eLangue)) {
      __LibereFichierVJM();
      const std::wstring sNom = sNomFichier(pszFichier);
      if (m_pclLibShop != nullptr) m_pclLibShop->nSetFichierVJM(sNom.c_str());
      DLLRES_SetFichierVJM(sNom.c_str());
    }
  }
  // 5.
  if (m_piObjetIHM != nullptr) m_piObjetIHM->vChangeLangue(static_cast<int>(eLangue));
  return true;
}

}  // namespace vj
