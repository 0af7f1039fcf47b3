// The project's tables and the queries on them. Stored forms, in the
// project record (v its version), [ ] a marked section:
//   external components: u32 count; per entry (from 261 inside [ ]):
//     string interface file; from 260 string logical name; from 261 string
//     third path, u32 launch mode; from 262 u32 second value; from 263
//     string component file; from 273 u64 id; from 292 u32 active; from
//     311 string text E; from 318 u32 flag 1; from 329 u32 flag 2; from 344
//     string text F; from 356 u32 unused.
//   internal components: [u32 count; per entry string name; string file;
//     u32 flag; from 342 u32 shared].
//   languages: u32 count, count language records (CInfoLangue.h).
//   platforms: from 359 u32 count P (1 before); per entry (from 359 inside
//     [ ]): u32 length L, L bytes of a platform block (CPlateforme.h); from
//     359 string first window, string its component.
#include <cmath>
#include <cwctype>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "util/buffers/CVJBuffer.h"
#include "util/files/CDiskFile.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"
#include "vm/project/CInfoProjet.h"
#include "vm/project/FormatProjet.h"
#include "vm/project/SectionProjet.h"

namespace vj {

using namespace projet;

namespace {

// Counts a closing null, so a logical name made by sTransformeEnNomLogique has at most 260
// characters.
constexpr int kTAILLE_CHEMIN = 261;

// Null counts as an empty string, so two nulls are equal and a null equals L"". The folding is
// towupper, character by character, with accents kept distinct. sCleSansCasse must fold in the
// same way, or its keys would no longer agree with this test.
bool bEgalI(const wchar_t* a, const wchar_t* b) {
  if (a == nullptr) a = L"";
  if (b == nullptr) b = L"";
  for (;; ++a, ++b) {
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
    // Testing one string is enough: the two characters have just compared equal, so when one
    // string ends the other does too.
    if (*a == 0) return true;
  }
}

// The comparison that decides whether two logical names clash. It is the locale's, so it can find
// names equal that bEgalI tells apart.
bool bEgalNom(const wchar_t* a, const wchar_t* b) {
  return STR_nCompareW(a != nullptr ? a : L"", b != nullptr ? b : L"", 3) == 0;
}

// Cuts a path down to its file name, with or without the extension. Null gives an empty string.
std::wstring sNomFichier(const wchar_t* psz, bool bExtension) {
  std::wstring s = psz != nullptr ? psz : L"";
  const auto n = s.find_last_of(L"/\\");
  // The directories go before the dot is looked for, so a dot in a directory name is not taken for
  // an extension: "lib.old/Stock" gives "Stock", not "lib".
  if (n != std::wstring::npos) s.erase(0, n + 1);
  if (!bExtension) {
    // The last dot counts: "Stock.v2.ext" gives "Stock.v2".
    const auto p = s.rfind(L'.');
    if (p != std::wstring::npos) s.resize(p);
  }
  return s;
}

// A name split into its base and its trailing decimal number, and written
// again with the number raised by one ("A" gives "A1", "A9" "A10", "A007"
// "A8"). The number is kept as text, so that no length of digits wraps.
std::wstring sNomSuivant(const std::wstring& s) {
  // n ends up as the length of the base. It equals the full size when the name has no trailing
  // digit, and substr then gives an empty number.
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] >= L'0' && s[n - 1] <= L'9') --n;
  std::wstring sNombre = s.substr(n);
  const std::size_t p = sNombre.find_first_not_of(L'0');
  // Leading zeros are dropped, and a missing or all-zero number becomes "0". Both "A" and "A000"
  // therefore give "A1".
  sNombre = p == std::wstring::npos ? L"0" : sNombre.substr(p);
  int i = static_cast<int>(sNombre.size()) - 1;
  // The carry, done on the text: each trailing 9 becomes 0 until a digit can be raised. For "A199"
  // the number goes "190", "100", then the 1 is raised and the result is "A200".
  for (; i >= 0 && sNombre[static_cast<std::size_t>(i)] == L'9'; --i) sNombre[static_cast<std::size_t>(i)] = L'0';
  // i is below zero when the number was all nines, so a new leading 1 is needed: "99" has become
  // "00" and now gives "100".
  if (i < 0) sNombre.insert(sNombre.begin(), L'1');
  else ++sNombre[static_cast<std::size_t>(i)];
  return s.substr(0, n) + sNombre;
}

// A file name made into a logical name: letters, digits and "_" kept, any
// other character turned into "_", a leading digit preceded by "_".
std::wstring sTransformeEnNomLogique(const std::wstring& s) {
  std::wstring r;
  // iswalnum follows the current C locale, so whether an accented letter is kept or turned into
  // "_" can depend on it.
  for (wchar_t c : s) r += (std::iswalnum(static_cast<wint_t>(c)) || c == L'_') ? c : L'_';
  // Done after the replacement, on the digits 0 to 9: "2 stock" becomes "2_stock", then
  // "_2_stock".
  if (!r.empty() && r[0] >= L'0' && r[0] <= L'9') r.insert(r.begin(), L'_');
  // The cut comes last, so that the "_" put in front counts in the length too.
  if (r.size() >= kTAILLE_CHEMIN) r.resize(kTAILLE_CHEMIN - 1);
  return r;
}

// The closing null ends the search in s_bIsElementduTableau. The position of a name is the rank
// handed to callers, so reordering the table changes their results.
const wchar_t* const tabNOMFENPRN[] = {L"VJ_PopupZoom", L"VJ_PopupSelCouleur", L"VJ_PopupSelEpaisseur", L"Apercu",
                                       L"VJ_Imprimer", L"VJ_Imprimer_Etat", L"VJ_Installe_Tabulex", L"VJ_Patience",
                                       L"VJ_Filigrane", nullptr};
// Parallel to tabNOMFENPRN: the name at a position here has the same rank as the one there.
// Entries must be added to both tables at the same place.
const wchar_t* const tabNOMFENPRN_US[] = {L"VJ_PopupSelZoom", L"VJ_PopupSelColor", L"VJ_PopupSelThickness",
                                          L"Preview", L"VJ_Print", L"VJ_Print_Report", L"VJ_Install_Tabulex",
                                          L"VJ_Wait", L"VJ_Watermark", nullptr};

