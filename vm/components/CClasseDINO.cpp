/*
 * Turns the static table of a native class (STKLOClasse) into property and accessor elements, then
 * serves lookups, visits and serialisation from them. SetDescriptionClasse must supply the table
 * first; the elements are then built once, either by the ConstruitDescription that takes arguments
 * or lazily by the one without, which the element lookups call before reading. m_tabElement owns
 * the elements, while the per-language tables and m_pclDefaut merely point into it. An element's
 * nIndice is its position in the native array, which links both sides. Termine empties everything
 * and prevents a rebuild.
 */
#include "vm/components/CClasseDINO.h"

#include "vm/objects/CObjetDefinitionType.h"

#include <algorithm>
#include <iterator>
#include <atomic>
#include <cstdlib>
#include <cwchar>

#include "include/STKLFonction.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringConvert.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"
#include "include/IObjetComposante.h"
#include "vm/components/CInfoComposante.h"
#include "vm/components/IObjetDINO.h"
#include "vm/components/ITypeManager.h"
#include "vm/components/IVisiteurElementKL.h"
#include "include/ISerialiseObjetComposante.h"
#include "vm/components/CObjetDINO.h"
#include "vm/serialise/CSerialise.h"
#include "vm/serialise/ISerialiseDINO.h"
#include "vm/types/CompteMT.h"

namespace vj {

namespace {

// Eight digits give at most 99999999, which fits an int.
constexpr std::size_t kCHIFFRES_MAX = 8;
constexpr std::uint32_t kFLAG_CACHE = 0x1;
constexpr std::uint32_t kFLAG_SAUF_TOUT = 0x800;
constexpr int kTYPE_OBJET = 111;
constexpr int kTYPE_OBJET_2 = 133;
constexpr std::uint8_t kACCES_OUI = 2;
constexpr std::uint8_t kACCES_NON = 8;
constexpr std::uint8_t kACCES_64 = 64;  // an element that generic serialisation leaves out

std::atomic<CClasseDINOExec::IRegistre*> gpiRegistre{nullptr};

// Reads the text from nDebut up to nFin, which must not be smaller because the difference is
// unsigned. An empty or non-numeric part gives 0.
int nLitNombre(const std::wstring& s, std::size_t nDebut, std::size_t nFin) {
  const std::wstring sChiffres = s.substr(nDebut, std::min(nFin - nDebut, kCHIFFRES_MAX));
  return static_cast<int>(std::wcstol(sChiffres.c_str(), nullptr, 10));
}

// Maps a language request to an index from 0 to 2. -1 stands for the machine's internal language
// (12 gives 0, 4 gives 2, others 1); an explicit value out of range, such as 7, falls back to 0.
int nSelectionLangue(int nLangue) {
  if (nLangue == -1) {
    switch (CInformationDLL::ms_nLangueInterne) {
      case 12: return 0;
      case 4: return 2;
      default: return 1;
    }
  }
  return nLangue >= 0 && nLangue <= 2 ? nLangue : 0;
}

// kLANGUE_TOUTES yields no bit at all, so an element created for it alone is not offered by
// bProposeElement in any language.
std::uint32_t nBitLangue(int nLangue) {
  switch (nLangue) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case kLANGUE_TOUTES: return 0;
    default: return 1;
  }
}

}  // namespace

// ---- elements

bool STElementDINO::bVisible() const {
  if ((nFlags1 & kFLAG_CACHE) != 0) return false;
  if (!bAccesseur) return true;
  // Accessors of these kinds stay hidden even without the cache flag; properties have already
  // returned above.
  switch (nGenre) {
    case 6: case 7: case 10: case 11: case 12: return false;
    default: return true;
  }
}

// With nLangues 5 (languages 0 and 2), asking for language 1 tests 5 & 2 and gives false.
bool STElementDINO::bProposeElement(int nLangue) const {
  return (nLangues & nBitLangue(nLangue)) != 0 && (nFlags1 & kFLAG_CACHE) == 0;
}

// ---- CClasseDINO

CClasseDINO::CClasseDINO(const wchar_t* pszTypeID) : m_sTypeID(pszTypeID != nullptr ? pszTypeID : L"") {
  s_MakeTypeIDCourt(m_sTypeID.c_str(), m_sTypeIDCourt, m_nComposante, m_nClasse);
}

CClasseDINO::~CClasseDINO() = default;

// Splits an identifier at its first three colons: "X:4:24:7" gives the short form "X:4:24",
// component 4 and class 24. With fewer than three colons the short form is the whole text and both
// numbers are left untouched, so the caller must initialise them.
void CClasseDINO::s_MakeTypeIDCourt(const wchar_t* pszTypeID, std::wstring& sCourt, int& nComposante, int& nClasse) {
  const std::wstring s(pszTypeID != nullptr ? pszTypeID : L"");
  const std::size_t n1 = s.find(L':');
  // A failed search is passed on instead of searching again: npos + 1 wraps to 0 and would find
  // the first colon a second time.
  const std::size_t n2 = n1 == std::wstring::npos ? n1 : s.find(L':', n1 + 1);
  const std::size_t n3 = n2 == std::wstring::npos ? n2 : s.find(L':', n2 + 1);
  if (n3 == std::wstring::npos) {
    sCourt = s;
    return;
  }
  nComposante = nLitNombre(s, n1 + 1, n2);
  nClasse = nLitNombre(s, n2 + 1, n3);
  sCourt = s.substr(0, n3);
}

