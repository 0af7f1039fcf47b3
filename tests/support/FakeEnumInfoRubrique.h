// The SQL library's item enumeration of a query as the engine's tests see
// it, until the SQL library comes: the test scripts the item descriptions
// of the column enumerations and the union name (the other parts of a
// statement enumerate nothing); the walks are counted.
//
//   test::CFakeEnumInfoRubrique clEnum;
//   clEnum.m_tabTous.push_back({L"CLIENT", L"NOM", nullptr, 0});
#pragma once

#include <string>
#include <vector>

#include "include/IEnumInfoRubrique.h"
#include "include/IInfoRubrique.h"

namespace vj::test {

class CFakeInfoRubrique final : public IInfoRubrique {
 public:
  // Null names stay null.
  CFakeInfoRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszAlias, int eType)
      : m_bFichier(pszFichier != nullptr),
        m_bAlias(pszAlias != nullptr),
        m_sFichier(pszFichier != nullptr ? pszFichier : L""),
        m_sRubrique(pszRubrique != nullptr ? pszRubrique : L""),
        m_sAlias(pszAlias != nullptr ? pszAlias : L""),
        m_eType(eType) {}
  virtual ~CFakeInfoRubrique() = default;
  const wchar_t* pszGetNomFichier() override { return m_bFichier ? m_sFichier.c_str() : nullptr; }
  const wchar_t* pszGetNomRubrique() override { return m_sRubrique.c_str(); }
  const wchar_t* vpszGetNomAlias() override { return m_bAlias ? m_sAlias.c_str() : nullptr; }
  int eGetTypeRubrique() override { return m_eType; }
  const wchar_t* pszGetNomRubriqueOriginale() override { return m_sOriginale.c_str(); }
  int nGetTaillePhysique(IDataAccess*) override { return m_nTaille; }
  int eGetTypeQB(IDataAccess*) override { return m_eTypeQB; }
  void GetIntegerAndDecimalPart(IDataAccess*, int* pnEntiers, int* pnDecimales) override {
    if (m_nEntiers >= 0) *pnEntiers = m_nEntiers;
    if (m_nDecimales >= 0) *pnDecimales = m_nDecimales;
  }
  const wchar_t* pszGetUnicodeLocale(IDataAccess*) override { return m_sLocale.c_str(); }
  IEnumerationVM* vpiGetDescriptionEnumeration(IDataAccess*) override { return nullptr; }
  ICombinaisonVM* vpiGetDescriptionCombinaison(IDataAccess*) override { return nullptr; }
  // What the column says of its item: the original name, size and engine
  // type, digits (-1: unknown), locale.
  std::wstring m_sOriginale;
  int m_nTaille = 0;
  int m_eTypeQB = 0;
  int m_nEntiers = -1;
  int m_nDecimales = -1;
  std::wstring m_sLocale;

 private:
  bool m_bFichier;
  bool m_bAlias;
  std::wstring m_sFichier;
  std::wstring m_sRubrique;
  std::wstring m_sAlias;
  int m_eType;
};

class CFakeEnumInfoRubrique final : public IEnumInfoRubrique {
 public:
  virtual ~CFakeEnumInfoRubrique() = default;
  IInfoRubrique* piEnumRubriqueOUT(signed char bPremier) override { return __piSuivant(m_tabOUT, &m_nOUT, bPremier); }
  IInfoRubrique* piEnumRubriqueHaving(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueGroupe(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueAll(signed char bPremier) override {
    return __piSuivant(m_tabTous, &m_nTous, bPremier);
  }
  int nGetNbRubriqueGroupe() override { return 0; }
  IInfoOrderBy* piEnumRubriqueOrderBy(signed char) override { return nullptr; }
  IInfoFrom* piEnumFichierFrom(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueClauseOrder(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueClauseGroupe(signed char) override { return nullptr; }
  const wchar_t* pszEnumNomParametre(signed char) override { return nullptr; }
  int eGetOptionJointure_OBSOLETE() override { return 0; }
  const wchar_t* pszGetNomUnion() override { return m_sUnion.empty() ? nullptr : m_sUnion.c_str(); }
  ITTableau<IInfoJointure*>* vpiEnumJointureON(signed char) override { return nullptr; }
  bool bDistinct() override { return false; }
  int ePartiel() override { return 0; }
  int vnNbPartiel_OBSOLETE() override { return 0; }
  bool bPourCent() override { return false; }
  IInfoRubrique* piEnumRubriqueUpdate(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueInsert(signed char) override { return nullptr; }
  int vnPartielOffset_OBSOLETE() override { return 0; }
  int eGetOptionJointure() override { return 0; }
  ITTableau<IInfoJointure*>* piGetListeInfoJointure() override { return nullptr; }
  IExpOpExpression* piGetPartielOffset() override { return nullptr; }
  IExpOpExpression* piGetPartielNbElement() override { return nullptr; }
  IInfoRubrique* piEnumRubriqueInvisibleEtOUT(signed char bPremier) override {
    return __piSuivant(m_tabPartiel, &m_nPartiel, bPremier);
  }

  // Every column (piEnumRubriqueAll), the output ones (piEnumRubriqueOUT),
  // the invisible and output ones (piEnumRubriqueInvisibleEtOUT).
  std::vector<CFakeInfoRubrique> m_tabTous;
  std::vector<CFakeInfoRubrique> m_tabOUT;
  std::vector<CFakeInfoRubrique> m_tabPartiel;
  std::wstring m_sUnion;
  int m_nAppels = 0;

 private:
  IInfoRubrique* __piSuivant(std::vector<CFakeInfoRubrique>& tab, std::size_t* pn, signed char bPremier) {
    ++m_nAppels;
    if (bPremier) *pn = 0;
    return *pn < tab.size() ? &tab[(*pn)++] : nullptr;
  }
  std::size_t m_nTous = 0;
  std::size_t m_nOUT = 0;
  std::size_t m_nPartiel = 0;
};

}  // namespace vj::test
