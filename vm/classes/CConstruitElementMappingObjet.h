// CConstruitElementMappingObjet: the generic constructor that turns a value
// into the mapping element of an object mapping (CMappingObjet.h), with the
// memory of the value's members when it has some.
//
// Visiting answers: 1 when the value gave its element, 2 when the value is
// of no kind this constructor maps. What it takes:
//   a native object    the mapping element of its native class, the
//                      object itself as the operation's object side;
//   a data source      a new data-file element over the source's database
//                      context and file name (no item), owned by the
//                      constructor.
// Class instances and structures describe their members themselves: they
// are not taken here.
//
// The constructor owns the element it made; it dies with it.
#pragma once

#include <memory>

#include "vm/arrays/CGeneriqueConteneur.h"

namespace vj {

class CElementConstructionMappingObjet;
class CElementConstructionMappingObjetDINO;

class CConstruitElementMappingObjet final : public CConstructeurGenerique {
 public:
  // nOption: bit 1 of the caller's flags, kept for the visited values.
  CConstruitElementMappingObjet(CVM* pclVM, CXError* pclErreur, unsigned int nOption);
  ~CConstruitElementMappingObjet() override;

  // The element found (null before a visit took a value).
  CElementConstructionMappingObjet* pclGetElement() const { return m_pclElement; }
  // The value's own object (a native object) and its members' memory.
  CGeneriqueObjet* pclGetObjet() const { return m_pclObjet; }
  unsigned char* pbyGetMemoire() const { return m_pbyMemoire; }
  unsigned int nGetOption() const { return m_nOption; }

  void vSetNom(const wchar_t*) override {}
  int veTableauAssociatif(CObjetAssociatif*) override { return VUE_NON_PRISE; }
  int _veObjetDINO(CObjetDINO* pclObjet) override;
  int veSourceDeDonnees(CElementQB* pclSource) override;

 private:
  void __Libere();

  CVM* m_pclVM;
  CXError* m_pclErreur;
  unsigned int m_nOption;
  CElementConstructionMappingObjet* m_pclElement = nullptr;  // released with vRelease
  std::unique_ptr<CElementConstructionMappingObjetDINO> m_pclElementDINO;  // a native class's face
  CGeneriqueObjet* m_pclObjet = nullptr;
  unsigned char* m_pbyMemoire = nullptr;
};

}  // namespace vj
