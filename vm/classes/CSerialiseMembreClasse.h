// CSerialiseMembreClasse: the writer of the instance record of a debugger
// dump, driven by the serialisation walk of classes (CKLClass::bSerialiseRec,
// options 0). What it writes, inside the section its caller opened after the
// class name:
//   u32     the number of direct bases             (vbAvantSerialiseHeritage)
//   per base, a section: string the base's name,   (vbSerialiseClasseBase)
//           then the base's own walk from its base count on
//   per member that takes part, a section: string its standard name, then
//           its value record (CMemoireKL::eSauveDumpDebogageValeur with its
//           type and the type manager)              (vbSerialiseMembre)
//   an empty section (the end of the class)        (vApresSerialiseClasse)
// The first value record that fails stops the walk; its status is kept.
#pragma once

#include "vm/serialise/CSerialise.h"

namespace vj {

class CDumpBuffer;
class IGestType;

class CSerialiseMembreClasse final : public ISerialiseClasse {
 public:
  CSerialiseMembreClasse(CDumpBuffer& clBuffer, IGestType* piGestType) noexcept
      : m_clBuffer(clBuffer), m_piGestType(piGestType) {}
  virtual ~CSerialiseMembreClasse() = default;

  // 0, or the status of the value record that failed.
  int eGetResultat() const noexcept { return m_nResultat; }

  bool vbAvantSerialiseInstance(CKLClass*) override { return true; }
  void vApresSerialiseInstance(CKLClass*) override {}
  bool vbAvantSerialiseHeritage(CKLClass* pclClasse) override;
  bool vbSerialiseClasseBase(CKLClass* pclBase, const unsigned char* pbyBase, unsigned int nMode) override;
  bool vbAvantSerialiseMembre(CKLClass*) override { return true; }
  bool vbSerialiseMembre(CKLClass* pclClasse, int nMembre, const unsigned char* pbyMembre) override;
  void vApresSerialiseClasse(CKLClass* pclClasse) override;

 private:
  CDumpBuffer& m_clBuffer;
  IGestType* m_piGestType;
  int m_nResultat = 0;
};

}  // namespace vj
