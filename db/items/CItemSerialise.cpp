// The serialised forms of an item description, its copy for another
// context, the member copies of query columns, and the type descriptions of
// enumeration and combination items.
//
// Client/server form (SerializeCS), little-endian; texts through
// CSerialiseClientServeur::SetNullableString, an empty text as an absent
// one (the name always present); [c] marks a field sent only when the peer
// has capability c, [full] one left out of the reduced form (0x20000):
//    u8   marker 0x22
//    u8   engine type          u8  storage type       u16 machine value type
//    u32  dimension            u32 size (below)       u32 offset
//    u32  logical index [full] u32 physical index     u32 -1 [full]
//    u16  key flags            u16 item flags         i32 key index
//    text name; [full] upper-case name, extended information, DB type,
//         source name, name in source
//    u32  numeric option (0/1) [full]
//    i32  integer part         i32 decimal part
//    u32  the number of the type description: enumerations and
//         combinations, when a manager numbers them
//    composed keys: u32 component count, then per component its name
//         (text) and its key flags (u16)
//    [126] u8 expression byte (bit 0 Unicode, bit 1 persisted), then the
//         value expression (text)
//    default values: a composed key to a peer without 126: u32 1, u8 0;
//         to one with it: nothing. An item whose value is stored (no value
//         expression, or persisted or given by a native source): u32
//         dimension, then per element u8 0x0F, the value (its record,
//         util/any/AnyRecord.h) and [126] u8 computed flag (bit 0); or u8 0
//         for an element without a value. Any other item: nothing.
//    u32  null default (0/1)
//    [full] the GUID (SetSimpleGUID)
//    [9]  u32 properties word, u32 thumbnail count, 6 x u16 each
//    [13, full] caption   [25] Unicode locale   [32] u32 key size
//    [33, full] described Unicode locale
// The size sent for a composed key to a peer without capability 130 is the
// sum of its components' sizes, less 1 for each ANSI component (its own
// size while its components are known by name only).
//
// Object form (bSerialize): u8 23, then the fields of the full form up to
// the integer and decimal parts with texts through SetStringRPCNullable
// (the six names together after the key index), the components of a
// composed key, u32 dimension, per element u8 0x0F and the value (or u8 0
// where none is held: an entry never given a value), u32 null default. It carries no type description.
#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/items/CItem.h"
#include "db/module/ErreursQB.h"
#include "include/ICombinaisonVM.h"
#include "include/IEnumerationCombinaisonManager.h"
#include "include/IEnumerationVM.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

constexpr u8 kITEMSER_VALEUR = 0x0F;
constexpr u8 kITEMSER_EXPR_UNICODE = 0x01;
constexpr u8 kITEMSER_EXPR_PERSISTE = 0x02;
constexpr u32 kITEMSER_RESERVE = 0xFFFFFFFFu;
constexpr u16 kITEMSER_QB_DECIMAL = 41;
constexpr u32 kITEMSER_TAILLE_CLE_DECIMAL = 32;
constexpr u32 kITEMSER_STOCKAGE_MAX = 24;
constexpr u32 kITEMSER_DIMENSION_MAX = 255;
constexpr u32 kITEMSER_U16_MAX = 0xFFFF;
// The least bytes a component takes (absent name, flags) and a thumbnail.
constexpr u64 kITEMSER_OCTETS_COMPOSANTE = 3;
constexpr u64 kITEMSER_OCTETS_VIGNETTE = 12;

// Fixed-width reads that refuse to run past the bytes left.
class CItemSerLecteur {
 public:
  explicit CItemSerLecteur(CVJBuffer* p) : m_p(p) {}
  template <typename T>
  bool b(T* pn) {
    if (m_p->dwGetReste() < sizeof(T)) return false;
    *m_p >> *pn;
    return true;
  }
  u64 nReste() const { return m_p->dwGetReste(); }

 private:
  CVJBuffer* m_p;
};

// A reader run whole: false with the cursor where it was.
template <typename F>
bool ItemSerOuRetour(CVJBuffer* p, F f) {
  const u64 nDebut = p->dwGetOffset();
  if (f()) return true;
  p->Seek(static_cast<long>(nDebut), CVJBuffer::BUFFER_SEEK_DEBUT);
  return false;
}

bool ItemSerCapacite(const IFoncSupported* pi, int n) { return pi != nullptr && pi->bIsFoncSupported(n); }

