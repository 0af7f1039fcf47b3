// CCallbackExterneElement: one callback that a host embedding the machine
// registered by element name (counted, 1 at creation), and the registry of
// them: the children list of one root object, each child held with one
// reference. Names are compared in their standard form (upper case without
// accents). A name registered again is registered twice; taking a callback
// empties its name so that it is found only once.
#pragma once

#include <vector>

#include "include/CCallbackAW.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/utilities/CAddRefRelease.h"

namespace vj {

class CCallbackExterneElement : public CAddRefRelease {
 public:
  CCallbackExterneElement() = default;
  CCallbackExterneElement(const wchar_t* pszNom, const CCallbackAW& stCallback);
  // Releases every child.
  ~CCallbackExterneElement() override;

  // A new child with that name and a copy of the callback (borrowed: the
  // list holds it).
  CCallbackExterneElement* pclAjouteCallbackElement(const wchar_t* pszNom, const CCallbackAW& stCallback);
  // The first child of that name, or none (borrowed).
  CCallbackExterneElement* __pclGetCallbackElement(const wchar_t* pszNom) const;
  // That child with one more reference, its name emptied; none when absent.
  CCallbackExterneElement* pclTakeCallbackElement(const wchar_t* pszNom);

  const CCallbackAW& stGetCallback() const { return m_stCallback; }
  const wchar_t* pszGetNom() const { return m_strNom.pszGet() != nullptr ? m_strNom.pszGet() : L""; }
  int nGetNbFils() const { return static_cast<int>(m_tabFils.size()); }

 private:
  CCallbackAW m_stCallback;
  CTString m_strNom;       // as given
  CTString m_strStandard;  // its standard form
  std::vector<CCallbackExterneElement*> m_tabFils;  // one reference each
};

}  // namespace vj
