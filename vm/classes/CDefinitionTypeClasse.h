// CDefinitionTypeClasse: the type definition of a language class as
// reflection sees it. Its four collections are filled once, on the first
// request, by the class's __vRemplitDescription; its reflection object
// (CObjetDefinitionType) is made on the first request and kept. The class
// owns its definition; when the class goes the reflection object is
// detached, so objects the language still holds find no definition.
#pragma once

#include <atomic>

#include "vm/objects/CDefinitionTypeComplexe.h"

namespace vj {

class CKLClass;
class CObjetDefinitionType;

class CDefinitionTypeClasse final : public CDefinitionTypeComplexe {
 public:
  static constexpr int kTYPE_CLASSE = 37;
  static constexpr int kTYPE_STRUCTURE = 36;
  static constexpr int kGENRE_CLASSE = 3;
  static constexpr int kGENRE_STRUCTURE = 4;

  explicit CDefinitionTypeClasse(CKLClass* pclClasse) noexcept : m_pclClasse(pclClasse) {}
  ~CDefinitionTypeClasse() override;

  const wchar_t* vpszGetNom() const override;
  int veGetType() const override { return bStructure() ? kGENRE_STRUCTURE : kGENRE_CLASSE; }
  int vnGetTypeKelvish(signed char /*bUnicode*/) const override { return bStructure() ? kTYPE_STRUCTURE : kTYPE_CLASSE; }
  CKLClass* vpclGetCKLClass() override { return m_pclClasse; }
  bool vbCompareNom(const wchar_t* pszNom) const override;
  // The reflection object's base face (no reference added; null until
  // made).
  IObjetBase* vpiGetObjetDefinition() override;
  void _vRemplitCollection() override;

  // The class's reflection object, made once and kept (no reference for
  // the caller).
  CObjetDefinitionType* pclGetObjetDefinition();

 private:
  // Whether the class described is a structure.
  bool bStructure() const;

  CKLClass* m_pclClasse;
  std::atomic<CObjetDefinitionType*> m_pclObjetDefinition{nullptr};
};

}  // namespace vj
