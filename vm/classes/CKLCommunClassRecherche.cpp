// The lookups of a class description: by name through the hierarchy with
// the caller's access, with offsets, in one class, and over the bases.
#include <cwchar>

#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

namespace {

using namespace accespoo;

// Rows by the caller's view (low five bits).
int nLigne(u8 nVue) noexcept {
  switch (nVue & 0x1F) {
    case 0x02: return 0;
    case 0x04: return 1;
    case 0x08: return 2;
    case 0x03: return 3;
    case 0x05: return 4;
    case 0x09: return 5;
    case 0x14: return 6;
    case 0x18: return 7;
    default: return -1;
  }
}
int nColonneHeritage(u8 nHeritage) noexcept {
  switch (nHeritage & 0x0E) {
    case 0x02: return 0;
    case 0x04: return 1;
    case 0x08: return 2;
    default: return -1;
  }
}
int nColonneElement(u8 nElement) noexcept {
  switch (nElement & 0x1F) {
    case 0x02: return 0;
    case 0x04: return 1;
    case 0x08: return 2;
    case 0x03: return 3;
    case 0x05: return 4;
    case 0x09: return 5;
    default: return -1;
  }
}

constexpr u8 POO_nTabDeclasseVerifie[8][3] = {
    {0x02, 0x24, 0x28}, {0x04, 0x04, 0x28}, {0x04, 0x04, 0x04}, {0x03, 0x25, 0x29},
    {0x05, 0x05, 0x29}, {0x05, 0x05, 0x05}, {0x14, 0x05, 0x29}, {0x14, 0x05, 0x05},
};
constexpr u8 POO_nTabVerifieAcces[8][6] = {
    {2, 4, 8, 2, 4, 8}, {2, 2, 8, 2, 2, 8}, {2, 2, 2, 2, 2, 2}, {2, 4, 8, 3, 5, 9},
    {2, 2, 8, 3, 3, 9}, {2, 2, 2, 2, 2, 2}, {2, 2, 8, 2, 3, 9}, {2, 2, 2, 2, 2, 2},
};
constexpr u8 POO_nTabDeclasseAdapte[8][3] = {
    {0x02, 0x04, 0x08}, {0x04, 0x04, 0x08}, {0x08, 0x08, 0x08}, {0x03, 0x05, 0x09},
    {0x05, 0x05, 0x09}, {0x09, 0x09, 0x09}, {0x14, 0x14, 0x18}, {0x18, 0x18, 0x18},
};
constexpr u8 POO_nTabAdapteAcces[8][6] = {
    {2, 4, 0x28, 2, 4, 0x28}, {4, 4, 0x28, 4, 4, 0x28}, {8, 8, 0x28, 8, 8, 0x28}, {2, 4, 0x28, 3, 5, 0x29},
    {4, 4, 0x28, 5, 5, 0x29}, {8, 4, 0x28, 8, 4, 0x28}, {4, 4, 0x28, 4, 5, 0x29}, {8, 4, 0x28, 8, 4, 0x28},
};

bool bEgal(const CTString& a, const wchar_t* b) { return b != nullptr && std::wcscmp(a.pszGet(), b) == 0; }

// The view handed to a base.
u8 nVueBase(u8 nVue, const CInfoBase& clBase) {
  return (nVue & kHERITAGE_NON_PUBLIC) != 0 ? nVue : CKLCommunClass::s_eDeclasseAccesVerifie(nVue, clBase.nAcces);
}

// The element of a table by declared name first (when asked), then by
// standard name; a static-only search takes only static elements.
template <typename T>
T* pclChercheTable(const std::vector<std::unique_ptr<T>>& tab, const wchar_t* pszStd, bool bGlobalSeul,
                   const wchar_t* pszNomDeclare, int* pnIndice) {
  if (pszNomDeclare != nullptr) {
    for (size_t i = 0; i < tab.size(); ++i) {
      T* p = tab[i].get();
      if (p != nullptr && bEgal(p->clNom, pszNomDeclare)) {
        if (bGlobalSeul && !p->bGlobal()) return nullptr;
        if (pnIndice != nullptr) *pnIndice = static_cast<int>(i);
        return p;
      }
    }
  }
  for (size_t i = 0; i < tab.size(); ++i) {
    T* p = tab[i].get();
    if (p != nullptr && bEgal(p->clNomStandard, pszStd) && (!bGlobalSeul || p->bGlobal())) {
      if (pnIndice != nullptr) *pnIndice = static_cast<int>(i);
      return p;
    }
  }
  return nullptr;
}

}  // namespace