// Gives -1 for a null description or an identifier with fewer than three colons.
int CClasseDINO::s_nGetNumeroClasse(const STKLOClasse* pst, int nCodePage) {
  if (pst == nullptr) return -1;
  (void)nCodePage;  // identifiers are digits and separators in every code page
  std::wstring sCourt;
  int nComposante = -1;
  int nClasse = -1;
  std::wstring sID;
  if (pst->pszTypeID != nullptr) {
    // Bytes are widened one by one, as unsigned so that values from 0x80 do not turn negative.
    // Reading stops at 256 characters, and a third colon beyond that is not seen.
    for (const char* p = pst->pszTypeID; *p != 0 && sID.size() < 256; ++p) sID.push_back(static_cast<unsigned char>(*p));
  }
  s_MakeTypeIDCourt(sID.c_str(), sCourt, nComposante, nClasse);
  return nClasse;
}

std::string CClasseDINO::s_sUTF8SansAccent(const std::wstring& s) {
  if (s.empty()) return {};
  // Leaves room for the mapped text to grow: 3 characters get a buffer of 10, and the returned
  // count is then clamped to 0..9. A zero or negative count ends as an empty string.
  std::wstring sSans(s.size() * 2 + 4, L'\0');
  const int n = STR_nMapStringEx(STRMAP_SANS_ACCENT, sSans.data(), static_cast<unsigned long>(sSans.size()), s.c_str(),
                                 static_cast<long>(s.size()));
  sSans.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sSans.size()) - 1)));
  char* psz = nullptr;
  int nLongueur = 0;
  if (sSans.empty() || !__STR_WCharToChar(sSans.c_str(), static_cast<int>(sSans.size()), &psz, &nLongueur, 65001)) {
    return {};
  }
  std::string sUTF8(psz, static_cast<std::size_t>(nLongueur));
  // The converter allocated this buffer; it is released once its bytes have been copied.
  std::free(psz);
  return sUTF8;
}

// Spreads some bits of the second flag word over both words, adding bits and clearing none. For
// example nFlags2 = 0x108 adds 0x40000000 to nFlags1 and becomes 0x109. When everything is loaded,
// the flags stay as the table gives them.
void CClasseDINO::s_TraduitFlags(std::uint32_t& nFlags1, std::uint32_t& nFlags2, bool bChargeTout) {
  if (bChargeTout) return;
  const std::uint32_t n2 = nFlags2;
  if ((n2 & 0x100) != 0) nFlags1 |= 0x40000000;
  if ((n2 & 0x4) != 0) nFlags1 |= 0x80000000;
  if ((n2 & 0x8) != 0) nFlags2 |= 0x1;
  if ((n2 & 0x10) != 0) nFlags1 |= 0x2000000;
}

void CClasseDINO::SetDescriptionClasse(const STKLOClasse* pst, bool bChargeTout) {
  // The pointer is kept, not a copy, so the native table must remain valid until Termine. A null
  // description leaves the previous flags in place.
  m_pstClasse = pst;
  if (pst == nullptr) return;
  m_nFlags1 = pst->nFlags1;
  m_nFlags2 = pst->nFlags2;
  s_TraduitFlags(m_nFlags1, m_nFlags2, bChargeTout);
  // These two classes receive extra bits whatever their table or bChargeTout says. The test relies
  // on the numbers the constructor read from the identifier.
  if (m_nComposante == 4 && (m_nClasse == 24 || m_nClasse == 25)) {
    m_nFlags1 |= 0xFF3AF69C;
    m_nFlags2 |= 0xE3;
  }
}

// Each argument is an array of three names by language, or null, which empties that set.
void CClasseDINO::SetNomClasse(const std::wstring* ptabNom, const std::wstring* ptabNom2,
                               const std::wstring* ptabNomXML, const std::wstring* ptabNom4) {
  const std::wstring* tab[4] = {ptabNom, ptabNom2, ptabNomXML, ptabNom4};
  for (int j = 0; j < 4; ++j) {
    for (int l = 0; l < 3; ++l) m_tabNom[j][l] = tab[j] != nullptr ? tab[j][l] : std::wstring();
  }
  // Derived from the set just copied, so this has to follow the loop above.
  for (int l = 0; l < 3; ++l) m_tabNomXML[l] = s_sUTF8SansAccent(m_tabNom[2][l]);
  // The base name is set only while it is still empty; loading the names again does not rename the
  // class.
  if (m_clNom.bEstVide()) SetNom(m_tabNom[0][0].c_str());
}

