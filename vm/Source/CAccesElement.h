// CAccesElement: what the embedding interface asks of an element given by
// name: the element (special keywords first), at most two indices or a
// text key, a sub-element with at most two indices, and a property number
// to select (-1 none). The machine fills the result (CVM::__nGetElement),
// which the record owns: it is released when the record goes.
//
// Fields, in order: result, element name, property, element index count
// and indices, sub-element name, sub-element index count and indices, key.
#pragma once

#include "util/platform/VJTypes.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

class CAccesElement {
 public:
  // The result codes of the element access.
  static constexpr int kFAIT = 0;
  static constexpr int kVALEUR_INACCESSIBLE = 8;  // the value could not be read or written
  static constexpr int kELEMENT_INACCESSIBLE = 10;  // the element or a sub-element could not be reached
  static constexpr int kELEMENT_INCONNU = 14;     // no element of that name (1017)
  static constexpr int kPROPRIETE_AUCUNE = -1;

  CAccesElement(const wchar_t* pszNom, int nPropriete) : m_pszNom(pszNom), m_nPropriete(nPropriete) {}
  CAccesElement(const wchar_t* pszNom, int nIndice, int nPropriete)
      : m_pszNom(pszNom), m_nPropriete(nPropriete), m_nNbIndice(1), m_tabIndice{nIndice, 0} {}
  CAccesElement(const wchar_t* pszNom, int nIndice1, int nIndice2, int nPropriete)
      : m_pszNom(pszNom), m_nPropriete(nPropriete), m_nNbIndice(2), m_tabIndice{nIndice1, nIndice2} {}
  CAccesElement(const wchar_t* pszNom, int nIndice, const wchar_t* pszSousElement, int nPropriete)
      : m_pszNom(pszNom), m_nPropriete(nPropriete), m_nNbIndice(1), m_tabIndice{nIndice, 0},
        m_pszSousElement(pszSousElement) {}
  CAccesElement(const wchar_t* pszNom, int nIndice, const wchar_t* pszSousElement, int nIndiceSousElement,
                int nPropriete)
      : m_pszNom(pszNom), m_nPropriete(nPropriete), m_nNbIndice(1), m_tabIndice{nIndice, 0},
        m_pszSousElement(pszSousElement), m_nNbIndiceSousElement(1), m_tabIndiceSousElement{nIndiceSousElement, 0} {}
  CAccesElement(const wchar_t* pszNom, const wchar_t* pszCle, int nPropriete)
      : m_pszNom(pszNom), m_nPropriete(nPropriete), m_pszCle(pszCle) {}
  ~CAccesElement() { SetResultat(nullptr); }
  CAccesElement(const CAccesElement&) = delete;
  CAccesElement& operator=(const CAccesElement&) = delete;

  // Takes over the object's reference (the previous result released).
  void SetResultat(CGeneriqueObjet* pcl) {
    CGeneriqueObjet* pclAncien = m_pclResultat;
    m_pclResultat = pcl;
    if (pclAncien != nullptr) pclAncien->vRelease();
  }

  CGeneriqueObjet* m_pclResultat = nullptr;
  const wchar_t* m_pszNom;
  i32 m_nPropriete;
  i32 m_nNbIndice = 0;
  i32 m_tabIndice[2] = {0, 0};
  const wchar_t* m_pszSousElement = nullptr;
  i32 m_nNbIndiceSousElement = 0;
  i32 m_tabIndiceSousElement[2] = {0, 0};
  const wchar_t* m_pszCle = nullptr;
};

}  // namespace vj