// ---- Access computations ------------------------------------------------------------------

u8 CKLCommunClass::s_eDeclasseAccesVerifie(u8 nVue, u8 nHeritage) noexcept {
  const int l = nLigne(nVue), c = nColonneHeritage(nHeritage);
  return l < 0 || c < 0 ? nVue : POO_nTabDeclasseVerifie[l][c];
}
u8 CKLCommunClass::s_eVerifieAcces(u8 nVue, u8 nElement) noexcept {
  const int l = nLigne(nVue), c = nColonneElement(nElement);
  return l < 0 || c < 0 ? nVue : POO_nTabVerifieAcces[l][c];
}
u8 CKLCommunClass::s_eDeclasseAccesAdapte(u8 nVue, u8 nHeritage) noexcept {
  const int l = nLigne(nVue), c = nColonneHeritage(nHeritage);
  return l < 0 || c < 0 ? nVue : POO_nTabDeclasseAdapte[l][c];
}
u8 CKLCommunClass::s_eAdapteAcces(u8 nVue, u8 nElement) noexcept {
  const int l = nLigne(nVue), c = nColonneElement(nElement);
  return l < 0 || c < 0 ? nVue : POO_nTabAdapteAcces[l][c];
}

u8 CKLCommunClass::s_nAccesTrouve(u8 nVue, u8 nElement) noexcept {
  if ((nVue & kHERITAGE_NON_PUBLIC) == 0) return s_eVerifieAcces(nVue, nElement);
  if ((nElement & kPUBLIC) != 0 && (nElement & kGLOBAL) != 0) {
    return (nElement & kLECTURE_SEULE_PUBLIC) != 0 ? static_cast<u8>((nVue & 1) | kPUBLIC) : kPUBLIC;
  }
  return nVue;
}

bool CKLCommunClass::_bVerifieAcces(u8 nElement, u8 nVue) noexcept {
  const u8 n = s_nAccesTrouve(nVue, nElement);
  if ((n & (kPROTEGE | kPRIVE | kHERITAGE_NON_PUBLIC)) != 0) return false;
  return (nElement & kGLOBAL) == (nVue & kGLOBAL);
}

void CKLCommunClass::AccesLectureSeule(u8& nAcces, signed char bApplique, signed char bProtegeAussi) noexcept {
  if (bApplique == 0) return;
  const bool bPublic = (nAcces & kPUBLIC) != 0;
  const bool bProtege = bProtegeAussi != 0 && (nAcces & kPROTEGE) != 0;
  nAcces = static_cast<u8>(nAcces | (bPublic || bProtege ? kLECTURE_SEULE_PUBLIC : kLECTURE_SEULE));
}

// ---- In this class only -------------------------------------------------------------------

CInfoMethode* CKLCommunClass::_pclGetInfoMethodeClasse(const wchar_t* pszStd, int* pnIndice) const {
  return pclChercheTable(m_tabMethode, pszStd, false, nullptr, pnIndice);
}
CInfoProprieteBase* CKLCommunClass::_pclGetInfoProprieteClasse(const wchar_t* pszStd, bool bGlobalSeul,
                                                               const wchar_t* pszNomDeclare, int* pnIndice) const {
  return pclChercheTable(m_tabPropriete, pszStd, bGlobalSeul, pszNomDeclare, pnIndice);
}
CInfoPropriete* CKLCommunClass::pclGetInfoProprieteClasse(const CNomStandard& clNom, int* pnIndice) const {
  return dynamic_cast<CInfoPropriete*>(
      _pclGetInfoProprieteClasse(clNom.pszGetNomStandard(), false, nullptr, pnIndice));
}
CInfoMembre* CKLCommunClass::_pclGetInfoMembreClasse(const wchar_t* pszStd, bool bGlobalSeul,
                                                     const wchar_t* pszNomDeclare) const {
  return pclChercheTable(m_tabMembre, pszStd, bGlobalSeul, pszNomDeclare, nullptr);
}
CInfoConstante* CKLCommunClass::_pclGetInfoConstanteClasse(const wchar_t* pszStd, const wchar_t* pszNomDeclare) const {
  return pclChercheTable(m_tabConstante, pszStd, false, pszNomDeclare, nullptr);
}
CInfoAccesseur* CKLCommunClass::_pclGetInfoAccesseurClasseNom(const wchar_t* pszStd, bool bGlobalSeul) const {
  return pclChercheTable(m_tabAccesseur, pszStd, bGlobalSeul, nullptr, nullptr);
}
CInfoAccesseur* CKLCommunClass::_pclGetInfoAccesseurClasseType(i32 nNumero, bool bGlobalSeul) const {
  for (const auto& p : m_tabAccesseur) {
    if (p != nullptr && p->nNumero == nNumero && (!bGlobalSeul || p->bGlobal())) return p.get();
  }
  return nullptr;
}
CInfoMembre* CKLCommunClass::pclGetExplicitMemberConstructor(const wchar_t* pszNom, int* pnIndice) const {
  CNomStandardPile clNom(pszNom);
  return pclChercheTable(m_tabMembre, clNom.pszGetNomStandard(), false, nullptr, pnIndice);
}

