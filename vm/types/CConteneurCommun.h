// CConteneurCommun: the description of a container type of the language
// (list, stack, queue: type word 113): its kind, element type and the
// declaration's attributes. Linked from the container type's descriptor,
// compared when values are assigned, converted or walked, and copied by the
// run-time containers with their own kind. One class per kind:
//   CKLListeCommun  kind 1, property set 14
//   CKLPileCommun   kind 2, property set 12   (both on CKLFilePileCommun)
//   CKLFileCommun   kind 3, property set 13
//
// Containers are written only in the extended form of a type element (word
// 87, section, word 113: TypeElement.h), after which comes, little-endian:
//   section {                 a marked section (u32 length counting itself)
//     u32      kind: 1 list, 2 stack, 3 queue
//     u32      version: 2
//     element  the element type (CTypeCommun::SerialiseTypeElement)
//     ...      kind data (none for the three kinds)
//     u32      the stored value (0 in a new description and in a copy)
//     list     the attribute list (CListeAttributCommun), from version 2
//   }
// s_pclGetConteneur reads it (installed as the type element reader's
// CBaseTypeStructure::ms_pfnGetConteneur) and always ends at the section's
// end; an unknown kind, an unreadable element type or attribute list gives
// null.
#pragma once

#include "vm/types/CAttributCommun.h"
#include "vm/types/CBaseTypeStructure.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CConteneurCommun : public CBaseTypeStructure {
 public:
  enum ETypeConteneur : int { CONTENEUR_LISTE = 1, CONTENEUR_PILE = 2, CONTENEUR_FILE = 3 };
  static constexpr u32 kVERSION = 2;
  static constexpr u32 kVERSION_ATTRIBUTS = 2;

  explicit CConteneurCommun(ETypeConteneur e) : m_eType(e) {}
  // A copy with another kind: the element type (sharing its description)
  // and a clone of every attribute; the stored value starts at 0.
  CConteneurCommun(const CConteneurCommun& cl, ETypeConteneur e);

  int vnGetSize() const override { return 0; }
  int vnGetTailleType(eTYPEPLATEFORMEEXEC, signed char) const override { return 0; }
  // Containers have the extended form only.
  void vSave(CVJBufferMark&, unsigned int, IGestType*) const override {}
  bool vbLoad(CVJBufferMark&, unsigned int, IGestType*) override { return false; }
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return true; }
  void vSaveEtendu(unsigned short wType, CVJBufferMark& buffer, unsigned int nOptions,
                   IGestType* piGestType) const override;
  // The same kind and identical element types.
  bool vbIdentique(const CBaseTypeStructure& autre) const override;
  int vnGetGenreConteneur() const override { return m_eType; }

  // Identical element types (kinds aside).
  virtual bool vbIdentique(const CConteneurCommun* pcl) const;
  // The machine's property-set number of the kind.
  virtual int vnGetTypeProprieteVM() const = 0;
  // A new copy of the same kind.
  virtual CConteneurCommun* vpclDuplique() const = 0;

  // A new empty description of that kind; null for any other.
  static CConteneurCommun* s_pclCreeConteneur(int eType);
  // Reads the extended form at the cursor; the new description, or null.
  static CBaseTypeStructure* s_pclGetConteneur(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType);
  static bool s_bIdentique(const CConteneurCommun* a, const CConteneurCommun* b);

  ETypeConteneur eGetTypeConteneur() const { return m_eType; }
  const CTypeCommun& clGetTypeElement() const { return m_clTypeElement; }
  void SetTypeElement(const CTypeCommun& cl) { m_clTypeElement.Copy(cl); }
  CListeAttributCommun& clGetAttributs() { return m_clAttributs; }
  const CListeAttributCommun& clGetAttributs() const { return m_clAttributs; }
  u32 nGetValeur() const { return m_nValeur; }
  void SetValeur(u32 n) { m_nValeur = n; }

 protected:
  // Kind-specific data: none here.
  virtual void __vSerialise(CVJBufferMark&, unsigned int, IGestType*) const {}
  virtual bool __vbDeserialise(CVJBufferMark&, unsigned int, IGestType*) { return true; }

 private:
  // Version, element type, kind data, stored value, attributes.
  bool __bDeserialise(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType);

  ETypeConteneur m_eType;
  CTypeCommun m_clTypeElement;
  CListeAttributCommun m_clAttributs;
  u32 m_nValeur = 0;
};

class CKLListeCommun : public CConteneurCommun {
 public:
  CKLListeCommun() : CConteneurCommun(CONTENEUR_LISTE) {}
  explicit CKLListeCommun(const CConteneurCommun& cl) : CConteneurCommun(cl, CONTENEUR_LISTE) {}
  int vnGetTypeProprieteVM() const override { return 14; }
  CConteneurCommun* vpclDuplique() const override { return new CKLListeCommun(static_cast<const CConteneurCommun&>(*this)); }
};

class CKLFilePileCommun : public CConteneurCommun {
 public:
  using CConteneurCommun::CConteneurCommun;
};

class CKLPileCommun : public CKLFilePileCommun {
 public:
  CKLPileCommun() : CKLFilePileCommun(CONTENEUR_PILE) {}
  explicit CKLPileCommun(const CConteneurCommun& cl) : CKLFilePileCommun(cl, CONTENEUR_PILE) {}
  int vnGetTypeProprieteVM() const override { return 12; }
  CConteneurCommun* vpclDuplique() const override { return new CKLPileCommun(static_cast<const CConteneurCommun&>(*this)); }
};

class CKLFileCommun : public CKLFilePileCommun {
 public:
  CKLFileCommun() : CKLFilePileCommun(CONTENEUR_FILE) {}
  explicit CKLFileCommun(const CConteneurCommun& cl) : CKLFilePileCommun(cl, CONTENEUR_FILE) {}
  int vnGetTypeProprieteVM() const override { return 13; }
  CConteneurCommun* vpclDuplique() const override { return new CKLFileCommun(static_cast<const CConteneurCommun&>(*this)); }
};

}  // namespace vj
