// CCommonProperty: one property that a component declares, in one property
// family, as the component registry keeps it: the declaration's 64-bit
// options, property number and component number, the per-element
// capability table (one byte per element number: the property's row of the
// component's access matrix, bit 3 (0x08) readable, bit 2 (0x04) writable,
// as every component lays its matrix out), the family, the property kind,
// whole-property flags (bit 0 read-only, bit 1 write-only), the help index
// and the type.
//
// CGenericProperty: the properties of every family that share one name:
// the three names (one per language), a fourth name (vpszGetNom), one slot
// per family, the options common to them and two flags (bit 0 a native
// class's property, bit 1 forced generic).
//
// Both live as long as the registry that made them (CGestComposante); they
// are read without a lock once registered.
#pragma once

#include <vector>

#include "util/strings/CTString.h"
#include "vm/components/ILangagePropriete.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CGenericProperty;

class CCommonProperty : public ILangagePropriete {
 public:
  // The cell of an access matrix: one meaning for the reader of the matrix
  // (CInfoComposante) and for the per-element queries here.
  static constexpr u8 kELEMENT_LECTURE = 0x08;
  static constexpr u8 kELEMENT_ECRITURE = 0x04;
  static constexpr u32 kFLAG_LECTURE_SEULE = 0x1;
  static constexpr u32 kFLAG_ECRITURE_SEULE = 0x2;

  // The declaration as the registry read it. The kind follows from the
  // family and the number; the whole-property flags from the table (none
  // without a table).
  CCommonProperty(u64 nOptions, u16 nPropriete, int nComposante, eFAMILLEPROP eFamille, const CTypeCommun& clType,
                  const u8* pbyElements, int nElements, int nAssistance);
  CCommonProperty(const CCommonProperty&) = delete;
  CCommonProperty& operator=(const CCommonProperty&) = delete;
  virtual ~CCommonProperty() = default;

  // The kind of a property by family and number.
  static int s_eGenre(eFAMILLEPROP eFamille, int nPropriete) noexcept;

  bool vbExisteElement(unsigned short nElement) override;
  bool vbCanReadElement(unsigned short nElement) override;
  bool vbCanWriteElement(unsigned short nElement) override;
  unsigned short vwGetFullType() override { return m_clType.wGetTypeMasque(); }
  int vwGetNumProp() override { return m_nPropriete; }
  bool vbLectureSeulementTout() override { return (m_nFlags & kFLAG_LECTURE_SEULE) != 0; }
  bool vbEcritureSeulementTout() override { return (m_nFlags & kFLAG_ECRITURE_SEULE) != 0; }
  u64 vnGetOptionKL() override { return m_nOptions; }
  eFAMILLEPROP veGetFamille() override { return m_eFamille; }
  int vnGetNumeroDLL() override { return m_nComposante; }
  bool vbExisteType_OBSOLETE() override { return false; }
  bool vbCanReadType_OBSOLETE() override { return false; }
  bool vbCanWriteType_OBSOLETE() override { return false; }
  const CTypeCommun* vpclGetType() override { return &m_clType; }
  const CTypeCommun& vclGetType() override { return m_clType; }
  int vnGetIndiceAssistance() override { return m_nAssistance; }
  ILangageProprieteGenerique* vpiGetProprieteGenerique_DEPRECATED() override { return nullptr; }
  ILangagePropriete* vpiGetPropertyFamille(eFAMILLEPROP eFamille) override;
  const wchar_t* vpszGetNom(ELangueKL eLangue) override { return pszGetNom(eLangue); }
  int veGetPropriete() override { return m_eGenre; }

  const wchar_t* pszGetNom(ELangueKL eLangue) const;
  int nGetPropriete() const noexcept { return m_nPropriete; }
  const CTypeCommun& clGetType() const noexcept { return m_clType; }
  CGenericProperty* pclGetGenerique() const noexcept { return m_pclGenerique; }
  void _SetGenerique(CGenericProperty* pcl) noexcept { m_pclGenerique = pcl; }