// ---- Through the hierarchy, with the caller's access ------------------------------------------

CInfoMembre* CKLCommunClass::vpclGetMembre(const CNomStandard& clNom, u8& nAcces, signed char bNomExact) {
  const u8 nVue = nAcces;
  if (CInfoMembre* p = _pclGetInfoMembreClasse(clNom.pszGetNomStandard(), false,
                                               bNomExact != 0 ? clNom.pszGetNom() : nullptr)) {
    nAcces = s_nAccesTrouve(nVue, p->nAcces);
    return p;
  }
  for (const auto& pclBase : m_tabBase) {
    nAcces = nVueBase(nVue, *pclBase);
    if (CInfoMembre* p = pclBase->pclClasse->vpclGetMembre(clNom, nAcces, bNomExact)) return p;
  }
  return nullptr;
}

CInfoProprieteBase* CKLCommunClass::vpclGetPropriete(const CNomStandard& clNom, u8& nAcces, u8& nAccesLecture,
                                                     u8& nAccesEcriture, signed char bNomExact) {
  const u8 nVue = nAcces, nVueL = nAccesLecture, nVueE = nAccesEcriture;
  if (CInfoProprieteBase* p = _pclGetInfoProprieteClasse(clNom.pszGetNomStandard(), false,
                                                         bNomExact != 0 ? clNom.pszGetNom() : nullptr, nullptr)) {
    nAcces = s_nAccesTrouve(nVue, p->nAcces);
    nAccesLecture = s_nAccesTrouve(nVueL, p->nAccesLecture);
    nAccesEcriture = s_nAccesTrouve(nVueE, p->nAccesEcriture);
    return p;
  }
  for (const auto& pclBase : m_tabBase) {
    nAcces = nVueBase(nVue, *pclBase);
    nAccesLecture = nVueBase(nVueL, *pclBase);
    nAccesEcriture = nVueBase(nVueE, *pclBase);
    if (CInfoProprieteBase* p =
            pclBase->pclClasse->vpclGetPropriete(clNom, nAcces, nAccesLecture, nAccesEcriture, bNomExact)) {
      return p;
    }
  }
  return nullptr;
}

CInfoMethode* CKLCommunClass::vpclGetMethode(const CNomStandard& clNom, u8& nAcces, signed char bFlag) {
  return vpclChercheMethodeInterne(clNom, bFlag, nAcces);
}

CInfoMethode* CKLCommunClass::vpclChercheMethodeInterne(const CNomStandard& clNom, signed char bFlag, u8& nAcces) {
  const u8 nVue = nAcces;
  if (CInfoMethode* p = _pclGetInfoMethodeClasse(clNom.pszGetNomStandard(), nullptr)) {
    nAcces = s_nAccesTrouve(nVue, p->nAcces);
    return p;
  }
  for (const auto& pclBase : m_tabBase) {
    nAcces = nVueBase(nVue, *pclBase);
    if (CInfoMethode* p = pclBase->pclClasse->vpclChercheMethodeInterne(clNom, bFlag, nAcces)) return p;
  }
  return nullptr;
}

CInfoConstante* CKLCommunClass::vpclGetConstante(const CNomStandard& clNom, u8& nAcces, signed char bNomExact) {
  const u8 nVue = nAcces;
  if (CInfoConstante* p =
          _pclGetInfoConstanteClasse(clNom.pszGetNomStandard(), bNomExact != 0 ? clNom.pszGetNom() : nullptr)) {
    nAcces = s_nAccesTrouve(nVue, p->nAcces);
    return p;
  }
  for (const auto& pclBase : m_tabBase) {
    nAcces = nVueBase(nVue, *pclBase);
    if (CInfoConstante* p = pclBase->pclClasse->vpclGetConstante(clNom, nAcces, bNomExact)) return p;
  }
  return nullptr;
}

