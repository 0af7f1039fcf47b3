// The execution form shared by enumerations and combinations: a type as the
// reflection sees it (CDefinitionTypeComplexe), its elements (the real
// values of an enumeration, the real options of a combination), and the
// relation of two types by the names of their direct elements.
//
// CEnumerationCombinaisonExec: the number of direct elements (the first
// entries of the type's element table, in declaration order; 0 until the
// elements are built) and the reflection object kept for the type (made on
// the first request, detached and released when the type ends). The type's
// reference count is that of its description; the reflection's own count
// does nothing.
//
// CElementEnumerationCombinaison: the part an element shares: its type and
// its index among the type's direct elements (-1 for an element that is not
// direct: a composite option, an unknown value or option).
//
// CMappingEnumerationCombinaison (pclConstruitMapping): for each direct
// element of a source type, the direct element of a target type with the
// same name (flags 3), and the reverse table; the conflict flag is set when
// two elements relate to one, or the two tables disagree.
//
// CTypeUtilisateurExec: the element of compiled code that declared a type;
// link numbers in the type's members are numbers of that element's links.
#pragma once

#include <atomic>
#include <vector>

#include "util/platform/VJTypes.h"
#include "vm/objects/CDefinitionTypeComplexe.h"

namespace vj {

class CElementExecution;
class CEnumerationCombinaisonExec;
class CObjetDefinitionType;
class CXError;
class IObjetComposante;

class CElementEnumerationCombinaison {
 public:
  CEnumerationCombinaisonExec& clGetType() const noexcept { return *m_pclType; }
  int nGetIndice() const noexcept { return m_nIndice; }
  // The name that relations between types compare (the declared member's
  // name; an unknown element's own name).
  virtual const wchar_t* vpszGetNomElement() const = 0;

 protected:
  CElementEnumerationCombinaison(CEnumerationCombinaisonExec& clType, int nIndice) noexcept
      : m_pclType(&clType), m_nIndice(nIndice) {}
  CElementEnumerationCombinaison(const CElementEnumerationCombinaison&) = delete;
  CElementEnumerationCombinaison& operator=(const CElementEnumerationCombinaison&) = delete;
  virtual ~CElementEnumerationCombinaison() = default;

  CEnumerationCombinaisonExec* m_pclType;
  i32 m_nIndice;
};

struct CMappingEnumerationCombinaison {
  CEnumerationCombinaisonExec* pclSource = nullptr;
  CEnumerationCombinaisonExec* pclCible = nullptr;
  std::vector<CElementEnumerationCombinaison*> tabSourceVersCible;  // by the source's direct index
  std::vector<CElementEnumerationCombinaison*> tabCibleVersSource;  // by the target's direct index
  bool bConflit = false;
};

class CTypeUtilisateurExec {
 public:
  explicit CTypeUtilisateurExec(CElementExecution& clElement) noexcept : m_pclElement(&clElement) {}
  CElementExecution& clGetElement() const noexcept { return *m_pclElement; }

 private:
  CElementExecution* m_pclElement;  // the element outlives its types
};

class CEnumerationCombinaisonExec : public CDefinitionTypeComplexe {
 public:
  // ---- The execution types' operations (after those of the reflection).
  // Memory size of a value (one pointer on this build).
  virtual int vnGetTaille() const = 0;
  // The type's reference count (its description's).
  virtual int vAddRef() = 0;
  virtual int vRelease() = 0;
  // Reports an element of another type that has no counterpart here.
  virtual void vElementInconnu(const CElementEnumerationCombinaison* pclElement, CXError* pclErreur) const = 0;
  // The element of entry i of the element table; null outside it.
  virtual CElementEnumerationCombinaison* vpclGetElement(int i) const = 0;
  // This type's element with the name of another type's element; null when
  // none.
  virtual CElementEnumerationCombinaison* vpclGetElement(const CElementEnumerationCombinaison* pclElement) const = 0;
  // The context ends: the reflection object is detached and released.
  virtual void vTermine();

  // Reflection: the object kept for the type (null until made).
  IObjetBase* vpiGetObjetDefinition() override;
  // The reflection object, made on the first request and kept, with one
  // more reference for the caller (its component-object interface); null
  // when reflection makes none.
  IObjetComposante* pclAlloueDefinitionType();

  int nGetNbElementDirect() const noexcept { return m_nNbElementDirect; }
  // A new relation from this type to another (the caller owns it).
  CMappingEnumerationCombinaison* pclConstruitMapping(CEnumerationCombinaisonExec& clCible);

 protected:
  CEnumerationCombinaisonExec() = default;
  ~CEnumerationCombinaisonExec() override;
  // Enumerations and combinations list nothing in the reflection's
  // collections.
  void _vRemplitCollection() override {}
  void __DetacheDefinition() noexcept;

  i32 m_nNbElementDirect = 0;

 private:
  std::atomic<CObjetDefinitionType*> m_pclDefinition{nullptr};  // one reference held
};

}  // namespace vj
