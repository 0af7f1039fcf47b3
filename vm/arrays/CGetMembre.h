// CGetMembre: the accessor of one member of the elements of an array of
// structures or class instances, bound once by name (bInitAcces: the name
// in standard form looked up in the class and its bases; 2405 when
// unknown), then asked for the member of each element (veGetMembre: 1 the
// member's address, 2 no value for this element: no structure or
// instance, or an instance destroyed).
//
// CGetMembreStructure: elements that hold a reference to a dynamic
// structure (its data plus the member's offset). CGetMembreClasse:
// elements that hold a class instance (the member in the instance's member
// area).
#pragma once

#include "util/platform/VJTypes.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CKLClass;
class CListeAttributCommun;
class CXError;

class CGetMembre {
 public:
  virtual ~CGetMembre() = default;
  bool bInitAcces(CKLClass* pclClasse, const wchar_t* pszNom, CXError* pclErreur);
  virtual int veGetMembre(unsigned char* pbyElement, unsigned char*& pbyMembre) = 0;

  CKLClass* pclGetClasse() const noexcept { return m_pclClasse; }
  u32 nGetOffset() const noexcept { return m_nOffset; }
  i32 nGetIndiceSection() const noexcept { return m_nIndiceSection; }
  const CTypeCommun& clGetType() const noexcept { return m_clType; }

 protected:
  CKLClass* m_pclClasse = nullptr;
  u32 m_nOffset = 0;
  i32 m_nIndiceSection = -1;
  CTypeCommun m_clType;
};

class CGetMembreStructure final : public CGetMembre {
 public:
  int veGetMembre(unsigned char* pbyElement, unsigned char*& pbyMembre) override;
};

class CGetMembreClasse final : public CGetMembre {
 public:
  int veGetMembre(unsigned char* pbyElement, unsigned char*& pbyMembre) override;
};

}  // namespace vj