const std::wstring& CClasseDINO::sGetNom(int nJeu, int nLangue) const {
  // The mask keeps the set number within the four sets: 5 reads set 1.
  return m_tabNom[nJeu & 3][nSelectionLangue(nLangue)];
}

const std::string& CClasseDINO::sGetNomXML(int nLangue) const { return m_tabNomXML[nSelectionLangue(nLangue)]; }

const wchar_t* CClasseDINO::vpszGetNomLangue(eLANGUE eLangue) const {
  return m_tabNom[0][nSelectionLangue(static_cast<int>(eLangue))].c_str();
}

// ---- CClasseDINOExec

CClasseDINOExec::~CClasseDINOExec() {
  if (CObjetDefinitionType* pcl = m_pclObjetDefinition.exchange(nullptr); pcl != nullptr) {
    // Detached before the release, because a reference held elsewhere could keep the definition
    // object alive longer than this class.
    pcl->vDetache();
    pcl->vRelease();
  }
}

CObjetDefinitionType* CClasseDINOExec::pclGetObjetDefinition() {
  return CObjetDefinitionType::s_pclGetOuCree(m_pclObjetDefinition, this);
}

IObjetBase* CClasseDINOExec::vpiGetObjetDefinition() {
  // Unlike pclGetObjetDefinition, this does not create the object; the answer is null until
  // someone has asked for it there.
  CObjetDefinitionType* pcl = m_pclObjetDefinition.load(std::memory_order_acquire);
  return pcl != nullptr ? pcl->vpiGetObjetBase() : nullptr;
}

const wchar_t* CClasseDINOExec::vpszGetNom() const {
  // The names come with the lazy build.
  const_cast<CClasseDINOExec*>(this)->ConstruitDescription();
  return vpszGetNomLangue(static_cast<eLANGUE>(-1));
}

void CClasseDINOExec::s_SetRegistre(IRegistre* pi) { gpiRegistre.store(pi); }

void CClasseDINOExec::Termine() {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  // Marking the class as built stops later lookups from building it again; they find empty tables
  // and answer null.
  m_bConstruit = true;
  m_pclDefaut = nullptr;
  for (int l = 0; l < 3; ++l) {
    m_tabPropriete[l].clear();
    m_tabAccesseur[l].clear();
  }
  // Moved out first: an element's type may hold the last reference to
  // this class.
  std::vector<std::unique_ptr<STElementDINO>> tab = std::move(m_tabElement);
  m_tabElement.clear();
  m_pstClasse = nullptr;
  // The elements are destroyed last, when no table or default pointer refers to them any more.
  tab.clear();
}

// The format number decides which trailing fields of the table are read: format 9 takes the
// functor and pfnRAZ but not pfnClone. m_pFoncteur points into the table itself. The elements come
// from m_pstClasse, not from pst, so SetDescriptionClasse must have run before.
void CClasseDINOExec::ConstruitDescription(const STKLOClasse* pst, ITypeManager* piTypeManager, int nFormat,
                                           bool bChargeTout, bool bConstruitElement, CInfoComposante* pclInfo) {
  if (pst == nullptr) return;
  if (nFormat >= 8 && pst->stFoncteur.ptabSyntaxe != nullptr) m_pFoncteur = &pst->stFoncteur;
  if (nFormat >= 9) m_pfnRAZ = pst->pfnRAZ;
  if (nFormat >= 13) m_pfnClone = pst->pfnClone;
  if (bConstruitElement) {
    std::lock_guard<std::recursive_mutex> cl(m_clMutex);
    if (!m_bConstruit) __ConstruitElements(piTypeManager, bChargeTout, pclInfo);
  }
}

void CClasseDINOExec::ConstruitDescription() {
  std::unique_lock<std::recursive_mutex> cl(m_clMutex, std::defer_lock);
  // Locking is skipped while the machine runs a single thread. The state is tested after this
  // point, so of two threads arriving together the second finds the work done.
  if (bMTEnCours()) cl.lock();
  if (m_pstClasse == nullptr || m_bConstruit) return;
  IRegistre* pi = gpiRegistre.load();
  // Without a registry nothing is marked as built, and a later call tries again.
  if (pi == nullptr) return;
  pi->ChargeNomClasse(*this);
  __ConstruitElements(pi->piTypeManager(), pi->bChargeToutRegistre(), pi->pclInfoComposante(m_nComposante));
}

