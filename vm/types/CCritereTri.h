// The criteria of the sorts and searches over elements that are objects
// (CParametreTri holds them, in the order of the criteria text):
//
//   CGeneriqueCritereTri  one criterion; each comparison answers false
//                         unless the kind implements it
//   CCritereTriPropriete  a member path of the elements (structures,
//                         classes, component objects): two elements, or an
//                         element against a searched value
//   CCritereTriColonne    a column of a component's keyed array, by number
//                         or by name: two rows, or a row against a value
//
// The order out is negative, zero or positive. A descending criterion
// negates the order of two elements, never the order against a searched
// value (the searches compare the value with the element as it stands).
// Only the text options of a criterion take part (mask 0x19F0000), over the
// machine's own comparison options.
//
// A member that cannot be read fails the comparison (false, the reading's
// error left in the error object): a sort stops there instead of going on
// with an order made up of equal pairs.
#pragma once

#include "util/platform/VJTypes.h"
#include "vm/Source/VMstack.h"

namespace vj {

class CGeneriqueAccesPropriete;
class CGeneriqueObjet;
class CVM;
class CXError;
class IObjetTableauCle;

class CGeneriqueCritereTri {
 public:
  // The text options a criterion passes on to the comparison.
  static constexpr u32 kMASQUE_OPTIONS = 0x19F0000;

  CGeneriqueCritereTri() = default;
  CGeneriqueCritereTri(const CGeneriqueCritereTri&) = delete;
  CGeneriqueCritereTri& operator=(const CGeneriqueCritereTri&) = delete;
  virtual ~CGeneriqueCritereTri() = default;

  // Rows i and j (0-based); row i against a searched value.
  virtual bool vbCompareIndice(int, int, int&, CVM*, CXError*) { return false; }
  virtual bool vbCompareIndice(int, CSLevel*, int&, CVM*, CXError*) { return false; }
  // Two elements; an element against a searched value.
  virtual bool vbCompareElement(CGeneriqueObjet*, CGeneriqueObjet*, int&, CVM*, CXError*) { return false; }
  virtual bool vbCompareElement(CGeneriqueObjet*, CSLevel*, int&, CVM*, CXError*) { return false; }
};

class CCritereTriPropriete final : public CGeneriqueCritereTri {
 public:
  // One reference taken on the access chain.
  CCritereTriPropriete(bool bCroissant, u32 nOptions, CGeneriqueAccesPropriete* pclAcces);
  ~CCritereTriPropriete() override;

  // Each element's member pushed and compared; descending negates.
  bool vbCompareElement(CGeneriqueObjet* pcl1, CGeneriqueObjet* pcl2, int& nResultat, CVM* pclVM,
                        CXError* pclErreur) override;
  // The searched value compared with the element's member.
  bool vbCompareElement(CGeneriqueObjet* pcl, CSLevel* pclValeur, int& nResultat, CVM* pclVM,
                        CXError* pclErreur) override;

  bool bCroissant() const { return m_bCroissant != 0; }
  CGeneriqueAccesPropriete* pclGetAcces() const { return m_pclAcces; }

 private:
  u8 m_bCroissant;
  u32 m_nOptions;
  CGeneriqueAccesPropriete* m_pclAcces;  // one reference
};

class CCritereTriColonne final : public CGeneriqueCritereTri {
 public:
  // A column by name (null: the empty name) or by 1-based number; the
  // keyed array is not owned.
  CCritereTriColonne(IObjetTableauCle* piTableau, const wchar_t* pszNom, bool bCroissant, u32 nOptions);
  CCritereTriColonne(IObjetTableauCle* piTableau, int nColonne, bool bCroissant, u32 nOptions);
  ~CCritereTriColonne() override;

  // The cells of rows i + 1 and j + 1 in the column; descending negates.
  bool vbCompareIndice(int i, int j, int& nResultat, CVM* pclVM, CXError* pclErreur) override;
  // The searched value compared with the cell of row i + 1.
  bool vbCompareIndice(int i, CSLevel* pclValeur, int& nResultat, CVM* pclVM, CXError* pclErreur) override;

  const CSLevel& clGetColonne() const { return m_clColonne; }

 private:
  // The value of the cell of row nLigne + 1 pushed into the slot.
  bool __bEmpileCellule(int nLigne, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);

  u8 m_bCroissant;
  u32 m_nOptions;
  IObjetTableauCle* m_piTableau;  // not owned
  CSLevel m_clColonne;            // 8 (a number) or 16 (a name, owned by the slot)
};

}  // namespace vj