// This table and the next have no closing null, so they cannot be passed to s_bIsElementduTableau.
// vbIsFenetreTKX walks them by count.
const wchar_t* const tabNOMELEMENTSTKX[] = {
    L"FEN_TKX_Login", L"FEN_TKX_Principale", L"COL_TKX", L"COL_TKX_Pages", L"PAGE_TKX_UtilisateursEtGroupes",
    L"PAGE_TKX_SelectionUtilisateurGroupe", L"PAGE_TKX_SelectionElement", L"PAGE_TKX_GestionDroits",
    L"PAGE_TKX_Login", L"PAGE_TKX_EchecIdentification", L"PAGE_TKX_TypeBase", L"PAGE_TKX_QBSQLClassic",
    L"PAGE_TKX_QBSQLClientServeur", L"PAGE_TKX_AccesNatif", L"PAGE_TKX_CompteRendu", L"PAGE_TKX_Historique",
    L"PAGE_TKX_Parametrage", L"PAGE_TKX_AKP_UtilisateursEtGroupes", L"PAGE_TKX_AKP_SelectionUtilisateurGroupe",
    L"PAGE_TKX_AKP_SelectionElement", L"PAGE_TKX_AKP_GestionDroits", L"PAGE_TKX_AKP_Login",
    L"PAGE_TKX_AKP_EchecIdentification", L"PAGE_TKX_AKP_TypeBase", L"PAGE_TKX_AKP_QBSQLClassic",
    L"PAGE_TKX_AKP_QBSQLClientServeur", L"PAGE_TKX_AKP_AccesNatif", L"PAGE_TKX_AKP_CompteRendu",
    L"PAGE_TKX_AKP_Historique", L"PAGE_TKX_AKP_Parametrage", L"PAGE_TKX_ConfirmationChangementMotPasse",
    L"PAGE_TKX_AKP_ConfirmationChangementMotPasse", L"PAGE_TKX_ModificationMotPasse",
    L"PAGE_TKX_AKP_ModificationMotPasse", L"PAGE_TKX_ConfirmationInscription",
    L"PAGE_TKX_AKP_ConfirmationInscription", L"PAGE_TKX_Action", L"PAGE_TKX_AKP_Action", L"PAGE_TKX_Information",
    L"PAGE_TKX_AKP_Information", L"COL_TKX_CNX", L"REQ_TKX_EtatDefautElement", L"REQ_TKX_EtatElement",
    L"REQ_TKX_FiltreConfigurationElement", L"PAGEMOD_TKX_ModificationMotPasse", L"PAGEMOD_TKX_Information",
    L"PAGEMOD_TKX_Action", L"PAGEMOD_TKX_TypeBase", L"PAGEMOD_TKX_Parametrage", L"PAGEMOD_TKX_Login",
    L"PAGEMOD_TKX_Identification", L"PAGEMOD_TKX_Historique", L"PAGEMOD_TKX_QBSQLClientServeur",
    L"PAGEMOD_TKX_QBSQLClassic", L"PAGEMOD_TKX_EchecIdentification", L"PAGEMOD_TKX_CompteRendu",
    L"PAGEMOD_TKX_Administration", L"PAGEMOD_TKX_AccesNatif"};
const wchar_t* const tabNOMELEMENTSTKX_US[] = {
    L"WIN_TKX_Login", L"WIN_TKX_Main", L"SET_TKX", L"SET_TKX_Pages", L"PAGE_TKX_UsersAndGroups",
    L"PAGE_TKX_SelectUserGroup", L"PAGE_TKX_SelectElement", L"PAGE_TKX_ManageRights", L"PAGE_TKX_Login",
    L"PAGE_TKX_IdentificationFailure", L"PAGE_TKX_DatabaseType", L"PAGE_TKX_QBSQLClassic",
    L"PAGE_TKX_QBSQLClientServer", L"PAGE_TKX_NativeAccess", L"PAGE_TKX_StatusReport", L"PAGE_TKX_History",
    L"PAGE_TKX_Setting", L"PAGE_TKX_AKP_UsersAndGroups", L"PAGE_TKX_AKP_SelectUserGroup",
    L"PAGE_TKX_AKP_SelectElement", L"PAGE_TKX_AKP_ManageRights", L"PAGE_TKX_AKP_Login",
    L"PAGE_TKX_AKP_IdentificationFailure", L"PAGE_TKX_AKP_DatabaseType", L"PAGE_TKX_AKP_QBSQLClassic",
    L"PAGE_TKX_AKP_QBSQLClientServer", L"PAGE_TKX_AKP_NativeAccess", L"PAGE_TKX_AKP_StatusReport",
    L"PAGE_TKX_AKP_History", L"PAGE_TKX_AKP_Setting", L"PAGE_TKX_ConfirmationChangementMotPasse",
    L"PAGE_TKX_AKP_ConfirmationChangementMotPasse", L"PAGE_TKX_ModifyPassword", L"PAGE_TKX_AKP_ModifyPassword",
    L"PAGE_TKX_ConfirmationInscription", L"PAGE_TKX_AKP_ConfirmationInscription", L"PAGE_TKX_Action",
    L"PAGE_TKX_AKP_Action", L"PAGE_TKX_Information", L"PAGE_TKX_AKP_Information", L"SET_TKX_CNT",
    L"QRY_TKX_DefaultElementStatus", L"QRY_TKX_EtatStatus", L"QRY_TKX_FilterElementConfiguration",
    L"PAGETPL_TKX_Action", L"PAGETPL_TKX_ModifyPassword", L"PAGETPL_TKX_Information", L"PAGETPL_TKX_SelectElement",
    L"PAGETPL_TKX_NativeAccess", L"PAGETPL_TKX_UsersAndGroups", L"PAGETPL_TKX_StatusReport",
    L"PAGETPL_TKX_Setting", L"PAGETPL_TKX_SelectUserGroup", L"PAGETPL_TKX_ManageRights", L"PAGETPL_TKX_Login",
    L"PAGETPL_TKX_History", L"PAGETPL_TKX_QBSQLClassic", L"PAGETPL_TKX_QBSQLClientServer",
    L"PAGETPL_TKX_DatabaseType", L"PAGETPL_TKX_Identification", L"PAGETPL_TKX_Management",
    L"PAGETPL_TKX_IdentificationFailure"};
