// A database engine for the machine's tests: one engine context holding
// small in-memory data files of 32-bit keys (one key item each), served by a
// test shop as object 72 of component 7 ("QBContextExtended"), and an
// engine manager that copies it for another thread.
//
// Reads walk a file in key order, forwards or backwards, through browse
// handles made by the first read; a filter on the key keeps the records
// between two integer bounds (text bounds keep all). Saved positions,
// filters, the records current, items, the modes asked,
// the external references and every call (m_tabJournal) are kept for the
// tests. An operation named in m_sEchec fails with error m_nErreurEchec at
// level m_eNiveauEchec (below 3: "nothing found"); a read that finds nothing
// fails at level 2.
//
//   test::CFakeQBContextExtended qb(&gstMyModuleInfo0);
//   qb.AjouteFichier(L"CLIENT", L"NUM", {3, 1, 2});
//   CExecContexteQB* pcl = CExecContexteQB::s_pclGetContexteQB(&qb);
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "include/IContexteAssocieVM.h"
#include "include/INAConnectionDescription.h"
#include "include/IQBContextExtended.h"
#include "tests/support/QBContexteNeutre.h"
#include "include/IQBItemData.h"
#include "include/IQBManager.h"
#include "util/buffers/CSimpleBuffer.h"
#include "include/STManipAUB.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj::test {

class CFakeQBContextExtended : public CQBContextNeutre {
 public:
  // The other forms of the overloaded operations served here answer failure.
  using CQBContextNeutre::bHListeFichier;
  using CQBContextNeutre::bHListeRubrique;

  struct STFichier {
    std::wstring sCle;         // the key item
    std::vector<i32> tabCle;   // the records' keys, in key order
    int nCourant = -1;         // the current record (index), -1 none
    bool bFiltre = false;
    i32 nMin = INT32_MIN, nMax = INT32_MAX;
  };
  struct STParcours {
    std::wstring sFichier;
    int nIndice;
    bool bAvant;
  };

  explicit CFakeQBContextExtended(const _stMyModuleInfo* pstModule) : m_clErreur(pstModule), m_pstModule(pstModule) {}
  virtual ~CFakeQBContextExtended() {
    for (wchar_t* psz : m_tabChaines) delete[] psz;
  }
  CFakeQBContextExtended(const CFakeQBContextExtended&) = delete;
  CFakeQBContextExtended& operator=(const CFakeQBContextExtended&) = delete;

  void AjouteFichier(const std::wstring& sNom, const std::wstring& sCle, std::vector<i32> tabCle) {
    std::sort(tabCle.begin(), tabCle.end());
    STFichier& st = m_tabFichiers[sNom];
    st.sCle = sCle;
    st.tabCle = std::move(tabCle);
  }
  // The key of the file's current record, or -1.
  i32 nCleCourante(const std::wstring& sNom) {
    STFichier& st = m_tabFichiers[sNom];
    return st.nCourant >= 0 ? st.tabCle[static_cast<std::size_t>(st.nCourant)] : -1;
  }
  int nNbParcoursOuverts() const { return static_cast<int>(m_tabParcours.size()); }

  CXError* pclGetError() override { return &m_clErreur; }

  // ---- The machine-side object, counting, set-up.
  void SetContexteAssocieVM(IContexteAssocieVM* pi) override { m_piAssocie = pi; }
  IContexteAssocieVM* piGetContexteAssocieVM() override { return m_piAssocie; }
  void ExternalAddRef() override { ++m_nRefExterne; }
  int nExternalRelease() override { return --m_nRefExterne; }
  int nExternalReleaseIVM(IVM*) override {
    ++m_nReleaseIVM;
    return --m_nRefExterne;
  }
  IKLLibrary* ComposanteInit(IKLLibrary* pi) override {
    IKLLibrary* piAvant = m_piLibrairie;
    m_piLibrairie = pi;
    ++m_nComposanteInit;
    return piAvant;
  }
  void FixeInfo(IInfoProjet* pi) override { m_piInfoProjet = pi; }
  IKLLibrary* m_piLibrairie = nullptr;  // the library given by ComposanteInit
  int m_nComposanteInit = 0;
  IInfoProjet* m_piInfoProjet = nullptr;  // the project information the engine context was given
  void AssistanceInit(IVM*, void*) override { ++m_nAssistance; }
  void AssistanceTerm() override { --m_nAssistance; }

