// CArrayConteneur: the container face of a dynamic array, for the code
// that works on any container (the generic constructors of
// CGeneriqueConteneur.h, the object mapping's collection transfers). It
// holds one reference on the array and has no count of its own: the
// constructor that made it owns it, and its destruction gives back the
// array's reference (the array ended at the last one).
//
// Every operation is the array's own (CObjetTableau.h), which checks the
// array as it always does; positions of the generic views are 0-based,
// those of slots 1-based as everywhere in the language:
//   vnGetNbElement_USC        the first size (-1 without dimension)
//   vclGetTypeElement_USC     the element type
//   vpclGetElement_USC        element n (0-based) of a one-dimension array:
//                             the element's view (one reference); 2309 for
//                             another dimension count, 2304 and 2329 for
//                             an index outside
//   the sums, edits, moves, sorts, row operations and appends: the array's
//   operations of the same names.
// The searches and column operations keep the generic answers (not
// offered).
#pragma once

#include "vm/arrays/CGeneriqueConteneur.h"

namespace vj {

class CArrayConteneur final : public CGeneriqueConteneurModifiable,
                              public CGeneriqueCollection,
                              public CGeneriqueCollectionModifiable,
                              public CGeneriqueTableau,
                              public CGeneriqueConteneurConcatenable {
 public:
  // One reference taken on the array (released with the machine given).
  CArrayConteneur(CObjetTableau* pclTableau, CVM* pclVM);
  CArrayConteneur(const CArrayConteneur&) = delete;
  CArrayConteneur& operator=(const CArrayConteneur&) = delete;
  ~CArrayConteneur();

  CObjetTableau* pclGetTableau() const noexcept { return m_pclTableau; }

  // ---- CGeneriqueConteneur
  int vnGetNbElement_USC() const override;
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) override;
  u32 veModifieContenuCompat12_USC(const STTabAny& tab, CVM* pclVM, CXError* pclErreur) override;
  u32 veSommeMembre_USC(CAny& clResultat, const wchar_t* pszMembre, CVM* pclVM, CXError* pclErreur) override;
  int vbUneOuDeuxDimensions_USC() override;
  u32 veSommeColonne_USC(CAny& clResultat, int nColonne, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetObjetVue() override { return nullptr; }
  void vLibereVue() override { delete this; }

  // ---- CGeneriqueCollection
  CGeneriqueObjet* vpclGetElement_USC(int n, CVM* pclVM, CXError* pclErreur) override;
  CTypeCommun vclGetTypeElement_USC() override;

  // ---- CGeneriqueConteneurModifiable
  u32 veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeElement_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur, int& bSupprime) override;
  u32 veInsereElementVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veDeplaceElement_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur) override;
  u32 veTrieElementValeur_USC(bool bCroissant, int nColonne, u32 nOptions, CVM* pclVM, CXError* pclErreur) override;
  u32 veTrieMembre_USC(const wchar_t* pszCritere, u32 nOptions, CVM* pclVM, CXError* pclErreur) override;
  u32 veTrieProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeDoublonMembre_USC(const wchar_t* pszCritere, CVM* pclVM, CXError* pclErreur) override;

  // ---- CGeneriqueCollectionModifiable
  u32 veAjouteElement_USC(CSLevel* pclValeur, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veAjouteConteneur_USC(CSLevel* pclValeur, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veAjouteElementVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;

  // ---- CGeneriqueTableau (rows)
  u32 veAjouteLigneVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veAjouteLigne_USC(CSLevel* pclValeurs, int nNb, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereLigneVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereLigne_USC(CSLevel* pclValeurs, int nNb, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeLigne_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veDeplaceLigne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur) override;

  // ---- CGeneriqueConteneurConcatenable
  u32 veInsereConteneur_USC(CSLevel* pclValeur, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;

 private:
  CObjetTableau* m_pclTableau;
  CVM* m_pclVM;
};

}  // namespace vj
