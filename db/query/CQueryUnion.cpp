// The union node: its members, the columns it types for all of them, the
// browse from member to member, the duplicate test of a UNION without ALL,
// its routing, positions and copies.
#include "db/query/CQueryUnion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "db/analysis/CVJDInfoRubrique.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordGeneric.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQueryCartesian.h"
#include "db/query/CRecordedPositionQuery.h"
#include "include/ICommandeSql.h"
#include "include/IEnumInfoRubrique.h"
#include "include/IInfoRubrique.h"
#include "include/INoeudXML.h"
#include "util/any/LiaisonVM.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// The reference of this file's errors.
constexpr unsigned kQUERYUNION_FICHIER = 163;
// Members whose enumerations or combinations differ.
constexpr unsigned kQUERYUNION_TYPES_INCOMPATIBLES = 71713;
// Item types the rules name.
constexpr u16 kQU_TEXTE = 2;
constexpr u16 kQU_TEXTE_11 = 11;
constexpr u16 kQU_DATE = 14;
constexpr u16 kQU_BINAIRE = 28;
constexpr u16 kQU_MEMO_TEXTE = 29;
constexpr u16 kQU_MEMO_BINAIRE = 30;
constexpr u16 kQU_DATEHEURE = 34;
constexpr u16 kQU_UNICODE = 39;
constexpr u16 kQU_MEMO_UNICODE = 40;
constexpr u16 kQU_DECIMAL = 41;
constexpr u16 kQU_ENUMERATION = 42;
constexpr u16 kQU_COMBINAISON = 43;
// Used as the logical size of the memo types before the physical size is asked for; a memo's own
// logical size plays no part in the column's width.
constexpr u32 kQU_TAILLE_MEMO = 8;
// The most digits, whole and decimal parts together, that a column of type kQU_DECIMAL keeps.
constexpr int kQU_CHIFFRES_MAX = 38;
constexpr u32 kQU_TAILLE_MAX = 0xFFFF;

// The size is capped before it is narrowed to 16 bits: 65537 would otherwise wrap to 1, where it
// now gives 65535. A zero or negative answer comes back as 0.
u32 nQUPhysique(u16 eType, u32 nTaille, int nPrecision) {
  const long n = CConvertType::nQB6PhysicalItemSize(eType, static_cast<u16>(std::min(nTaille, kQU_TAILLE_MAX)),
                                                    nPrecision);
  return n > 0 ? static_cast<u32>(n) : 0;
}

// The name of the access an item value reads, for messages.
const wchar_t* pszQUSource(const CItemData* pcl) {
  const CDataAccess* pclAcces = pcl != nullptr ? pcl->pclGetDataAccess() : nullptr;
  return pclAcces != nullptr ? pclAcces->pszGetName() : L"";
}

const wchar_t* pszQUItem(const CItemData* pcl) {
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  return pclItem != nullptr ? pclItem->pszGetName() : L"";
}

}  // namespace

// ---- Keys of the rows of a distinct union.

u32 _stRECID::dwGetHash() const {
  // Sums the low 32 bits of one term per common access. Two rows with the same ids get the same
  // sum, as the table needs; different rows may share one, and bEgal then tells them apart.
  // Position 0 is handled apart because shifting a 64-bit value by 64 bits is undefined.
  const std::size_t n = pclUnion->m_tabCommuns.size();
  u32 nSomme = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const u64 id = pclUnion->m_tabIds[nDebut + k];
    const unsigned s = static_cast<unsigned>(k % 64);
    const u64 t = s == 0 ? id : ((id << s) | (id << (64 - s)));
    nSomme += static_cast<u32>(t);
  }
  return nSomme;
}

// Compares id by id over the width of m_tabCommuns. That list must therefore stay as it is while
// the table holds keys, since it gives the length of every row in m_tabIds.
bool _stRECID::bEgal(const _stRECID& st) const {
  const std::size_t n = pclUnion->m_tabCommuns.size();
  const u64* pA = pclUnion->m_tabIds.data() + nDebut;
  const u64* pB = st.pclUnion->m_tabIds.data() + st.nDebut;
  return std::equal(pA, pA + n, pB);
}

// The key is not an address but the index in m_tabIds where the row's ids begin, carried in a
// pointer. The vector moves its storage as it grows, so a real pointer into it would dangle while
// an index stays right.
_stRECID CHashRecId::__st(void* pKey) const {
  _stRECID st;
  st.pclUnion = m_pclUnion;
  st.nDebut = static_cast<u32>(reinterpret_cast<std::uintptr_t>(pKey));
  return st;
}

unsigned int CHashRecId::dwVHashVal(void* pKey) const { return __st(pKey).dwGetHash(); }

bool CHashRecId::bCleEgales(void* pStoredKey, void* pKey) const { return __st(pStoredKey).bEgal(__st(pKey)); }

// The ids must already stand in m_tabIds from nDebut on, because both the hash and the comparison
// read them there. With two common accesses, rows begin at 0, 2, 4 and so on; the row at 0 has a
// null pointer as its key. Answers false, with nothing added, when an equal row is already known.
bool CHashRecId::bAjouteSiNouveau(u32 nDebut) {
  void* pKey = reinterpret_cast<void*>(static_cast<std::uintptr_t>(nDebut));
  if (bRechercheConst(pKey, nullptr, nullptr)) return false;
  AjouteDYN(pKey, nullptr);
  return true;
}

// ---- The node.

CQueryUnion::CQueryUnion(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte)
    : CQuery(pszNom, pclParametres, pclContexte) {}

CQueryUnion::CQueryUnion() = default;

CQueryUnion::~CQueryUnion() { CQueryUnion::_vTerminate(); }

