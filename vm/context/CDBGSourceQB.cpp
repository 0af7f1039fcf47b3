// The debugger's view of the database (CDBGSourceQB.h, the operations of
// CExecContexteQB that fill it, and the dump of a database context).
#include "vm/context/CDBGSourceQB.h"

#include <cwchar>
#include <string>
#include <string_view>

#include "include/IQBContextExtended.h"
#include "include/IQBItemData.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CCommonProperty.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CRubrique.h"
#include "vm/objects/CVisiteurDumpPropriete.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {

namespace {

constexpr std::wstring_view kSEPARATEUR_LIGNE = L"\r\n";
constexpr wchar_t kSEPARATEUR_CHAMP = L'\t';
constexpr int kCHAMP_DIMENSION = 4;
constexpr int kDIMENSION_MAX = 65535;  // a dimension beyond is damaged: taken as 1
constexpr int kPROPRIETE_RUBRIQUE_IGNOREE = 35;

// A field of a line (empty when the line has fewer).
std::wstring_view svChamp(std::wstring_view svLigne, int nChamp) {
  // Each pass drops one field with its tab, so what remains starts at field nChamp. For
  // "PRIX\t\t\t\t3" and field 4, four passes leave "3"; with three tabs the fourth search fails
  // and the result is empty.
  for (int i = 0; i < nChamp; ++i) {
    const std::size_t n = svLigne.find(kSEPARATEUR_CHAMP);
    if (n == std::wstring_view::npos) return {};
    svLigne.remove_prefix(n + 1);
  }
  const std::size_t n = svLigne.find(kSEPARATEUR_CHAMP);
  return n == std::wstring_view::npos ? svLigne : svLigne.substr(0, n);
}

// A decimal dimension; 1 when absent, unreadable or out of range.
int nDimension(std::wstring_view sv) {
  if (sv.empty()) return 1;
  long long n = 0;
  for (wchar_t c : sv) {
    if (c < L'0' || c > L'9') return 1;
    // The bound is tested after each digit, so n cannot exceed 65535 * 10 + 9 and a long run of
    // digits cannot overflow. "0012" gives 12; "3x" and "70000" give 1.
    n = n * 10 + (c - L'0');
    if (n > kDIMENSION_MAX) return 1;
  }
  // Zero passes the digit test and is raised to 1 here, so callers can count on a result from 1 to
  // 65535.
  return n < 1 ? 1 : static_cast<int>(n);
}

// The values of one item: none when the engine does not give it or its
// property 12 cannot be read.
void LitValeurs(IQBContextExtended* piContexte, const wchar_t* pszFichier, const std::wstring& sNom, int nDimension,
                std::vector<std::unique_ptr<CDBGRubriqueQB>>& tab) {
  IQBItemData* piRubrique = nullptr;
  // The failure is silent: the item adds nothing to tab, while its name stays in the displayed
  // list and in the count.
  if (piContexte->eExternalGetItemData(pszFichier, sNom.c_str(), &piRubrique) != 0 || piRubrique == nullptr) return;
  // One local error object serves the property and the value reads. It is dropped on return, so no
  // read failure reaches the caller.
  _CXErrorModule0 clErreur;
  CAny clPropriete;
  // The property acts as a gate: its value is not used afterwards, just the fact that it could be
  // read.
  if (piRubrique->bGetProperty(-1, IQBContextExtended::kPROPRIETE_RUBRIQUE_DEBOGUEUR, &clPropriete, &clErreur)) {
    auto Ajoute = [&](int nIndice, const std::wstring& sNomValeur) {
      CAny clValeur;
      // A value that fails leaves no gap, so a position in tab does not give the element number;
      // the name "NAME[k]" does.
      if (!piRubrique->bGetValue(&clValeur, nIndice, &clErreur)) return;
      auto pcl = std::make_unique<CDBGRubriqueQB>();
      pcl->m_strNom.Set(sNomValeur.c_str());
      pcl->SetValeur(&clValeur);
      tab.push_back(std::move(pcl));
    };
    // A plain item is read at index -1 under its bare name; array elements are read from index 1,
    // as they are displayed.
    if (nDimension < 2) {
      Ajoute(-1, sNom);
    } else {
      for (int k = 1; k <= nDimension; ++k) Ajoute(k, sNom + L"[" + std::to_wstring(k) + L"]");
    }
  }
  piRubrique->nExternalRelease();
}

}  // namespace