  // ---- Objects by name.
  int eGetObjectType(const wchar_t* psz) override { return m_tabFichiers.count(psz) != 0 ? 8 : -1; }
  const wchar_t* pszGetTriggerFileName() override { return m_sDeclencheur.empty() ? nullptr : m_sDeclencheur.c_str(); }
  bool bCloseDataSource(const wchar_t*) override { return true; }
  bool bItemDataExist(const wchar_t* pszFichier, const wchar_t* pszRubrique) override {
    return m_tabRubriques.count(std::wstring(pszFichier) + L"." + pszRubrique) != 0;
  }
  int eExternalGetItemData(const wchar_t* pszFichier, const wchar_t* pszRubrique, IQBItemData** ppi) override {
    if (bEchoue(L"eExternalGetItemData")) return 2;
    auto it = m_tabRubriques.find(std::wstring(pszFichier) + L"." + pszRubrique);
    if (it == m_tabRubriques.end()) return 1;
    it->second->ExternalAddRef();
    *ppi = it->second;
    return 0;
  }
  IQBItemData* piExternalGetItemData(const wchar_t* pszFichier, const wchar_t* pszRubrique) override {
    IQBItemData* pi = nullptr;
    return eExternalGetItemData(pszFichier, pszRubrique, &pi) == 0 ? pi : nullptr;
  }
  // Connection descriptions: counted objects named as asked; their
  // properties live in the description.
  struct CConnexion final : INAConnectionDescription {
    explicit CConnexion(std::wstring sNom) : m_sNom(std::move(sNom)) {}
    void AddRef() override { ++m_nRef; }
    void Release() override {
      if (--m_nRef == 0) delete this;
    }
    std::wstring m_sNom;
    int m_nRef = 1;
  };
  INAConnectionDescription* piGetNewConnectionDesc(const wchar_t* pszNom) override {
    Note(L"piGetNewConnectionDesc");
    if (bEchoue(L"piGetNewConnectionDesc")) return nullptr;
    return new CConnexion(pszNom != nullptr ? pszNom : L"");
  }
  // Connection properties: kept as the properties of a source named by the
  // description's address (any object may stand for a description).
  bool bSetConnectionProperty(INAConnectionDescription* pi, int nPropriete, const CAny* pcl, CXError* pclErreur) override {
    return bSetProperty(sConnexion(pi).c_str(), -1, nPropriete, pcl, pclErreur);
  }
  bool bGetConnectionProperty(INAConnectionDescription* pi, int nPropriete, CAny* pcl, CXError* pclErreur) override {
    return bGetProperty(sConnexion(pi).c_str(), -1, nPropriete, pcl, pclErreur);
  }
  // Object mapping: the operation, the file and the object are noted.
  bool bFichierVersObjet(const wchar_t* pszFichier, IObjetBase* pi, CXError* pclErreur) override {
    return __bMapping(L"bFichierVersObjet", pszFichier, pi, pclErreur);
  }
  bool bObjetVersFichier(const wchar_t* pszFichier, IObjetBase* pi, CXError* pclErreur) override {
    return __bMapping(L"bObjetVersFichier", pszFichier, pi, pclErreur);
  }
  IObjetBase* m_piObjetMapping = nullptr;
  bool bHCopieEnreg(const wchar_t* pszA, const wchar_t* pszB, void* p1, void* p2, int nOptions) override {
    m_tabJournal.push_back(std::wstring(L"bHCopieEnreg ") + pszA + L" " + pszB + L" " + std::to_wstring(nOptions) +
                           (p1 == nullptr && p2 == nullptr ? L"" : L" ?"));
    return !bEchoue(L"bHCopieEnreg");
  }
  bool bHVersFichier(const wchar_t* pszA, const wchar_t* pszB) override {
    m_tabJournal.push_back(std::wstring(L"bHVersFichier ") + pszA + L" " + pszB);
    return !bEchoue(L"bHVersFichier");
  }
  bool bHTermineContexteVM() override {
    Note(L"bHTermineContexteVM");
    return !bEchoue(L"bHTermineContexteVM");
  }