const wchar_t* ItemSerTexte(const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); }
const wchar_t* ItemSerTexte(const CNomCourt& s) { return s.empty() ? nullptr : s.c_str(); }

// Into a string or a name (both take the text of a C string).
template <typename S>
bool ItemSerLitCS(const IFoncSupported* piPeer, CVJBuffer* p, S* ps) {
  wchar_t* psz = nullptr;
  if (!CSerialiseClientServeur::bGetNullableString(piPeer, p, &psz)) return false;
  *ps = psz != nullptr ? psz : L"";
  delete[] psz;
  return true;
}

template <typename S>
bool ItemSerLitRPC(CVJBuffer* p, S* ps) {
  wchar_t* psz = nullptr;
  if (!CSerializeRPC::bGetStringRPCNullable(p, &psz)) return false;
  *ps = psz != nullptr ? psz : L"";
  delete[] psz;
  return true;
}

// The GUID as the forms send it: the null GUID as the empty text.
std::string ItemSerGUID(const std::string& s) {
  for (char c : s)
    if (c != '0') return s;
  return std::string();
}

// The copy made in this operation, else a new one (null stays null).
CItem* ItemSerCopie(const CItem* pclSource, CContext* pclContexte, CHashTableBounce* pclCopies,
                    ICopyContextInfo* piInfo, u32 nOptions) {
  if (pclSource == nullptr) return nullptr;
  void* p = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &p, nullptr)) return static_cast<CItem*>(p);
  return pclSource->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
}

}  // namespace

// ---- Type descriptions -----------------------------------------------------------------------

void CItem::SetDescriptionEnumeration(IEnumerationVM* pi) {
  m_clTypeExterne.Vide();
  xSetType(32);
  m_clTypeExterne.SetEnumeration(pi);
}

void CItem::SetDescriptionCombinaison(ICombinaisonVM* pi) {
  m_clTypeExterne.Vide();
  xSetType(33);
  m_clTypeExterne.SetCombinaison(pi);
}

IInterfaceAddRefRelease* CItem::piGetDescriptionType() const {
  if (m_nType == TYPE_ENUMERATION) return m_clTypeExterne.piEnumeration();
  if (m_nType == TYPE_COMBINAISON) return m_clTypeExterne.piCombinaison();
  return nullptr;
}

CHash256 CItem::GetDescriptionTypeHash() const {
  if (IEnumerationVM* pi = vpiGetEnumerationVM(); pi != nullptr) return pi->vGetHash();
  if (ICombinaisonVM* pi = vpiGetCombinaisonVM(); pi != nullptr) return pi->vGetHash();
  return CHash256{};
}

void CItem::__xCheckEnumerationCombinaisonHasDescription() const {
  if (m_nType == TYPE_ENUMERATION && m_clTypeExterne.piEnumeration() == nullptr)
    xThrowError(13, 61, 71050, m_sNom.c_str());
  if (m_nType == TYPE_COMBINAISON && m_clTypeExterne.piCombinaison() == nullptr)
    xThrowError(13, 62, 71050, m_sNom.c_str());
}

// ---- Client/server form ---------------------------------------------------------------------