// One walk yields the text, the count and the optional values, so the names given to the values
// match the displayed lines. For "A\t\t\t\t1\r\nB\t\t\t\t3" the text is
// "A\r\nB[1]\r\nB[2]\r\nB[3]" and the count 1 + 3 = 4.
int nConstruitListeRubriqueDebogueur(const wchar_t* pszListeMoteur, CTString& strListe, IQBContextExtended* piContexte,
                                     const wchar_t* pszFichier, std::vector<std::unique_ptr<CDBGRubriqueQB>>* ptabRubrique) {
  // 1.
  std::wstring sSortie;
  long long nNombre = 0;
  // The views point into the engine's text, so the caller must free that list after this call, not
  // before. A null list gives an empty display and 0.
  std::wstring_view svReste = pszListeMoteur != nullptr ? std::wstring_view(pszListeMoteur) : std::wstring_view();
  // 2. - 4. One line at a time.
  while (!svReste.empty()) {
    const std::size_t nFin = svReste.find(kSEPARATEUR_LIGNE);
    const std::wstring_view svLigne = nFin == std::wstring_view::npos ? svReste : svReste.substr(0, nFin);
    svReste = nFin == std::wstring_view::npos ? std::wstring_view() : svReste.substr(nFin + kSEPARATEUR_LIGNE.size());
    // A doubled separator makes an empty line, which is neither listed nor counted.
    if (svLigne.empty()) continue;
    // Copied out because a view into the list has no terminating zero, which c_str() must supply
    // to the engine.
    const std::wstring sNom(svChamp(svLigne, 0));
    const int nDim = nDimension(svChamp(svLigne, kCHAMP_DIMENSION));
    // The separator goes in front of an item, not behind it, so the display does not end with a
    // line break.
    if (!sSortie.empty()) sSortie += kSEPARATEUR_LIGNE;
    sSortie += sNom;
    if (nDim >= 2) {
      sSortie += L"[1]";
      for (int k = 2; k <= nDim; ++k) sSortie += L"\r\n" + sNom + L"[" + std::to_wstring(k) + L"]";
    }
    // Summed in 64 bits: 40000 arrays of 65535 elements make 2621400000, more than the int that
    // the return clamps to.
    nNombre += nDim;
    if (piContexte != nullptr && pszFichier != nullptr && ptabRubrique != nullptr) {
      LitValeurs(piContexte, pszFichier, sNom, nDim, *ptabRubrique);
    }
  }
  strListe.Set(sSortie.c_str());
  // 5.
  return nNombre > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(nNombre);
}

// ---- Item values ---------------------------------------------------------------------------

void CDBGRubriqueQB::SetValeur(const CAny* pclValeur) {
  if (pclValeur == nullptr) return;
  if (pclValeur != &m_clValeur) m_clValeur = *pclValeur;
  // The conversion works on a copy, so m_clValeur keeps its own type for the dump while
  // m_strValeur gets the text.
  CAny clTexte = m_clValeur;
  // Both tests guard the cast below: the conversion must be accepted and the result must really
  // have type 16, the one read here as CXYString<wchar_t>. Otherwise the former text stays.
  if (clTexte.__nCastTo(16, nullptr, 0) < 100 && clTexte.nGetTypeCode() == 16) {
    const auto& s = *static_cast<const CXYString<wchar_t>*>(clTexte.pGetValeur());
    m_strValeur.Set(s.pszGet() != nullptr ? s.pszGet() : L"");
  }
}

namespace {

// The standard properties of a source: the context's reading of each.
class CVisiteurDumpProprieteSourceQB final : public CVisiteurDumpPropriete {
 public:
  // Both pointers are borrowed: the source name and the context must outlive the visitor.
  CVisiteurDumpProprieteSourceQB(CDumpBuffer& clBuffer, const wchar_t* pszSource, CContexteQB* pclContexte)
      : CVisiteurDumpPropriete(FAMILLEPROP_QB, clBuffer), m_pszSource(pszSource), m_pclContexte(pclContexte) {}
  ~CVisiteurDumpProprieteSourceQB() = default;

 protected:
  int __veGetPropriete(CCommonProperty* pclPropriete, CAny& clValeur, CVM* pclVM, CXError& clErreur) override {
    // Element 0 asks about a source, where the item visitor asks with 1. A property that can be
    // neither read nor written is answered 1; one that can just be written is still tried.
    if (!pclPropriete->vbCanReadElement(0) && !pclPropriete->vbCanWriteElement(0)) return 1;
    return m_pclContexte->bGetProprieteSource(m_pszSource, pclPropriete->nGetPropriete(), clValeur, pclVM, &clErreur)
               ? 0
               : 1;
  }

