// CObjetProprieteStandardInstance: the standard property of a class
// instance held by a stack slot. The selection instruction replaces a slot
// holding an instance by this object (an object slot), which then stands
// for the property: only the class name (property 21) is served, for
// reading; every other property and every write is refused (user error
// 1102 with the class instance's type).
//
// The object keeps the instance's block by a weak reference (its total
// count), taken when it records the instance and given back when it ends:
// the selection instruction ends the slot it came from, which may have
// held the instance's last reference (an instance a call returned). The
// instance's life for the language is not extended: once its destructor
// has run the property reads the empty name. Objects come from recycling
// pool 10 (at most 10 kept per thread).
#pragma once

#include "vm/utilities/PoolsRecyclage.h"
#include "vm/objects/CObjetAvecProprieteStandard.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

class CInstanceClasse;

class CObjetProprieteStandardInstance final : public CObjetAvecProprieteStandard {
 public:
  static constexpr int kPOOL = recyclage::POOL_PROPRIETE_STANDARD_INSTANCE;

  // Count 1, no property, no instance.
  CObjetProprieteStandardInstance() = default;
  // The same property of the same instance.
  CObjetProprieteStandardInstance(const CObjetProprieteStandardInstance& cl);
  CObjetProprieteStandardInstance& operator=(const CObjetProprieteStandardInstance&) = delete;
  ~CObjetProprieteStandardInstance() override;

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CObjetProprieteStandardInstance>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CObjetProprieteStandardInstance>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CObjetProprieteStandardInstance>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept {
    TRecyclage<CObjetProprieteStandardInstance>::Libere(p, n);
  }

  // The slot holds the instance pointer in its first word. User error 1096
  // when a property is already selected; otherwise the number and the
  // instance are recorded.
  bool bInitialise(CSLevel* pclNiveau, int nPropriete, CXError* pclErreur);

  int eGetType() override { return TYPE_PROPRIETE; }
  int veGetPropType() override { return 2; }
  // 16 (19 in ANSI mode) for property 21, 16 with no machine; 0 otherwise.
  unsigned short vwGetFullType(CVM* pclVM) override;
  // Property 21: the class name (empty without a usable instance).
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  CGeneriqueObjet* vpiCopie() override;
  CInstanceClasse* pclGetInstance() const noexcept { return m_pclInstance; }

 private:
  CInstanceClasse* m_pclInstance = nullptr;
};

}  // namespace vj