// The list is emptied by the swap before the first release, so a call that comes back to this node
// during a release finds no member left. A member that throws does not keep the following ones
// from being released.
void CQueryUnion::__LibereMembres() noexcept {
  std::vector<CDataAccess*> tab;
  tab.swap(m_tabMembres);
  for (CDataAccess* pcl : tab) {
    if (pcl == nullptr) continue;
    try {
      pcl->vRelease();
    } catch (...) {  // the node goes whatever its members do
    }
  }
}

// Can be reached by an explicit call and again from the destructor; the test of bTerminated ends a
// repeated call. An exception of the base class is swallowed so that the record, the members and
// the keys are still given up.
void CQueryUnion::_vTerminate() {
  if (bTerminated()) return;
  try {
    CQuery::_vTerminate();
  } catch (...) {
  }
  if (m_pclRecord != nullptr) {
    // The routing is reset when the record was released without an exception, or when there was
    // none. After a release that threw, it is left in place.
    bool bLibere = true;
    try {
      m_pclRecord->dwRelease();
    } catch (...) {
      bLibere = false;
    }
    m_pclRecord = nullptr;
    if (bLibere) _SetRecordRouting(nullptr);
  } else {
    _SetRecordRouting(nullptr);
  }
  __LibereMembres();
  // The table goes before the ids, since its keys are indexes into m_tabIds.
  m_pclHash.reset();
  m_tabIds.clear();
  m_tabIds.shrink_to_fit();
  m_tabCommuns.clear();
}

// ---- Set-up.

void CQueryUnion::xInit(ICommandeSql* piCommande) {
  if (piCommande == nullptr) return;
  const int n = piCommande->nGetNbReqUnion();
  for (int i = 0; i < n; ++i) {
    ICommandeSql* piMembre = piCommande->piGetReqUnion(i);
    auto* pcl = piMembre != nullptr ? dynamic_cast<CDataAccess*>(piMembre->piGetDataAccess()) : nullptr;
    // A member without its data access leaves the union without rows to
    // give: the statement is refused rather than run short.
    if (pcl == nullptr) xThrowError(kQUERYUNION_FICHIER, 3, kQB_ERREUR_GPF);
    // Room is made before the reference is taken: push_back then has nothing to allocate and
    // cannot throw between vAddRef and the moment the list owns the reference. Members listed
    // before an error are released by _vTerminate.
    m_tabMembres.reserve(m_tabMembres.size() + 1);
    pcl->vAddRef();
    m_tabMembres.push_back(pcl);
  }
  // Must come before the columns are made: it computes m_nTailleRoutage, the offset at which
  // vxQuery_InitItemData places the first column.
  __xInitRouting();
  vxQuery_InitItemData(piCommande->piGetEnumInfoRubrique(), false);
  m_nCourant = 0;
  // Only this case makes the union distinct. The accesses that identify a row are collected from
  // the first member alone, and their number becomes the width of each key; rows of the other
  // members are then measured against the same list.
  if (piCommande->bUnionImplicite()) {
    m_bDistinct = true;
    m_pclHash = std::make_unique<CHashRecId>(this);
    m_tabIds.clear();
    m_tabCommuns.clear();
    if (!m_tabMembres.empty()) m_tabMembres[0]->vbInitCommonDataAccess(&m_tabCommuns);
  }
}

// Builds a union of exactly two members. It neither marks the node distinct nor creates the key
// table, so rows are not tested for duplicates on its account. The order of the steps is that of
// the other xInit, for the same reasons.
void CQueryUnion::xInit(CDataAccess* pclPremier, CDataAccess* pclSecond, IEnumInfoRubrique* piColonnes) {
  for (CDataAccess* pcl : {pclPremier, pclSecond}) {
    if (pcl == nullptr) xThrowError(kQUERYUNION_FICHIER, 4, kQB_ERREUR_GPF);
    m_tabMembres.reserve(m_tabMembres.size() + 1);
    pcl->vAddRef();
    m_tabMembres.push_back(pcl);
  }
  __xInitRouting();
  vxQuery_InitItemData(piColonnes, false);
  m_nCourant = 0;
}

// Only the current member writes its routing, so the members share one zone, as large as the
// largest needs: members of 8 and 12 bytes give kTAILLE_ROUTAGE + 12, not + 20. Each member's own
// routing has to be initialised before its size is read.
void CQueryUnion::__xInitRouting() {
  u32 nMax = 0;
  for (CDataAccess* pcl : m_tabMembres) {
    pcl->xInitRouting();
    nMax = std::max(nMax, s_nRoutingSize(pcl));
  }
  m_nTailleRoutage = kTAILLE_ROUTAGE + nMax;
  if (pclGetRecordRouting() == nullptr) _SetRecordRouting(new CRecordRoutingUnion(kTAILLE_ROUTAGE));
  // The members' zones follow the index in the union's own record.
  vSetRecordRoutingOffset(0);
}