void CClasseDINOExec::__ConstruitElements(ITypeManager* piTypeManager, bool bChargeTout, CInfoComposante* pclInfo) {
  const STKLOClasse* pst = m_pstClasse;
  // A null array counts as empty whatever its stored count, which protects the loops below.
  const std::size_t nProprietes = pst != nullptr && pst->ptabPropriete != nullptr ? pst->nNbPropriete : 0;
  const std::size_t nAccesseurs = pst != nullptr && pst->ptabAccesseur != nullptr ? pst->nNbAccesseur : 0;
  for (int l = 0; l < 3; ++l) {
    // One slot per native entry in every language, null until __Ajoute fills it; an entry that is
    // left out keeps its null slot, so indexes stay aligned with the native array.
    m_tabPropriete[l].assign(nProprietes, nullptr);
    m_tabAccesseur[l].assign(nAccesseurs, nullptr);
  }
  // Set before the elements are added: a call returning to this class on the same thread passes
  // the recursive mutex, and this flag keeps it from starting a second build. Such a call sees
  // partly filled tables.
  m_bConstruit = true;
  for (std::size_t i = 0; i < nProprietes; ++i) {
    __Ajoute(false, &pst->ptabPropriete[i], static_cast<int>(i), piTypeManager, bChargeTout, pclInfo);
  }
  for (std::size_t i = 0; i < nAccesseurs; ++i) {
    __Ajoute(true, &pst->ptabAccesseur[i], static_cast<int>(i), piTypeManager, bChargeTout, pclInfo);
  }
}

// Converts one native entry, whose real type follows bAccesseur, into elements. Each name record
// in its own standard language creates one; a record that refers to another language shares that
// language's element. The per-language slots are filled along the way.
void CClasseDINOExec::__Ajoute(bool bAccesseur, const void* pEntree, int nIndice, ITypeManager* piTypeManager,
                               bool bChargeTout, CInfoComposante* pclInfo) {
  const auto* pstP = bAccesseur ? nullptr : static_cast<const STKLOPropriete*>(pEntree);
  const auto* pstA = bAccesseur ? static_cast<const STKLOAccesseur*>(pEntree) : nullptr;
  std::uint32_t nFlags1 = bAccesseur ? pstA->nFlags1 : pstP->nFlags1;
  std::uint32_t nFlags2 = bAccesseur ? pstA->nFlags2 : pstP->nFlags2;
  // Tested on the raw flags, before their translation. The skipped entry cannot be found by name,
  // hash or index.
  if ((nFlags1 & kFLAG_SAUF_TOUT) != 0 && !bChargeTout) return;
  CNomElementComposante tabNom;
  if (pclInfo != nullptr) {
    if (bAccesseur) {
      pclInfo->vGetNomAccesseurObjet(tabNom, pEntree);
    } else {
      pclInfo->vGetNomProprieteObjet(tabNom, pEntree);
    }
  }
  const bool bNomme = !tabNom.empty();
  // An entry without names still gets one element, unnamed and in language 0, so that it can be
  // reached by index or hash. It is not declared to the type manager.
  if (!bNomme) tabNom.push_back(STNomElement{0, 0, 0, {}});
  const std::uint32_t nType = bAccesseur ? pstA->nType : pstP->nType;
  // Starts from the low 16 bits of the code; without a type manager the element keeps just that.
  CTypeCommun clType(static_cast<u16>(nType & 0xFFFF));
  if (piTypeManager != nullptr) piTypeManager->vbRemplitTypeComposanteRef(clType, m_nComposante, nType);
  std::uint32_t nDisponible = 0;
  std::uint8_t nAccesLecture = 0;
  std::uint8_t nAccesEcriture = 0;
  std::uint8_t nAcces = 0;
  if (!bAccesseur) {
    // The mask drops bit 0x100 and everything above 16 bits, so 0x16F is treated as type 111. For
    // the two object types the option bits tell what is available; for the others the presence of
    // a getter or setter does.
    const int nBase = static_cast<int>(nType & 0xFEFF);
    bool bLecture = false;
    bool bEcriture = false;
    if (nBase == kTYPE_OBJET || nBase == kTYPE_OBJET_2) {
      bLecture = (pstP->nOptions & STKLOPropriete::kLECTURE) != 0;
      bEcriture = (pstP->nOptions & STKLOPropriete::kECRITURE) != 0;
    } else {
      bLecture = pstP->pfnGet != nullptr;
      bEcriture = pstP->pfnSet != nullptr;
    }
    nDisponible = (bLecture ? STElementDINO::kDISPONIBLE_LECTURE : 0u) |
                  (bEcriture ? STElementDINO::kDISPONIBLE_ECRITURE : 0u);
    nAccesLecture = bLecture ? kACCES_OUI : kACCES_NON;
    nAccesEcriture = bEcriture ? kACCES_OUI : kACCES_NON;
    // The smaller code wins, so one available direction is enough: 2 with 8 gives 2, and 8 with 8
    // gives 8. Neither value carries the high bits, so kACCES_64 does not arise for properties.
    nAcces = static_cast<std::uint8_t>(std::min<int>(nAccesLecture & 14, nAccesEcriture & 14) |
                                       ((nAccesLecture | nAccesEcriture) & 0xC0));
  } else {
    // Bits 2 and 4 are kept and bit 1 becomes kACCES_64, which __pclMembreSerialise rejects: a
    // native value of 3 gives 66.
    nAcces = static_cast<std::uint8_t>(((pstA->nAcces & 2) != 0 ? 2 : 0) | ((pstA->nAcces & 4) != 0 ? 4 : 0) |
                                       ((pstA->nAcces & 1) != 0 ? kACCES_64 : 0));
  }
  s_TraduitFlags(nFlags1, nFlags2, bChargeTout);
  if (!bAccesseur && m_nComposante == 60) {
    // These properties are recognised by their position in the native array, so reordering that
    // array would move the flag to others.
    const bool bPatch = (m_nClasse == 0 && (nIndice == 1 || nIndice == 2)) ||
                        (m_nClasse == 1 && nIndice >= 1 && nIndice <= 3) || (m_nClasse == 2 && nIndice == 4);
    if (bPatch) nFlags1 |= 0x20;
  }
  std::vector<STElementDINO*>* tabLangue = bAccesseur ? m_tabAccesseur : m_tabPropriete;
  int nPrecedent = -1;
  for (const STNomElement& st : tabNom) {
    STElementDINO* pcl = nullptr;
    const bool bToutes = st.nLangue == kLANGUE_TOUTES;
    if (st.nLangue == st.nLangueStandard) {
      auto pclNouveau = std::make_unique<STElementDINO>();
      pcl = pclNouveau.get();
      pcl->bAccesseur = bAccesseur;
      pcl->nIndice = nIndice;
      pcl->nHash = bAccesseur ? pstA->nHash : pstP->nHash;
      pcl->nDisponible = nDisponible;
      pcl->nLangues = nBitLangue(st.nLangue);
      pcl->nFlags1 = nFlags1;
      pcl->nFlags2 = nFlags2;
      pcl->nGenre = bAccesseur ? pstA->nGenre : 0;
      pcl->nAcces = nAcces;
      pcl->nAccesLecture = nAccesLecture;
      pcl->nAccesEcriture = nAccesEcriture;
      pcl->sNom = st.tabNom[bToutes ? 0 : std::clamp(st.nLangue, 0, 2)];
      pcl->sBaliseXML = s_sUTF8SansAccent(pcl->sNom);
      pcl->clType = clType;
      m_tabElement.push_back(std::move(pclNouveau));
      // Declared only with real names and a definite language. Both flag words travel as one
      // 64-bit value, the first in the low half: 0x20 and 1 give 0x100000020.
      if (!bToutes && bNomme && piTypeManager != nullptr) {
        const wchar_t* tabNoms[3] = {st.tabNom[0].c_str(), st.tabNom[1].c_str(), st.tabNom[2].c_str()};
        piTypeManager->vDeclareProprieteComposante(tabNoms, st.nLangue, m_nComposante,
                                                   std::uint64_t{nFlags1} | std::uint64_t{nFlags2} << 32);
      }
      // The first property with the option becomes the default; later ones do not replace it.
      if (!bAccesseur && (pstP->nOptions & STKLOPropriete::kDEFAUT) != 0 && m_pclDefaut == nullptr && !bToutes) {
        m_pclDefaut = pcl;
      }
    } else if (st.nLangueStandard >= 0 && st.nLangueStandard < 3) {
      // Depends on the standard language's record having come earlier: its slot is read here, and
      // a null slot means there is nothing to share.
      pcl = tabLangue[st.nLangueStandard][static_cast<std::size_t>(nIndice)];
      if (pcl != nullptr) pcl->nLangues |= nBitLangue(st.nLangue);
    }
    // Fills this language, any gap below it and the languages above, which a later record may
    // overwrite. Records for 0 then 2 first give A, A, A, then A, B, B. Records must come in
    // ascending order, as a lower one arriving late is ignored. An element for all languages gets
    // no slot and is found by name or hash only.
    if (!bToutes && st.nLangue > nPrecedent && st.nLangue < 3) {
      for (int l = nPrecedent + 1; l <= 2; ++l) tabLangue[l][static_cast<std::size_t>(nIndice)] = pcl;
      nPrecedent = st.nLangue;
    }
  }
}

