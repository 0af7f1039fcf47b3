// CDefinitionTypeNatif: the reflection's definition of a plain native type
// (integers, strings, dates, buffers, fonts ...), one per base type code,
// made on first need and kept in a process-wide cache of 152 entries until
// the library ends (CMemoireKL::LibereTout). The cache entry holds the
// definition and its language object (CObjetDefinitionType); two threads
// that ask for the same new entry at once are served one definition, the
// cache being filled under its own mutex.
//
// The types with a native definition: 0 to 14, 16, 17, 19 to 28, 53, 54,
// 55, 61, 65, 70, 72, 81, 128, 129, 134 to 137, 150, 151.
#pragma once

#include <atomic>
#include <mutex>

#include "util/strings/CTString.h"
#include "vm/objects/ICDefinitionType.h"

namespace vj {

class CObjetDefinitionType;

class CDefinitionTypeNatif final : public ICDefinitionType {
 public:
  static constexpr int kNB_ENTREES_CACHE = 152;
  static constexpr int kGENRE_NATIF = 1;

  // Count 1 (the creator's), empty name.
  explicit CDefinitionTypeNatif(int nCode) : m_nCode(nCode) {}

  void vAddRefType() override;
  // The release that reaches 0 deletes the definition.
  void vReleaseType() override;
  // The type's name (default form), computed once.
  const wchar_t* vpszGetNom() const override;
  // The size of a value of the type (the per-type size table).
  int vnGetTaille() const;
  int veGetType() const override { return kGENRE_NATIF; }
  // The language type in a compatibility mode (1 and 2 ANSI, 3 Unicode).
  int vnGetTypeKelvish(signed char eModeCompat) const override;
  // Native types are never found by name this way.
  bool vbCompareNom(const wchar_t*) const override { return false; }
  // The language object kept in the cache; null before it is cached.
  IObjetBase* vpiGetObjetDefinition() override;
  void _vRemplitCollection() override {}

  int nGetCode() const { return m_nCode; }
  int nGetCompteur() const { return m_nRef.load(std::memory_order_relaxed); }
  // Whether a base type code has a native definition.
  static bool s_bTypeNatifDefinition(int nCode);

 private:
  friend class CMemoireKL;
  ~CDefinitionTypeNatif() override = default;

  std::atomic<int> m_nRef{1};
  int m_nCode;
  mutable CTString m_clNom;
  mutable std::once_flag m_clNomFait;
  CObjetDefinitionType* m_pclObjet = nullptr;  // the cache's language object, no reference
};

}  // namespace vj