void CItem::SerializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nOptions,
                        IEnumerationCombinaisonManager* piManager) const {
  const bool bComplet = (nOptions & kOPT_FORME_REDUITE) == 0;
  const bool bCalcule = ItemSerCapacite(piPeer, IFoncSupported::kFONC_CALCULE);
  const wchar_t* pszPeer = piPeer != nullptr ? piPeer->vpszGetPeerComputerName() : L"";
  if ((m_byCalcule & kETAT_NATIF_PRESENT) != 0) xThrowError(13, 81, 72354);
  const bool bTriRapideBinaire = (m_wCle & (kCLE_TRI_RAPIDE | kCLE_TRI_BINAIRE)) != 0;
  if (!ItemSerCapacite(piPeer, IFoncSupported::kFONC_TRI_BINAIRE_RAPIDE) &&
      ((bIsUnicode() && bTriRapideBinaire) || bComposedWithUnicodeFastBinary_()))
    xThrowError(13, 63, 73234, pszPeer);
  if (!ItemSerCapacite(piPeer, IFoncSupported::kFONC_LOCALE_UNICODE) && m_nTypeAnalyse >= 39 &&
      m_nTypeAnalyse <= kITEMSER_QB_DECIMAL)
    xThrowError(13, 63, 73234, pszPeer);
  if (!ItemSerCapacite(piPeer, IFoncSupported::kFONC_ENUM_COMB) && bEnumerationOrCombination())
    xThrowError(13, 63, 73234, pszPeer);
  if (!bCalcule && (bIsComputed() || nNbComputedDefaultValue() > 0)) xThrowError(13, 63, 73234, pszPeer);
  const bool bDescription = bEnumerationOrCombination() && piManager != nullptr;
  if (bDescription) __xCheckEnumerationCombinaisonHasDescription();

  u32 nTaille = m_nTaille;
  if (bComposedKey() && !ItemSerCapacite(piPeer, IFoncSupported::kFONC_TAILLE_COMPOSEE)) {
    // Only bound components have a size; a key known by names keeps its own.
    u32 nSomme = 0;
    bool bLies = true;
    for (const STComposante& st : m_tabComposantes) {
      if (st.pclItem == nullptr) {
        bLies = false;
        break;
      }
      nSomme += st.pclItem->m_nTaille - (st.pclItem->m_nType == TYPE_TEXTE ? 1u : 0u);
    }
    if (bLies) nTaille = nSomme;
  }
  *p << kMARQUEUR_CS << static_cast<u8>(m_nTypeAnalyse) << static_cast<u8>(m_nType) << m_wTypeKL
     << static_cast<u32>(m_nDimension) << nTaille << m_nOffset;
  if (bComplet) *p << static_cast<u32>(m_nIndiceLogique);
  *p << static_cast<u32>(m_nIndicePhysique);
  if (bComplet) *p << kITEMSER_RESERVE;
  *p << m_wCle << m_wContenu << static_cast<i32>(m_nIndiceCle);
  CSerialiseClientServeur::SetNullableString(piPeer, p, m_sNom.c_str());
  if (bComplet) {
    CSerialiseClientServeur::SetNullableString(piPeer, p, ItemSerTexte(m_sNOM));
    for (const std::wstring* ps : {&m_sInfoEtendue, &m_sTypeBD})
      CSerialiseClientServeur::SetNullableString(piPeer, p, ItemSerTexte(*ps));
    for (const CNomCourt* ps : {&m_sNomSource, &m_sNomDansSource})
      CSerialiseClientServeur::SetNullableString(piPeer, p, ItemSerTexte(*ps));
    *p << static_cast<u32>((m_byCalcule & kETAT_NUMERIQUE_ANALYSE) != 0 ? 1 : 0);
  }
  *p << static_cast<i32>(m_nChiffresEntiers) << static_cast<i32>(m_nChiffresDecimaux);
  if (bDescription) {
    const int n = m_nType == TYPE_ENUMERATION ? piManager->vnAjouteEnumeration(m_clTypeExterne.piEnumeration())
                                              : piManager->vnAjouteCombinaison(m_clTypeExterne.piCombinaison());
    *p << static_cast<u32>(n);
  }
  if (bComposedKey()) {
    *p << static_cast<u32>(m_tabComposantes.size());
    for (std::size_t i = 0; i < m_tabComposantes.size(); ++i) {
      CSerialiseClientServeur::SetNullableString(piPeer, p, pszGetComponent(static_cast<int>(i)));
      *p << m_tabComposantes[i].wFlags;
    }
  }
  if (bCalcule) {
    u8 by = 0;
    if ((m_byCalcule & kETAT_EXPRESSION_UNICODE) != 0) by |= kITEMSER_EXPR_UNICODE;
    if ((m_byCalcule & kETAT_PERSISTE) != 0) by |= kITEMSER_EXPR_PERSISTE;
    *p << by;
    CSerialiseClientServeur::SetNullableString(piPeer, p, ItemSerTexte(m_sExpression));
  }
  if (bComposedKey()) {
    if (!bCalcule) *p << static_cast<u32>(1) << static_cast<u8>(0);
  } else if (!bIsComputed() || (m_byCalcule & (kETAT_PERSISTE | kETAT_NATIF_PRESENT)) != 0) {
    *p << static_cast<u32>(m_nDimension);
    for (u32 i = 0; i < m_nDimension; ++i) {
      if (i >= m_tabDefauts.size()) {
        *p << static_cast<u8>(0);
        continue;
      }
      *p << kITEMSER_VALEUR;
      CSerialiseClientServeur::bSerializeCAnyCS(p, m_tabDefauts[i].m_clValeur, piPeer, 0);
      if (bCalcule) *p << static_cast<u8>(m_tabDefauts[i].bComputed() ? 1 : 0);
    }
  }
  *p << static_cast<u32>(vbNullDefaultValue() ? 1 : 0);
  if (bComplet) CSerialiseClientServeur::SetSimpleGUID(piPeer, p, ItemSerGUID(m_sGUID));
  if (ItemSerCapacite(piPeer, IFoncSupported::kFONC_VIGNETTES)) {
    *p << m_nOptions << static_cast<u32>(m_tabThumbnails.size());
    for (const STThumbnail& st : m_tabThumbnails)
      for (u16 w : st) *p << w;
  }
  if (bComplet && ItemSerCapacite(piPeer, IFoncSupported::kFONC_LEGENDE))
    CSerialiseClientServeur::SetNullableString(piPeer, p, ItemSerTexte(m_sLegende));
  if (ItemSerCapacite(piPeer, IFoncSupported::kFONC_LOCALE_UNICODE))
    CSerialiseClientServeur::SetNullableString(piPeer, p, ItemSerTexte(m_sCollation));
  if (ItemSerCapacite(piPeer, IFoncSupported::kFONC_TAILLE_CLE)) *p << m_nTailleCle;
  if (bComplet && ItemSerCapacite(piPeer, IFoncSupported::kFONC_LOCALE_DECRITE))
    CSerialiseClientServeur::SetNullableString(piPeer, p, ItemSerTexte(m_sLocaleDecrite));
}

