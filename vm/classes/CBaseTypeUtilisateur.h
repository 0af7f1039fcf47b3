// CBaseTypeUtilisateur: the base of the descriptions of user types that the
// class loader keeps by their qualified name (enumerations and
// combinations): the description's reference count (CBaseTypeStructure,
// starting at 0) and two names, the type's qualified name, by which the
// class loader finds it, and a second name (empty in the descriptions the
// class loader makes, none for external types).
#pragma once

#include "util/strings/CTString.h"
#include "vm/types/CBaseTypeStructure.h"

namespace vj {

class CBaseTypeUtilisateur : public CBaseTypeStructure {
 public:
  // The kinds of user types, as the external types' identity test names
  // them (CTypeExterne::vbCorrespond) and their written form stores them.
  enum EType : int { TYPE_ENUMERATION = 1, TYPE_COMBINAISON = 2 };

  const CTString& clGetNom() const noexcept { return m_clNom; }
  void SetNom(const wchar_t* psz) { m_clNom.Set(psz); }
  const CTString& clGetNomSecond() const noexcept { return m_clNomSecond; }
  void SetNomSecond(const wchar_t* psz) { m_clNomSecond.Set(psz); }

 protected:
  CBaseTypeUtilisateur() = default;
  explicit CBaseTypeUtilisateur(const wchar_t* pszNom) : m_clNom(pszNom) {}

  CTString m_clNom;
  CTString m_clNomSecond;
};

}  // namespace vj