 private:
  const wchar_t* m_pszSource;
  CContexteQB* m_pclContexte;
};

// The standard properties of an item: each selected on the item object,
// pushed and taken back.
class CVisiteurDumpProprieteRubriqueQB final : public CVisiteurDumpPropriete {
 public:
  CVisiteurDumpProprieteRubriqueQB(CDumpBuffer& clBuffer, CGeneriqueObjet* pclRubrique)
      : CVisiteurDumpPropriete(FAMILLEPROP_QB, clBuffer), m_pclRubrique(pclRubrique) {}
  ~CVisiteurDumpProprieteRubriqueQB() = default;

 protected:
  // The selected property is state on the item object, hence the order: select, push onto a local
  // level, take the value, purge the level, cancel the selection. 0 means that clValeur was read,
  // 1 that it was not.
  int __veGetPropriete(CCommonProperty* pclPropriete, CAny& clValeur, CVM* pclVM, CXError& clErreur) override {
    if (!pclPropriete->vbCanReadElement(1) && !pclPropriete->vbCanWriteElement(1)) return 1;
    if (pclPropriete->nGetPropriete() == kPROPRIETE_RUBRIQUE_IGNOREE) return 1;
    bool bLu = false;
    if (m_pclRubrique->vbSetProperty(pclPropriete->nGetPropriete(), &clErreur)) {
      CSLevel clNiveau;
      if (m_pclRubrique->vbEmpile(&clNiveau, pclVM, &clErreur, 0)) {
        bLu = clNiveau.bGetObjetOuValeurAny(clValeur, 0, pclVM, &clErreur);
        clNiveau.Purge(pclVM);
      }
    }
    // Runs even when the selection or the push failed, so that no selection carries over to the
    // next property.
    m_pclRubrique->vAnnulePropriete();
    return bLu ? 0 : 1;
  }

 private:
  CGeneriqueObjet* m_pclRubrique;
};

}  // namespace

int CDBGRubriqueQB::eSauveDumpDebogage(CDumpBuffer& clDump, const wchar_t* pszFichier, CContexteQB* pclContexte) {
  // 1.
  CRubrique* pclRubrique = nullptr;
  // Looked up before any section is opened, so that a missing item can leave the dump untouched.
  // For an array element the name passed includes its index.
  const int eRubrique =
      pclContexte->eGetRubrique(pszFichier, m_strNom.pszGet(), &pclRubrique, nullptr, &clDump.clGetErreur());
  if (eRubrique == 1) return 0;
  if (eRubrique != 0) return 1;
  // 2.
  const unsigned int nExterne = clDump.nDebutSection();
  {
    const unsigned int nInterne = clDump.nDebutSection();
    clDump << m_strNom << static_cast<u32>(0) << static_cast<u32>(0) << m_strValeur;
    clDump.SauveCAny(m_clValeur);
    // Closed before the visitor runs, so the properties land in the outer section, after the name
    // and value.
    clDump.FinSection(nInterne);
  }
  CVisiteurDumpProprieteRubriqueQB clVisiteur(clDump, pclRubrique);
  const int e = clVisiteur.eSauveDumpDebogagePropriete();
  // Closing the section and releasing the item come before the return of e, so a failed visitor
  // still leaves the sections paired and the item released.
  clDump.FinSection(nExterne);
  pclRubrique->vRelease();
  return e;
}

// ---- Sources -------------------------------------------------------------------------------

void CDBGSourceQB::RecupereRubrique(CContexteQB* pclContexte, bool bValeurs) {
  // Without a context, or an execution context behind it, the source stays as it was.
  CExecContexteQB* pcl = pclContexte != nullptr ? pclContexte->vpclGetContexteExec() : nullptr;
  if (pcl != nullptr) pcl->vRemplitRubrique(m_strNom.pszGet(), *this, bValeurs);
}

int CDBGSourceQB::eSauveDumpDebogage(CDumpBuffer& clDump, CContexteQB* pclContexte) {
  const unsigned int nSource = clDump.nDebutSection();
  {
    const unsigned int n = clDump.nDebutSection();
    clDump << m_strNom << m_eType << static_cast<u32>(0);
    clDump.FinSection(n);
  }
  CVisiteurDumpProprieteSourceQB clVisiteur(clDump, m_strNom.pszGet(), pclContexte);
  int e = clVisiteur.eSauveDumpDebogagePropriete();
  if (e == 0) {
    // The number of values held, which can be below m_nNbRubrique because unreadable values were
    // not appended.
    clDump << static_cast<u32>(m_tabRubrique.size());
    for (const auto& pcl : m_tabRubrique) {
      e = pcl->eSauveDumpDebogage(clDump, m_strNom.pszGet(), pclContexte);
      // Leaves the loop, not the method, so that the source's section is still closed below.
      if (e != 0) break;
    }
  }
  clDump.FinSection(nSource);
  return e;
}