namespace {

// The fixed head common to both forms, checked against what an item holds.
struct STItemSerTete {
  u8 nTypeAnalyse = 0;
  u8 nType = 0;
  u16 wTypeKL = 0;
  u32 nDimension = 0;
  u32 nTaille = 0;
  u32 nOffset = 0;
  u32 nIndiceLogique = 0;
  u32 nIndicePhysique = 0;
  u16 wCle = 0;
  u16 wContenu = 0;
  i32 nIndiceCle = -1;
};

bool ItemSerLitTete(CItemSerLecteur& cl, bool bComplet, STItemSerTete* pst) {
  u32 nReserve = 0;
  if (!cl.b(&pst->nTypeAnalyse) || !cl.b(&pst->nType) || !cl.b(&pst->wTypeKL) || !cl.b(&pst->nDimension) ||
      !cl.b(&pst->nTaille) || !cl.b(&pst->nOffset))
    return false;
  if (bComplet && !cl.b(&pst->nIndiceLogique)) return false;
  if (!cl.b(&pst->nIndicePhysique)) return false;
  if (bComplet && !cl.b(&nReserve)) return false;
  if (!cl.b(&pst->wCle) || !cl.b(&pst->wContenu) || !cl.b(&pst->nIndiceCle)) return false;
  const u64 nFin = static_cast<u64>(pst->nOffset) + static_cast<u64>(pst->nDimension) * pst->nTaille;
  return pst->nType <= kITEMSER_STOCKAGE_MAX && pst->nDimension >= 1 && pst->nDimension <= kITEMSER_DIMENSION_MAX &&
         pst->nTaille <= kITEMSER_U16_MAX && nFin <= 0xFFFFFFFFull && pst->nIndiceLogique <= kITEMSER_U16_MAX &&
         pst->nIndicePhysique <= kITEMSER_U16_MAX && pst->nIndiceCle >= -1;
}

void ItemSerPoseTete(const STItemSerTete& st, CItem* pcl) {
  pcl->m_nTypeAnalyse = st.nTypeAnalyse;
  pcl->m_nType = st.nType;
  pcl->m_wTypeKL = st.wTypeKL;
  pcl->m_nDimension = static_cast<u8>(st.nDimension);
  pcl->m_nTaille = static_cast<u16>(st.nTaille);
  pcl->m_nOffset = st.nOffset;
  pcl->m_nIndiceLogique = static_cast<u16>(st.nIndiceLogique);
  pcl->m_nIndicePhysique = static_cast<u16>(st.nIndicePhysique);
  pcl->m_wCle = st.wCle;
  pcl->m_wContenu = st.wContenu;
  pcl->m_nIndiceCle = st.nIndiceCle;
}

// The components of a composed key by name: u32 count, then (text, u16).
template <typename FLit>
bool ItemSerLitComposantes(CItemSerLecteur& cl, CItem* pcl, FLit fLit) {
  u32 n = 0;
  if (!cl.b(&n) || n > cl.nReste() / kITEMSER_OCTETS_COMPOSANTE) return false;
  pcl->m_tabNomsComposantes.assign(n, std::wstring());
  pcl->m_tabComposantes.assign(n, CItem::STComposante());
  for (u32 i = 0; i < n; ++i) {
    u16 w = 0;
    if (!fLit(&pcl->m_tabNomsComposantes[i]) || !cl.b(&w)) return false;
    pcl->m_tabComposantes[i].wFlags = w;
  }
  return true;
}

}  // namespace

