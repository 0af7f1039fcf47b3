/*
 * Answers what a component property allows, and groups the properties of several families behind
 * one generic object. A CCommonProperty copies its access table and derives its kind and
 * whole-property flags once, at construction. AjoutePropriete then merges its options into the
 * CGenericProperty, files it by family and links it back, in that order. From then on a property
 * reaches its names and its siblings through the generic, which holds plain pointers and frees
 * none of them.
 */
#include "vm/components/CCommonProperty.h"

namespace vj {

// ---- CCommonProperty ---------------------------------------------------------------------------------

CCommonProperty::CCommonProperty(u64 nOptions, u16 nPropriete, int nComposante, eFAMILLEPROP eFamille,
                                 const CTypeCommun& clType, const u8* pbyElements, int nElements, int nAssistance)
    : m_nOptions(nOptions),
      m_nPropriete(nPropriete),
      m_nComposante(nComposante),
      m_eFamille(eFamille),
      m_eGenre(s_eGenre(eFamille, nPropriete)),
      m_nAssistance(nAssistance),
      m_clType(clType) {
  // Without a table no flag is set: the property is neither read-only nor write-only as a whole,
  // yet the element queries answer false for every number.
  if (pbyElements == nullptr || nElements <= 0) return;
  m_tabElements.assign(pbyElements, pbyElements + nElements);
  bool bLecture = false;
  bool bEcriture = false;
  for (u8 by : m_tabElements) {
    bLecture = bLecture || (by & kELEMENT_LECTURE) != 0;
    bEcriture = bEcriture || (by & kELEMENT_ECRITURE) != 0;
  }
  // A table of 0x08, 0x08 has no writable byte and gives read-only; 0x08, 0x04 gives neither flag;
  // a table of zeros gives both.
  if (!bEcriture) m_nFlags |= kFLAG_LECTURE_SEULE;
  if (!bLecture) m_nFlags |= kFLAG_ECRITURE_SEULE;
}

int CCommonProperty::s_eGenre(eFAMILLEPROP eFamille, int nPropriete) noexcept {
  if (eFamille == FAMILLEPROP_FENETRE) {
    if (nPropriete == 305) return 9;
    if (nPropriete == 304) return 8;
    if (nPropriete == 254) return 5;
  }
  if (eFamille == FAMILLEPROP_ETAT && nPropriete == 93) return 5;
  return 0;
}

// A number past the table reads as 0, thus as an absent element. Other bits do not count: 0x04
// exists and is write-only, 0x03 does not exist.
bool CCommonProperty::vbExisteElement(unsigned short nElement) {
  return (__byElement(nElement) & (kELEMENT_LECTURE | kELEMENT_ECRITURE)) != 0;
}
bool CCommonProperty::vbCanReadElement(unsigned short nElement) {
  return (__byElement(nElement) & kELEMENT_LECTURE) != 0;
}
bool CCommonProperty::vbCanWriteElement(unsigned short nElement) {
  return (__byElement(nElement) & kELEMENT_ECRITURE) != 0;
}

ILangagePropriete* CCommonProperty::vpiGetPropertyFamille(eFAMILLEPROP eFamille) {
  return m_pclGenerique != nullptr ? m_pclGenerique->vpiGetPropertyFamille(eFamille) : nullptr;
}

const wchar_t* CCommonProperty::pszGetNom(ELangueKL eLangue) const {
  return m_pclGenerique != nullptr ? m_pclGenerique->vpszGetNomLangue(eLangue) : L"";
}

// ---- CGenericProperty -----------------------------------------------------------------------------------

CGenericProperty::CGenericProperty(const wchar_t* const* ppszNoms) {
  for (int i = 0; i < kNB_LANGUE_PROPRIETE; ++i) {
    m_tabNom[i].Set(ppszNoms != nullptr ? ppszNoms[i] : nullptr);
    // These pointers look into m_tabNom, so a name must not be set again without refreshing its
    // entry here.
    m_tabPszNom[i] = m_tabNom[i].pszGet();
  }
  m_tabNom[kNB_LANGUE_PROPRIETE].Set(m_tabNom[0].pszGet());
}

ILangagePropriete* CGenericProperty::vpiGetPropertyFamille(eFAMILLEPROP eFamille) { return pclGetPropriete(eFamille); }

CCommonProperty* CGenericProperty::pclGetPropriete(eFAMILLEPROP eFamille) const {
  return eFamille >= 0 && eFamille < kNB_FAMILLEPROP ? m_tabPropriete[eFamille] : nullptr;
}

const wchar_t* CGenericProperty::vpszGetNomLangue(ELangueKL eLangue) {
  const int n = static_cast<int>(eLangue);
  return n >= 0 && n < kNB_LANGUE_PROPRIETE ? m_tabNom[n].pszGet() : vpszGetNom();
}

bool CGenericProperty::vbLectureSeulementTout() {
  for (CCommonProperty* pcl : m_tabPropriete) {
    if (pcl != nullptr && !pcl->vbLectureSeulementTout()) return false;
  }
  return true;
}

bool CGenericProperty::vbEcritureSeulementTout() {
  for (CCommonProperty* pcl : m_tabPropriete) {
    if (pcl != nullptr && !pcl->vbEcritureSeulementTout()) return false;
  }
  return true;
}

int CGenericProperty::veGetPropriete(eFAMILLEPROP eFamille) {
  CCommonProperty* pcl = pclGetPropriete(eFamille);
  return pcl != nullptr ? pcl->veGetPropriete() : 0;
}

bool CGenericProperty::bVerifieTypeFamille(eFAMILLEPROP eFamille) const {
  return eFamille == FAMILLEPROP_0 || pclGetPropriete(eFamille) != nullptr;
}

int CGenericProperty::__nGetNbPropriete() const {
  int n = 0;
  for (const CCommonProperty* pcl : m_tabPropriete) n += pcl != nullptr ? 1 : 0;
  return n;
}

void CGenericProperty::__FusionneOptions(u64 nOptions, u32 nMasquePropre) {
  // The mask is widened before it is inverted; inverted as 32 bits it would also clear option bits
  // 32 to 63. Options 0xC00003 under kOPTIONS_PROPRES leave 0x1.
  const u64 nRetenues = nOptions & ~static_cast<u64>(nMasquePropre);
  if (__nGetNbPropriete() == 0 && (m_nFlags & kFLAG_DINO) == 0) {
    m_nOptions = nRetenues;
  } else {
    m_nOptions &= nRetenues;
  }
}

void CGenericProperty::AjoutePropriete(CCommonProperty* pclPropriete) {
  const eFAMILLEPROP eFamille = pclPropriete->veGetFamille();
  if (eFamille < 0 || eFamille >= kNB_FAMILLEPROP) return;
  const bool bFamille57 = eFamille == FAMILLEPROP_5 || eFamille == FAMILLEPROP_6 || eFamille == FAMILLEPROP_7;
  // The merge must come before the slot is filled: with the slot already counted, the first
  // property would be ANDed with the initial 0 and lose all its options.
  __FusionneOptions(pclPropriete->vnGetOptionKL(), bFamille57 ? kOPTIONS_PROPRES_FAMILLES_5_7 : kOPTIONS_PROPRES);
  m_tabPropriete[eFamille] = pclPropriete;
  pclPropriete->_SetGenerique(this);
  const int n = pclPropriete->nGetPropriete();
  if (eFamille == FAMILLEPROP_VM && (n == 25 || n == 27)) m_nFlags |= kFLAG_FORCE_GENERIQUE;
}

void CGenericProperty::SetProprieteDINO(u64 nOptions) {
  __FusionneOptions(nOptions, kOPTIONS_PROPRES);
  // Set after the merge for the same reason; from here on, later options are ANDed even while no
  // slot is filled.
  m_nFlags |= kFLAG_DINO;
}

void CGenericProperty::__MAJOptionsKL(u64 nOptions) { __FusionneOptions(nOptions, kOPTIONS_PROPRES); }

}  // namespace vj
