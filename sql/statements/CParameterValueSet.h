// CParameterValueSet: the values a caller gives the parameters of a
// statement it runs: by name (names compared as logical names, case and
// accents ignored), by number (an interface giving the count and the value
// at a 0-based index), or from a name provider when there is no table of
// names. Every lookup, found or not, sets the used flag. The values by name
// belong to the set; lookups give borrowed pointers (null when none).
//
// The set also notes what the replacement of parameters dropped: each
// parameter without value whose condition went, in order, so that a
// statement that writes can refuse to run without it.
#pragma once

#include <string>
#include <vector>

#include "util/any/CAny.h"
#include "util/containers/CTemplateHashTable.h"
#include "util/strings/CXYString.h"

namespace vj {

// Values by number.
class IParametresParNumero {
 public:
  virtual unsigned int nGetNombre() const = 0;
  virtual CAny* pclGetValeur(unsigned int nIndice) = 0;

 protected:
  ~IParametresParNumero() = default;
};

// The value of a name, when the set has no table of names.
class IFournisseurParametre {
 public:
  virtual CAny* pclGetValeur(const wchar_t* pszNom) = 0;

 protected:
  ~IFournisseurParametre() = default;
};

class CParameterValueSet {
 public:
  CParameterValueSet() = default;
  // Values by number (not owned).
  explicit CParameterValueSet(IParametresParNumero* piNumeros) : m_piNumeros(piNumeros) {}
  // Values from the provider (not owned).
  explicit CParameterValueSet(IFournisseurParametre* piFournisseur) : m_piFournisseur(piFournisseur) {}
  CParameterValueSet(const CParameterValueSet&) = delete;
  CParameterValueSet& operator=(const CParameterValueSet&) = delete;
  ~CParameterValueSet();

  // Gives the name a value (replacing the one it had); the set then looks
  // names up in its table.
  void Fixe(const wchar_t* pszNom, const CAny& clValeur);

  bool bAvecNumeros() const { return m_piNumeros != nullptr; }
  // The value of parameter n (from 1); null for 0 or past the count.
  CAny* pclGetValueByOrdinal(unsigned int n);
  // The value of the name; null when none.
  CAny* pclGetValueByName(const wchar_t* pszNom);
  // Kept for the callers that read a name's value without noting a use.
  const CAny* pclGetValeur(const wchar_t* pszNom) const;
  bool bUtilise() const { return m_bUtilise; }

  // Set by a statement whose text must be regenerated after the
  // replacement (its form changed, not only its values).
  void SetRegenere() { m_bRegenere = true; }
  bool bRegenere() const { return m_bRegenere; }

  // A parameter without value whose node was dropped.
  void NoteAbandon(const wchar_t* pszNom) { m_tabAbandons.emplace_back(pszNom != nullptr ? pszNom : L""); }
  const std::vector<std::wstring>& tabAbandons() const { return m_tabAbandons; }

 private:
  CTemplateHashTableNomLogique<CXYString<wchar_t>, CAny*, const wchar_t*>* m_pclNoms = nullptr;
  IParametresParNumero* m_piNumeros = nullptr;
  IFournisseurParametre* m_piFournisseur = nullptr;
  bool m_bUtilise = false;
  bool m_bRegenere = false;
  std::vector<std::wstring> m_tabAbandons;
};

}  // namespace vj