// Makes one union column for each output column of the statement, typed from all members but
// looked up in the first, then a record large enough for the routing zone and the values. Without
// members nothing is made; without a column list the record holds the routing zone alone.
void CQueryUnion::vxQuery_InitItemData(IEnumInfoRubrique* piColonnes, bool /*bFlag*/) {
  if (m_tabMembres.empty()) return;
  CDataAccess* pclPremier = m_tabMembres[0];
  u32 nOffset = m_nTailleRoutage;
  u32 nColonne = 0;
  if (piColonnes != nullptr) {
    for (IInfoRubrique* pi = piColonnes->piEnumRubriqueOUT(true); pi != nullptr;
         pi = piColonnes->piEnumRubriqueOUT(false), ++nColonne) {
      const wchar_t* pszAlias = pi->vpszGetNomAlias();
      const wchar_t* pszTable = pi->pszGetNomFichier();
      // A column with an alias, or without a file name, is looked up by its item name alone.
      // Otherwise the file name goes along, which separates two items of the same name coming from
      // different files.
      const bool bParNom = (pszAlias != nullptr && *pszAlias != L'\0') || pszTable == nullptr;
      CItemData* pclItem = bParNom ? pclPremier->pclGetItemData(pi->pszGetNomRubrique())
                                   : pclPremier->vpclQuery_GetItemData(pszTable, pi->pszGetNomRubrique(), 1);
      // A column the first member does not give cannot be typed.
      if (pclItem == nullptr) xThrowError(kQUERYUNION_FICHIER, 5, 71036, pi->pszGetNomRubrique(), pszGetName());
      CItemData* pclColonne = __xpclCreateUnionItemData(pclItem, nColonne, &nOffset);
      // The new column arrives with one reference that belongs to this loop. It is given back on
      // both paths, or a failed insertion would leak the column.
      try {
        _xAddItemData(pi, pclColonne, nullptr);
      } catch (...) {
        pclColonne->dwRelease();
        throw;
      }
      pclColonne->dwRelease();  // the lists hold it now
    }
  }
  // Routing zone, then the values.
  auto* pcl = new CRecordGeneric(nOffset, nGetNumItemData());
  // No row has been read into the record yet.
  pcl->m_llNumero = -1;
  pcl->dwAddRef();
  if (m_pclRecord != nullptr) m_pclRecord->dwRelease();
  m_pclRecord = pcl;
  _vxQuery_InitValuedRecord();
}

// Returns the column with one reference, which the caller must give back. The offset advances only
// on success, by the size times the dimension: an item of 11 bytes and dimension 3 placed at 20
// moves it to 53. The names come from the first member's item, the type and size from
// xstGetBestTypeAndSize.
CItemData* CQueryUnion::__xpclCreateUnionItemData(CItemData* pclPremier, u32 nColonne, u32* pnOffset) {
  const STTypeColonne st = xstGetBestTypeAndSize(pclPremier, nColonne);
  const CItem* pclSource = pclPremier->pclGetItem();
  // The item keeps its size in 16 bits, so a larger one is capped here, and the same capped value
  // moves the offset.
  const u32 nTaille = std::min(st.nTaille, kQU_TAILLE_MAX);
  auto* pclItem = new CItem(pclSource->pszGetName(), pclSource->m_sNomSource.c_str(),
                            pclSource->m_sNomDansSource.c_str(), -1, static_cast<int>(nColonne),
                            static_cast<int>(nColonne), -1, 1, nTaille, *pnOffset, st.eType,
                            pclSource->m_sGUID.c_str());
  pclItem->AddRef();
  CItemData* pcl = nullptr;
  try {
    pclSource->xQuery_CopyUninitializedMembers(pclItem);
    // The settings copied keep the union's own type, size and place.
    pclItem->SetAnalysisType(st.eType);
    pclItem->m_nTaille = static_cast<u16>(nTaille);
    pclItem->m_nOffset = *pnOffset;
    // Enumerations and combinations keep the parts they were given by the copy; the digits
    // computed over the members are for the other types.
    if (!pclItem->bEnumerationOrCombination()) {
      pclItem->SetIntegerPart(st.nEntiers);
      pclItem->SetDecimalPart(st.nDecimales);
    }
    // A locale already on the item wins; the one found among the members only fills an empty one.
    if (pclItem->bIsUnicode() && pclItem->pszGetUnicodeLocale()[0] == L'\0')
      pclItem->SetUnicodeLocale(st.sLocale.c_str());
    pclItem->xSetEmptyDefaultValue();
    if (pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE) {
      pclItem->SetThumbnailsDefined(pclSource->bThumbnailsDefined());
      if (pclItem->bThumbnailsDefined()) {
        // Emptied first, so that the list ends up as exactly that of the first member, with no
        // entry doubled if the copy above brought some.
        pclItem->m_tabThumbnails.clear();
        for (const CItem::STThumbnail& stVignette : pclSource->m_tabThumbnails) pclItem->AddThumbnailType(stVignette);
      }
    }
    pcl = new CItemData(this, pclItem);
    pcl->AddRef();
    pcl->xInitLastItem(true);
    pcl->SetOwnerAccess(this);
  } catch (...) {
    // The column is released before the item, on which it was built; it is still null when the
    // failure came earlier.
    if (pcl != nullptr) pcl->dwRelease();
    pclItem->dwRelease();
    throw;
  }
  pclItem->dwRelease();  // the item value holds it
  *pnOffset += pclItem->nGetDimension() * nTaille;
  return pcl;
}

// ---- Type rules.

u16 CQueryUnion::s_eTypeDeLangage(u16 wTypeKL) {
  // Turns the type given by the machine's addition back into an analysis type. Several machine
  // types fall on one: 24 and 128 both give 14, the date type. One that is not listed becomes 5.
  switch (wTypeKL) {
    case 1: return 37;
    case 2: return 36;
    case 3: return 9;
    case 4: return 26;
    case 5: return 27;
    case 6: return 4;
    case 7: return 3;
    case 9: return 25;
    case 10: return 17;
    case 11: return 6;
    case 12: return 7;
    case 13: return 41;
    case 16: return 40;
    case 17: return 12;
    case 18: case 19: case 21: case 22: case 23: return 2;
    case 24: case 128: return 14;
    case 25: case 129: return 11;
    case 26: return 34;
    case 27: return 35;
    case 28: return 28;
    case 29: return 30;
    case 110: return 39;
    case 135: return 42;
    case 136: return 43;
    default: return 5;
  }
}

