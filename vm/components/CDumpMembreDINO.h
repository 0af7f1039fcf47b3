// CDumpMembreDINO: the member visitor of a component object's record in a
// debugger dump (CObjetDINO::s_eSauveDumpDebogage). It answers the hooks of
// the component walk (CClasseDINOExec::bFonctionSerialise, mode 0) and
// writes into the dump buffer:
//   u32 property count of the class;
//   per written property: section {u32 property number, its dynamic value
//     (CDumpBuffer::SauveCAny)}; a property that cannot be read writes
//     nothing;
//   an empty section, u32 accessor count of the class;
//   per written accessor of kind 4, 8, 16 or 17: section {u32 accessor
//     number, u32 kind, u32 count, the nested record of each element that
//     is a component object}; of kind 6: section {u32 number, u32 kind, u32
//     count, per sub-element a section {name, its nested record when it is
//     a component object}}; other kinds write nothing;
//   an empty section.
// Only members marked serialisable (flag 0x02 of their description) take
// part. The visitor never fails a member: reads that fail go to the dump
// buffer's error object and are skipped.
//
// The nested records go through the same dump buffer, which marks every
// object written: an object met again (a cycle through collections or
// sub-elements) writes an empty record instead of recursing.
#pragma once

#include "include/IObjetSousElement.h"
#include "util/platform/VJTypes.h"
#include "vm/serialise/ISerialiseDINO.h"

namespace vj {

class CDumpBuffer;
class IObjetBase;

class CDumpMembreDINO final : public ISerialiseDINO {
 public:
  explicit CDumpMembreDINO(CDumpBuffer& clBuffer) : m_clBuffer(clBuffer) {}

  int veGetFormat() const override { return 0; }
  int veSerialiseSpecifique(CObjetDINO*) override { return 1; }
  bool vbAvantSerialiseInstanceDINO(CClasseDINOExec*) override { return true; }
  bool vbAvantSerialiseMembreDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve, int nMode) override;
  bool vbSerialiseProprieteDINO(CClasseDINOExec* pclClasse, int nPropriete, CObjetDINO* pclObjet) override;
  void vApresSerialiseMembreDINO(CClasseDINOExec* pclClasse) override;
  bool vbSerialiseAccesseurDINO(CClasseDINOExec* pclClasse, int nAccesseur, CObjetDINO* pclObjet) override;
  void vApresSerialiseClasseDINO(CClasseDINOExec* pclClasse, CSerialiseClasse* pclSauve, int nMode) override;
  void vApresSerialiseInstanceDINO(CClasseDINOExec*) override {}
  bool vbSerialisationProprieteDINO(CClasseDINOExec* pclClasse, const STKLOPropriete* pstPropriete) override;
  bool vbSerialisationAccesseurDINO(CClasseDINOExec* pclClasse, const STKLOAccesseur* pstAccesseur) override;

  // The sub-elements of a kind-6 accessor: a section per sub-element (its
  // name, then its record when it is a component object); the component
  // objects written are counted.
  class CDumpSousElement final : public IObjetSousElement::IVisiteurSousElement {
   public:
    explicit CDumpSousElement(CDumpBuffer& clBuffer) : m_clBuffer(clBuffer) {}
    unsigned int veVisite(const wchar_t* pszNom, IObjetBase* piElement) override;
    u32 nGetNombre() const noexcept { return m_nNombre; }

   private:
    CDumpBuffer& m_clBuffer;
    u32 m_nNombre = 0;
  };

  // The record of the component object behind an element, when it is one;
  // true when one was written.
  static bool s_bSauveElementComposante(CDumpBuffer& clBuffer, IObjetBase* piElement);

 private:
  CDumpBuffer& m_clBuffer;
};

}  // namespace vj