CInfoAccesseur* CKLCommunClass::vpclGetAccesseurNom(const CNomStandard& clNom, u8& nAcces) {
  const u8 nVue = nAcces;
  if (CInfoAccesseur* p = _pclGetInfoAccesseurClasseNom(clNom.pszGetNomStandard(), false)) {
    nAcces = s_nAccesTrouve(nVue, p->nAcces);
    return p;
  }
  for (const auto& pclBase : m_tabBase) {
    nAcces = nVueBase(nVue, *pclBase);
    if (CInfoAccesseur* p = pclBase->pclClasse->vpclGetAccesseurNom(clNom, nAcces)) return p;
  }
  return nullptr;
}

CInfoAccesseur* CKLCommunClass::vpclGetAccesseurType(i32 nNumero, u8& nAcces) {
  const u8 nVue = nAcces;
  if (CInfoAccesseur* p = _pclGetInfoAccesseurClasseType(nNumero, false)) {
    nAcces = s_nAccesTrouve(nVue, p->nAcces);
    return p;
  }
  for (const auto& pclBase : m_tabBase) {
    nAcces = nVueBase(nVue, *pclBase);
    if (CInfoAccesseur* p = pclBase->pclClasse->vpclGetAccesseurType(nNumero, nAcces)) return p;
  }
  return nullptr;
}

// ---- With offsets -------------------------------------------------------------------------

namespace {
// Depth-first search of an element by standard name; offsets summed along
// the base entries.
template <typename T, typename FCherche>
T* pclChercheChemin(CKLCommunClass& cl, FCherche fCherche, CKLCommunClass** ppclProprietaire, u32& nOffset,
                    i32& nSection) {
  if (T* p = fCherche(cl)) {
    if (ppclProprietaire != nullptr) *ppclProprietaire = &cl;
    nOffset = 0;
    nSection = 0;
    return p;
  }
  for (int i = 0; i < cl.nGetNbBase(); ++i) {
    CInfoBase* pclBase = cl.pclGetBase(i);
    if (pclBase->pclClasse == nullptr) continue;
    if (T* p = pclChercheChemin<T>(*pclBase->pclClasse, fCherche, ppclProprietaire, nOffset, nSection)) {
      nOffset += pclBase->nOffset;
      nSection += static_cast<i32>(pclBase->nOffsetSection);
      return p;
    }
  }
  return nullptr;
}
}  // namespace

CInfoMethode* CKLCommunClass::_pclGetInfoMethode(const wchar_t* pszStd, CKLCommunClass** ppclProprietaire,
                                                 u32* pnOffset, i32* pnOffsetSection) {
  u32 nOffset = 0;
  i32 nSection = 0;
  CInfoMethode* p = pclChercheChemin<CInfoMethode>(
      *this, [pszStd](CKLCommunClass& c) { return c._pclGetInfoMethodeClasse(pszStd, nullptr); }, ppclProprietaire,
      nOffset, nSection);
  if (p != nullptr) {
    if (pnOffset != nullptr) *pnOffset = nOffset;
    if (pnOffsetSection != nullptr) *pnOffsetSection = nSection;
  }
  return p;
}

CInfoProprieteBase* CKLCommunClass::pclGetInfoProprieteStandard(const wchar_t* pszStd,
                                                                CKLCommunClass** ppclProprietaire, u32* pnOffset,
                                                                i32* pnOffsetSection) {
  u32 nOffset = 0;
  i32 nSection = 0;
  CInfoProprieteBase* p = pclChercheChemin<CInfoProprieteBase>(
      *this, [pszStd](CKLCommunClass& c) { return c._pclGetInfoProprieteClasse(pszStd, false, nullptr, nullptr); },
      ppclProprietaire, nOffset, nSection);
  if (p != nullptr) {
    if (pnOffset != nullptr) *pnOffset = nOffset;
    if (pnOffsetSection != nullptr) *pnOffsetSection = nSection;
  }
  return p;
}