// ---- The database context's side ------------------------------------------------------------

void CExecContexteQB::vDebutDebogage() {
  // Sends 1 to enter the debugger mode; vFinDebogage sends 0 to leave it. No nesting is counted on
  // this side, so a caller ends its pair before it calls a method that opens its own.
  if (m_piContexte != nullptr) m_piContexte->bSpecial(nullptr, nullptr, nullptr, IQBContextExtended::kSPECIAL_DEBOGUEUR, 1, nullptr);
}

void CExecContexteQB::vFinDebogage() {
  if (m_piContexte != nullptr) m_piContexte->bSpecial(nullptr, nullptr, nullptr, IQBContextExtended::kSPECIAL_DEBOGUEUR, 0, nullptr);
}

void CExecContexteQB::vRemplitSource(CTTableauPtr_Release<CDBGSourceQB>& tabSource, CVM* pclVM) {
  if (m_piContexte == nullptr) return;
  vDebutDebogage();
  wchar_t* pszListe = nullptr;
  if (m_piContexte->bHListeFichier(&pszListe, IQBContextExtended::kLISTE_FICHIER_DEBOGUEUR) && pszListe != nullptr) {
    std::wstring_view svReste(pszListe);
    while (!svReste.empty()) {
      const std::size_t nFin = svReste.find(kSEPARATEUR_LIGNE);
      const std::wstring sNom(nFin == std::wstring_view::npos ? svReste : svReste.substr(0, nFin));
      svReste = nFin == std::wstring_view::npos ? std::wstring_view() : svReste.substr(nFin + kSEPARATEUR_LIGNE.size());
      if (sNom.empty()) continue;
      const int nType = eGetObjectType(sNom.c_str(), pclVM);
      // A listed name whose type comes back as -1 gets no source.
      if (nType == -1) continue;
      // The source is born with a count of 1, and that reference goes to the array. Type 8 becomes
      // kind 1, type 9 kind 2, any other 0.
      tabSource.Ajoute(new CDBGSourceQB(sNom.c_str(), CDBGSourceQB::s_eTypeSourceFromTypeQB(nType)));
    }
  }
  // Reached whether or not the list was obtained, as is the end of the debugger mode.
  LibereChaine(pszListe);
  vFinDebogage();
}

void CExecContexteQB::vRemplitRubrique(const wchar_t* pszFichier, CDBGSourceQB& clSource, bool bValeurs) {
  if (m_piContexte == nullptr) return;
  vDebutDebogage();
  wchar_t* pszListe = nullptr;
  // The list is asked for once the file has opened. If either call fails, the source keeps its
  // former list, count and values.
  if (m_piContexte->bHOuvre(pszFichier, nullptr, IQBContextExtended::kACCES_DEBOGUEUR) &&
      m_piContexte->bHListeRubrique(&pszListe, pszFichier, IQBContextExtended::kLISTE_RUBRIQUE_DEBOGUEUR)) {
    // The list builder appends values, so a source that already holds some is not filled again: a
    // second pass would double them. Its list and count are still refreshed.
    const bool bLitValeurs = bValeurs && clSource.m_tabRubrique.empty();
    clSource.m_nNbRubrique = nConstruitListeRubriqueDebogueur(pszListe, clSource.m_strListe, m_piContexte, pszFichier,
                                                              bLitValeurs ? &clSource.m_tabRubrique : nullptr);
  }
  LibereChaine(pszListe);
  vFinDebogage();
}

bool CExecContexteQB::bHListeRubriqueDebogueur(const wchar_t* pszFichier, int& nNombre, CTString& strListe,
                                               CXError* pclErreur) {
  // Without an engine context the answer is false and pclErreur is untouched; an engine failure
  // goes through __bEchec. Both leave nNombre and strListe as they were.
  if (m_piContexte == nullptr) return false;
  wchar_t* pszListe = nullptr;
  if (!m_piContexte->bHOuvre(pszFichier, nullptr, IQBContextExtended::kACCES_DEBOGUEUR) ||
      !m_piContexte->bHListeRubrique(&pszListe, pszFichier, IQBContextExtended::kLISTE_RUBRIQUE_DEBOGUEUR)) {
    LibereChaine(pszListe);
    return __bEchec(pclErreur);
  }
  // The null arguments turn off the reading of values: names and count alone are built.
  nNombre = nConstruitListeRubriqueDebogueur(pszListe, strListe, nullptr, nullptr, nullptr);
  LibereChaine(pszListe);
  return true;
}