  bool bSetProperty(const wchar_t* pszNom, int, int nPropriete, const CAny* pcl, CXError* pclErreur) override {
    Note(L"bSetProperty");
    if (bEchoue(L"bSetProperty")) {
      if (pclErreur != nullptr) *pclErreur = m_clErreur;
      return false;
    }
    m_tabProprietes[std::wstring(pszNom) + L"#" + std::to_wstring(nPropriete)] = *pcl;
    return true;
  }
  bool bGetProperty(const wchar_t* pszNom, int, int nPropriete, CAny* pcl, CXError* pclErreur) override {
    auto it = m_tabProprietes.find(std::wstring(pszNom) + L"#" + std::to_wstring(nPropriete));
    if (it == m_tabProprietes.end()) {
      // A refusal without error of its own.
      (void)pclErreur;
      return false;
    }
    *pcl = it->second;
    return true;
  }

  static std::wstring sConnexion(const void* pi) { return L"connexion@" + std::to_wstring(reinterpret_cast<std::uintptr_t>(pi)); }

  // ---- Modes, directories, errors.
  bool bHMode(int* pn, const wchar_t* pszFichier, int nMode, int nMethode) override {
    Note(L"bHMode");
    *pn = 0;
    m_sModeFichier = pszFichier;
    m_nMode = nMode;
    m_nMethode = nMethode;
    return !bEchoue(L"bHMode");
  }
  bool bHGereREP(bool* pb, bool, const wchar_t*, void*) override {
    Note(L"bHGereREP");
    *pb = true;
    return !bEchoue(L"bHGereREP");
  }
  bool bHSubstRep(const wchar_t* pszRepertoire, const wchar_t* pszSubstitut) override {
    Note(L"bHSubstRep");
    m_tabSubstitution[pszRepertoire] = pszSubstitut != nullptr ? pszSubstitut : L"";
    return !bEchoue(L"bHSubstRep");
  }
  // The number the debugger reads when set, else the current error's.
  bool bHErreur(int* pn, int nTaille) override {
    m_nTailleErreur = nTaille;
    if (bEchoue(L"bHErreur")) return false;
    *pn = m_nErreurDebogueur != 0 ? m_nErreurDebogueur : static_cast<int>(m_clErreur.nGetUserErrorCode());
    return true;
  }
  int m_nTailleErreur = 0;
  // ---- The analysis and the engine's language variables 50 (a 64-bit
  // integer) and 51 (a 32-bit flag).
  bool bHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) override {
    m_tabJournal.push_back(std::wstring(L"bHOuvreAnalyse ") + (pszAnalyse != nullptr ? pszAnalyse : L"") + L" " +
                           (pszMotDePasse != nullptr ? pszMotDePasse : L"(none)"));
    return !bEchoue(L"bHOuvreAnalyse");
  }
  bool bGetVariableAdresse(void** pp, int nVariable) override {
    *pp = nVariable == 50 ? static_cast<void*>(&m_nVariable50) : nVariable == 51 ? static_cast<void*>(&m_nVariable51)
                                                                                  : nullptr;
    return *pp != nullptr;
  }
  // As the engine: a negative variable 50 becomes 100000.
  void EcritVariable(int nVariable) override {
    m_tabJournal.push_back(L"EcritVariable " + std::to_wstring(nVariable));
    if (nVariable == 50 && m_nVariable50 < 0) m_nVariable50 = 100000;
  }
  bool bHSurErreur(const wchar_t* pszFichier, int nCas, IVM*, const wchar_t*) override {
    m_tabJournal.push_back(std::wstring(L"bHSurErreur ") + pszFichier + L" " + std::to_wstring(nCas));
    return !bEchoue(L"bHSurErreur");
  }
  i64 m_nVariable50 = 0;
  u32 m_nVariable51 = 0;

  // ---- Positions, filters, reads.
  bool bHSauvePosition(int* pn, const wchar_t* pszFichier, const wchar_t*) override {
    Note(L"bHSauvePosition");
    if (bEchoue(L"bHSauvePosition")) return false;
    auto it = m_tabFichiers.find(pszFichier);
    if (it == m_tabFichiers.end()) return bErreur(kERREUR_FICHIER_INCONNU, CXError::ERRORLEVEL_3);
    *pn = ++m_nDernierePosition;
    m_tabPositions[*pn] = {pszFichier, it->second.nCourant};
    return true;
  }
  bool bHRetourPosition(int n, int nOptions) override {
    Note(L"bHRetourPosition");
    m_nOptionRetour = nOptions;
    auto it = m_tabPositions.find(n);
    if (it == m_tabPositions.end()) return bErreur(kERREUR_POSITION, CXError::ERRORLEVEL_3);
    m_tabFichiers[it->second.first].nCourant = it->second.second;
    m_tabPositions.erase(it);
    return true;
  }
  bool bHLiberePosition(int n) override {
    Note(L"bHLiberePosition");
    return m_tabPositions.erase(n) != 0 || bErreur(kERREUR_POSITION, CXError::ERRORLEVEL_3);
  }
  bool bHFiltreAU(wchar_t** ppszFiltre, const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclMin,
                  const CAny* pclMax, const STManipAUB&) override {
    Note(L"bHFiltreAU");
    if (bEchoue(L"bHFiltreAU")) return false;
    auto it = m_tabFichiers.find(pszFichier);
    if (it == m_tabFichiers.end()) return bErreur(kERREUR_FICHIER_INCONNU, CXError::ERRORLEVEL_3);
    m_clMin = *pclMin;
    m_clMax = *pclMax;
    pclMin->pclGetKind()->nGetSTRLEN(&m_nLgMin);
    pclMax->pclGetKind()->nGetSTRLEN(&m_nLgMax);
    STFichier& st = it->second;
    st.bFiltre = true;
    st.nMin = pclMin->nGetTypeCode() == 8 ? Entier(*pclMin) : INT32_MIN;
    st.nMax = pclMax->nGetTypeCode() == 8 ? Entier(*pclMax) : INT32_MAX;
    *ppszFiltre = pszAlloue(pszRubrique);
    return true;
  }
  bool bHFiltreConditionAU(wchar_t** ppszFiltre, const wchar_t* pszFichier, const STManipAUB& stCondition) override {
    Note(L"bHFiltreConditionAU");
    if (bEchoue(L"bHFiltreConditionAU")) return false;
    auto it = m_tabFichiers.find(pszFichier);
    if (it == m_tabFichiers.end()) return bErreur(kERREUR_FICHIER_INCONNU, CXError::ERRORLEVEL_3);
    m_sCondition = stCondition.nType == STManipAUB::kUnicode ? stCondition.pszGetStringW() : L"?";
    it->second.bFiltre = true;
    *ppszFiltre = pszAlloue(it->second.sCle.c_str());
    return true;
  }
  bool bHDesactiveFiltre(const wchar_t* pszFichier, const wchar_t*) override {
    Note(L"bHDesactiveFiltre");
    STFichier& st = m_tabFichiers[pszFichier];
    st.bFiltre = false;
    st.nMin = INT32_MIN;
    st.nMax = INT32_MAX;
    return true;
  }
  bool bHConstruitValCleEx(CAny* pclCle, const wchar_t*, const wchar_t*, int nNb, const CAny* pclValeurs,
                           int) override {
    Note(L"bHConstruitValCleEx");
    if (bEchoue(L"bHConstruitValCleEx")) return false;
    // The composed key of this engine: the sum of its components.
    u64 n = 0;
    for (int i = 0; i < nNb; ++i) n += static_cast<u32>(Entier(pclValeurs[i]));
    pclCle->__SetType(8);
    pclCle->pclGetKind()->SetValue(&n);
    pclCle->SetFlags(0);
    return true;
  }
  bool bKL_HLitPremier(void** pp, const wchar_t* pszFichier, const wchar_t*, int n) override {
    return __bLitDepuis(L"bKL_HLitPremier", pp, pszFichier, true, nullptr, n);
  }
  bool bKL_HLitDernier(void** pp, const wchar_t* pszFichier, const wchar_t*, int n) override {
    return __bLitDepuis(L"bKL_HLitDernier", pp, pszFichier, false, nullptr, n);
  }
  bool bKL_bHLitRecherchePremier(void** pp, const wchar_t* pszFichier, const wchar_t*, const CAny* pcl,
                                 int n) override {
    return __bLitDepuis(L"bKL_bHLitRecherchePremier", pp, pszFichier, true, pcl, n);
  }
  bool bKL_bHLitRechercheDernier(void** pp, const wchar_t* pszFichier, const wchar_t*, const CAny* pcl,
                                 int n) override {
    return __bLitDepuis(L"bKL_bHLitRechercheDernier", pp, pszFichier, false, pcl, n);
  }
  bool bKL_HLitSuivant(void** pp, int n) override { return __bLitSuivant(L"bKL_HLitSuivant", pp, true, n); }
  bool bKL_HLitPrecedent(void** pp, int n) override { return __bLitSuivant(L"bKL_HLitPrecedent", pp, false, n); }
  void KL_FreeParseCtx(void** pp) override {
    if (pp == nullptr || *pp == nullptr) return;
    auto* pst = static_cast<STParcours*>(*pp);
    m_tabParcours.erase(pst);
    delete pst;
    *pp = nullptr;
  }
  void FreeMemory(void* p) override {
    auto* psz = static_cast<wchar_t*>(p);
    if (m_tabChaines.erase(psz) != 0) delete[] psz;
  }

  // ---- The debugger's view. The file list is m_sListeFichiers, or the
  // files' names when it is empty; an item list is m_tabListeRubriques of
  // the file (the engine's form: name, three fields, dimension). The state
  // reads answer the members below; each fails when named in m_sEchec.
  bool bHListeFichier(wchar_t** ppsz, int nOptions) override {
    m_tabJournal.push_back(L"bHListeFichier " + std::to_wstring(nOptions));
    if (bEchoue(L"bHListeFichier")) return false;
    std::wstring s = m_sListeFichiers;
    if (s.empty()) {
      for (const auto& [sNom, st] : m_tabFichiers) s += (s.empty() ? L"" : L"\r\n") + sNom;
    }
    *ppsz = pszAlloue(s.c_str());
    return true;
  }
  bool bHListeRubrique(wchar_t** ppsz, const wchar_t* pszFichier, int nOptions) override {
    m_tabJournal.push_back(std::wstring(L"bHListeRubrique ") + pszFichier + L" " + std::to_wstring(nOptions));
    if (bEchoue(L"bHListeRubrique")) return false;
    auto it = m_tabListeRubriques.find(pszFichier);
    if (it == m_tabListeRubriques.end()) return false;
    *ppsz = pszAlloue(it->second.c_str());
    return true;
  }
  bool bHListeRubriqueDino(wchar_t** ppsz, void* pEnregistrement, int nOptions) override {
    m_tabJournal.push_back(L"bHListeRubriqueDino " + std::to_wstring(nOptions));
    if (bEchoue(L"bHListeRubriqueDino") || pEnregistrement == nullptr) return false;
    *ppsz = pszAlloue(m_sListeRubriquesDino.c_str());
    return true;
  }
  bool bHOuvre(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, int nAcces) override {
    m_tabJournal.push_back(std::wstring(L"bHOuvre ") + pszFichier + (pszMotDePasse == nullptr ? L" -" : L" mdp") +
                           L" " + std::to_wstring(nAcces));
    return !bEchoue(L"bHOuvre");
  }
  bool bSpecial(void*, void*, void*, int nGenre, int nActive, void*) override {
    if (nGenre == kSPECIAL_DEBOGUEUR) m_nDebogage += nActive != 0 ? 1 : -1;
    return true;
  }
  bool bHNumEnr(long long* pn, const wchar_t*) override {
    if (bEchoue(L"bHNumEnr")) return false;
    *pn = static_cast<long long>(m_qwNumEnr);
    return true;
  }
  bool bHEnDehors(bool* pb, const wchar_t*) override {
    if (bEchoue(L"bHEnDehors")) return false;
    *pb = m_bEnDehors;
    return true;
  }
  bool bHTrouve(bool* pb, const wchar_t*) override {
    if (bEchoue(L"bHTrouve")) return false;
    *pb = m_bTrouve;
    return true;
  }
  bool bHErreurInfo(wchar_t** ppsz, int nInfo) override {
    m_nDerniereInfo = nInfo;
    if (bEchoue(L"bHErreurInfo")) return false;
    *ppsz = pszAlloue(m_sErreurDebogueur.c_str());
    return true;
  }
  int m_nDerniereInfo = 0;
  bool bHPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) override {
    m_tabHPasse.emplace_back(pszFichier != nullptr ? pszFichier : L"",
                             pszMotDePasse != nullptr ? pszMotDePasse : L"(null)");
    return !bEchoue(L"bHPasse");
  }
  std::vector<std::pair<std::wstring, std::wstring>> m_tabHPasse;  // (file, password or "(null)")
  std::wstring m_sListeFichiers;
  std::map<std::wstring, std::wstring> m_tabListeRubriques;
  std::wstring m_sListeRubriquesDino;
  int m_nDebogage = 0;  // debugger states entered minus left
  u64 m_qwNumEnr = 0;
  bool m_bEnDehors = false;
  bool m_bTrouve = false;
  int m_nErreurDebogueur = 0;
  std::wstring m_sErreurDebogueur;

  static constexpr unsigned int kERREUR_FICHIER_INCONNU = 70001;
  static constexpr unsigned int kERREUR_POSITION = 70002;
  static constexpr unsigned int kERREUR_FIN = 70003;  // nothing more to read (level 2)

  CXError m_clErreur;
  const _stMyModuleInfo* m_pstModule;
  std::map<std::wstring, STFichier> m_tabFichiers;
  std::map<int, std::pair<std::wstring, int>> m_tabPositions;  // saved positions: file and record
  int m_nDernierePosition = 0;
  std::set<STParcours*> m_tabParcours;
  std::set<wchar_t*> m_tabChaines;  // strings handed out (FreeMemory)
  std::map<std::wstring, CAny> m_tabProprietes;  // "source#property"
  std::map<std::wstring, IQBItemData*> m_tabRubriques;  // "file.item"
  std::map<std::wstring, std::wstring> m_tabSubstitution;
  std::vector<std::wstring> m_tabJournal;
  std::vector<int> m_tabOptionsLecture;
  std::wstring m_sEchec;  // the operation that fails
  unsigned int m_nErreurEchec = 70000;
  CXError::eERRORLEVEL m_eNiveauEchec = CXError::ERRORLEVEL_3;
  std::wstring m_sDeclencheur;
  std::wstring m_sModeFichier;
  std::wstring m_sCondition;
  CAny m_clMin, m_clMax;  // the bounds of the last filter
  unsigned long m_nLgMin = 0, m_nLgMax = 0;  // their lengths in characters
  int m_nMode = 0, m_nMethode = 0, m_nOptionRetour = 0;
  IContexteAssocieVM* m_piAssocie = nullptr;
  int m_nRefExterne = 1;
  int m_nReleaseIVM = 0;
  int m_nAssistance = 0;  // opened minus closed

 private:
  static i32 Entier(const CAny& cl) {
    i32 n = 0;
    std::memcpy(&n, cl.pGetValeur(), sizeof n);
    return n;
  }
  void Note(const wchar_t* psz) { m_tabJournal.emplace_back(psz); }
  bool bErreur(unsigned int n, CXError::eERRORLEVEL eNiveau) {
    m_clErreur.SetUserError(m_pstModule, n);
    m_clErreur.SetErrorLevel(eNiveau);
    return false;
  }
  bool bEchoue(const wchar_t* psz) {
    if (m_sEchec != psz) return false;
    bErreur(m_nErreurEchec, m_eNiveauEchec);
    return true;
  }
  wchar_t* pszAlloue(const wchar_t* psz) {
    const std::size_t n = psz != nullptr ? std::wcslen(psz) : 0;
    auto* pszCopie = new wchar_t[n + 1];
    if (n != 0) std::wmemcpy(pszCopie, psz, n);
    pszCopie[n] = L'\0';
    m_tabChaines.insert(pszCopie);
    return pszCopie;
  }
  bool __bMapping(const wchar_t* pszOp, const wchar_t* pszFichier, IObjetBase* pi, CXError* pclErreur) {
    m_tabJournal.push_back(std::wstring(pszOp) + L" " + pszFichier);
    m_piObjetMapping = pi;
    if (!bEchoue(pszOp)) return true;
    if (pclErreur != nullptr) *pclErreur = m_clErreur;
    return false;
  }
  bool __bDansFiltre(const STFichier& st, int i) const {
    const i32 n = st.tabCle[static_cast<std::size_t>(i)];
    return !st.bFiltre || (n >= st.nMin && n <= st.nMax);
  }
  // From the first (last) record, or from the first (last) whose key is
  // the value sought; a browse handle made on the first read.
  bool __bLitDepuis(const wchar_t* pszOp, void** pp, const wchar_t* pszFichier, bool bAvant, const CAny* pclCherche,
                    int nOptions) {
    Note(pszOp);
    m_tabOptionsLecture.push_back(nOptions);
    if (bEchoue(pszOp)) return false;
    auto it = m_tabFichiers.find(pszFichier);
    if (it == m_tabFichiers.end()) return bErreur(kERREUR_FICHIER_INCONNU, CXError::ERRORLEVEL_3);
    auto* pst = static_cast<STParcours*>(*pp);
    if (pst == nullptr) {
      pst = new STParcours{pszFichier, -1, bAvant};
      m_tabParcours.insert(pst);
      *pp = pst;
    }
    STFichier& st = it->second;
    const int n = static_cast<int>(st.tabCle.size());
    for (int k = 0; k < n; ++k) {
      const int i = bAvant ? k : n - 1 - k;
      if (!__bDansFiltre(st, i)) continue;
      if (pclCherche != nullptr && st.tabCle[static_cast<std::size_t>(i)] != Entier(*pclCherche)) continue;
      pst->nIndice = i;
      st.nCourant = i;
      return true;
    }
    return bErreur(kERREUR_FIN, CXError::ERRORLEVEL_2);
  }
  bool __bLitSuivant(const wchar_t* pszOp, void** pp, bool bAvant, int nOptions) {
    Note(pszOp);
    m_tabOptionsLecture.push_back(nOptions);
    if (bEchoue(pszOp)) return false;
    auto* pst = pp != nullptr ? static_cast<STParcours*>(*pp) : nullptr;
    if (pst == nullptr) return bErreur(kERREUR_POSITION, CXError::ERRORLEVEL_3);
    STFichier& st = m_tabFichiers[pst->sFichier];
    const int n = static_cast<int>(st.tabCle.size());
    for (int i = pst->nIndice + (bAvant ? 1 : -1); i >= 0 && i < n; i += bAvant ? 1 : -1) {
      if (!__bDansFiltre(st, i)) continue;
      pst->nIndice = i;
      st.nCourant = i;
      return true;
    }
    return bErreur(kERREUR_FIN, CXError::ERRORLEVEL_2);
  }
};