bool CKLCommunClass::_bChercheMethode(const wchar_t* pszStd, CInfoMethode** ppclMethode, u8& nAcces, u32* pnOffset,
                                      i32* pnOffsetSection) {
  const u8 nVue = nAcces;
  if (CInfoMethode* p = _pclGetInfoMethodeClasse(pszStd, nullptr)) {
    nAcces = s_nAccesTrouve(nVue, p->nAcces);
    if (ppclMethode != nullptr) *ppclMethode = p;
    if (pnOffset != nullptr) *pnOffset = 0;
    if (pnOffsetSection != nullptr) *pnOffsetSection = 0;
    return true;
  }
  for (const auto& pclBase : m_tabBase) {
    nAcces = nVueBase(nVue, *pclBase);
    u32 nOffset = 0;
    i32 nSection = 0;
    if (pclBase->pclClasse->_bChercheMethode(pszStd, ppclMethode, nAcces, &nOffset, &nSection)) {
      if (pnOffset != nullptr) *pnOffset = nOffset + pclBase->nOffset;
      if (pnOffsetSection != nullptr) *pnOffsetSection = nSection + static_cast<i32>(pclBase->nOffsetSection);
      return true;
    }
  }
  return false;
}

CInfoProprieteBase* CKLCommunClass::_pclCherchePropriete(const wchar_t* pszStd, u8& nAcces, u8& nAccesLecture,
                                                         u8& nAccesEcriture, u32* pnOffset, i32* pnOffsetSection) {
  const u8 nVue = nAcces, nVueL = nAccesLecture, nVueE = nAccesEcriture;
  if (CInfoProprieteBase* p = _pclGetInfoProprieteClasse(pszStd, false, nullptr, nullptr)) {
    nAcces = s_nAccesTrouve(nVue, p->nAcces);
    nAccesLecture = s_nAccesTrouve(nVueL, p->nAccesLecture);
    nAccesEcriture = s_nAccesTrouve(nVueE, p->nAccesEcriture);
    if (pnOffset != nullptr) *pnOffset = 0;
    if (pnOffsetSection != nullptr) *pnOffsetSection = 0;
    return p;
  }
  for (const auto& pclBase : m_tabBase) {
    nAcces = nVueBase(nVue, *pclBase);
    nAccesLecture = nVueBase(nVueL, *pclBase);
    nAccesEcriture = nVueBase(nVueE, *pclBase);
    u32 nOffset = 0;
    i32 nSection = 0;
    if (CInfoProprieteBase* p = pclBase->pclClasse->_pclCherchePropriete(pszStd, nAcces, nAccesLecture,
                                                                         nAccesEcriture, &nOffset, &nSection)) {
      if (pnOffset != nullptr) *pnOffset = nOffset + pclBase->nOffset;
      if (pnOffsetSection != nullptr) *pnOffsetSection = nSection + static_cast<i32>(pclBase->nOffsetSection);
      return p;
    }
  }
  return nullptr;
}

bool CKLCommunClass::_bChercheMembre(const wchar_t* pszStd, CInfoMembre** ppclMembre, u8& nAcces, u32* pnOffset,
                                     i32* pnOffsetSection) {
  const u8 nVue = nAcces;
  if (CInfoMembre* p = _pclGetInfoMembreClasse(pszStd, false, nullptr)) {
    nAcces = s_nAccesTrouve(nVue, p->nAcces);
    if (ppclMembre != nullptr) *ppclMembre = p;
    if (pnOffset != nullptr) *pnOffset = 0;
    if (pnOffsetSection != nullptr) *pnOffsetSection = 0;
    return true;
  }
  for (const auto& pclBase : m_tabBase) {
    nAcces = nVueBase(nVue, *pclBase);
    u32 nOffset = 0;
    i32 nSection = 0;
    if (pclBase->pclClasse->_bChercheMembre(pszStd, ppclMembre, nAcces, &nOffset, &nSection)) {
      if (pnOffset != nullptr) *pnOffset = nOffset + pclBase->nOffset;
      if (pnOffsetSection != nullptr) *pnOffsetSection = nSection + static_cast<i32>(pclBase->nOffsetSection);
      return true;
    }
  }
  return false;
}

