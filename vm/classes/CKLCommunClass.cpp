/*
 * Builds, trims, empties and compares the description of a class. Each addition appends to a table
 * that owns its elements, and bases and members also feed the running totals of sizes and critical
 * sections. A base counts with the sizes it has at that moment, so it must be complete before it
 * is added and unchanged until it is removed. The constructor and destructor pointers only borrow
 * from the method table, so they are cleared before the method they name is destroyed. Comparison
 * accepts only plain structures and answers false for everything else.
 */
#include "vm/classes/CKLCommunClass.h"

#include <algorithm>

#include "vm/classes/CInfoPropriete.h"
#include "vm/types/CAttributCommun.h"

namespace vj {

namespace {
constexpr unsigned int kATTRIBUT_SECTION_CRITIQUE = 36;

bool bAttributSection(const CListeAttributCommun& cl) {
  return cl.pclCherche(static_cast<IAttributExtension::ETypeAttribut>(kATTRIBUT_SECTION_CRITIQUE)) != nullptr;
}

// Erasing the entry destroys the element, so p dangles afterwards. The remaining elements keep
// their order, and a pointer that is not in the table changes nothing.
template <typename T>
void Retire(std::vector<std::unique_ptr<T>>& tab, const T* p) {
  auto it = std::find_if(tab.begin(), tab.end(), [p](const std::unique_ptr<T>& q) { return q.get() == p; });
  if (it != tab.end()) tab.erase(it);
}
}  // namespace

// During destruction an override of Termine in a derived class can no longer run, so a derived
// class must end its own links earlier.
CKLCommunClass::~CKLCommunClass() { CKLCommunClass::Termine(); }

const CKLCommunClass::STInfoMethode* CKLCommunClass::_pclGetInfoMethode(const wchar_t*) const { return nullptr; }

const CListeAttributCommun* CKLCommunClass::vpclGetAttributs() const {
  return m_clAttributs.bVide() ? nullptr : &m_clAttributs;
}

void CKLCommunClass::__vConstruitNomStandard() { m_clNomStandard.SetStandard(m_clNom.pszGet()); }

// The offsets are stored as given, not computed. With an instance size of 8 so far, a base of 24
// brings it to 32 and the base part up by 24. A null base still gets an entry but adds to no
// total.
CInfoBase* CKLCommunClass::_vpclAddBaseClass(CKLCommunClass* pclBase, u8 nAcces, u32 nOffset, u32 nOffsetSection) {
  m_tabBase.push_back(std::make_unique<CInfoBase>(pclBase, nAcces, nOffset, nOffsetSection));
  if (pclBase != nullptr) {
    m_nTailleInstance += pclBase->m_nTailleInstance;
    m_nTailleBase += pclBase->m_nTailleInstance;
    m_nNbSection += pclBase->m_nNbSection;
    m_nNbSectionBase += pclBase->m_nNbSection;
  }
  return m_tabBase.back().get();
}

CInfoMethode* CKLCommunClass::_pclAddMethode(const CNomStandard& clNom, u8 nAcces, u64 nIdCode, u32 nGenreCode) {
  const wchar_t* pszStd = clNom.pszGetNomStandard();
  if (pszStd != nullptr) {
    // The existing method wins: the access, code identifier and kind passed in are then dropped. A
    // name without a standard form skips this search and is always added.
    if (CInfoMethode* p = _pclGetInfoMethodeClasse(pszStd, nullptr)) return p;
  }
  auto p = std::make_unique<CInfoMethode>(this, clNom, nAcces, nIdCode, nGenreCode);
  // Taken before the move below, these pointers stay valid because moving a unique_ptr, or growing
  // the table, does not move the method itself. A later constructor replaces an earlier one here.
  if (p->bConstructeur()) m_pclConstructeur = p.get();
  if (p->bDestructeur()) m_pclDestructeur = p.get();
  m_tabMethode.push_back(std::move(p));
  return m_tabMethode.back().get();
}

CInfoConstante* CKLCommunClass::_pclAddConstante(const CNomStandard& clNom, u8 nAcces, const CAny& clValeur) {
  m_tabConstante.push_back(std::make_unique<CInfoConstante>(this, clNom, nAcces, clValeur));
  return m_tabConstante.back().get();
}

// Callers must test the result before filling in the property, as the record reader does.
CInfoPropriete* CKLCommunClass::_pclAddPropriete(const CNomStandard& clNom, u64 nIdCode, const CTypeCommun& clType) {
  const wchar_t* pszStd = clNom.pszGetNomStandard();
  if (pszStd != nullptr && _pclGetInfoProprieteClasse(pszStd, false, nullptr, nullptr) != nullptr) return nullptr;
  auto p = std::make_unique<CInfoPropriete>(this, clNom, nIdCode, clType);
  // The table holds the base type CInfoProprieteBase, so the derived pointer is kept aside for the
  // return.
  CInfoPropriete* pcl = p.get();
  m_tabPropriete.push_back(std::move(p));
  return pcl;
}

CInfoMembre* CKLCommunClass::_pclCreeMembre(const CNomStandard& clNom, u8 nAcces, i32 nOffset, i32 nIndiceSection,
                                            const CTypeCommun& clType, signed char bFlag) {
  auto* p = new CInfoMembre(this, clNom, nAcces, clType, nOffset, nIndiceSection);
  _AjouteMembre(p, bFlag);
  return p;
}

// Takes ownership from the first line, so the caller must not delete the member. Its type and
// attributes must be set beforehand, because the totals are worked out from them here. Sizes are
// added without padding and whatever the offset: members of 8 and 4 bytes add 12.
void CKLCommunClass::_AjouteMembre(CInfoMembre* pclMembre, signed char) {
  std::unique_ptr<CInfoMembre> p(pclMembre);
  const int nTaille = p->clType.nGetSize();
  const bool bSection = bAttributSection(p->clAttributs);
  if (p->bGlobal()) {
    m_nTailleStatique += nTaille;
    if (bSection) ++m_nNbSectionStatique;
  } else {
    m_nTailleInstance += nTaille;
    if (bSection) ++m_nNbSection;
  }
  m_tabMembre.push_back(std::move(p));
}

CInfoAccesseur* CKLCommunClass::_pclAddAccesseur(const CNomStandard& clNom, u8 nAcces, eTYPEELEMENTPOO eGenre,
                                                 i32 nNumero, const CTypeCommun& clType) {
  m_tabAccesseur.push_back(std::make_unique<CInfoAccesseur>(this, clNom, nAcces, eGenre, nNumero, clType));
  return m_tabAccesseur.back().get();
}

void CKLCommunClass::SupprimeMethode(CInfoMethode* pclMethode) {
  if (pclMethode == nullptr) return;
  if (m_pclConstructeur == pclMethode) m_pclConstructeur = nullptr;
  if (m_pclDestructeur == pclMethode) m_pclDestructeur = nullptr;
  Retire(m_tabMethode, pclMethode);
}

// Searches this class only, so a method inherited from a base is never removed; an unknown name
// ends as a null that SupprimeMethode ignores.
void CKLCommunClass::_SupprimeMethodeClasse(const CNomStandard& clNom) {
  const wchar_t* pszStd = clNom.pszGetNomStandard();
  if (pszStd == nullptr) return;
  SupprimeMethode(_pclGetInfoMethodeClasse(pszStd, nullptr));
}

void CKLCommunClass::SupprimePropriete(CInfoProprieteBase* pclPropriete) { Retire(m_tabPropriete, pclPropriete); }

// Undoes the totals of _vpclAddBaseClass: 32 less a base of 24 gives back 8. If the same base was
// added twice, one call removes the first entry only.
void CKLCommunClass::_RemoveBaseClass(CKLCommunClass* pclBase) {
  auto it = std::find_if(m_tabBase.begin(), m_tabBase.end(),
                         [pclBase](const std::unique_ptr<CInfoBase>& p) { return p->pclClasse == pclBase; });
  // Null is refused even if an entry with a null class was found, because the subtractions below
  // read pclBase.
  if (it == m_tabBase.end() || pclBase == nullptr) return;
  m_nTailleInstance -= pclBase->m_nTailleInstance;
  m_nTailleBase -= pclBase->m_nTailleInstance;
  m_nNbSection -= pclBase->m_nNbSection;
  m_nNbSectionBase -= pclBase->m_nNbSection;
  // Erased last: the entry may hold the last reference on the base, whose sizes have just been
  // read.
  m_tabBase.erase(it);
}

// The destructor calls this again after an explicit call; the second pass finds empty tables.
void CKLCommunClass::Termine() {
  m_pclConstructeur = nullptr;
  m_pclDestructeur = nullptr;
  // Elements first: a base released here may be the last holder of a
  // description that an element's type still names.
  m_tabMembre.clear();
  m_tabPropriete.clear();
  m_tabMethode.clear();
  m_tabConstante.clear();
  m_tabAccesseur.clear();
  m_tabBase.clear();
}

bool CKLCommunClass::vbDescriptionIdentique(const CKLCommunClass& autre) const {
  return s_bStructuresIdentiques(*this, autre);
}

// The override of a alone is called, so swapping the arguments may select a different rule.
bool CKLCommunClass::s_bDescriptionIdentique(const CKLCommunClass* a, const CKLCommunClass* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  return a->vbDescriptionIdentique(*b);
}

// False does not prove that two descriptions differ: two equal classes that each have a method are
// refused as well.
bool CKLCommunClass::s_bStructuresIdentiques(const CKLCommunClass& a, const CKLCommunClass& b) {
  if (!(a.m_clNom == b.m_clNom)) return false;
  if (!a.m_clNomStandard.bEstVide() || !b.m_clNomStandard.bEstVide()) return false;
  if (a.m_nTailleBase != b.m_nTailleBase || a.m_nTailleInstance != b.m_nTailleInstance ||
      a.m_nNbSectionBase != b.m_nNbSectionBase || a.m_nNbSection != b.m_nNbSection) {
    return false;
  }
  if (a.m_nTailleStatique != 0 || b.m_nTailleStatique != 0 || a.m_nNbSectionStatique != 0 ||
      b.m_nNbSectionStatique != 0) {
    return false;
  }
  if (a.m_nIdCodeClasse != kID_CODE_AUCUN || b.m_nIdCodeClasse != kID_CODE_AUCUN) return false;
  if (!a.m_clAttributs.bVide() || !b.m_clAttributs.bVide()) return false;
  for (const CKLCommunClass* p : {&a, &b}) {
    if (!p->m_tabBase.empty() || !p->m_tabPropriete.empty() || !p->m_tabMethode.empty() ||
        !p->m_tabConstante.empty() || !p->m_tabAccesseur.empty() || p->m_pclConstructeur != nullptr ||
        p->m_pclDestructeur != nullptr) {
      return false;
    }
  }
  // Equal counts let one index serve both tables in the loop. Members are compared by position, so
  // the same members in another order do not match.
  if (a.m_tabMembre.size() != b.m_tabMembre.size()) return false;
  for (size_t i = 0; i < a.m_tabMembre.size(); ++i) {
    const CInfoMembre& x = *a.m_tabMembre[i];
    const CInfoMembre& y = *b.m_tabMembre[i];
    if (x.eGenre != TEP_MEMBRE || y.eGenre != TEP_MEMBRE) return false;
    if (!(x.clNom == y.clNom) || x.nAcces != y.nAcces || x.nOffset != y.nOffset ||
        x.nIndiceSection != y.nIndiceSection) {
      return false;
    }
    if (!CTypeCommun::s_bDescriptionIdentique(x.clType, y.clType)) return false;
    if (!x.clAttributs.bVide() || !y.clAttributs.bVide()) return false;
  }
  return true;
}

}  // namespace vj