// ---- lookups

namespace {
// Returns the first match in creation order, across all languages. A hash, when given, replaces
// the name comparison; a null name matches nothing.
const STElementDINO* pclPremier(const std::vector<std::unique_ptr<STElementDINO>>& tab, bool bAccesseur,
                                const wchar_t* pszNom, const std::uint32_t* pnHash) {
  for (const auto& pcl : tab) {
    if (pcl->bAccesseur != bAccesseur) continue;
    if (pnHash != nullptr ? pcl->nHash == *pnHash
                          : pszNom != nullptr && STR_nCompareW(pcl->sNom.c_str(), pszNom, 3) == 0) {
      return pcl.get();
    }
  }
  return nullptr;
}
// Strict lookup: an index or language out of range gives null, and -1 is not translated to the
// current language here.
const STElementDINO* pclLangue(const std::vector<STElementDINO*>* tab, int nIndice, int nLangue) {
  if (nLangue < 0 || nLangue > 2 || nIndice < 0) return nullptr;
  const std::vector<STElementDINO*>& t = tab[nLangue];
  return static_cast<std::size_t>(nIndice) < t.size() ? t[static_cast<std::size_t>(nIndice)] : nullptr;
}
}  // namespace

// The element returned belongs to the class and is valid until Termine.
const STElementDINO* CClasseDINOExec::pclGetPropriete(const wchar_t* pszNom) {
  ConstruitDescription();
  return pclPremier(m_tabElement, false, pszNom, nullptr);
}
const STElementDINO* CClasseDINOExec::pclGetAccesseur(const wchar_t* pszNom) {
  ConstruitDescription();
  return pclPremier(m_tabElement, true, pszNom, nullptr);
}
const STElementDINO* CClasseDINOExec::pclGetProprieteHash(std::uint32_t nHash) {
  ConstruitDescription();
  return pclPremier(m_tabElement, false, nullptr, &nHash);
}
const STElementDINO* CClasseDINOExec::pclGetAccesseurHash(std::uint32_t nHash) {
  ConstruitDescription();
  return pclPremier(m_tabElement, true, nullptr, &nHash);
}
const STElementDINO* CClasseDINOExec::pclGetProprieteLangue(int nIndice, int nLangue) {
  ConstruitDescription();
  return pclLangue(m_tabPropriete, nIndice, nLangue);
}
const STElementDINO* CClasseDINOExec::pclGetAccesseurLangue(int nIndice, int nLangue) {
  ConstruitDescription();
  return pclLangue(m_tabAccesseur, nIndice, nLangue);
}
const STElementDINO* CClasseDINOExec::pclGetProprieteDefaut() {
  ConstruitDescription();
  return m_pclDefaut;
}

