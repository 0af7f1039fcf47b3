// CAssociatifCommun: the description of an associative array type (element
// type, attributes, key type, default value, options, initial capacity),
// linked from the type descriptor of an associative array (word 62). The
// run-time associative array of the language derives from it.
//
// Stored form (vSave / vbLoad), inside a type element, little-endian:
//   u32       version: 3 when written; below 2 there is no attribute list
//   section {                 a marked section (u32 length counting itself)
//     element  the element type (CTypeCommun::SerialiseTypeElement)
//     u32      key type (a type word; 16 Unicode string by default)
//     any      default value (CAny::Serialise)
//     u32      options: 0x40000000 duplicate keys; 0x117 text options of keys
//     list     the attribute list (CListeAttributCommun), from version 2
//   }
// A reader ends at the section's end, skipping what a newer writer added;
// the initial capacity is never stored.
#pragma once

#include "util/any/CAny.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CBaseTypeStructure.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CAssociatifCommun : public CBaseTypeStructure {
 public:
  static constexpr u32 kVERSION = 3;
  static constexpr u32 kVERSION_ATTRIBUTS = 2;
  static constexpr u32 kOPT_DOUBLONS = 0x40000000;
  static constexpr u32 kOPT_TEXTE_CLE = 0x117;
  static constexpr u32 kTYPE_CLE_DEFAUT = 16;

  // Empty element type and attributes, key type 16, default value an empty
  // Unicode string, options and capacity 0.
  CAssociatifCommun();

  // Everything, the attributes cloned.
  void Duplique(const CAssociatifCommun* pcl);

  void SetTypeElement(const CTypeCommun& cl) { m_clTypeElement.Copy(cl); }
  const CTypeCommun& clGetTypeElement() const { return m_clTypeElement; }
  CListeAttributCommun& clGetAttributs() { return m_clAttributs; }
  const CListeAttributCommun& clGetAttributs() const { return m_clAttributs; }
  u32 nGetTypeCle() const { return m_nTypeCle; }
  void SetTypeCle(u32 n) { m_nTypeCle = n; }
  const CAny& clGetValeurDefaut() const { return m_clValeurDefaut; }
  CAny& clGetValeurDefaut() { return m_clValeurDefaut; }
  u32 nGetOptions() const { return m_nOptions; }
  void SetOptions(u32 n) { m_nOptions = n; }
  u32 nGetCapacite() const { return m_nCapacite; }
  void SetCapacite(u32 n) { m_nCapacite = n; }

  int vnGetSize() const override { return 0; }
  int vnGetTailleType(eTYPEPLATEFORMEEXEC, signed char) const override { return 0; }
  void vSave(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) const override;
  bool vbLoad(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) override;
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return false; }
  bool vbIdentique(const CBaseTypeStructure& autre) const override;

  // Equal key types and options, identical element types (default values
  // and capacities aside).
  static bool s_bIdentique(const CAssociatifCommun* a, const CAssociatifCommun* b);

 private:
  CTypeCommun m_clTypeElement;
  CListeAttributCommun m_clAttributs;
  u32 m_nTypeCle = kTYPE_CLE_DEFAUT;
  CAny m_clValeurDefaut;
  u32 m_nOptions = 0;
  u32 m_nCapacite = 0;
};

}  // namespace vj
