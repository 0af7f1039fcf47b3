// CEnumerationElementContexte: the receiver of an enumeration of the
// elements of a context (IVM::IEnumerationElement), which its owner
// completes with its handler. It carries a value handed over with every
// element and options: bit 29 filters the elements by user rights (with a
// user-rights manager installed, an element the manager refuses never
// reaches the owner, and the refusal is the enumeration's answer); bit 4
// asks for the elements of the sub-sets (components) too.
//
// The names met reach the owner under the enumeration's current prefix (a
// set's name, a point, then the element's). CContexteEnumeration: for its
// scope, the prefix becomes the old prefix, a point when the old one is not
// empty, and a set's name; the old prefix comes back when the scope ends
// (also on failure).
#pragma once

#include <string>

#include "include/IVM.h"
#include "util/platform/VJTypes.h"

namespace vj {

// What decides whether an element may be used: 0 allows it, any other
// answer refuses it and is the enumeration's answer.
class IDroitsElement {
 public:
  virtual int veAutoriseElement(const wchar_t* pszNom, int nValeur, unsigned int nType) = 0;

 protected:
  ~IDroitsElement() = default;
};

class CEnumerationElementContexte : public IVM::IEnumerationElement {
 public:
  static constexpr int kOPTION_SOUS_ENSEMBLE = 0x10;
  static constexpr int kOPTION_DROITS = 1 << 29;

  CEnumerationElementContexte(int nValeur, int nOptions) : m_nValeur(nValeur), m_nOptions(nOptions) {}

  // An element met under the current prefix: filtered, then handed to the
  // owner with its full name.
  int vEnumereElement(const wchar_t* pszNom, unsigned int nType, int nFlags) override;
  // The owner's handler: each element that passes, with the value.
  virtual int vnTraiteElement(const wchar_t* pszNom, int nValeur, unsigned int nType, int nFlags) = 0;

  int nGetOptions() const { return m_nOptions; }
  // Set by the element walk when it walks one component's elements.
  static constexpr u8 kPARCOURS_COMPOSANT = 16;
  u8 nGetFlagsParcours() const { return m_nFlagsParcours; }
  void AjouteFlagsParcours(u8 n) { m_nFlagsParcours = static_cast<u8>(m_nFlagsParcours | n); }
  const std::wstring& sGetPrefixe() const { return m_sPrefixe; }
  // Flags of the walk: kDRAPEAU_COMPOSANT while it lists one named
  // component's elements (CContexteExecution::bParcoursElement).
  static constexpr u8 kDRAPEAU_COMPOSANT = 16;
  u8 nGetDrapeaux() const { return m_nDrapeaux; }
  void AjouteDrapeaux(u8 n) { m_nDrapeaux = static_cast<u8>(m_nDrapeaux | n); }

  // The user-rights manager of the running application (none: every
  // element passes). The main machine installs it while the rights run.
  static void s_SetDroits(IDroitsElement* pi) { ms_piDroits = pi; }

 protected:
  ~CEnumerationElementContexte() = default;

 private:
  friend class CContexteEnumeration;
  static inline IDroitsElement* ms_piDroits = nullptr;
  int m_nValeur;
  int m_nOptions;
  u8 m_nFlagsParcours = 0;
  std::wstring m_sPrefixe;
  u8 m_nDrapeaux = 0;
};

class CContexteEnumeration {
 public:
  CContexteEnumeration(CEnumerationElementContexte& cl, const wchar_t* pszNom)
      : m_cl(cl), m_sAncien(cl.m_sPrefixe) {
    std::wstring sNouveau = m_sAncien.empty() ? std::wstring() : m_sAncien + L".";
    sNouveau += pszNom != nullptr ? pszNom : L"";
    m_cl.m_sPrefixe = std::move(sNouveau);
  }
  ~CContexteEnumeration() { m_cl.m_sPrefixe = m_sAncien; }
  CContexteEnumeration(const CContexteEnumeration&) = delete;
  CContexteEnumeration& operator=(const CContexteEnumeration&) = delete;

 private:
  CEnumerationElementContexte& m_cl;
  std::wstring m_sAncien;
};

}  // namespace vj