constexpr int kNB_TKX_COMPARES = 58;
// The loop in vbIsFenetreTKX reads both tables up to kNB_TKX_COMPARES, so neither may hold fewer
// names than that. These checks stop the build if a table changes size without the constants being
// looked at again.
static_assert(sizeof(tabNOMELEMENTSTKX) / sizeof(tabNOMELEMENTSTKX[0]) == 58);
static_assert(sizeof(tabNOMELEMENTSTKX_US) / sizeof(tabNOMELEMENTSTKX_US[0]) == 62);

// The key of a name or a path compared ignoring case (bEgalI compares these).
std::wstring sCleSansCasse(const wchar_t* psz) {
  // Null gives the empty key, just as bEgalI takes null for an empty string.
  std::wstring s = psz != nullptr ? psz : L"";
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return s;
}

// A hint for the logical names: upper case without accents. Names that the
// locale's comparison finds equal ignoring case and accents nearly always
// share it; a name is only taken as clashing once the comparison itself says
// so.
std::wstring sIndiceNom(const wchar_t* psz) { return psz == nullptr || psz[0] == 0 ? std::wstring() : STR_sStandard(psz); }

}  // namespace

// The components as the reader of the table has added them: their interface
// files by key, their logical names by hint. A table whose entries repeat
// one name would otherwise make each entry try every number its
// predecessors took, each against every component (hours for a few
// thousand entries).
struct CInfoProjet::STIndexComposants {
  // Keys of the whole path as stored, not of the bare file name: the same file name in two
  // directories makes two keys.
  std::unordered_set<std::wstring> setVJI;
  std::unordered_map<std::wstring, std::vector<const CInfoComposant*>> mapNoms;
  // For a name asked before, the name its component took: every number
  // up to that one clashes (the table only grows while it is read), so
  // the search goes on from there.
  std::unordered_map<std::wstring, std::wstring> mapDernier;

  // Starts from the components already in the project, so entries read from the record are also
  // checked against those. The pointers are borrowed: no component may be removed while the index
  // is in use.
  explicit STIndexComposants(const std::vector<CInfoComposant*>& tab) {
    for (const CInfoComposant* p : tab) Ajoute(p);
  }
  // Must be called for every component that joins the table while the index is in use. Otherwise a
  // later entry with the same interface file would be accepted.
  void Ajoute(const CInfoComposant* p) {
    setVJI.insert(sCleSansCasse(p->m_sNomVJI.pszGet()));
    mapNoms[sIndiceNom(p->m_sNomLogique.pszGet())].push_back(p);
  }
  // A component whose name compares equal, among those of the same hint.
  bool bConflitIndique(const wchar_t* pszNom) const {
    auto it = mapNoms.find(sIndiceNom(pszNom));
    if (it == mapNoms.end()) return false;
    for (const CInfoComposant* p : it->second) {
      // Sharing a hint is not enough, so the names are compared for real before a clash is
      // reported.
      if (bEgalNom(p->m_sNomLogique.pszGet(), pszNom)) return true;
    }
    // False only means that no clash was found under this hint. bConflitNom goes on to compare
    // with the whole table.
    return false;
  }
};

// ---- Components

bool CInfoProjet::bAjouteComposant(const wchar_t* pszNom, const wchar_t* pszVJI, const wchar_t* pszTroisieme,
                                   const wchar_t* pszVJK, u32 nModeLancement, u32 nValeur2, const wchar_t* pszTexteE,
                                   const wchar_t* pszTexteF, u64 qwId, int nIndice, bool bDrapeau1, bool bDrapeau2) {
  // Without an index, each check walks the table. This suits single additions, while the reader of
  // the table passes an index.
  return __bAjouteComposant(pszNom, pszVJI, pszTroisieme, pszVJK, nModeLancement, nValeur2, pszTexteE, pszTexteF, qwId,
                            nIndice, bDrapeau1, bDrapeau2, nullptr);
}