// The width a value of each type is given when its column becomes text: a date (14) counts for 8,
// a date and time (34) for 17. Types not listed, text among them, answer their own logical size.
u32 CQueryUnion::s_nLargeurTexte(const CItem* pclItem) {
  switch (pclItem->eGetAnalysisType()) {
    case 3: return 6;
    case 4: return 4;
    case 5: case 33: case 38: return 11;
    case 6: return 40;
    case 7: case 13: case 41: return 50;
    case 8: case 9: return 5;
    case 12: case 37: return 1;
    case 14: return 8;
    case 17: return 26;
    case 24: case 25: case 27: case 35: return 20;
    case 26: return 10;
    case 34: return 17;
    case 36: return 3;
    default: return pclItem->nGetLogicalSize(0);
  }
}

// Takes the widest member, doubled for Unicode. A text of 20 beside a date of 8 gives 20, or 40 in
// Unicode; the caller adds its margin. Members without the column are passed over, and 0 is
// returned when none has it.
u32 CQueryUnion::__nGetBestSizeTexte(u32 nColonne, bool bUnicode) const {
  const u32 nFacteur = bUnicode ? 2 : 1;
  u32 n = 0;
  for (CDataAccess* pclMembre : m_tabMembres) {
    const CItemData* pcl = s_pclColonne(pclMembre, nColonne);
    if (pcl == nullptr || pcl->pclGetItem() == nullptr) continue;
    n = std::max(n, s_nLargeurTexte(pcl->pclGetItem()) * nFacteur);
  }
  return n;
}

// Members may have different numbers of columns, so an index past a member's last one answers null
// instead of reaching into its list.
CItemData* CQueryUnion::s_pclColonne(const CDataAccess* pclMembre, u32 i) {
  return pclMembre != nullptr && i < pclMembre->nGetNumItemData() ? pclMembre->pclGetNItemData(i) : nullptr;
}

// Starts from the first member's type and merges the others into it one by one, in list order. The
// merged type meets the next member, so the result of one step is the left operand of the
// following one.
CQueryUnion::STTypeColonne CQueryUnion::xstGetBestTypeAndSize(const CItemData* pclPremier, u32 nColonne) const {
  STTypeColonne st;
  const CItem* p0 = pclPremier->pclGetItem();
  bool bUnicode = p0->bIsUnicode();
  st.sLocale = p0->pszGetUnicodeLocale();
  u32 nTaille = p0->nGetLogicalSize(0);
  u16 eType = static_cast<u16>(p0->eGetAnalysisType());
  if (eType == kQU_MEMO_BINAIRE) {
    nTaille = kQU_TAILLE_MEMO;
  } else if (eType == kQU_MEMO_TEXTE || eType == kQU_MEMO_UNICODE) {
    // Both text memos are handled as one type during the walk; whether the column ends up Unicode
    // is decided after it, from bUnicode.
    eType = kQU_MEMO_TEXTE;
    nTaille = kQU_TAILLE_MEMO;
  }
  int nEntiers = p0->nGetIntegerPart();
  int nDecimales = p0->nGetDecimalPart();
  const auto Incompatible = [&](const CItemData* pclP, unsigned nPoint) {
    xThrowError(kQUERYUNION_FICHIER, nPoint, kQUERYUNION_TYPES_INCOMPATIBLES, pszQUSource(pclPremier),
                pszQUItem(pclPremier), pszQUSource(pclP), pszQUItem(pclP));
  };
  // A binary memo in the first member settles the type at once; the other members are not looked
  // at.
  if (eType != kQU_MEMO_BINAIRE) {
    for (std::size_t k = 1; k < m_tabMembres.size(); ++k) {
      const CItemData* pclP = s_pclColonne(m_tabMembres[k], nColonne);
      const CItem* p = pclP != nullptr ? pclP->pclGetItem() : nullptr;
      if (p == nullptr) continue;
      // Gathered before the type tests, so that a member passed over further down still counts for
      // Unicode and for the locale. The first locale that is not empty is kept.
      bUnicode = bUnicode || p->bIsUnicode();
      if (st.sLocale.empty()) st.sLocale = p->pszGetUnicodeLocale();
      const u16 eTypeP = static_cast<u16>(p->eGetAnalysisType());
      // A binary memo in a later member wins over the type merged so far and ends the walk, so the
      // members after it are not checked for compatibility.
      if (eTypeP == kQU_MEMO_BINAIRE) {
        st.eType = kQU_MEMO_BINAIRE;
        st.nTaille = nQUPhysique(kQU_MEMO_BINAIRE, nTaille, nEntiers + nDecimales);
        st.nEntiers = nEntiers;
        st.nDecimales = nDecimales;
        return st;
      }
      // Once the column is a text memo, the remaining types change nothing. The walk still goes
      // on, for Unicode, the locale and a possible binary memo.
      if (eType == kQU_MEMO_TEXTE) continue;
      // An enumeration goes only with an equal one: the same object, two absent ones, or two that
      // vbIdentique finds identical. The comparison is made with the first member's item.
      if (eTypeP == kQU_ENUMERATION) {
        IEnumerationVM* piA = p0->vpiGetEnumerationVM();
        IEnumerationVM* piB = p->vpiGetEnumerationVM();
        const bool bEgales = piA == piB || (piA != nullptr && piB != nullptr && piA->vbIdentique(piB));
        if (eType != kQU_ENUMERATION || !bEgales) Incompatible(pclP, 1);
      } else if (eTypeP == kQU_MEMO_TEXTE || eTypeP == kQU_MEMO_UNICODE) {
        // This branch stands before the refusal of an enumeration met by another type, so an
        // enumeration followed by a text memo becomes a text memo and raises no error.
        eType = kQU_MEMO_TEXTE;
        continue;
      } else if (eType == kQU_ENUMERATION) {
        Incompatible(pclP, 1);
      }
      // Same rule for combinations: both sides must be one, and equal. A combination beside an
      // integer or a text is refused.
      if (eTypeP == kQU_COMBINAISON || eType == kQU_COMBINAISON) {
        ICombinaisonVM* piA = p0->vpiGetCombinaisonVM();
        ICombinaisonVM* piB = p->vpiGetCombinaisonVM();
        const bool bEgales = piA == piB || (piA != nullptr && piB != nullptr && piA->vbIdentique(piB));
        if (eTypeP != kQU_COMBINAISON || eType != kQU_COMBINAISON || !bEgales) Incompatible(pclP, 2);
      }
      // The two maxima are taken separately, so that no member loses digits: 10 and 2 merged with
      // 6 and 4 give 10 and 4.
      nEntiers = std::max(nEntiers, p->nGetIntegerPart());
      nDecimales = std::max(nDecimales, p->nGetDecimalPart());
      // A date beside a date and time becomes a date and time in either order, without asking the
      // machine. Equal types pass through unchanged, and the remaining pairs go to the machine's
      // addition rule.
      if ((eType == kQU_DATE && eTypeP == kQU_DATEHEURE) || (eType == kQU_DATEHEURE && eTypeP == kQU_DATE)) {
        eType = kQU_DATEHEURE;
      } else if (eType != eTypeP) {
        // The machine's type of an addition of the two kinds.
        if (gstLiaisonCalcul.pfnAjouteType == nullptr) xThrowError(kQUERYUNION_FICHIER, 6, kQB_ERREUR_GPF);
        const u16 wTypeKL = gstLiaisonCalcul.pfnAjouteType(CItem::s_wKLTypeOfAnalysisType(eType), CItem::s_wKLTypeOfAnalysisType(eTypeP), 0);
        eType = s_eTypeDeLangage(wTypeKL);
      }
    }
  }
  // The whole digits are kept and the decimals give way: 30 and 12 make 42 digits, so the decimals
  // drop to 8.
  if (eType == kQU_DECIMAL && nEntiers + nDecimales > kQU_CHIFFRES_MAX) nDecimales = kQU_CHIFFRES_MAX - nEntiers;
  if (eType == kQU_MEMO_TEXTE && bUnicode) {
    eType = kQU_MEMO_UNICODE;
    nTaille = nQUPhysique(kQU_MEMO_UNICODE, nTaille, nEntiers + nDecimales);
  } else {
    // Text sizes come from the widest member, the others from the physical size of the merged
    // type. Members of widths 20 and 8 give 21 in plain text and, with one Unicode member, 20 * 2
    // + 2 = 42.
    if (eType == kQU_TEXTE && bUnicode) eType = kQU_UNICODE;
    if (eType == kQU_UNICODE)
      nTaille = __nGetBestSizeTexte(nColonne, true) + 2;
    else if (eType == kQU_TEXTE || eType == kQU_TEXTE_11)
      nTaille = __nGetBestSizeTexte(nColonne, false) + 1;
    else if (eType == kQU_BINAIRE)
      nTaille = __nGetBestSizeTexte(nColonne, false) + 2;
    else
      nTaille = nQUPhysique(eType, nTaille, nEntiers + nDecimales);
  }
  st.eType = eType;
  st.nTaille = nTaille;
  st.nEntiers = nEntiers;
  st.nDecimales = nDecimales;
  return st;
}