bool CItem::bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nOptions,
                           IEnumerationCombinaisonManager* piManager) {
  return ItemSerOuRetour(p, [&] {
    const bool bComplet = (nOptions & kOPT_FORME_REDUITE) == 0;
    const bool bCalcule = ItemSerCapacite(piPeer, IFoncSupported::kFONC_CALCULE);
    CItemSerLecteur cl(p);
    CItem clLu;
    auto fTexte = [&](auto* ps) { return ItemSerLitCS(piPeer, p, ps); };
    STItemSerTete st;
    if (!ItemSerLitTete(cl, bComplet, &st)) return false;
    ItemSerPoseTete(st, &clLu);
    if (!fTexte(&clLu.m_sNom)) return false;
    if (bComplet) {
      u32 nNumerique = 0;
      if (!fTexte(&clLu.m_sNOM)) return false;
      for (std::wstring* ps : {&clLu.m_sInfoEtendue, &clLu.m_sTypeBD})
        if (!fTexte(ps)) return false;
      for (CNomCourt* ps : {&clLu.m_sNomSource, &clLu.m_sNomDansSource})
        if (!fTexte(ps)) return false;
      if (!cl.b(&nNumerique)) return false;
      if (nNumerique != 0) clLu.m_byCalcule |= kETAT_NUMERIQUE_ANALYSE;
    }
    i32 nEntiers = 0;
    i32 nDecimaux = 0;
    if (!cl.b(&nEntiers) || !cl.b(&nDecimaux)) return false;
    if (!clLu.bEnumerationOrCombination()) {
      clLu.m_nChiffresEntiers = static_cast<u32>(nEntiers);
      clLu.m_nChiffresDecimaux = static_cast<u32>(nDecimaux);
    }
    if (clLu.bEnumerationOrCombination() && piManager != nullptr) {
      u32 n = 0;
      if (!cl.b(&n) || n > 0x7FFFFFFFu) return false;
      if (clLu.m_nType == TYPE_ENUMERATION) {
        IEnumerationVM* pi = piManager->vpiGetEnumeration(static_cast<int>(n));
        if (pi == nullptr) return false;
        clLu.m_clTypeExterne.SetEnumeration(pi);
        pi->vRelease();
      } else {
        ICombinaisonVM* pi = piManager->vpiGetCombinaison(static_cast<int>(n));
        if (pi == nullptr) return false;
        clLu.m_clTypeExterne.SetCombinaison(pi);
        pi->vRelease();
      }
    }
    const bool bComposee = clLu.bComposedKey();
    if (bComposee && !ItemSerLitComposantes(cl, &clLu, fTexte)) return false;
    if (bCalcule) {
      u8 by = 0;
      if (!cl.b(&by) || !fTexte(&clLu.m_sExpression)) return false;
      if ((by & kITEMSER_EXPR_UNICODE) != 0) clLu.m_byCalcule |= kETAT_EXPRESSION_UNICODE;
      if ((by & kITEMSER_EXPR_PERSISTE) != 0) clLu.m_byCalcule |= kETAT_PERSISTE;
    }
    if (bComposee) {
      if (!bCalcule) {
        u32 nIgnore = 0;
        u8 by = 0;
        if (!cl.b(&nIgnore) || !cl.b(&by)) return false;
        if (by != 0 && !CSerialiseClientServeur::bSeekSerializedCAnyCS(p, piPeer, 0)) return false;
      }
    } else if (!clLu.bIsComputed() || (clLu.m_byCalcule & (kETAT_PERSISTE | kETAT_NATIF_PRESENT)) != 0) {
      u32 n = 0;
      if (!cl.b(&n) || n != st.nDimension) return false;
      clLu.m_tabDefauts.assign(n, CDefaultValue());
      for (CDefaultValue& clDefaut : clLu.m_tabDefauts) {
        u8 by = 0;
        if (!cl.b(&by)) return false;
        if (by == 0) {
          clDefaut.m_clValeur.__SetType(16);
          continue;
        }
        if (!CSerialiseClientServeur::bDeserializeCAnyCS(p, &clDefaut.m_clValeur, piPeer, 0)) return false;
        u8 byCalcule = 0;
        if (bCalcule && !cl.b(&byCalcule)) return false;
        if ((byCalcule & CDefaultValue::kCALCULE) != 0) clDefaut.m_byFlags |= CDefaultValue::kCALCULE;
      }
    }
    u32 nNullDefaut = 0;
    if (!cl.b(&nNullDefaut)) return false;
    if (nNullDefaut != 0) clLu.m_byCalcule |= kETAT_DEFAUT_NULL;
    if (bComplet) {
      std::string sGUID;
      if (!CSerialiseClientServeur::bGetSimpleGUID(piPeer, p, &sGUID)) return false;
      clLu.m_sGUID = sGUID;
    }
    if (ItemSerCapacite(piPeer, IFoncSupported::kFONC_VIGNETTES)) {
      u32 n = 0;
      if (!cl.b(&clLu.m_nOptions) || !cl.b(&n) || n > cl.nReste() / kITEMSER_OCTETS_VIGNETTE) return false;
      clLu.m_tabThumbnails.assign(n, STThumbnail{});
      for (STThumbnail& stV : clLu.m_tabThumbnails)
        for (u16& w : stV) cl.b(&w);
    }
    if (bComplet && ItemSerCapacite(piPeer, IFoncSupported::kFONC_LEGENDE) && !fTexte(&clLu.m_sLegende))
      return false;
    if (ItemSerCapacite(piPeer, IFoncSupported::kFONC_LOCALE_UNICODE) && !fTexte(&clLu.m_sCollation)) return false;
    if (ItemSerCapacite(piPeer, IFoncSupported::kFONC_TAILLE_CLE) &&
        (!cl.b(&clLu.m_nTailleCle) || clLu.m_nTailleCle > kTAILLE_CLE_MAX))
      return false;
    if (bComplet && ItemSerCapacite(piPeer, IFoncSupported::kFONC_LOCALE_DECRITE)) {
      if (!fTexte(&clLu.m_sLocaleDecrite)) return false;
    } else {
      clLu.m_sLocaleDecrite = clLu.m_sCollation;
    }
    __PrendLu(clLu);
    return true;
  });
}