// Adds a component unless its interface file is already present, in which case nothing changes and
// the result is false. A clash of logical names does not refuse it: the component is added under
// the next free numbered name. pIndex may be null; when given, it must already describe every
// component of the table.
bool CInfoProjet::__bAjouteComposant(const wchar_t* pszNom, const wchar_t* pszVJI, const wchar_t* pszTroisieme,
                                     const wchar_t* pszVJK, u32 nModeLancement, u32 nValeur2,
                                     const wchar_t* pszTexteE, const wchar_t* pszTexteF, u64 qwId, int nIndice,
                                     bool bDrapeau1, bool bDrapeau2, STIndexComposants* pIndex) {
  // Whether a name compares equal to a component's: by the index's hint
  // first, then, when the hint finds none, by every component (the
  // comparison is the locale's, which a hint cannot stand for).
  auto bConflitNom = [&](const wchar_t* psz) {
    if (pIndex != nullptr && pIndex->bConflitIndique(psz)) return true;
    for (const CInfoComposant* p : m_tabComposants) {
      if (bEgalNom(p->m_sNomLogique.pszGet(), psz)) return true;
    }
    return false;
  };
  // 1.
  bool bConflit = false;
  if (pIndex != nullptr) {
    // Tested before anything is created, so a refused entry needs no cleanup. The path is compared
    // ignoring case.
    if (pIndex->setVJI.count(sCleSansCasse(pszVJI)) != 0) return false;
    bConflit = bConflitNom(pszNom);
  } else {
    // One walk answers both questions. It does not stop at a clash of names, because a later
    // component may still have the same interface file, and that refuses the entry.
    for (const CInfoComposant* p : m_tabComposants) {
      if (bEgalI(p->m_sNomVJI.pszGet(), pszVJI)) return false;
      if (bEgalNom(p->m_sNomLogique.pszGet(), pszNom)) bConflit = true;
    }
  }
  // 3. The name with its trailing number raised by one until it clashes
  // with no component (what adding it again under the new name would do,
  // without a call level per clash).
  const std::wstring sDemande = pszNom != nullptr ? pszNom : L"";
  // The name asked for is kept apart from the name tried, since mapDernier is keyed by the former.
  std::wstring sNom = sDemande;
  if (bConflit && pIndex != nullptr) {
    auto it = pIndex->mapDernier.find(sDemande);
    // Three entries named "A" show the effect. The first keeps "A". The second clashes, becomes
    // "A1", and "A1" is noted for "A". The third starts from "A1" and tries "A2" at once, without
    // testing "A1" again.
    if (it != pIndex->mapDernier.end()) sNom = it->second;
  }
  while (bConflit) {
    sNom = sNomSuivant(sNom);
    bConflit = bConflitNom(sNom.c_str());
    // A renamed component loses what was asked for it: it goes to the end of the table whatever
    // index was given, with flag 1 cleared and flag 2 set.
    nIndice = -1;
    bDrapeau1 = false;
    bDrapeau2 = true;
  }
  // 2.
  auto* pcl = new CInfoComposant(m_pclOwner);
  // This reference is the table's own. SupprimeComposant gives it back.
  pcl->dwAddRef();
  pcl->m_sNomLogique = sNom.c_str();
  pcl->m_sNomVJI = pszVJI;
  pcl->m_sTroisieme = pszTroisieme;
  pcl->m_sNomVJK = pszVJK;
  pcl->m_nModeLancement = nModeLancement;
  pcl->m_nValeur2 = nValeur2;
  pcl->m_sTexteE = pszTexteE;
  pcl->m_sTexteF = pszTexteF;
  // An id of zero stands for no id, as for entries stored before version 273, and is replaced
  // here. No check is made that a given id is unique in the table.
  pcl->m_qwId = qwId != 0 ? qwId : s_qwGetGUID();
  pcl->m_bDrapeau1 = bDrapeau1 ? 1 : 0;
  pcl->m_bDrapeau2 = bDrapeau2 ? 1 : 0;
  // An index equal to the size is accepted and inserts at the end. A negative or larger one
  // appends. An insertion shifts the components after it, so positions obtained earlier from
  // nRechercheComposant no longer hold.
  if (nIndice >= 0 && static_cast<std::size_t>(nIndice) <= m_tabComposants.size()) {
    m_tabComposants.insert(m_tabComposants.begin() + nIndice, pcl);
  } else {
    m_tabComposants.push_back(pcl);
  }
  if (pIndex != nullptr) {
    // The component is indexed under the name it finally received, so the next entry is checked
    // against that name.
    pIndex->Ajoute(pcl);
    if (sNom != sDemande) pIndex->mapDernier[sDemande] = sNom;
  }
  return true;
}

// The result carries a reference that the caller must release. The name is compared by bEgalI, not
// by the locale's comparison that pclRechercheComposant uses, so the two can answer differently
// for names that differ by an accent.
IInfoComposant* CInfoProjet::vpiGetInfoComposant(const wchar_t* pszNom) {
  for (CInfoComposant* p : m_tabComposants) {
    if (bEgalI(p->m_sNomLogique.pszGet(), pszNom)) {
      p->dwAddRef();
      return p;
    }
  }
  return nullptr;
}

// Appends to what the caller's vector already holds. No reference is added, unlike in
// vpiGetInfoComposant, so the caller must not release these pointers.
void CInfoProjet::GetTabInfoComposant(std::vector<IInfoComposant*>* pTab) const {
  for (CInfoComposant* p : m_tabComposants) pTab->push_back(p);
}

// Returns the first component with this id, without adding a reference.
CInfoComposant* CInfoProjet::pclRechercheComposantEx(u64 qwId) const {
  for (CInfoComposant* p : m_tabComposants) {
    if (p->m_qwId == qwId) return p;
  }
  return nullptr;
}

// Finds a component by the same comparison that detects clashes when one is added. The pointer is
// borrowed from the table.
CInfoComposant* CInfoProjet::pclRechercheComposant(const wchar_t* pszNom) const {
  for (CInfoComposant* p : m_tabComposants) {
    if (bEgalNom(p->m_sNomLogique.pszGet(), pszNom)) return p;
  }
  return nullptr;
}