// ---- What the node answers.

bool CQueryUnion::bNullSupported() const {
  // A row can hold a null when a member can give one, or when the members differ in their number
  // of columns: the copy marks as undefined the columns a shorter member lacks. Comparing
  // neighbours is enough, since a difference anywhere shows between two of them.
  for (std::size_t i = 0; i < m_tabMembres.size(); ++i) {
    if (m_tabMembres[i]->bNullSupported()) return true;
    if (i > 0 && m_tabMembres[i]->nGetNumItemData() != m_tabMembres[i - 1]->nGetNumItemData()) return true;
  }
  return false;
}

// A single closed member makes the whole union closed, and so does an empty list.
bool CQueryUnion::vbIsOpen() const {
  if (m_tabMembres.empty()) return false;
  for (CDataAccess* pcl : m_tabMembres) {
    if (!CQueryCartesianNewQueryOptimizer::s_bIsOpen(pcl)) return false;
  }
  return true;
}

// The order is filled in even though the answer is false, so a caller reading it finds a defined
// value.
bool CQueryUnion::bQueryParseItemSameOrder(const CItemData* /*pclItem*/, int* peOrdre) const {
  if (peOrdre != nullptr) *peOrdre = kHORDRE_ASCENDANT;
  return false;
}

bool CQueryUnion::bGetHTrouve() const {
  const CDataAccess* pcl = __pclCourant();
  return pcl != nullptr && pcl->bGetHTrouve();
}

// Without a current member the node is outside and, by bGetHTrouve, has found nothing; the two
// answers stay consistent.
bool CQueryUnion::bGetHEnDehors() const {
  const CDataAccess* pcl = __pclCourant();
  return pcl == nullptr || pcl->bGetHEnDehors();
}

// The union's own record, not the member's: the offsets of the union's columns are only valid in
// it.
CRecord* CQueryUnion::vpclGetCurrentRecord() const { return m_pclRecord; }

bool CQueryUnion::vbNeedOpen(int eAcces, bool b) const {
  return std::any_of(m_tabMembres.begin(), m_tabMembres.end(),
                     [&](const CDataAccess* pcl) { return pcl->vbNeedOpen(eAcces, b); });
}