// Takes the first accessor, in native order, whose kind is listed; the order of the list has no
// effect. When writing is preferred, the first one carrying that option wins, and the first match
// serves as fallback: with kind 4 unmarked and kind 8 marked, a plain request gives 4 and a
// preferred one gives 8.
const STElementDINO* CClasseDINOExec::__pclPremierAccesseur(std::initializer_list<int> tabGenre,
                                                            bool bEcriturePreferee) {
  ConstruitDescription();
  const STElementDINO* pclPremierTrouve = nullptr;
  for (const auto& pcl : m_tabElement) {
    if (!pcl->bAccesseur || std::find(tabGenre.begin(), tabGenre.end(), pcl->nGenre) == tabGenre.end()) continue;
    if (!bEcriturePreferee) return pcl.get();
    if (pclPremierTrouve == nullptr) pclPremierTrouve = pcl.get();
    // The element does not keep the native options, so its index leads back to the table entry.
    const STKLOAccesseur& st = m_pstClasse->ptabAccesseur[pcl->nIndice];
    if ((st.nOptions & STKLOAccesseur::kECRITURE_PREFEREE) != 0) return pcl.get();
  }
  return pclPremierTrouve;
}

const STElementDINO* CClasseDINOExec::pclGetAccesseurTypeImplicite(int nGenre) {
  // These kinds have no implicit accessor, even if the class declares one.
  if (nGenre >= 15 && nGenre <= 21) return nullptr;
  return __pclPremierAccesseur({nGenre}, false);
}
const STElementDINO* CClasseDINOExec::pclGetAccesseurUneDimensionImplicite(bool bEcriturePreferee) {
  return __pclPremierAccesseur({4, 8, 13, 14}, bEcriturePreferee);
}
const STElementDINO* CClasseDINOExec::pclGetAccesseurDeuxDimensionsImplicite() {
  return __pclPremierAccesseur({5, 9}, false);
}
const STElementDINO* CClasseDINOExec::pclGetAccesseurParcoursImplicite() {
  return __pclPremierAccesseur({1, 2, 4, 8, 13, 14}, false);
}
// With a variable type, kinds 5 and 9 are considered too and the element type must be compatible.
// There is no fallback to the untyped choice: no compatible accessor gives null.
const STElementDINO* CClasseDINOExec::pclGetAccesseurParcoursImplicite(const CTypeCommun* pclTypeVariable) {
  if (pclTypeVariable == nullptr) return pclGetAccesseurParcoursImplicite();
  ConstruitDescription();
  constexpr int kGENRES[] = {1, 2, 4, 5, 8, 9, 13, 14};
  for (const auto& pcl : m_tabElement) {
    if (!pcl->bAccesseur || std::find(std::begin(kGENRES), std::end(kGENRES), pcl->nGenre) == std::end(kGENRES)) {
      continue;
    }
    if (CTypeCommun::s_bTypeCompatibleParcours(pcl->clType, *pclTypeVariable)) return pcl.get();
  }
  return nullptr;
}

// Reads the native table directly, so no build is needed; the result points into that table.
const void* CClasseDINOExec::pstGetInterface(std::uint32_t nInterface) const {
  if (m_pstClasse == nullptr || m_pstClasse->ptabInterface == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < m_pstClasse->nNbInterface; ++i) {
    if (m_pstClasse->ptabInterface[i].nInterface == nInterface) return &m_pstClasse->ptabInterface[i];
  }
  return nullptr;
}

