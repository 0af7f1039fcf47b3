// CInfoAccesQB: a numbered item access of a statement, registered when a
// column name is bound and resolved to an item of a data access when the
// statement runs. Binding stores in it what the binder learnt of the item:
// engine type, physical size, digits, locale, default value, enumeration
// and combination descriptions (not owned: the data model keeps them).
#pragma once

#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

class ICombinaisonVM;
class IDataAccess;
class IEnumerationVM;

class CInfoAccesQB {
 public:
  CInfoAccesQB() = default;
  CInfoAccesQB(const CInfoAccesQB&) = delete;
  CInfoAccesQB& operator=(const CInfoAccesQB&) = delete;
  virtual ~CInfoAccesQB() = default;

  u32 eGetTypeQB() const { return m_eType; }
  unsigned nGetTaillePhysique() const { return m_nTaille; }
  const CAny& clGetValeurDefaut() const { return m_clDefaut; }
  void GetIntegerAndDecimalPart(IDataAccess*, int* pnEntiere, int* pnDecimale) const {
    if (pnEntiere != nullptr) *pnEntiere = m_nEntiere;
    if (pnDecimale != nullptr) *pnDecimale = m_nDecimale;
  }
  // Null when the item has no locale.
  const wchar_t* pszGetUnicodeLocale(IDataAccess*) const { return m_sLocale.bEstVide() ? nullptr : m_sLocale.pszGet(); }
  IEnumerationVM* piGetEnumerationVM() const { return m_piEnumeration; }
  ICombinaisonVM* piGetCombinaisonVM() const { return m_piCombinaison; }

  // What binding learnt of the item.
  void SetInfo(u32 eType, unsigned nTaille, const CAny& clDefaut, int nEntiere, int nDecimale,
               const CXYString<wchar_t>& sLocale, IEnumerationVM* piEnumeration, ICombinaisonVM* piCombinaison) {
    m_eType = eType;
    m_nTaille = nTaille;
    m_clDefaut = clDefaut;
    m_nEntiere = nEntiere;
    m_nDecimale = nDecimale;
    m_sLocale = sLocale;
    m_piEnumeration = piEnumeration;
    m_piCombinaison = piCombinaison;
  }

 private:
  u32 m_eType = 0;
  unsigned m_nTaille = 0;
  CAny m_clDefaut;
  int m_nEntiere = 0;
  int m_nDecimale = 0;
  CXYString<wchar_t> m_sLocale;
  IEnumerationVM* m_piEnumeration = nullptr;
  ICombinaisonVM* m_piCombinaison = nullptr;
};

}  // namespace vj