 private:
  u8 __byElement(unsigned short nElement) const noexcept {
    return nElement < m_tabElements.size() ? m_tabElements[nElement] : 0;
  }

  CGenericProperty* m_pclGenerique = nullptr;
  u64 m_nOptions;
  u16 m_nPropriete;
  int m_nComposante;
  std::vector<u8> m_tabElements;
  eFAMILLEPROP m_eFamille;
  int m_eGenre;
  u32 m_nFlags = 0;
  int m_nAssistance;
  CTypeCommun m_clType;
};

class CGenericProperty : public ILangageProprieteGenerique {
 public:
  static constexpr u32 kFLAG_DINO = 0x1;
  static constexpr u32 kFLAG_FORCE_GENERIQUE = 0x2;
  // Option bits that one family property does not pass on to the generic
  // one (families 5 to 7 drop 0x200 too).
  static constexpr u32 kOPTIONS_PROPRES = 0xC00002;
  static constexpr u32 kOPTIONS_PROPRES_FAMILLES_5_7 = 0xC00202;

  // The names by language (null: empty); the fourth name is the first.
  explicit CGenericProperty(const wchar_t* const* ppszNoms);
  CGenericProperty(const CGenericProperty&) = delete;
  CGenericProperty& operator=(const CGenericProperty&) = delete;
  virtual ~CGenericProperty() = default;

  const wchar_t* vpszGetNom() override { return m_tabNom[kNB_LANGUE_PROPRIETE].pszGet(); }
  ILangagePropriete* vpiGetPropertyFamille(eFAMILLEPROP eFamille) override;
  int vnGetNbProperty_OBSOLETE() override { return __nGetNbPropriete(); }
  bool vbGetFirstProperty_OBSOLETE() override { return false; }
  bool vbGetNextProperty_OBSOLETE() override { return false; }
  int veGetLangue_OBSOLETE() override { return -1; }
  const wchar_t* vpszGetTraduction_OBSOLETE() override { return vpszGetNom(); }
  bool vbVisibleGlobal() override { return (m_nOptions & 0x1) == 0; }
  bool vbLectureSeulementTout() override;
  bool vbEcritureSeulementTout() override;
  u64 vnGetOptionKL() override { return m_nOptions; }
  ILangagePropriete* vpiGetPropertyDLL_OBSOLETE(int) override { return nullptr; }
  const wchar_t* vpszGetNomLangue(ELangueKL eLangue) override;
  const wchar_t* const* vpszGetTabNom() override { return m_tabPszNom; }
  bool vbProprieteDINO() override { return (m_nFlags & kFLAG_DINO) != 0; }
  bool vbForceGenerique() override { return (m_nFlags & kFLAG_FORCE_GENERIQUE) != 0; }
  int veGetPropriete(eFAMILLEPROP eFamille) override;

  // Family 0 always; another family when its slot is filled.
  bool bVerifieTypeFamille(eFAMILLEPROP eFamille) const;
  // Files a family property here: the options merge (the first property of
  // a generic that is not native gives them; any later one keeps only the
  // bits both have), its slot is filled and this becomes its owner. A
  // family-2 property numbered 25 or 27 forces the generic form.
  void AjoutePropriete(CCommonProperty* pclPropriete);
  // The property of a native class: merges its options, marks it native.
  void SetProprieteDINO(u64 nOptions);
  void __MAJOptionsKL(u64 nOptions);
  int __nGetNbPropriete() const;
  CCommonProperty* pclGetPropriete(eFAMILLEPROP eFamille) const;

 private:
  void __FusionneOptions(u64 nOptions, u32 nMasquePropre);

  CTString m_tabNom[kNB_LANGUE_PROPRIETE + 1];
  const wchar_t* m_tabPszNom[kNB_LANGUE_PROPRIETE] = {};
  CCommonProperty* m_tabPropriete[kNB_FAMILLEPROP] = {};
  u64 m_nOptions = 0;
  u32 m_nFlags = 0;
};

}  // namespace vj