// The engine manager: a copy of an engine context holds the same files (a
// new object the manager owns).
class CFakeQBManager final : public IQBManager {
 public:
  void SetVMData(IVMData* pi) override { m_piVMData = pi; }
  // The engine's start with the execution parameter file: answers as set.
  int eInitQB(IParametreExecution* pi, CXError*, IQBContextExtended* piContexte, unsigned int) override {
    ++m_nInitQB;
    m_piParametreInit = pi;
    m_piContexteInit = piContexte;
    return m_nReponseInitQB;
  }
  IVMData* m_piVMData = nullptr;
  int m_nInitQB = 0;
  IParametreExecution* m_piParametreInit = nullptr;
  IQBContextExtended* m_piContexteInit = nullptr;
  int m_nReponseInitQB = 1;
  IQBContextExtended* piGetCopyOfContext(IQBContext* pi, int nOptions, CXError* pclErreur) override {
    m_nDernieresOptions = nOptions;
    auto* pclSource = static_cast<CFakeQBContextExtended*>(static_cast<IQBContextExtended*>(pi));
    if (m_bEchec) {
      if (pclErreur != nullptr) pclErreur->SetUserError(pclSource->m_pstModule, 70010);
      return nullptr;
    }
    auto& pcl = m_tabCopies.emplace_back(std::make_unique<CFakeQBContextExtended>(pclSource->m_pstModule));
    pcl->m_tabFichiers = pclSource->m_tabFichiers;
    return pcl.get();
  }
  // The command transfer: keeps the bytes of every command handed to it
  // and answers as set (false: nothing sent, as the engine manager of this
  // system does).
  bool bTransfertVMCommand(CSimpleBuffer* pcl, unsigned int nOption) override {
    const auto* p = static_cast<const u8*>(pcl->pGetData());
    m_tabCommandes.emplace_back(p, p + pcl->nGetSize());
    m_tabOptionsCommande.push_back(nOption);
    return m_bReponseCommande;
  }
  void ChangeNation(int nLangue) override { m_tabNations.push_back(nLangue); }
  std::vector<std::unique_ptr<CFakeQBContextExtended>> m_tabCopies;
  std::vector<int> m_tabNations;  // the languages told, in order
  int m_nDernieresOptions = 0;
  bool m_bEchec = false;
  bool m_bReponseCommande = false;
  std::vector<std::vector<u8>> m_tabCommandes;
  std::vector<unsigned int> m_tabOptionsCommande;
};

}  // namespace vj::test