CInfoMembre* CKLCommunClass::__pclChercheMembre(const wchar_t* pszStd, u32& nOffset, i32& nSection,
                                                CKLCommunClass*& pclProprietaire) {
  if (CInfoMembre* p = _pclGetInfoMembreClasse(pszStd, false, nullptr)) {
    if (p->bGlobal()) {
      nOffset = static_cast<u32>(p->nOffset);
      nSection = p->nIndiceSection;
      pclProprietaire = this;
    } else {
      nOffset = static_cast<u32>(p->nOffset + m_nTailleBase);
      nSection = p->nIndiceSection < 0 ? -1 : p->nIndiceSection + m_nNbSectionBase;
      pclProprietaire = nullptr;
    }
    return p;
  }
  for (const auto& pclBase : m_tabBase) {
    if (pclBase->pclClasse == nullptr) continue;
    if (CInfoMembre* p = pclBase->pclClasse->__pclChercheMembre(pszStd, nOffset, nSection, pclProprietaire)) {
      if (!p->bGlobal()) {
        nOffset += pclBase->nOffset;
        if (nSection >= 0) nSection += static_cast<i32>(pclBase->nOffsetSection);
      }
      return p;
    }
  }
  return nullptr;
}

bool CKLCommunClass::_bGetInfoMembre(const wchar_t* pszStd, u32* pnOffset, i32* pnIndiceSection,
                                     const CTypeCommun** ppclType, CKLCommunClass** ppclProprietaireStatique,
                                     const CListeAttributCommun** ppclAttributs) {
  u32 nOffset = 0;
  i32 nSection = -1;
  CKLCommunClass* pclProprietaire = nullptr;
  CInfoMembre* p = __pclChercheMembre(pszStd, nOffset, nSection, pclProprietaire);
  if (p == nullptr) return false;
  if (pnOffset != nullptr) *pnOffset = nOffset;
  if (pnIndiceSection != nullptr) *pnIndiceSection = nSection;
  if (ppclType != nullptr) *ppclType = &p->clType;
  if (ppclProprietaireStatique != nullptr) *ppclProprietaireStatique = pclProprietaire;
  if (ppclAttributs != nullptr) *ppclAttributs = &p->clAttributs;
  return true;
}

CInfoMembre* CKLCommunClass::pclGetMembreInstance(const wchar_t* pszStd, u32* pnOffset, i32* pnIndiceSection) {
  u32 nOffset = 0;
  i32 nSection = -1;
  CKLCommunClass* pclProprietaire = nullptr;
  CInfoMembre* p = __pclChercheMembre(pszStd, nOffset, nSection, pclProprietaire);
  if (p != nullptr) {
    if (pnOffset != nullptr) *pnOffset = nOffset;
    if (pnIndiceSection != nullptr) *pnIndiceSection = nSection;
  }
  return p;
}

CInfoMembre* CKLCommunClass::_pclGetInfoMembre(const wchar_t* pszStd) {
  u32 nOffset = 0;
  i32 nSection = -1;
  CKLCommunClass* pclProprietaire = nullptr;
  return __pclChercheMembre(pszStd, nOffset, nSection, pclProprietaire);
}

CInfoConstante* CKLCommunClass::_pclGetInfoConstante(const wchar_t* pszStd) {
  u32 nOffset = 0;
  i32 nSection = 0;
  return pclChercheChemin<CInfoConstante>(
      *this, [pszStd](CKLCommunClass& c) { return c._pclGetInfoConstanteClasse(pszStd, nullptr); }, nullptr, nOffset,
      nSection);
}

// ---- Bases --------------------------------------------------------------------------------

CInfoBase* CKLCommunClass::pclGetBaseClass(const CKLCommunClass* pclBase) const {
  for (const auto& p : m_tabBase) {
    if (p->pclClasse == pclBase) return p.get();
  }
  return nullptr;
}

CKLCommunClass* CKLCommunClass::pclGetBaseClass(const CNomStandard& clNom, u8& nAcces) {
  if (m_clNomStandard.bEstVide()) __vConstruitNomStandard();
  if (bEgal(m_clNomStandard, clNom.pszGetNomStandard())) return this;
  const u8 nVue = nAcces;
  for (const auto& pclBase : m_tabBase) {
    nAcces = nVueBase(nVue, *pclBase);
    if (CKLCommunClass* p = pclBase->pclClasse->pclGetBaseClass(clNom, nAcces)) return p;
  }
  return nullptr;
}