bool CQueryUnion::vbUseDBOnServer() const {
  return std::any_of(m_tabMembres.begin(), m_tabMembres.end(),
                     [](const CDataAccess* pcl) { return pcl->vbUseDBOnServer(); });
}

bool CQueryUnion::vEnumarateDataAccess(bool (*pfnRappel)(CDataAccess*, void*, void*), void* pPremier,
                                       void* pSecond) {
  // A refusal by one member stops the enumeration and is passed up, so nested nodes stop as well.
  for (CDataAccess* pcl : m_tabMembres) {
    if (!pcl->vEnumarateDataAccess(pfnRappel, pPremier, pSecond)) return false;
  }
  return true;
}

// A distinct union lists the accesses of its first member only and answers true; otherwise each
// member adds its own. vGetTabCurrentRecId stops at the same member, so the ids written belong to
// the accesses listed.
bool CQueryUnion::vbInitCommonDataAccess(std::vector<CDataAccess*>* ptab) {
  for (CDataAccess* pcl : m_tabMembres) {
    pcl->vbInitCommonDataAccess(ptab);
    if (m_bDistinct) return true;
  }
  return false;
}

void CQueryUnion::vGetTabCurrentRecId(const std::vector<CDataAccess*>& tabAcces, std::vector<u64>* ptabIds,
                                      std::size_t nPremier) const {
  for (CDataAccess* pcl : m_tabMembres) {
    pcl->vGetTabCurrentRecId(tabAcces, ptabIds, nPremier);
    if (m_bDistinct) return;
  }
}

i64 CQueryUnion::xnHVersion() {
  // A new version of one member changes the sum, which is how the union as a whole shows a change.
  i64 n = 0;
  for (CDataAccess* pcl : m_tabMembres) n += pcl->xnHVersion();
  return n;
}

u32 CQueryUnion::vxdwGetCharset() const {
  CSection cs(this);
  return m_tabMembres.empty() ? 0 : m_tabMembres[0]->vxdwGetCharset();
}

void CQueryUnion::vxHRAZ(const wchar_t* pszItem, u32 nOptions, CRecord* pclRecord) {
  if (CDataAccess* pcl = __pclCourant()) pcl->vxHRAZ(pszItem, nOptions, pclRecord);
}

void CQueryUnion::vxSaveCurrentRecordAndPosition() {
  // The member's row and the union's own state are saved together, the member first; the restore
  // below takes the same order. Restoring one alone would leave the union's record and its member
  // on different rows.
  if (CDataAccess* pcl = __pclCourant()) pcl->vxSaveCurrentRecordAndPosition();
  CDataAccess::vxSaveCurrentRecordAndPosition();
}

void CQueryUnion::vxRestoreRecordAndPosition() {
  if (CDataAccess* pcl = __pclCourant()) pcl->vxRestoreRecordAndPosition();
  CDataAccess::vxRestoreRecordAndPosition();
}

// A null table name matches the union itself. Any other must be its alias in the query; the names
// of the files inside the members are not searched here.
CItemData* CQueryUnion::vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int /*nNiveau*/) const {
  if (pszTable != nullptr && STR_nCompareW(pszTable, pszGetALIASNAMEINQUERY(), 3) != 0) return nullptr;
  return pclGetItemData(pszItem);
}

CItemData* CQueryUnion::vpclQuery_GetOneItemData() const { return pclGetNItemData(0); }

// ---- Browsing.

// The member reads, then, while it finds nothing, the next member (going
// forward) or the previous one (going back) reads from its end; a row
// already produced by a distinct union is read past.
void CQueryUnion::xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation,
                                        bool /*b*/) {
  if (m_tabMembres.empty()) return;
  const u64 nReprise = nOptions & kOPTIONS_REPRISE;
  const u64 nPas = nOptions & kOPTIONS_PAS;
  int eCourse = eDirection;
  // A browse begun again from either end meets every row afresh: the rows
  // of an earlier browse are no duplicates of it.
  if ((eDirection == 0 || eDirection == 1) && m_pclHash != nullptr) {
    // Table and ids are renewed together, because old keys would point into a vector that is being
    // filled again from 0.
    m_pclHash = std::make_unique<CHashRecId>(this);
    m_tabIds.clear();
  }
  // The first read uses the direction asked for, later ones a step: 2 after a start at the first
  // row, 3 after one at the last. Repeating 0 to get past a duplicate would return to the same row
  // for ever.
  if (eDirection == 0) {
    m_nCourant = 0;
    eCourse = 2;
  } else if (eDirection == 1) {
    m_nCourant = static_cast<u32>(m_tabMembres.size() - 1);
    eCourse = 3;
  } else if (m_nCourant >= m_tabMembres.size()) {
    // A position past the last member falls back on the first one before it is used as an index.
    m_nCourant = 0;
  }
  s_xParseTable(m_tabMembres[m_nCourant], eDirection, nNombre, nReprise, pstOperation, false);
  for (;;) {
    CDataAccess* pcl = m_tabMembres[m_nCourant];
    if (pcl->bGetHTrouve()) {
      // The test also records the row's key, so it must run once for each row found. A duplicate
      // is passed by another read of the same member, and the new row is tested in turn.
      if (!m_bDistinct || __xbAddRecIdExist()) {
        __CopyRecordFromCurrentSourceToUnion();
        return;
      }
      s_xParseTable(pcl, eCourse, nNombre, nReprise, pstOperation, false);
      continue;
    }
    if (eCourse == 2) {
      // With no member left, the current one stays the last tried, so the union answers not found
      // through it, and its record keeps its earlier values. If members 0 and 1 are empty, a
      // browse from the first row reads both, then takes the first row of member 2.
      if (m_nCourant + 1 >= m_tabMembres.size()) return;
      ++m_nCourant;
      s_xParseTable(m_tabMembres[m_nCourant], 0, 1, nPas, pstOperation, false);
    } else {
      if (m_nCourant == 0) return;
      --m_nCourant;
      s_xParseTable(m_tabMembres[m_nCourant], 1, 1, nPas, pstOperation, false);
    }
  }
}