void CItem::__PrendLu(CItem& clLu) {
  if (clLu.m_nTypeAnalyse == kITEMSER_QB_DECIMAL) clLu.m_nTailleCle = kITEMSER_TAILLE_CLE_DECIMAL;
  *this = clLu;
  if (!bComposedKey()) {
    m_tabNomsComposantes.clear();
    m_tabComposantes.assign(1, STComposante(0, m_wCle));
    m_tabComposantes[0].pclItem = this;
  }
}

// ---- Object form ----------------------------------------------------------------------------

bool CItem::bSerialize(CVJBuffer* p, u32) const {
  *p << kGENRE_OBJET << static_cast<u8>(m_nTypeAnalyse) << static_cast<u8>(m_nType) << m_wTypeKL
     << static_cast<u32>(m_nDimension) << static_cast<u32>(m_nTaille) << m_nOffset
     << static_cast<u32>(m_nIndiceLogique) << static_cast<u32>(m_nIndicePhysique) << kITEMSER_RESERVE << m_wCle
     << m_wContenu << static_cast<i32>(m_nIndiceCle);
  CSerializeRPC::SetStringRPCNullable(p, m_sNom.c_str());
  CSerializeRPC::SetStringRPCNullable(p, ItemSerTexte(m_sNOM));
  for (const std::wstring* ps : {&m_sInfoEtendue, &m_sTypeBD}) CSerializeRPC::SetStringRPCNullable(p, ItemSerTexte(*ps));
  for (const CNomCourt* ps : {&m_sNomSource, &m_sNomDansSource})
    CSerializeRPC::SetStringRPCNullable(p, ItemSerTexte(*ps));
  *p << static_cast<u32>((m_byCalcule & kETAT_NUMERIQUE_ANALYSE) != 0 ? 1 : 0)
     << static_cast<i32>(m_nChiffresEntiers) << static_cast<i32>(m_nChiffresDecimaux);
  if (bComposedKey()) {
    *p << static_cast<u32>(m_tabComposantes.size());
    for (std::size_t i = 0; i < m_tabComposantes.size(); ++i) {
      CSerializeRPC::SetStringRPCNullable(p, pszGetComponent(static_cast<int>(i)));
      *p << m_tabComposantes[i].wFlags;
    }
  }
  *p << static_cast<u32>(m_nDimension);
  for (u32 i = 0; i < m_nDimension; ++i) {
    // An entry never given a value (type word 0) is held by no one.
    if (i < m_tabDefauts.size() && m_tabDefauts[i].m_clValeur.nGetType() != 0) {
      *p << kITEMSER_VALEUR;
      CSerializeRPC::bSerializeCAnyFlags(p, m_tabDefauts[i].m_clValeur, 0);
    } else {
      *p << static_cast<u8>(0);
    }
  }
  *p << static_cast<u32>(vbNullDefaultValue() ? 1 : 0);
  return true;
}