CKLCommunClass* CKLCommunClass::_pclGetBaseClass(const wchar_t* pszNom, u32* pnOffset, i32* pnOffsetSection) {
  u32 nOffset = 0;
  i32 nSection = 0;
  CKLCommunClass* pclTrouve = nullptr;
  CKLCommunClass* p = pclChercheChemin<CKLCommunClass>(
      *this,
      [pszNom](CKLCommunClass& c) {
        return STR_nCompareW(c.clGetNom().pszGet(), pszNom, STRCMP_STANDARD) == 0 ? &c : nullptr;
      },
      &pclTrouve, nOffset, nSection);
  if (p != nullptr) {
    if (pnOffset != nullptr) *pnOffset = nOffset;
    if (pnOffsetSection != nullptr) *pnOffsetSection = nSection;
  }
  return p;
}

bool CKLCommunClass::_bGetInfoClasseBase(const wchar_t* pszNom, CKLCommunClass** ppclClasse, u32* pnOffset,
                                         i32* pnOffsetSection) {
  for (const auto& pclBase : m_tabBase) {
    u32 nOffset = 0;
    i32 nSection = 0;
    if (CKLCommunClass* p = pclBase->pclClasse->_pclGetBaseClass(pszNom, &nOffset, &nSection)) {
      if (ppclClasse != nullptr) *ppclClasse = p;
      if (pnOffset != nullptr) *pnOffset = nOffset + pclBase->nOffset;
      if (pnOffsetSection != nullptr) *pnOffsetSection = nSection + static_cast<i32>(pclBase->nOffsetSection);
      return true;
    }
  }
  return false;
}

CInfoBase* CKLCommunClass::_pclGetInfoBaseClasse(const wchar_t* pszNom) const {
  for (const auto& p : m_tabBase) {
    if (p->pclClasse != nullptr && STR_nCompareW(p->pclClasse->clGetNom().pszGet(), pszNom, STRCMP_STANDARD) == 0) {
      return p.get();
    }
  }
  return nullptr;
}

CInfoMethode* CKLCommunClass::pclGetExplicitBaseConstructor(const wchar_t* pszNom, int* pnIndice) const {
  for (size_t i = 0; i < m_tabBase.size(); ++i) {
    const CKLCommunClass* p = m_tabBase[i]->pclClasse;
    if (p != nullptr && STR_nCompareW(p->clGetNom().pszGet(), pszNom, STRCMP_STANDARD) == 0) {
      if (pnIndice != nullptr) *pnIndice = static_cast<int>(i);
      return p->m_pclConstructeur;
    }
  }
  return nullptr;
}

bool CKLCommunClass::bChercheClasseBase(const CKLCommunClass* pclCible, u32* pnOffset, i32* pnOffsetSection) const {
  if (pclCible == this || (pclCible != nullptr && vbMemeClasseExecution(*pclCible))) {
    if (pnOffset != nullptr) *pnOffset = 0;
    if (pnOffsetSection != nullptr) *pnOffsetSection = 0;
    return true;
  }
  for (const auto& pclBase : m_tabBase) {
    u32 nOffset = 0;
    i32 nSection = 0;
    if (pclBase->pclClasse != nullptr && pclBase->pclClasse->bChercheClasseBase(pclCible, &nOffset, &nSection)) {
      if (pnOffset != nullptr) *pnOffset = nOffset + pclBase->nOffset;
      if (pnOffsetSection != nullptr) *pnOffsetSection = nSection + static_cast<i32>(pclBase->nOffsetSection);
      return true;
    }
  }
  return false;
}

int CKLCommunClass::nEstAncetre(const CKLCommunClass* pclAncetre) const {
  if (pclAncetre == this) return 1;
  for (const auto& pclBase : m_tabBase) {
    const CKLCommunClass* p = pclBase->pclClasse;
    if (p == nullptr) continue;
    if (p == pclAncetre) return 2;
    for (const auto& pclBaseBase : p->m_tabBase) {
      if (pclBaseBase->pclClasse == nullptr) continue;
      const int r = pclBaseBase->pclClasse->nEstAncetre(pclAncetre);
      if (r > 0) return r + 2;
    }
  }
  return 0;
}

bool CKLCommunClass::bVisiteMethodeBase(const wchar_t* pszStd, CVisiteurMethode& clVisiteur) {
  if (CInfoMethode* p = _pclGetInfoMethodeClasse(pszStd, nullptr)) {
    if (!clVisiteur.vbVisite(p)) return false;
  }
  for (const auto& pclBase : m_tabBase) {
    if (pclBase->pclClasse != nullptr && !pclBase->pclClasse->bVisiteMethodeBase(pszStd, clVisiteur)) return false;
  }
  return true;
}

}  // namespace vj
