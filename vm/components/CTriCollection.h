// The sorts and searches of the containers of component objects: each
// joins the criteria of the sort or search (CParametreTri) with the
// quicksort (CXTri) or the searches (CXRecherche) over one adapter
// (CManipuleCollection.h). They live on the stack of the operation.
//
//   CTriCollectionMembre        a modifiable collection by member criteria
//   CTriCollectionMethode       the same by a comparison procedure
//   CTriTableauCleColonne       the rows of a modifiable keyed array by
//                               column criteria (or one column's value)
//   CTriTableauCleMethode       the same rows by a comparison procedure
//   CRechercheCollectionMembre  a collection searched by member criteria
//   CRechercheTableauCleColonne the rows of a keyed array searched by
//                               column criteria
//
// Positions are 0-based here; the adapters are handed 1-based ones (row i
// of a keyed array is the integer i + 1). Exchanges go through the
// adapter's move in exchange mode, so the component's own exchange, or the
// exchange of the objects in place, moves the elements. A sort stops at
// the first comparison or exchange that fails, keeping the order reached.
#pragma once

#include "util/any/CAny.h"
#include "vm/types/CParametreRechercheElement.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CXTri.h"

namespace vj {

class CDelegue;
class CGeneriqueCollection;
class CManipuleCollectionModifiable;
class CManipuleTableauCle;
class CManipuleTableauCleModifiable;
struct STRechercheParcours;

class CTriCollectionMembre : public CParametreTriElement, public CXTri {
 public:
  // The element type is the accessor's.
  CTriCollectionMembre(CManipuleCollectionModifiable* pclCollection, CVM* pclVM, CXError* pclErreur);

 protected:
  int __vnGetNbElement() override;
  bool __vbCompareElement(int i, int j, int& nResultat) override;
  bool __vbEchangeElement(int i, int j) override;

  CManipuleCollectionModifiable* m_pclCollection;
  CTypeCommun m_clTypeElement;
};

class CTriCollectionMethode final : public CTriCollectionMembre {
 public:
  // pclVMExecution: the machine that runs the procedure.
  CTriCollectionMethode(CManipuleCollectionModifiable* pclCollection, CDelegue* pclProcedure, CVM* pclVMExecution,
                        CVM* pclVM, CXError* pclErreur);

 protected:
  bool __vbCompareElement(int i, int j, int& nResultat) override;

 private:
  CDelegue* m_pclProcedure;
  CVM* m_pclVMExecution;
};

class CTriTableauCleColonne : public CParametreTri, public CXTri {
 public:
  CTriTableauCleColonne(CManipuleTableauCleModifiable* pclTableau, CVM* pclVM, CXError* pclErreur);
  // Every criterion names a column (a CCritereTriColonne); always true.
  bool _vbAjouteCritere(int nIndice, const wchar_t* pszNom, bool bCroissant, bool bOrdreBinaire, u32 nOptions,
                        CTypeCommun& clTypeMembre) override;

 protected:
  int __vnGetNbElement() override;
  bool __vbCompareElement(int i, int j, int& nResultat) override;
  bool __vbEchangeElement(int i, int j) override;

  CManipuleTableauCleModifiable* m_pclTableau;
};

class CTriTableauCleMethode final : public CTriTableauCleColonne {
 public:
  // The rows reach the procedure as the elements of the row collection.
  CTriTableauCleMethode(CManipuleTableauCleModifiable* pclTableau, CGeneriqueCollection* pclLignes,
                        CDelegue* pclProcedure, CVM* pclVMExecution, CVM* pclVM, CXError* pclErreur);

 protected:
  bool __vbCompareElement(int i, int j, int& nResultat) override;

 private:
  CGeneriqueCollection* m_pclLignes;
  CDelegue* m_pclProcedure;
  CVM* m_pclVMExecution;
};

class CRechercheCollectionMembre final : public CParametreRechercheElement, public CXRecherche {
 public:
  // The element type is the collection's.
  CRechercheCollectionMembre(CGeneriqueCollection* pclCollection, CVM* pclVM, CXError* pclErreur);

 protected:
  int __vnGetNbElement() override;
  bool __vbCompareElement(int i, int& nResultat) override;
  bool __vbCompareElement(int i, int j, int& nResultat) override;

 private:
  CGeneriqueCollection* m_pclCollection;
  CTypeCommun m_clTypeElement;
};

class CRechercheTableauCleColonne final : public CParametreRechercheElement, public CXRecherche {
 public:
  CRechercheTableauCleColonne(CManipuleTableauCle* pclTableau, const CTypeCommun& clTypeElement, CVM* pclVM,
                              CXError* pclErreur);
  // The values recorded and checked by count, then each criterion a
  // column (the values are not converted).
  bool bAnalyseCritereColonne(const wchar_t* pszTexte, CSLevel* pclValeurs, int nNbValeur, signed char bOrdreBinaire,
                              int nOptions);
  bool _vbAjouteCritere(int nIndice, const wchar_t* pszNom, bool bCroissant, bool bOrdreBinaire, u32 nOptions,
                        CTypeCommun& clTypeMembre) override;

 protected:
  int __vnGetNbElement() override;
  bool __vbCompareElement(int i, int& nResultat) override;
  bool __vbCompareElement(int i, int j, int& nResultat) override;

 private:
  CManipuleTableauCle* m_pclTableau;
  CTypeCommun m_clTypeElement;
};

// The search modes a criteria search runs over a searcher: 1 halving with
// the order check (2327 when out of order), 6 without; 2 forward from the
// start (or the first element); 3 forward from the start, else after the
// context's last position; 4 backward from the start, else before the
// context's last position (both without a context: 3305 with the
// container's name); 5 backward from the start, else from the last
// element. The context, when there is one, keeps the position found. The
// result is the 1-based position, or -1; false with the error filled.
bool bChercheCritere(CXRecherche& clRecherche, int nNbElement, int nMode, int nDebut, STRechercheParcours* pstContexte,
                     const wchar_t* pszNomConteneur, CAny& clResultat, CXError* pclErreur);

}  // namespace vj