// Two classes have a value here, and the same two in nGetInformationAssociation; all others give 0
// in both.
int CClasseDINOExec::nGetAttributAssociation() const {
  if (m_nComposante == 7 && m_nClasse == 7) return 5;
  if (m_nComposante == 70 && m_nClasse == 8) return 24;
  return 0;
}
int CClasseDINOExec::nGetInformationAssociation() const {
  if (m_nComposante == 7 && m_nClasse == 7) return 2;
  if (m_nComposante == 70 && m_nClasse == 8) return 98;
  return 0;
}

int CClasseDINOExec::eVisiteElementKL(IVisiteurElementKL& clVisiteur, int nLangue, unsigned int nOptions) {
  if (nLangue < 0 || nLangue > 2 || m_pstClasse == nullptr) return IVisiteurElementKL::kARRET;
  const int e = clVisiteur.veVisiteClasse(*this);
  if (e == IVisiteurElementKL::kARRET) return e;
  // The visitor's answer for the class decides whether to go on, and the elements are built only
  // if it asks for them.
  if (e != IVisiteurElementKL::kELEMENTS) return 0;
  ConstruitDescription();
  // The options combine: 0x600 visits properties, then accessors. A stop among the properties also
  // skips the accessors.
  if ((nOptions & 0x200) != 0) {
    for (const STElementDINO* pcl : m_tabPropriete[nLangue]) {
      if (pcl != nullptr && clVisiteur.veVisiteProprieteDINO(*pcl) == IVisiteurElementKL::kARRET) {
        return IVisiteurElementKL::kARRET;
      }
    }
  }
  if ((nOptions & 0x400) != 0) {
    for (const STElementDINO* pcl : m_tabAccesseur[nLangue]) {
      if (pcl != nullptr && clVisiteur.veVisiteAccesseurDINO(*pcl) == IVisiteurElementKL::kARRET) {
        return IVisiteurElementKL::kARRET;
      }
    }
  }
  return 0;
}

// Accepts the name in any of the three languages. It does not trigger the lazy build, so it
// answers false until the names are loaded. Empty names are skipped, otherwise an empty search
// text would match an untranslated language.
bool CClasseDINOExec::vbCompareNom(const wchar_t* pszNom) const {
  if (pszNom == nullptr) return false;
  for (int l = 0; l < 3; ++l) {
    if (!m_tabNom[0][l].empty() && STR_nCompareW(m_tabNom[0][l].c_str(), pszNom, 3) == 0) return true;
  }
  return false;
}

// ---- objects

IObjetDINO* CClasseDINOExec::pclGetObjetGlobal(void* pContexte, CXError* pclErreur) {
  if (m_pstClasse == nullptr || m_pstClasse->pfnObjetGlobal == nullptr) return nullptr;
  IObjetComposante* piObjet = reinterpret_cast<PFN_ObjetGlobal>(m_pstClasse->pfnObjetGlobal)(pContexte, pclErreur);
  if (piObjet == nullptr) return nullptr;
  IObjetDINO* pclObjet = IObjetDINO::s_pclGetKLObjetDINO(piObjet, 1);
  // Gives back the reference received from the native function, after the wrapper is obtained
  // because it could be the last one.
  piObjet->vRelease();
  return pclObjet;
}

// Same mapping as nSelectionLangue(-1).
int CClasseDINOExec::s_nLangueSerialisation() {
  switch (CInformationDLL::ms_nLangueInterne) {
    case 4: return 2;
    case 12: return 0;
    default: return 1;
  }
}

// Gives the element at a native index in the serialisation language, or null when its slot is
// empty or it is excluded by kACCES_64.
const STElementDINO* CClasseDINOExec::__pclMembreSerialise(bool bAccesseur, std::size_t i) {
  ConstruitDescription();
  const std::vector<STElementDINO*>& tab = bAccesseur ? m_tabAccesseur[s_nLangueSerialisation()]
                                                      : m_tabPropriete[s_nLangueSerialisation()];
  const STElementDINO* pcl = i < tab.size() ? tab[i] : nullptr;
  if (pcl == nullptr || (pcl->nAcces & kACCES_64) != 0) return nullptr;
  return pcl;
}

const STElementDINO* CClasseDINOExec::pclGetProprieteSerialisee(int nPropriete) {
  // The range is checked against the native count before the option is read: with 3 properties,
  // indexes 0 to 2 pass.
  if (m_pstClasse == nullptr || nPropriete < 0 || static_cast<std::size_t>(nPropriete) >= m_pstClasse->nNbPropriete ||
      (m_pstClasse->ptabPropriete[nPropriete].nOptions & STKLOPropriete::kSERIALISE) == 0) {
    return nullptr;
  }
  return __pclMembreSerialise(false, static_cast<std::size_t>(nPropriete));
}

