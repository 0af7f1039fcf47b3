// CDefinitionTypeConteneur: the reflection definition of a container kind
// (list, stack, queue, array, associative array): its name (made on first
// use), type kind 5, and the kind's language type code. One definition per
// kind is made on first request and kept, wrapped in its reflection object,
// until the library ends (s_LibereTout).
#pragma once

#include <atomic>

#include "util/strings/CTString.h"
#include "vm/objects/ICDefinitionType.h"

namespace vj {

class CObjetDefinitionType;

class CDefinitionTypeConteneur final : public ICDefinitionType {
 public:
  static constexpr int kNB_GENRES = 6;

  explicit CDefinitionTypeConteneur(int eGenre) : m_eGenre(eGenre) {}
  // The language type code of a container kind (gnTypeKelvish): 0 none,
  // 513 list, 514 stack, 515 queue, 34 array, 62 associative array; 0 for
  // an unknown kind.
  static int s_nGetTypeKelvish(int eGenre);

  void vAddRefType() override { m_nRef.fetch_add(1); }
  void vReleaseType() override;
  const wchar_t* vpszGetNom() const override;
  int veGetType() const override { return 5; }
  int vnGetTypeKelvish(signed char) const override;
  bool vbCompareNom(const wchar_t*) const override { return false; }
  IObjetBase* vpiGetObjetDefinition() override;
  void _vRemplitCollection() override {}

  // The kept reflection object of a kind (made on first use; null for an
  // unknown kind or while reflection installed no factory). No reference
  // is added.
  static CObjetDefinitionType* s_pclGetDefinitionType(int eGenre);
  // Releases the kept objects (library end).
  static void s_LibereTout();

 private:
  ~CDefinitionTypeConteneur() override = default;

  int m_eGenre;
  mutable CTString m_clNom;
  std::atomic<int> m_nRef{1};
  CObjetDefinitionType* m_pclObjet = nullptr;
};

}  // namespace vj