bool CExecContexteQB::bHListeRubriqueDebogueur(CObjetDINO* pclEnregistrement, int& nNombre, CTString& strListe,
                                               CXError* pclErreur) {
  // The record's component object takes the place of the file name, and no file is opened first. A
  // null record or component gives false without filling pclErreur.
  void* pEnregistrement = pclEnregistrement != nullptr ? pclEnregistrement->vpiGetObjetComposante() : nullptr;
  if (m_piContexte == nullptr || pEnregistrement == nullptr) return false;
  wchar_t* pszListe = nullptr;
  if (!m_piContexte->bHListeRubriqueDino(&pszListe, pEnregistrement,
                                         IQBContextExtended::kLISTE_RUBRIQUE_DEBOGUEUR)) {
    LibereChaine(pszListe);
    return __bEchec(pclErreur);
  }
  nNombre = nConstruitListeRubriqueDebogueur(pszListe, strListe, nullptr, nullptr, nullptr);
  LibereChaine(pszListe);
  return true;
}

template <>
int CTSauveDumpObjetAutonome<CExecContexteQB>::s_eSauveObjet(CExecContexteQB* pclObjet, CDumpBuffer& clBuffer) {
  return pclObjet->eSauveDumpDebogage(clBuffer);
}

CSauveDumpExecContexteQB::CSauveDumpExecContexteQB(CExecContexteQB* pclContexte, const CDumpContexte& clContexte)
    : CTSauveDumpObjetAutonome<CExecContexteQB>(kGENRE, pclContexte, clContexte) {}

int CExecContexteQB::eSauveDumpDebogage(CDumpBuffer& clDump) {
  // These bits tell a real zero from a value that was not read: 0x5 means that the record number
  // and the found flag were read and the other fields are fillers.
  constexpr u32 kLU_NUMERO = 0x1, kLU_EN_DEHORS = 0x2, kLU_TROUVE = 0x4, kLU_ERREUR = 0x8, kLU_TEXTE = 0x10;
  const unsigned int nExterne = clDump.nDebutSection();
  // 1. The state, every value written (0 or empty when unread).
  vDebutDebogage();
  {
    u32 nLu = 0;
    long long nNumero = 0;
    bool bEnDehors = false, bTrouve = false;
    int nErreur = 0;
    wchar_t* pszTexte = nullptr;
    if (m_piContexte != nullptr) {
      // A failed read resets its variable, so nothing a failing call may have left there reaches
      // the dump.
      if (vbHNumEnr(&nNumero)) nLu |= kLU_NUMERO; else nNumero = 0;
      if (vbHEnDehors(&bEnDehors)) nLu |= kLU_EN_DEHORS; else bEnDehors = false;
      if (vbHTrouve(&bTrouve)) nLu |= kLU_TROUVE; else bTrouve = false;
      if (vbHErreur(&nErreur)) nLu |= kLU_ERREUR; else nErreur = 0;
      if (vbHErreurInfo(&pszTexte)) nLu |= kLU_TEXTE;
    }
    const unsigned int nEtat = clDump.nDebutSection();
    // Written even without an engine context, with nLu at 0, so the section has the same fields in
    // each case.
    clDump << nLu << static_cast<u64>(nNumero) << static_cast<u32>(bEnDehors ? 1 : 0) << static_cast<u32>(bTrouve ? 1 : 0)
           << static_cast<u32>(nErreur);
    clDump.SetString((nLu & kLU_TEXTE) != 0 && pszTexte != nullptr ? pszTexte : L"");
    clDump.FinSection(nEtat);
    LibereChaine(pszTexte);
  }
  // Ended here because vRemplitSource and vRemplitRubrique each open and close the mode
  // themselves.
  vFinDebogage();
  // 2. - 3. The sources.
  CTTableauPtr_Release<CDBGSourceQB> tabSource(8, 8);
  vRemplitSource(tabSource, clDump.pclGetVM());
  clDump << static_cast<u32>(tabSource.nGetNbElement());
  int e = 0;
  for (int i = 0; i < tabSource.nGetNbElement() && e == 0; ++i) {
    CDBGSourceQB* pcl = tabSource[i];
    // Items are read just before their source is written. The sources are new and hold no values
    // yet, so this call does load them.
    vRemplitRubrique(pcl->m_strNom.pszGet(), *pcl, true);
    e = pcl->eSauveDumpDebogage(clDump, this);
  }
  // 4.
  clDump.FinSection(nExterne);
  return e;
}

}  // namespace vj