const STElementDINO* CClasseDINOExec::pclGetAccesseurSerialise(int nAccesseur) {
  if (m_pstClasse == nullptr || nAccesseur < 0 || static_cast<std::size_t>(nAccesseur) >= m_pstClasse->nNbAccesseur ||
      (m_pstClasse->ptabAccesseur[nAccesseur].nOptions & STKLOAccesseur::kSERIALISE) == 0) {
    return nullptr;
  }
  return __pclMembreSerialise(true, static_cast<std::size_t>(nAccesseur));
}

bool CClasseDINOExec::bFonctionSerialise(ISerialiseDINO* piSerialise, CObjetDINO* pclObjet, int nMode) {
  if (piSerialise == nullptr) return false;
  if (pclObjet != nullptr &&
      pclObjet->bSerialisationSpecifique(static_cast<ISerialiseObjetComposante::EFormat>(piSerialise->veGetFormat()))) {
    // The serialiser may handle the object's own format itself: 0 means done, 2 means failed, and
    // any other answer continues with the generic walk below.
    switch (piSerialise->veSerialiseSpecifique(pclObjet)) {
      case 2: return false;
      case 0: return true;
      default: break;
    }
  }
  ConstruitDescription();
  if (!piSerialise->vbAvantSerialiseInstanceDINO(this)) return false;
  CSerialiseClasse* pclSauve = nullptr;
  // Whatever is stored in pclSauve here is handed back to vApresSerialiseClasseDINO. A failure in
  // between returns at once, without the closing calls.
  if (!piSerialise->vbAvantSerialiseMembreDINO(this, pclSauve, nMode)) return false;
  const std::size_t nProprietes = m_pstClasse != nullptr && m_pstClasse->ptabPropriete != nullptr ? m_pstClasse->nNbPropriete : 0;
  const std::size_t nAccesseurs = m_pstClasse != nullptr && m_pstClasse->ptabAccesseur != nullptr ? m_pstClasse->nNbAccesseur : 0;
  for (std::size_t i = 0; i < nProprietes; ++i) {
    // The serialiser chooses which entries to write; a refused or excluded entry is skipped, while
    // a failed write ends everything.
    if (!piSerialise->vbSerialisationProprieteDINO(this, &m_pstClasse->ptabPropriete[i])) continue;
    if (__pclMembreSerialise(false, i) == nullptr) continue;
    if (!piSerialise->vbSerialiseProprieteDINO(this, static_cast<int>(i), pclObjet)) return false;
  }
  // Called between the two loops, so accessors are written after the members have been closed,
  // even when the class has no properties.
  piSerialise->vApresSerialiseMembreDINO(this);
  for (std::size_t i = 0; i < nAccesseurs; ++i) {
    if (!piSerialise->vbSerialisationAccesseurDINO(this, &m_pstClasse->ptabAccesseur[i])) continue;
    if (__pclMembreSerialise(true, i) == nullptr) continue;
    if (!piSerialise->vbSerialiseAccesseurDINO(this, static_cast<int>(i), pclObjet)) return false;
  }
  piSerialise->vApresSerialiseClasseDINO(this, pclSauve, nMode);
  piSerialise->vApresSerialiseInstanceDINO(this);
  return true;
}

// Walks properties then accessors by ascending index, in the same order as bFonctionSerialise.
// Here the native kSERIALISE option selects the entries, through the two lookups above.
bool CClasseDINOExec::bFonctionDeserialise(CSerialise* pclSerialise, CObjetDINO* pclObjet, int /*nMode*/) {
  if (pclSerialise == nullptr) return false;
  ConstruitDescription();
  CSerialiseClasse* pclSauve = nullptr;
  if (!pclSerialise->vbAvantDeserialiseClasseDINO(this, pclSauve)) return false;
  if (!pclSerialise->vbAvantDeserialiseMembreDINO()) return false;
  const std::size_t nProprietes = m_pstClasse != nullptr && m_pstClasse->ptabPropriete != nullptr ? m_pstClasse->nNbPropriete : 0;
  const std::size_t nAccesseurs = m_pstClasse != nullptr && m_pstClasse->ptabAccesseur != nullptr ? m_pstClasse->nNbAccesseur : 0;
  for (std::size_t i = 0; i < nProprietes; ++i) {
    if (pclGetProprieteSerialisee(static_cast<int>(i)) == nullptr) continue;
    if (!pclSerialise->vbDeserialiseProprieteDINO(static_cast<int>(i), pclObjet)) return false;
  }
  for (std::size_t i = 0; i < nAccesseurs; ++i) {
    if (pclGetAccesseurSerialise(static_cast<int>(i)) == nullptr) continue;
    if (!pclSerialise->vbDeserialiseAccesseurDINO(static_cast<int>(i), pclObjet)) return false;
  }
  // Reached only when every member was read; an earlier failure returns without handing pclSauve
  // back.
  pclSerialise->vApresDeserialiseClasseDINO(pclSauve);
  return true;
}

}  // namespace vj
