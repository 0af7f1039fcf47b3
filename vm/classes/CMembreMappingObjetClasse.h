// The members of a class instance (or structure) in object mappings
// (CMappingObjet.h): one member of the instance's member area, reached at
// the operation's source or destination memory plus the member's offset
// through a variable of the member's type.
//
//   CMembreMappingObjetClasse           base: offset, critical-section
//                                       index, the variable, the mapped
//                                       name (may be empty); pushes the
//                                       member read at the source memory
//   CMembreMappingObjetClasse_Simple    a plain member: assigned from the
//                                       source member's pushed value
//   CMembreMappingObjetClasse_Tableau   a dynamic array (type 0x1022)
//   CMembreMappingObjetClasse_TableauFixe  a fixed array (type 34)
//
// Array members hand their container to a generic constructor; as a
// destination they take the source member's collection element by element
// (a dynamic array is emptied first and appended to, a fixed array keeps
// its size). An array whose value gives no collection leaves nothing to do
// (answer 2).
//
// Members are counted (one reference at construction) and shared by the
// links of both descriptions of a pair; a member carries nothing of a
// previous copy: its variable is placed anew on every use.
#pragma once

#include <string>

#include "vm/classes/CMappingObjet.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CVariableSpecial;

class CMembreMappingObjetClasse : public CMembreMappingObjet {
 public:
  static constexpr unsigned short kTYPE_TABLEAU = 0x1022;
  static constexpr unsigned short kTYPE_TABLEAU_FIXE = 34;

  CMembreMappingObjetClasse(unsigned int nOffset, int nIndiceSection, const CTypeCommun& clType);
  CMembreMappingObjetClasse(unsigned int nOffset, int nIndiceSection, const CTypeCommun& clType,
                            const std::wstring& sNomMapping);
  ~CMembreMappingObjetClasse() override;

  // The member mapping that fits the type (null flag ignored).
  static CMembreMappingObjetClasse* s_pclCree(unsigned int nOffset, int nIndiceSection, const CTypeCommun& clType,
                                              const std::wstring& sNomMapping);

  unsigned int nGetOffset() const { return m_nOffset; }
  int nGetIndiceSection() const { return m_nIndiceSection; }
  const std::wstring& sGetNomMapping() const { return m_sNomMapping; }

  // The member read at the source memory: kFAIT, or kECHEC with the
  // operation's error.
  int veEmpileSource(COperationMappingObjet& clOperation, CSLevel* pclNiveau) override;

 protected:
  // The variable placed at that memory plus the member's offset; null
  // without memory.
  CVariableSpecial* _pclPlace(unsigned char* pbyMemoire);

 private:
  unsigned int m_nOffset;
  int m_nIndiceSection;
  CVariableSpecial* m_pclVariable;  // one reference, placed on each use
  std::wstring m_sNomMapping;
};

class CMembreMappingObjetClasse_Simple final : public CMembreMappingObjetClasse {
 public:
  using CMembreMappingObjetClasse::CMembreMappingObjetClasse;
  bool vbReinitialise(COperationMappingObjet&) override { return true; }
  int veConstruitGeneriqueSource(COperationMappingObjet&, CConstructeurGenerique*) override {
    return kGENERIQUE_NON_CONTENEUR;
  }
  // The source pushed; on kFAIT the member takes it (mode 3): kFAIT or
  // kECHEC; any other answer of the source passed back.
  int veAffecteDestination(COperationMappingObjet& clOperation, CMembreMappingObjet& clSource) override;
};

class CMembreMappingObjetClasse_Tableau : public CMembreMappingObjetClasse {
 public:
  using CMembreMappingObjetClasse::CMembreMappingObjetClasse;
  bool vbReinitialise(COperationMappingObjet&) override { return true; }
  // The array's value hands itself to the constructor: 1 when it gave a
  // container, 2 when it is none.
  int veConstruitGeneriqueSource(COperationMappingObjet& clOperation, CConstructeurGenerique* pclConstructeur) override;
  int veAffecteDestination(COperationMappingObjet& clOperation, CMembreMappingObjet& clSource) override;

 protected:
  // Whether the member at that memory holds no array (a dynamic array's
  // reference that is null): nothing to do (2).
  virtual bool _vbSansTableau(const unsigned char* pbyMemoire) const;
};

class CMembreMappingObjetClasse_TableauFixe final : public CMembreMappingObjetClasse_Tableau {
 public:
  using CMembreMappingObjetClasse_Tableau::CMembreMappingObjetClasse_Tableau;
  int veAffecteDestination(COperationMappingObjet& clOperation, CMembreMappingObjet& clSource) override;

 protected:
  // The elements are the memory itself.
  bool _vbSansTableau(const unsigned char*) const override { return false; }
};

}  // namespace vj