// Despite its name, true means that the row is to be given out: it is new, or it cannot be tested.
// That last case covers a missing table, no current member, and a member that is a query snapshot.
bool CQueryUnion::__xbAddRecIdExist() {
  CDataAccess* pcl = __pclCourant();
  if (pcl == nullptr || pcl->eGetAccessType() == kACCES_SNAPSHOT_REQUETE || m_pclHash == nullptr) return true;
  // The row's ids go at the end of m_tabIds, and this index becomes its key. With two common
  // accesses, ids 7 and 12 stored at 0 make a later row with 7 and 12, stored at 2, a duplicate.
  const std::size_t nDebut = m_tabIds.size();
  // Room for the row's ids, each fixed until its access writes it.
  m_tabIds.resize(nDebut + m_tabCommuns.size(), kID_ABSENT);
  pcl->vGetTabCurrentRecId(m_tabCommuns, &m_tabIds, nDebut);
  // An access found twice under one name must not grow the row.
  m_tabIds.resize(nDebut + m_tabCommuns.size());
  // A row without any id of its own cannot be told from another: it is
  // kept rather than lost as a duplicate of every such row.
  if (!m_tabCommuns.empty() &&
      std::all_of(m_tabIds.begin() + static_cast<std::ptrdiff_t>(nDebut), m_tabIds.end(),
                  [](u64 n) { return n == kID_ABSENT; }))
    return true;
  return m_pclHash->bAjouteSiNouveau(static_cast<u32>(nDebut));
}

void CQueryUnion::__CopyRecordFromCurrentSourceToUnion() {
  CDataAccess* pclMembre = __pclCourant();
  if (m_pclRecord == nullptr || pclMembre == nullptr) return;
  // The memos of the previous row are dropped before the columns are filled again.
  m_pclRecord->DestroyAllMemo(true);
  const u32 n = nGetNumItemData();
  for (u32 i = 0; i < n; ++i) {
    CItemData* pclUnion = pclGetNItemData(i);
    CItem* pclItem = pclUnion != nullptr ? pclUnion->pclGetItem() : nullptr;
    if (pclItem == nullptr || pclItem->bComposedKey()) continue;
    // Columns match by position, not by name: column i of the union takes column i of the current
    // member, whatever it is called there.
    CItemData* pclSource = s_pclColonne(pclMembre, i);
    if (pclSource == nullptr) {
      m_pclRecord->vItemValueDefined(pclItem, false, pclUnion->nGetItemMemoIndice());
      continue;
    }
    // The value is read from the current record of the access that owns the item, which need not
    // be the member itself. When there is no such record, the value is marked undefined.
    CDataAccess* pclAcces = pclSource->pclGetDataAccess();
    CRecord* pclRecordSource = pclAcces != nullptr ? pclAcces->vpclGetCurrentRecord() : nullptr;
    if (pclRecordSource == nullptr) {
      m_pclRecord->vItemValueDefined(pclItem, false, pclUnion->nGetItemMemoIndice());
      continue;
    }
    pclUnion->xCopyValueFrom(m_pclRecord, pclSource, pclRecordSource, 0, 0, 0);
    // The slot in the record only tells whether a memo is there, 1 or -1; it has to follow the
    // copy, which decides that.
    if (pclItem->bMemo()) {
      const bool bMemo = pclUnion->xpclGetRecordMemo(m_pclRecord, false) != nullptr;
      pclItem->SetMemoOffsetInRecord(m_pclRecord, bMemo ? 1 : -1);
    }
  }
  // Done after the values, so that the record also names the member its row came from and
  // DeserializeRouting can find it again.
  SerializeRouting(m_pclRecord);
}

// ---- Saved positions.

CRecordedPosition* CQueryUnion::xQueryMode_pclHSauvePosition(u32 nOptions) {
  CDataAccess* pclMembre = __pclCourant();
  if (pclMembre == nullptr) return nullptr;
  // May be null; the position is then saved with the member's index alone, and a return to it is
  // refused with an error.
  CRecordedPosition* pclMembrePos = s_xpclSauvePosition(pclMembre, nOptions);
  CRecordedPositionUnion* pcl = nullptr;
  try {
    pcl = new CRecordedPositionUnion();
  } catch (...) {
    if (pclMembrePos != nullptr) pclMembrePos->dwRelease();
    throw;
  }
  // The caller receives the position with this one reference and has to release it.
  pcl->dwAddRef();
  pcl->SetDataAccess(this);
  pcl->SetMember(m_nCourant, pclMembrePos);
  if (pclMembrePos != nullptr) pclMembrePos->dwRelease();
  return pcl;
}

void CQueryUnion::xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) {
  // A position of another kind, or a null one, is ignored without an error and the node stays
  // where it is.
  auto* pcl = dynamic_cast<CRecordedPositionUnion*>(pclPosition);
  if (pcl == nullptr) return;
  // A position read back from elsewhere may name a member this union does
  // not have, or hold no member position: it cannot put the node back.
  if (pcl->nGetMemberIndex() >= m_tabMembres.size() || pcl->pclGetMemberPosition() == nullptr)
    xThrowError(kQUERYUNION_FICHIER, 7, kQB_ERREUR_GPF);
  // Kept so that a failed return leaves the union on the member it was on. The copy is part of the
  // attempt, since the record must show the row returned to.
  const u32 nAvant = m_nCourant;
  try {
    m_nCourant = pcl->nGetMemberIndex();
    s_xRetourPosition(m_tabMembres[m_nCourant], pcl->pclGetMemberPosition(), nOptions | kRETOUR_REQUETE);
    __CopyRecordFromCurrentSourceToUnion();
  } catch (...) {
    m_nCourant = nAvant;
    throw;
  }
}