bool CItem::bDeserialize(CVJBuffer* p, u32) {
  return ItemSerOuRetour(p, [&] {
    CItemSerLecteur cl(p);
    CItem clLu;
    auto fTexte = [&](auto* ps) { return ItemSerLitRPC(p, ps); };
    STItemSerTete st;
    if (!ItemSerLitTete(cl, true, &st)) return false;
    ItemSerPoseTete(st, &clLu);
    if (!fTexte(&clLu.m_sNom) || !fTexte(&clLu.m_sNOM)) return false;
    for (std::wstring* ps : {&clLu.m_sInfoEtendue, &clLu.m_sTypeBD})
      if (!fTexte(ps)) return false;
    for (CNomCourt* ps : {&clLu.m_sNomSource, &clLu.m_sNomDansSource})
      if (!fTexte(ps)) return false;
    u32 nNumerique = 0;
    i32 nEntiers = 0;
    i32 nDecimaux = 0;
    if (!cl.b(&nNumerique) || !cl.b(&nEntiers) || !cl.b(&nDecimaux)) return false;
    if (nNumerique != 0) clLu.m_byCalcule |= kETAT_NUMERIQUE_ANALYSE;
    if (!clLu.bEnumerationOrCombination()) {
      clLu.m_nChiffresEntiers = static_cast<u32>(nEntiers);
      clLu.m_nChiffresDecimaux = static_cast<u32>(nDecimaux);
    }
    const bool bComposee = clLu.bComposedKey();
    if (bComposee && !ItemSerLitComposantes(cl, &clLu, fTexte)) return false;
    u32 n = 0;
    if (!cl.b(&n) || n != st.nDimension) return false;
    clLu.m_tabDefauts.assign(n, CDefaultValue());
    for (CDefaultValue& clDefaut : clLu.m_tabDefauts) {
      u8 by = 0;
      if (!cl.b(&by)) return false;
      if (by != 0 && !CSerializeRPC::bDeserializeCAnyFlags(p, &clDefaut.m_clValeur, 0)) return false;
    }
    u32 nNullDefaut = 0;
    if (!cl.b(&nNullDefaut)) return false;
    if (nNullDefaut != 0) clLu.m_byCalcule |= kETAT_DEFAUT_NULL;
    __PrendLu(clLu);
    return true;
  });
}

// ---- Context copy ---------------------------------------------------------------------------

void CItem::vxCopyContext(CContext* pclContexte, const CItem* pclSource, CHashTableBounce* pclCopies,
                          ICopyContextInfo* piInfo, u32 nOptions) {
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr))
    pclCopies->xAddElement(const_cast<CItem*>(pclSource), this);
  // Types, sizes, places, flags, texts, digits or the shared type
  // description, defaults, links (shared), component names and thumbnails;
  // the counts stay this item's and collators start empty.
  *this = *pclSource;
  m_sXBaseChemin.clear();
  m_sXBaseCle.clear();
  m_clCleLiee.Set(ItemSerCopie(pclSource->pclGetLinkedComposedKey(), pclContexte, pclCopies, piInfo, nOptions));
  for (std::size_t i = 0; i < m_tabComposantes.size(); ++i) {
    const STComposante& stSource = pclSource->m_tabComposantes[i];
    // A simple item is its own component, with or without a copies table.
    if (stSource.pclItem == pclSource) {
      m_tabComposantes[i].pclItem = this;
      continue;
    }
    __xDupliquestCOMPONENT(pclContexte, &m_tabComposantes[i], stSource, pclCopies, piInfo, nOptions);
  }
}