// Gives a position usable with SupprimeComposant, or -1. It stays valid only until the table
// changes.
int CInfoProjet::nRechercheComposant(const wchar_t* pszNom, const wchar_t* pszChemin) const {
  for (std::size_t i = 0; i < m_tabComposants.size(); ++i) {
    const CInfoComposant* p = m_tabComposants[i];
    // A path that is not empty decides alone, and the name is then ignored even if the path finds
    // nothing. The name serves only when the path is null or empty.
    if (pszChemin != nullptr && pszChemin[0] != 0) {
      // Only the file names count, with their extension and ignoring case: "C:\a\Stock.ext" finds
      // a component stored as "..\b\stock.ext". Two components with the same file name in
      // different directories give the first one.
      if (bEgalI(sNomFichier(p->m_sNomVJI.pszGet(), true).c_str(), sNomFichier(pszChemin, true).c_str())) {
        return static_cast<int>(i);
      }
    } else if (pszNom != nullptr && bEgalNom(p->m_sNomLogique.pszGet(), pszNom)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Null tells an unknown component, while a known one gives its string even if empty. The text
// belongs to the component and must not be kept past its removal.
const wchar_t* CInfoProjet::pszGetNomPhysiqueVJK(const wchar_t* pszNom) const {
  const CInfoComposant* p = pclRechercheComposant(pszNom);
  return p != nullptr ? p->m_sNomVJK.pszGet() : nullptr;
}

const wchar_t* CInfoProjet::pszGetNomPhysiqueVJI(const wchar_t* pszNom) const {
  const CInfoComposant* p = pclRechercheComposant(pszNom);
  return p != nullptr ? p->m_sNomVJI.pszGet() : nullptr;
}

// Directories are ignored on both sides, so the path may be absolute while the stored one is
// relative. The result is borrowed.
CInfoComposant* CInfoProjet::pclRechercheComposantParNomPhysiqueVJI(const wchar_t* pszChemin) const {
  const std::wstring s = sNomFichier(pszChemin, true);
  for (CInfoComposant* p : m_tabComposants) {
    if (bEgalI(sNomFichier(p->m_sNomVJI.pszGet(), true).c_str(), s.c_str())) return p;
  }
  return nullptr;
}

// Internal components are searched by name, so the path is reduced to its base: "dir/Stock.ext"
// looks for "Stock". It finds nothing if the component's name differs from that of its file.
CInfoComposantInterne* CInfoProjet::pclRechercheComposantInterneParNomPhysique(const wchar_t* pszChemin) const {
  return __pclGetInfoComposantInterne(sNomFichier(pszChemin, false).c_str());
}

// m_tabFils also holds descriptions of other kinds, which the cast filters out. The first match is
// returned, with no reference added.
CInfoComposantInterne* CInfoProjet::__pclGetInfoComposantInterne(const wchar_t* pszNom) const {
  for (CInfoEnsemble* p : m_tabFils) {
    auto* pcl = dynamic_cast<CInfoComposantInterne*>(p);
    if (pcl != nullptr && bEgalI(pcl->m_sNomComposant.pszGet(), pszNom)) return pcl;
  }
  return nullptr;
}

// An index out of range is ignored without a sign to the caller. The components after the removed
// one move down by one.
void CInfoProjet::SupprimeComposant(int nIndice) {
  if (nIndice < 0 || static_cast<std::size_t>(nIndice) >= m_tabComposants.size()) return;
  // Released while the slot still gives the pointer. The object lives on if someone else holds a
  // reference.
  m_tabComposants[nIndice]->dwRelease();
  m_tabComposants.erase(m_tabComposants.begin() + nIndice);
}

// Works on the output string, leaving the given path as it is. Null gives an empty string to
// resolve.
void CInfoProjet::_DerelativiseFichierComposant(const wchar_t* pszChemin, CTString& sSortie) const {
  sSortie = pszChemin != nullptr ? pszChemin : L"";
  DerelativiseFichierEnsemble(sSortie);
}

void CInfoProjet::DeRelativiseFichierComposant(bool* pbDrapeau) {
  for (CInfoComposant* p : m_tabComposants) {
    for (CTString* ps : {&p->m_sNomVJI, &p->m_sTroisieme, &p->m_sNomVJK}) {
      // The result is built in a separate string because the input points into *ps. Writing
      // straight to *ps would change the text while it is being read.
      CTString s;
      _DerelativiseFichierComposant(ps->pszGet(), s);
      *ps = s;
    }
  }
  // The caller's flag is only ever lowered here, whatever the paths were.
  if (pbDrapeau != nullptr) *pbDrapeau = false;
}

// Reads the stored table in file order. Each version test must match the stored form exactly,
// since one field too many or too few shifts all that are read after it in the entry. Fields
// absent from an older version get a default that __bAjouteComposant can use.
void CInfoProjet::__DeserialiseTabComposantExterne(CVJBuffer& cl, u32 v) {
  const u32 n = xLitU32(cl);
  // Lives for this one reading, during which components are only added. That keeps its pointers
  // and its noted names valid.
  STIndexComposants clIndex(m_tabComposants);
  for (u32 i = 0; i < n; ++i) {
    const unsigned int nFin = v >= 261 ? xDebutSection(cl) : 0;
    CTString sVJI, sNom, sTroisieme, sVJK, sTexteE, sTexteF;
    xLitChaine(cl, sVJI);                                                 // 1.
    if (v >= 260) {                                                       // 2.
      xLitChaine(cl, sNom);
    } else {
      // Before version 260 there is no stored name, so it is made from the interface file: "lib/2
      // stock.ext" gives "2 stock", then "_2_stock".
      sNom = sTransformeEnNomLogique(sNomFichier(sVJI.pszGet(), false)).c_str();
    }
    u32 nMode = 0;
    if (v >= 261) {                                                       // 3.
      xLitChaine(cl, sTroisieme);
      nMode = xLitU32(cl);
    } else {
      // Older entries have a single path, which stands for the third path here and, before version
      // 263, for the component file below.
      sTroisieme = sVJI;
    }
    const u32 nValeur2 = v >= 262 ? xLitU32(cl) : 0;                      // 4.
    if (v >= 263) xLitChaine(cl, sVJK);                                   // 5.
    else sVJK = sVJI;
    const u64 qwId = v >= 273 ? xLitU64(cl) : 0;                          // 6.
    // Entries from before this mark existed count as active. A default of 0 would drop all the
    // components of an older project.
    const u32 bActif = v >= 292 ? xLitU32(cl) : 1;                        // 7.
    if (v >= 311) xLitChaine(cl, sTexteE);                                // 8.
    const bool bDrapeau1 = v >= 318 ? xLitDrapeau(cl) != 0 : false;       // 9.
    // The default is true here but false for flag 1: the same pair that a renamed component
    // receives.
    const bool bDrapeau2 = v >= 329 ? xLitDrapeau(cl) != 0 : true;        // 10.
    if (v >= 344) xLitChaine(cl, sTexteF);                                // 11.
    // Read only to move past it.
    if (v >= 356) xLitU32(cl);                                            // 12.
    // Comes before the test of bActif, so that an inactive entry also leaves the buffer at the
    // start of the next one.
    if (v >= 261) FinSection(cl, nFin);
    if (bActif != 0) {
      // The result is not looked at: an entry whose interface file is already present is dropped
      // and the reading goes on. Index -1 appends, which keeps the order of the record.
      __bAjouteComposant(sNom.pszGet(), sVJI.pszGet(), sTroisieme.pszGet(), sVJK.pszGet(), nMode, nValeur2,
                         sTexteE.pszGet(), sTexteF.pszGet(), qwId, -1, bDrapeau1, bDrapeau2, &clIndex);
    }
  }
}

void CInfoProjet::__DeserialiseTabComposantInterne(CVJBuffer& cl, u32 v) {
  // One section surrounds the whole table here, count included, whereas external components have
  // one per entry.
  const unsigned int nFin = xDebutSection(cl);
  const u32 n = xLitU32(cl);
  // The descriptions by name ignoring case, the first of each name, as
  // __pclGetInfoComposantInterne finds them: a record finds its own at
  // once rather than by a walk of every description made before it.
  std::unordered_map<std::wstring, CInfoComposantInterne*> mapDescriptions;
  for (CInfoEnsemble* p : m_tabFils) {
    auto* pcl = dynamic_cast<CInfoComposantInterne*>(p);
    // emplace leaves an existing key alone, which is what keeps the first description of a name.
    if (pcl != nullptr) mapDescriptions.emplace(sCleSansCasse(pcl->m_sNomComposant.pszGet()), pcl);
  }
  for (u32 i = 0; i < n; ++i) {
    STComposantInterne st;
    xLitChaine(cl, st.sNom);
    xLitChaine(cl, st.sFichier);
    st.nDrapeau = xLitU32(cl);
    if (v >= 342) st.nPartage = xLitU32(cl);
    // A reference to the map's slot, null for a new name. The assignment below therefore also
    // stores the new description in the map, and a later record with the same name finds it
    // instead of making another.
    CInfoComposantInterne*& pcl = mapDescriptions[sCleSansCasse(st.sNom.pszGet())];
    if (pcl == nullptr) {
      pcl = new CInfoComposantInterne(nullptr, this);
      AjouteInfoEnsemble(pcl);
    }
    // A description that was found is overwritten, so for a repeated name the last record decides
    // its fields.
    pcl->m_sNomComposant = st.sNom;
    pcl->m_sFichier = st.sFichier;
    // Only the low byte of the stored word is kept: 0x0101 gives 1 and 0x0100 gives 0. The entry
    // saved below keeps the full word.
    pcl->m_bSecond = static_cast<u8>(st.nDrapeau & 0xFF);
    pcl->m_bPartage = static_cast<u8>(st.nPartage & 0xFF);
    // Last, because the move may empty the strings used above. Each record makes an entry here,
    // even when several share one description.
    m_tabComposantsInternes.push_back(std::move(st));
  }
  FinSection(cl, nFin);
}

// ---- Languages

void CInfoProjet::__ChargeTabInfoLangue(CVJBuffer& cl) {
  // The table is emptied in place rather than replaced, so anyone sharing this object through
  // SetTabInfoLangue sees the languages change.
  m_pclTabInfoLangue->Vide();
  const u32 n = xLitU32(cl);
  for (u32 i = 0; i < n; ++i) {
    auto* pcl = new CInfoLangue();
    // Put in the table before it is read: if Charge leaves by an exception, the table already
    // holds the record and it is not lost.
    m_pclTabInfoLangue->m_tab.push_back(pcl);
    pcl->Charge(cl, false);
  }
}

// Returns the first record of this language with a reference added, which the caller must release,
// or null.
CInfoLangue* CInfoProjet::piGetInfoLangue(eLANGUE eLangue) const {
  for (CInfoLangue* p : m_pclTabInfoLangue->m_tab) {
    if (p->eGetLangue() == eLangue) {
      p->AddRef();
      return p;
    }
  }
  return nullptr;
}

// Falls back from the language asked for to the project's own, then to the first of the table. The
// result is null only when the table is empty, and otherwise carries one reference for the caller.
CInfoLangue* CInfoProjet::piGetInfoLangueOuDefaut(eLANGUE eLangue) const {
  if (m_pclTabInfoLangue->m_tab.empty()) return nullptr;
  if (CInfoLangue* p = piGetInfoLangue(eLangue)) return p;
  if (CInfoLangue* p = piGetInfoLangue(static_cast<eLANGUE>(m_eLangue))) return p;
  CInfoLangue* p = m_pclTabInfoLangue->m_tab.front();
  // The two searches above add the reference themselves, so only this last choice has to do it
  // here.
  p->AddRef();
  return p;
}

void CInfoProjet::SetTabInfoLangue(CTabInfoLangue* pcl) {
  // A null is ignored because the other methods use m_pclTabInfoLangue without testing it.
  if (pcl == nullptr || pcl == m_pclTabInfoLangue) return;
  // The new table is held before the old one is let go, in case the old one is what keeps it
  // alive. The table is shared, not copied.
  pcl->dwAddRef();
  m_pclTabInfoLangue->dwRelease();
  m_pclTabInfoLangue = pcl;
}

void CInfoProjet::AjouteInfoLangue(CInfoLangue* pcl) {
  if (pcl == nullptr) return;
  pcl->AddRef();
  // Duplicates are not looked for. A second record of the same language is added, but
  // piGetInfoLangue keeps returning the first.
  m_pclTabInfoLangue->m_tab.push_back(pcl);
}

const wchar_t* CInfoProjet::pszGetNomAideNouveaute(eLANGUE e) const {
  for (const STAideNouveaute& st : m_tabAideNouveaute) {
    if (st.eLangue == static_cast<u32>(e)) return st.sNom.pszGet();
  }
  return nullptr;
}

// ---- Platforms

bool CInfoProjet::__bChargePlateforme(CVJBuffer& cl, u32 v) {
  // Before version 359 the record holds one block with no count, no section and no window names,
  // so the loop runs once.
  const bool bSections = v >= 359;
  const u32 P = bSections ? xLitU32(cl) : 1;
  bool bOk = true;
  for (u32 i = 0; i < P; ++i) {
    const unsigned int nFin = bSections ? xDebutSection(cl) : 0;
    const u32 L = xLitU32(cl);
    if (L == 0) {
      // An empty block makes no entry. Its entry's section is left at its
      // recorded end, so the following entries and the record's next items
      // are read where they lie.
      bOk = false;
      // Without a section there is no recorded end to go to, and this was the only block.
      if (!bSections) break;
      FinSection(cl, nFin);
      continue;
    }
    // The length comes from the record, so it is checked against what remains before that many
    // bytes are taken.
    if (L > cl.dwGetReste()) xErreurLecture(L"platform block");
    const u8* p = cl.xpbyLit(L);
    // Held by a unique_ptr so that the entry is freed if a later read throws or if it is not kept.
    auto pclEntree = std::make_unique<CPlateformeInfoExec>();
    pclEntree->m_pclPlateforme = CPlateforme::s_pclCreateFromBuffer(p, L, nullptr);
    if (bSections) {
      xLitChaine(cl, pclEntree->m_sPremiereFenetre);
      xLitChaine(cl, pclEntree->m_sComposantPremiereFenetre);
      FinSection(cl, nFin);
    }
    // A kind without class gives no platform: the entry is not kept, so
    // that no query meets an entry without one.
    if (pclEntree->m_pclPlateforme != nullptr) m_tabPlateformes.push_back(std::move(pclEntree));
  }
  // False only when a block was empty. A block that gives no platform is left out without changing
  // the result, so the table can hold fewer entries than P even when this is true.
  return bOk;
}

IPlateforme* CInfoProjet::vpiGetPlateformeCourante() {
  if (m_tabPlateformes.empty()) return nullptr;
  int n = m_nIndicePlateformeCourante;
  // While no platform has been chosen, the first one is given. The choice itself is not recorded,
  // so DeterminePlateformeCourante can still make it later.
  if (n == -1) n = 0;
  if (n < 0 || static_cast<std::size_t>(n) >= m_tabPlateformes.size()) return nullptr;
  CPlateforme* p = m_tabPlateformes[n]->m_pclPlateforme;
  if (p == nullptr) return nullptr;
  // The caller receives its own reference and must release it.
  p->dwAddRef();
  return p;
}

// The entry stays owned by the table, and its platform is never null when it is returned.
CPlateformeInfoExec* CInfoProjet::pclGetPlateformeInfoExec(u64 qwId) const {
  for (const auto& p : m_tabPlateformes) {
    if (p->m_pclPlateforme != nullptr && p->m_pclPlateforme->vqwGetId() == qwId) return p.get();
  }
  return nullptr;
}

IPlateforme* CInfoProjet::vpiGetPlateforme(u64 qwId) {
  CPlateformeInfoExec* p = pclGetPlateformeInfoExec(qwId);
  if (p == nullptr) return nullptr;
  // No null test is needed here, since the search skips entries without a platform.
  p->m_pclPlateforme->dwAddRef();
  return p->m_pclPlateforme;
}

// Chooses the current platform for a screen of W by H. Each platform is sorted by how it fits and
// by whether its orientation agrees, one candidate is kept per pair, and the best pair wins.
void CInfoProjet::DeterminePlateformeCourante(int W, int H) {
  // The choice is made once. A later call with another size changes nothing while the index is
  // set.
  if (m_nIndicePlateformeCourante != -1) return;
  // A lone platform is taken whatever its size.
  if (m_tabPlateformes.size() == 1) {
    m_nIndicePlateformeCourante = 0;
    return;
  }
  enum { CONTENU = 0, MIXTE = 1, COUVRANT = 2 };
  int tabCandidat[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};  // [kind][agreeing 0, not 1]
  STTaillePlateforme tabTaille[3][2] = {};
  // The quotient in 64 bits: the smallest int divided by -1 has no int.
  const double R = std::fabs(static_cast<double>(H != 0 ? static_cast<long long>(W) / H : 0));
  for (std::size_t i = 0; i < m_tabPlateformes.size(); ++i) {
    CPlateforme* pcl = m_tabPlateformes[i]->m_pclPlateforme;
    if (pcl == nullptr) continue;
    const STTaillePlateforme st = pcl->vstGetTailleEcran();
    const int w = st.cx, h = st.cy;
    // 1.
    if (w == W && h == H) {
      m_nIndicePlateformeCourante = static_cast<int>(i);
      return;
    }
    // 2.
    const bool bAccord = (W <= H && w <= h) || (W > H && w > h);
    const int g = bAccord ? 0 : 1;
    // 3.
    int k = MIXTE;
    // CONTENU fits in the screen both ways and COUVRANT is at least as large both ways. MIXTE is
    // what remains, larger one way and smaller the other, such as 1200 by 800 on 1080 by 1920.
    if (w <= W && h <= H) k = CONTENU;
    else if (w >= W && h >= H) k = COUVRANT;
    // 4.
    int& c = tabCandidat[k][g];
    STTaillePlateforme& ct = tabTaille[k][g];
    bool bRemplace = false;
    // Tested first, so the zero sizes that tabTaille starts with are never compared with a real
    // one.
    if (c == -1) {
      bRemplace = true;
    } else if (k == CONTENU && ct.cx <= w && ct.cy <= h) {
      // Among platforms that fit, one at least as large both ways replaces the candidate: on 1080
      // by 1920, 720 by 1280 takes the place of 320 by 480. Of two equal sizes the later one
      // stays.
      bRemplace = true;
    } else if (k == COUVRANT && ct.cx >= w && ct.cy >= h) {
      // The reverse for platforms that cover the screen: the smaller one is nearer to it and takes
      // the place.
      bRemplace = true;
    } else if (ct.cy != 0 && h != 0) {
      bRemplace = R - static_cast<double>(ct.cx) / ct.cy > R - static_cast<double>(w) / h;
    }
    if (bRemplace) {
      c = static_cast<int>(i);
      ct = st;
    }
  }
  // 5.
  const int tabOrdre[6][2] = {{CONTENU, 0}, {CONTENU, 1}, {MIXTE, 0}, {MIXTE, 1}, {COUVRANT, 0}, {COUVRANT, 1}};
  for (const auto& o : tabOrdre) {
    if (tabCandidat[o[0]][o[1]] != -1) {
      m_nIndicePlateformeCourante = tabCandidat[o[0]][o[1]];
      return;
    }
  }
  // Reached when no entry gave a candidate, as with an empty table. The index then names no entry,
  // and the queries below answer null.
  m_nIndicePlateformeCourante = 0;
}

const wchar_t* CInfoProjet::pszPremiereFenetre() {
  if (m_nIndicePlateformeCourante == -1) {
    // The window is looked for in the project only when no component is named for it. If it is
    // missing, the stored name itself is erased, so later calls give null even if the element is
    // added afterwards.
    if (m_sComposantPremiereFenetre.bEstVide() && !bRechercheElementEx(m_sPremiereFenetre.pszGet(), 3)) {
      m_sPremiereFenetre = L"";
    }
    return m_sPremiereFenetre.bEstVide() ? nullptr : m_sPremiereFenetre.pszGet();
  }
  // An index that names no entry gives no window.
  if (m_nIndicePlateformeCourante < 0 ||
      static_cast<std::size_t>(m_nIndicePlateformeCourante) >= m_tabPlateformes.size()) {
    return nullptr;
  }
  const CTString& s = m_tabPlateformes[m_nIndicePlateformeCourante]->m_sPremiereFenetre;
  // An empty name is turned into null, so callers have only null to test.
  return s.bEstVide() ? nullptr : s.pszGet();
}

// Follows the same choice between project and platform as pszPremiereFenetre, but returns an empty
// name as it is. Null only tells an index that names no entry.
const wchar_t* CInfoProjet::pszNomComposantPremiereFenetre() const {
  if (m_nIndicePlateformeCourante == -1) return m_sComposantPremiereFenetre.pszGet();
  if (m_nIndicePlateformeCourante < 0 ||
      static_cast<std::size_t>(m_nIndicePlateformeCourante) >= m_tabPlateformes.size()) {
    return nullptr;
  }
  return m_tabPlateformes[m_nIndicePlateformeCourante]->m_sComposantPremiereFenetre.pszGet();
}

// ---- Directories

CTString CInfoProjet::clRepDonneeTest() const {
  // Resolved on a copy, so the member keeps its path as stored.
  CTString s = m_sRepDonneeTest;
  DerelativiseFichierEnsemble(s);
  return s;
}

const wchar_t* CInfoProjet::pszRepTessaroTest() {
  // Unlike clRepDonneeTest, this resolves the member itself: after the first call the stored path
  // has changed, and the returned text is the member's own.
  DerelativiseFichierEnsemble(m_stTessaro.sRepTest);
  return m_stTessaro.sRepTest.pszGet();
}

const wchar_t* CInfoProjet::pszRepDroitTessaroTest() {
  DerelativiseFichierEnsemble(m_stTessaro.sRepDroitTest);
  return m_stTessaro.sRepDroitTest.pszGet();
}

bool CInfoProjet::__bFichierDefaultExiste(const wchar_t* pszChemin, const wchar_t* pszExtension) {
  wchar_t sz[260] = {};
  // At most 259 characters are copied into a zeroed buffer, so the last one stays null whatever
  // the length. The copy is also needed because ChangeExtension rewrites the path in place.
  std::wcsncpy(sz, pszChemin != nullptr ? pszChemin : L"", 259);
  CDiskFile::ChangeExtension(sz, 260, pszExtension);
  return CDiskFile::bExist(sz);
}

// ---- Elements

void CInfoProjet::SetElementDansBibli(const wchar_t* pszNom, bool b) {
  if (auto* p = dynamic_cast<CInfoElementPrj*>(pclRechercheElementEx(pszNom, 3))) {
    // Writes the whole word as 0 or 1, so its upper bytes are cleared as well. A name that gives
    // no CInfoElementPrj is ignored.
    p->m_nPremierMot = static_cast<u32>(static_cast<i32>(static_cast<signed char>(b ? 1 : 0)));
  }
}

bool CInfoProjet::bElementDansBibli(const wchar_t* pszNom) {
  auto* p = dynamic_cast<CInfoElementPrj*>(m_clTable.pclRechercheElementParNomLogique(pszNom, 3));
  // Only the low byte tells the answer, so a word of 0x0100 counts as false. An unknown element is
  // not in the library either.
  return p != nullptr && (p->m_nPremierMot & 0xFF) != 0;
}

u32 CInfoProjet::nElementModifiable(const wchar_t* pszNom) {
  auto* p = dynamic_cast<CInfoElementPrj*>(pclRechercheElementEx(pszNom, 3));
  // An unknown element gives the same value as one that holds the default, so the result does not
  // tell whether the element exists.
  return p != nullptr ? p->m_nQuatriemeMot : kQUATRIEME_MOT_DEFAUT;
}

// The vector is the element's own, not a copy, and must not be used once the element is gone. Null
// tells an unknown element, an empty vector one without paths.
const std::vector<CTString>* CInfoProjet::pclGetTabCheminGenerationHTML(const wchar_t* pszNom) {
  auto* p = dynamic_cast<CInfoElementPrj*>(pclRechercheElementEx(pszNom, 3));
  return p != nullptr ? &p->m_tabRepGeneration : nullptr;
}

const wchar_t* CInfoProjet::pszGetGabaritOrigine_OBSOLETE(const wchar_t* pszNom) {
  auto* p = dynamic_cast<CInfoElementPrj*>(m_clTable.pclRechercheElementParNomLogique(pszNom, 3));
  // Three answers are possible: an unknown element gives back the name asked for, a known one
  // without a template gives null, and otherwise its template is returned.
  if (p == nullptr) return pszNom;
  return p->m_sDerniereChaine.bEstVide() ? nullptr : p->m_sDerniereChaine.pszGet();
}

void CInfoProjet::SetGabaritOrigine(const wchar_t* pszNom, const wchar_t* pszGabarit) {
  if (auto* p = dynamic_cast<CInfoElementPrj*>(m_clTable.pclRechercheElementParNomLogique(pszNom, 3))) {
    p->m_sDerniereChaine = pszGabarit;
  }
}

// ---- Window names

bool CInfoProjet::s_bIsElementduTableau(const wchar_t* const* tabFR, const wchar_t* const* tabUS,
                                        const wchar_t* pszNom, int* pnRang) {
  // Set before any return, so the caller reads -1 for every name that is not found, null included.
  if (pnRang != nullptr) *pnRang = -1;
  if (pszNom == nullptr) return false;
  // Only the end of tabFR is tested, so tabUS must have at least as many names.
  for (int i = 0; tabFR[i] != nullptr; ++i) {
    // Either language gives the same rank: "VJ_Imprimer" and "vj_print" both give 4.
    if (bEgalI(tabFR[i], pszNom) || bEgalI(tabUS[i], pszNom)) {
      if (pnRang != nullptr) *pnRang = i;
      return true;
    }
  }
  return false;
}

bool CInfoProjet::s_bIsFenetrePRN(const wchar_t* pszNom, int* pnRang) {
  return s_bIsElementduTableau(tabNOMFENPRN, tabNOMFENPRN_US, pszNom, pnRang);
}

bool CInfoProjet::vbIsFenetreTKX(const wchar_t* pszNom) {
  if (pszNom == nullptr || pszNom[0] == 0) return false;
  std::wstring s = pszNom;
  // What follows the first dot is dropped before comparing, so "PAGE_TKX_Login.x" is recognized as
  // "PAGE_TKX_Login".
  const auto n = s.find(L'.');
  if (n != std::wstring::npos) s.resize(n);
  for (int i = 0; i < kNB_TKX_COMPARES; ++i) {
    if (bEgalI(tabNOMELEMENTSTKX[i], s.c_str()) || bEgalI(tabNOMELEMENTSTKX_US[i], s.c_str())) return true;
  }
  return false;
}

}  // namespace vj