// ---- Routing.

void CQueryUnion::SerializeRouting(CRecord* pclResultat) {
  CDataAccess* pcl = __pclCourant();
  if (pclResultat == nullptr || pcl == nullptr) return;
  const u32 o = nGetRecordRoutingOffset();
  // The check covers the index only; the member then writes its own routing at the offset
  // vSetRecordRoutingOffset gave it. The index is copied as bytes because nothing here aligns the
  // zone.
  if (o + kTAILLE_ROUTAGE > pclResultat->nGetDataSize()) xThrowError(kQUERYUNION_FICHIER, 8, kQB_ERREUR_GPF);
  std::memcpy((*pclResultat)[o], &m_nCourant, sizeof(m_nCourant));
  pcl->SerializeRouting(pclResultat);
}

void CQueryUnion::DeserializeRouting(const CRecord* pclResultat) {
  if (pclResultat == nullptr || m_tabMembres.empty()) return;
  const u32 o = nGetRecordRoutingOffset();
  if (o + kTAILLE_ROUTAGE > pclResultat->nGetDataSize()) xThrowError(kQUERYUNION_FICHIER, 9, kQB_ERREUR_GPF);
  // Read into a local first, so that a value out of range never reaches m_nCourant.
  u32 n = 0;
  std::memcpy(&n, (*pclResultat)[o], sizeof(n));
  // A damaged zone names no member: refused, the node unchanged.
  if (n >= m_tabMembres.size()) xThrowError(kQUERYUNION_FICHIER, 10, kQB_ERREUR_GPF);
  m_nCourant = n;
  m_tabMembres[n]->DeserializeRouting(pclResultat);
}

// The offset passed in is not used: the union's routing stands at 0 of its own record. Each member
// is given the same place just behind the index, which works because only the current one writes
// there.
void CQueryUnion::vSetRecordRoutingOffset(u32 /*nOffset*/) {
  if (CRecordRouting* pcl = pclGetRecordRouting()) {
    pcl->SetRoutingOffset(0);
    for (CDataAccess* pclMembre : m_tabMembres) s_SetRoutingOffset(pclMembre, pcl->nGetRoutingSize());
  }
}

// ---- Explanation.

void CQueryUnion::vExplain(INoeudXML* piNoeud) {
  if (piNoeud == nullptr) return;
  INoeudXML* piPlan = piNoeud->vpiAjouteFils("plan", nullptr);
  if (piPlan == nullptr) return;
  piPlan->vbSetAttribut("type", "union");
  // The plan node is released on both paths, also when a member throws while explaining itself.
  try {
    for (CDataAccess* pcl : m_tabMembres) pcl->vExplain(piPlan);
  } catch (...) {
    piPlan->vRelease();
    throw;
  }
  piPlan->vRelease();
}

// ---- Copies for another thread.

IDataAccess* CQueryUnion::vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  return s_xpiNouvelleCopie(this, pclCopies, piInfo, nOptions);
}

void CQueryUnion::vxCopyContext(CContext* pclContexte, const CQueryUnion* pclModele, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, u32 nFlags) {
  CQuery::vxCopyContext(pclContexte, pclModele, pclCopies, piInfo, nFlags);
  m_nCourant = pclModele->m_nCourant;
  m_nTailleRoutage = pclModele->m_nTailleRoutage;
  m_bDistinct = pclModele->m_bDistinct;
  // The table of copies is asked first: a member already copied in this operation is used again,
  // so an access shared by several nodes in the model is shared in the copy too.
  for (CDataAccess* pclSource : pclModele->m_tabMembres) {
    CDataAccess* pcl = nullptr;
    void* p = nullptr;
    if (pclCopies->bGetElement(pclSource, &p, nullptr) && p != nullptr) {
      pcl = static_cast<CDataAccess*>(p);
    } else {
      pcl = dynamic_cast<CDataAccess*>(pclSource->vxpiCopyContext(pclCopies, piInfo, nFlags));
      // A member that cannot be copied fails the whole copy.
      if (pcl == nullptr) xThrowError(kQUERYUNION_FICHIER, 11, kQB_ERREUR_GPF);
    }
    // Room before the reference, as in xInit, so that a failed allocation leaks nothing.
    m_tabMembres.reserve(m_tabMembres.size() + 1);
    pcl->vAddRef();
    m_tabMembres.push_back(pcl);
  }
  if (const CRecordGeneric* pclRecord = pclModele->m_pclRecord) {
    void* p = nullptr;
    CRecordGeneric* pclCopie = nullptr;
    if (pclCopies->bGetElement(pclRecord, &p, nullptr) && p != nullptr)
      pclCopie = static_cast<CRecordGeneric*>(p);
    else
      pclCopie = dynamic_cast<CRecordGeneric*>(pclRecord->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags));
    if (pclCopie == nullptr) xThrowError(kQUERYUNION_FICHIER, 12, kQB_ERREUR_GPF);
    // The copy is referenced before the former record is released, so it survives even if both are
    // the same object.
    pclCopie->dwAddRef();
    if (m_pclRecord != nullptr) m_pclRecord->dwRelease();
    m_pclRecord = pclCopie;
  }
}

}  // namespace vj