void CItem::__xDupliquestCOMPONENT(CContext* pclContexte, STComposante* pstDestination,
                                   const STComposante& stSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, u32 nOptions) {
  pstDestination->pclItem = ItemSerCopie(stSource.pclItem, pclContexte, pclCopies, piInfo, nOptions);
  pstDestination->clCollateur.Libere();
  pstDestination->nTailleCle = stSource.nTailleCle;
  pstDestination->wFlags = stSource.wFlags;
  pstDestination->nIndicePhysique = stSource.nIndicePhysique;
}

CItem* CItem::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                               u32 nOptions) const {
  auto* pcl = new CItem();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions);
  } catch (...) {
    void* pCopie = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(this, &pCopie, nullptr) && pCopie == pcl)
      pclCopies->bDeleteElement(this, nullptr, nullptr);
    delete pcl;
    throw;
  }
  return pcl;
}

void CItem::xCopyArrayCItem(CContext* pclContexte, std::vector<CItem*>* pDestination,
                            const std::vector<CItem*>& tabSource, CHashTableBounce* pclCopies,
                            ICopyContextInfo* piInfo, u32 nOptions, bool bAddRef) {
  pDestination->assign(tabSource.size(), nullptr);
  for (std::size_t i = 0; i < tabSource.size(); ++i) {
    CItem* pcl = ItemSerCopie(tabSource[i], pclContexte, pclCopies, piInfo, nOptions);
    if (pcl != nullptr && bAddRef) pcl->AddRef();
    (*pDestination)[i] = pcl;
  }
}

// ---- Member copies ----------------------------------------------------------------------------

void CItem::xCopyUninitializedMembers(CItem* pcl, bool bLiens) const {
  pcl->m_wCle = m_wCle;
  pcl->m_wContenu = m_wContenu;
  pcl->m_nOptions = m_nOptions;
  pcl->m_sLegende = m_sLegende;
  pcl->m_sLocaleDecrite = m_sLocaleDecrite;
  pcl->m_sCollation = m_sCollation;
  if ((m_nType == TYPE_ENUMERATION && pcl->m_nType == TYPE_ENUMERATION) ||
      (m_nType == TYPE_COMBINAISON && pcl->m_nType == TYPE_COMBINAISON)) {
    pcl->m_clTypeExterne = m_clTypeExterne;
  } else if (!bEnumerationOrCombination()) {
    pcl->m_nChiffresEntiers = m_nChiffresEntiers;
    pcl->m_nChiffresDecimaux = m_nChiffresDecimaux;
  }
  if (m_wCle >= kCLE_COMPOSEE && bMemo()) pcl->m_nTailleCle = const_cast<CItem*>(this)->nGetKeySize();
  if (bLiens) __xCopyLinks(pcl);
}

void CItem::xQuery_CopyUninitializedMembers(CItem* pcl) const {
  xCopyUninitializedMembers(pcl, false);
  pcl->m_sExpression = m_sExpression;
  const u8 byExpression = kETAT_EXPRESSION_UNICODE | kETAT_PERSISTE;
  pcl->m_byCalcule = static_cast<u8>((pcl->m_byCalcule & ~byExpression) | (m_byCalcule & byExpression));
  const u32 nCle = const_cast<CItem*>(this)->nGetKeySize();
  switch (pcl->m_nTypeAnalyse) {
    case 2: case 29:
      pcl->m_nTailleCle = bIsUnicode() ? nCle / 2 : nCle;
      break;
    case 39: case 40:
      pcl->m_nTailleCle = (m_nType == TYPE_TEXTE || m_nType == TYPE_MEMO_TEXTE) ? nCle * 2 : nCle;
      break;
    case kITEMSER_QB_DECIMAL:
      pcl->m_nTailleCle = kITEMSER_TAILLE_CLE_DECIMAL;
      break;
    default:
      pcl->m_nTailleCle = nCle;
      break;
  }
  if (pcl->m_tabComposantes.empty()) pcl->m_tabComposantes.emplace_back(STComposante(0, 0));
  pcl->m_tabComposantes[0].wFlags = m_wCle;
}

}  // namespace vj
