#include "vm/objects/CStructureNatif.h"

#include <algorithm>
#include <cstring>

#include "vm/classes/CClassElem.h"
#include "vm/classes/CKLClass.h"
#include "vm/types/CBaseTypeStructure.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

namespace {

constexpr u16 kSTRUCTURE = 36;
constexpr int kPROFONDEUR_MAX = 16;

// The scalar type of a member of that type word and size; null for a
// member passed as its bytes.
ffi_type* pScalaire(u16 wType, int nTaille) {
  switch (wType) {
    case 11:
      return nTaille == 4 ? &ffi_type_float : nullptr;
    case 12:
      return nTaille == 8 ? &ffi_type_double : nullptr;
    case 14: case 15: case 16: case 19: case 28:
      if (nTaille == static_cast<int>(sizeof(void*))) return &ffi_type_pointer;
      if (wType >= 16) return nullptr;
      [[fallthrough]];
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 17: case 81:
      switch (nTaille) {
        case 1: return &ffi_type_uint8;
        case 2: return &ffi_type_uint16;
        case 4: return &ffi_type_uint32;
        case 8: return &ffi_type_uint64;
        default: return nullptr;
      }
    default:
      return nullptr;
  }
}

std::size_t nAligne(std::size_t n, std::size_t nAlignement) { return (n + nAlignement - 1) / nAlignement * nAlignement; }

}  // namespace

bool CStructureNatif::bConstruit(const CBaseTypeStructure* pclDescription) {
  m_tabCopie.clear();
  m_pType = __pTypeDe(pclDescription, 0, m_nTaille, m_nAlignement);
  if (m_pType == nullptr) return false;
  // Every member inside the value the description sizes (a damaged
  // description is refused, never read past).
  const int nTailleLangage = pclDescription->vnGetSize();
  for (const STCopie& st : m_tabCopie) {
    if (nTailleLangage < 0 || st.nLangage + st.nTaille > static_cast<std::size_t>(nTailleLangage)) {
      m_pType = nullptr;
      return false;
    }
  }
  return true;
}

ffi_type* CStructureNatif::__pTypeDe(const CBaseTypeStructure* pclDescription, int nProfondeur, std::size_t& nTaille,
                                     std::size_t& nAlignement) {
  const auto* pclClasse = dynamic_cast<const CKLClass*>(pclDescription);
  if (pclClasse == nullptr || nProfondeur > kPROFONDEUR_MAX) return nullptr;
  // The members of a value, in the order of their offsets.
  std::vector<const CInfoMembre*> tabMembre;
  for (int i = 0; i < pclClasse->nGetNbMembre(); ++i) {
    const CInfoMembre* p = pclClasse->pclGetMembreIndice(i);
    if (p != nullptr && !p->bGlobal() && p->nOffset >= 0) tabMembre.push_back(p);
  }
  if (tabMembre.empty()) return nullptr;
  std::stable_sort(tabMembre.begin(), tabMembre.end(),
                   [](const CInfoMembre* a, const CInfoMembre* b) { return a->nOffset < b->nOffset; });
  std::vector<ffi_type*>& tabElement = m_tabElements.emplace_back();
  nTaille = 0;
  nAlignement = 1;
  for (const CInfoMembre* p : tabMembre) {
    const u16 wType = p->clType.wGetTypeMasque();
    const int nTailleMembre = p->clType.nGetSize();
    if (nTailleMembre <= 0) continue;
    const auto nLangage = static_cast<std::size_t>(p->nOffset);
    if (wType == kSTRUCTURE) {
      const std::size_t nPremiereCopie = m_tabCopie.size();
      std::size_t nTailleSous = 0, nAlignementSous = 1;
      if (ffi_type* pSous = __pTypeDe(p->clType.pclGetTypeStructure(), nProfondeur + 1, nTailleSous, nAlignementSous)) {
        const std::size_t nNatif = nAligne(nTaille, nAlignementSous);
        for (std::size_t i = nPremiereCopie; i < m_tabCopie.size(); ++i) {
          m_tabCopie[i].nLangage += nLangage;
          m_tabCopie[i].nNatif += nNatif;
        }
        tabElement.push_back(pSous);
        nTaille = nNatif + nTailleSous;
        nAlignement = std::max(nAlignement, nAlignementSous);
        continue;
      }
      m_tabCopie.resize(nPremiereCopie);
    }
    if (ffi_type* pScalaireMembre = pScalaire(wType, nTailleMembre)) {
      const std::size_t nNatif = nAligne(nTaille, pScalaireMembre->alignment);
      m_tabCopie.push_back({nLangage, nNatif, static_cast<std::size_t>(nTailleMembre)});
      tabElement.push_back(pScalaireMembre);
      nTaille = nNatif + static_cast<std::size_t>(nTailleMembre);
      nAlignement = std::max<std::size_t>(nAlignement, pScalaireMembre->alignment);
    } else {
      m_tabCopie.push_back({nLangage, nTaille, static_cast<std::size_t>(nTailleMembre)});
      tabElement.insert(tabElement.end(), static_cast<std::size_t>(nTailleMembre), &ffi_type_uint8);
      nTaille += static_cast<std::size_t>(nTailleMembre);
    }
  }
  if (tabElement.empty()) return nullptr;
  nTaille = nAligne(nTaille, nAlignement);
  tabElement.push_back(nullptr);
  ffi_type& st = m_tabStruct.emplace_back();
  st.size = 0;
  st.alignment = 0;
  st.type = FFI_TYPE_STRUCT;
  st.elements = tabElement.data();
  return &st;
}

void CStructureNatif::VersNatif(const unsigned char* pbyLangage, unsigned char* pbyNatif) const {
  std::memset(pbyNatif, 0, m_nTaille);
  for (const STCopie& st : m_tabCopie) std::memcpy(pbyNatif + st.nNatif, pbyLangage + st.nLangage, st.nTaille);
}

void CStructureNatif::DepuisNatif(const unsigned char* pbyNatif, unsigned char* pbyLangage) const {
  for (const STCopie& st : m_tabCopie) std::memcpy(pbyLangage + st.nLangage, pbyNatif + st.nNatif, st.nTaille);
}

}  // namespace vj
