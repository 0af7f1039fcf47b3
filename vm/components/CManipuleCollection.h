// The adapters through which the language's generic container operations
// reach one accessor of one component object. Each adapter holds the
// accessor description and the component's interface for that accessor
// (one reference), and turns 1-based language positions and slots into
// the component's 0-based positions and keys:
//
//   kinds 4, 16  IObjetCollection      CManipuleCollection / ...Modifiable
//   kinds 8, 17  IObjetCollectionCle   CManipuleCollectionCle / ...Modifiable
//   kinds 5, 18  IObjetTableau         CManipuleTableau / ...Modifiable
//   kinds 9, 19  IObjetTableauCle      CManipuleTableauCle / ...Modifiable
//   kinds 14, 21 IObjetDictionnaire    CManipuleDictionnaireModifiable
//
// Answers of the ve operations: 0 success; 0x80000001 failure with the
// error filled; 0x80000002 the component does not implement it; 0x80000003
// not available on this container. Errors of the adapters themselves: the
// collection position check (1129, 1153 (i, n)), the array checks (1154,
// 1155 (r, n), 1156, 1157 (c, n)), the append-value conversion error, and
// the machine's error copied when an element object cannot be made.
//
// Where the component leaves an empty form unimplemented and the elements
// are component objects (type 111), the adapter makes an element object of
// the element class and adds it; a missing exchange or move of a plain or
// keyed collection falls back to exchanging the objects' contents, or to
// delete and insert. A container append or insert is not undone.
//
// An adapter is used by one thread at a time; the caller holds the
// object's section.
#pragma once

#include <initializer_list>
#include <string>

#include "util/any/CAny.h"
#include "util/strings/CTString.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CClasseDINOExec;
class CCtxInfo;
class CGeneriqueObjet;
class CObjetDINO;
class CObjetProcedure;
class CSLevel;
class ITableContexteRecherche;
class CVM;
class CXError;
class IDescriptionTypeTableau;
class IObjetBase;
class IObjetCollection;
class IObjetCollectionCle;
class IObjetCollectionCleModifiable;
class IObjetCollectionModifiable;
class IObjetDictionnaire;
class IObjetTableau;
class IObjetTableauCle;
class IObjetTableauCleModifiable;
class IObjetTableauModifiable;
struct STElementDINO;
using CInfoAccesseurDINO = STElementDINO;

class CManipuleCollectionBase;

class CManipuleAccesseur {
 public:
  explicit CManipuleAccesseur(const CInfoAccesseurDINO* pclAccesseur) : m_pclAccesseur(pclAccesseur) {}
  const CInfoAccesseurDINO* pclGetAccesseur() const { return m_pclAccesseur; }
  // The name of the object's class, for the messages ("Class.accessor").
  void SetNomClasse(const wchar_t* psz) { m_sNomClasse = psz != nullptr ? psz : L""; }
  const std::wstring& sGetNomClasse() const { return m_sNomClasse; }

  // The adapter of an accessor of a usable object, by its kind (the
  // object's makers, CObjetDINO::__pclCree...: the modifiable one when the
  // component's interface has a modifiable view); null with the error
  // when the accessor gives no interface, other kinds give null without
  // error.
  static CGeneriqueConteneur* s_pclCree(CObjetDINO* pclObjet, const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                        CXError* pclErreur);
  // Releases an adapter made by s_pclCree (null allowed).
  static void s_Libere(CGeneriqueConteneur* pclAdaptateur);
  // A position slot as an integer: 8 read directly, else made a plain
  // value and converted; false with the error.
  static bool s_bLitEntier(CSLevel* pclNiveau, int& n, CVM* pclVM, CXError* pclErreur);
  // A key slot as a dynamic value (objects referenced).
  static bool s_bLitCle(CSLevel* pclNiveau, CAny& clCle, CVM* pclVM, CXError* pclErreur);
  // The result argument set to the integer n (type 8, flags cleared).
  static void s_SetEntier(CAny* pclResultat, int n);
  // The language object behind an element interface (one reference; the
  // interface released).
  static CGeneriqueObjet* s_pclObjetLangage(IObjetBase* piElement);

 protected:
  // The element class when the element type is a component object.
  CClasseDINOExec* _pclClasseElement() const;
  // A new element object of the class (its base interface with one
  // reference for the caller); null with the machine's error copied.
  static IObjetBase* _s_piCreeElement(CClasseDINOExec* pclClasse, CVM* pclVM, CXError* pclErreur);
  // The value as a clone of a compatible component object (its base
  // interface with one reference); null when the value is not compatible
  // (bCompatible false) or the clone fails (the error filled).
  static IObjetBase* _s_piClone(CSLevel* pclValeur, const CTypeCommun& clType, bool& bCompatible, CVM* pclVM,
                                CXError* pclErreur);

  const CInfoAccesseurDINO* m_pclAccesseur;  // not owned
  std::wstring m_sNomClasse;

};

// Shared by the plain and keyed collections.
class CManipuleCollectionBase : public CManipuleAccesseur, public CGeneriqueCollection {
 public:
  explicit CManipuleCollectionBase(const CInfoAccesseurDINO* pclAccesseur) : CManipuleAccesseur(pclAccesseur) {}
  virtual void vRelease() { delete this; }
  virtual ~CManipuleCollectionBase() = default;
  void* __vpGetIdentifiantParcours() override { return nullptr; }
  CTypeCommun vclGetTypeElement_USC() override;
  // A search by member criteria (CTriCollection.h): the criteria slot, the
  // searched values and an optional 1-based start; modes 1 and 6 halve,
  // 2 to 5 walk. A collection keeps no search context: modes 3 and 4 give
  // 3305 with "Class.accessor".
  u32 veChercheElement_USC(CAny& clResultat, int nMode, CSLevel* pclValeurs, int nNbValeur,
                           ITableContexteRecherche* piContextes, int nOptions, CVM* pclVM,
                           CXError* pclErreur) override;
  // "Class.accessor", the container's name in messages.
  CTString clGetNomConteneur() const;
  u32 veSupprimeTout_USC(CVM*, CXError*) override { return kNON_OFFERT; }
  u32 veModifieContenuCompat12_USC(const STTabAny&, CVM*, CXError*) override { return kNON_OFFERT; }
  CGeneriqueObjet* vpclGetObjetVue() override { return nullptr; }
  // A generic constructor's guard that keeps the adapter ends it.
  void vLibereVue() override { vRelease(); }
};

class CManipuleCollection : public CManipuleCollectionBase {
 public:
  // One reference taken on the interface.
  CManipuleCollection(const CInfoAccesseurDINO* pclAccesseur, IObjetCollection* piCollection);
  ~CManipuleCollection() override;

  int vnGetNbElement_USC() const override;
  CGeneriqueObjet* vpclGetElement_USC(int nIndice, CVM* pclVM, CXError* pclErreur) override;
  // A 1-based position of the collection (see the .cpp); true when usable.
  bool bVerifieIndice(int nIndice, CVM* pclVM, CXError* pclErreur);
  // The element at the 1-based position (one reference for the caller).
  IObjetBase* piGetSousElement(int nIndice, CVM* pclVM, CXError* pclErreur);
  IObjetCollection* piGetCollection() const { return m_piCollection; }

 protected:
  IObjetCollection* m_piCollection;  // one reference
};

class CManipuleCollectionModifiable final : public CManipuleCollection,
                                            public CGeneriqueConteneurModifiable,
                                            public CGeneriqueConteneurConcatenable,
                                            public CGeneriqueCollectionModifiable {
 public:
  // One reference taken on the modifiable interface; the collection
  // interface is the one it contains.
  CManipuleCollectionModifiable(const CInfoAccesseurDINO* pclAccesseur, IObjetCollectionModifiable* piModifiable);
  ~CManipuleCollectionModifiable() override;

  u32 veAjouteElementVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  // The same, the new element's language object in *ppclElement (what it
  // held released) when asked.
  u32 eAjouteElementVide(CGeneriqueObjet** ppclElement, CAny* pclResultat, CVM* pclVM, CXError* pclErreur);
  u32 veAjouteElement_USC(CSLevel* pclValeur, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereElementVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeElement_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur, int& nTraite) override;
  // nMode -2147483648 exchanges, any other value moves.
  u32 veDeplaceElement_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) override;
  u32 veAjouteConteneur_USC(CSLevel* pclSource, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereConteneur_USC(CSLevel* pclSource, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  // Sorts by member criteria (elements of type 111 only, else 0x80000003)
  // and by a comparison procedure; the component's exchange (or the
  // objects' exchange in place) moves the elements.
  u32 veTrieMembre_USC(const wchar_t* pszCritere, u32 nOptions, CVM* pclVM, CXError* pclErreur) override;
  u32 veTrieProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM, CXError* pclErreur) override;

 private:
  // Every element of a component collection from first to last (or last
  // to first), cloned and added (or inserted at the 0-based position).
  u32 __eTransfere(CSLevel* pclSource, int nPosition, CVM* pclVM, CXError* pclErreur);

  IObjetCollectionModifiable* m_piModifiable;  // one reference
};

class CManipuleCollectionCle : public CManipuleCollectionBase {
 public:
  // One reference taken on the interface.
  CManipuleCollectionCle(const CInfoAccesseurDINO* pclAccesseur, IObjetCollectionCle* piCollection);
  ~CManipuleCollectionCle() override;
  int vnGetNbElement_USC() const override;
  CGeneriqueObjet* vpclGetElement_USC(int nIndice, CVM* pclVM, CXError* pclErreur) override;

 protected:
  IObjetCollectionCle* m_piCollection;  // one reference
};

class CManipuleCollectionCleModifiable final : public CManipuleCollectionCle,
                                               public CGeneriqueConteneurModifiable,
                                               public CGeneriqueConteneurConcatenable,
                                               public CGeneriqueCollectionModifiable {
 public:
  CManipuleCollectionCleModifiable(const CInfoAccesseurDINO* pclAccesseur, IObjetCollectionCle* piCollection,
                                   IObjetCollectionCleModifiable* piModifiable);
  ~CManipuleCollectionCleModifiable() override;

  // The result argument carries the key; no position is returned.
  u32 veAjouteElementVide_USC(CAny* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veAjouteElement_USC(CSLevel* pclValeur, CAny* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereElementVide_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeElement_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur, int& nTraite) override;
  u32 veDeplaceElement_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) override;

 private:
  IObjetCollectionCleModifiable* m_piModifiable;  // one reference
};

class CManipuleTableau : public CManipuleAccesseur, public virtual CGeneriqueConteneur {
 public:
  // One reference taken on the interface; the row collection adapter,
  // when given, is owned.
  CManipuleTableau(const CInfoAccesseurDINO* pclAccesseur, IObjetTableau* piTableau,
                   CManipuleCollectionBase* pclLignes = nullptr);
  virtual ~CManipuleTableau();
  virtual void vRelease() { delete this; }
  int vnGetNbElement_USC() const override;
  u32 veSupprimeTout_USC(CVM*, CXError*) override { return kNON_OFFERT; }
  u32 veModifieContenuCompat12_USC(const STTabAny&, CVM*, CXError*) override { return kNON_OFFERT; }
  CGeneriqueObjet* vpclGetObjetVue() override { return nullptr; }
  // A generic constructor's guard that keeps the adapter ends it.
  void vLibereVue() override { vRelease(); }

  // 1-based rows and columns of an array: 1154 / 1156 below 1; accepted
  // when the array extends itself (version 2 or more); 1155 / 1157 (r, n)
  // past the count; a count of -1 fails with the component's error.
  static bool s_bVerifieIndiceLigne(IObjetTableau* piTableau, int nLigne, CVM* pclVM, CXError* pclErreur);
  static bool s_bVerifieIndiceColonne(IObjetTableau* piTableau, int nColonne, CVM* pclVM, CXError* pclErreur);
  // The checks of a property access to an element (the language counts from
  // 1): true when row nLigne / column nColonne lies within the array's rows
  // / columns; else false with user error 2304 (dimension 1 or 2, the count,
  // the index). vm/arrays/CManipuleTableau.cpp.
  static bool s_bVerifieIndiceLigne(IObjetTableau* piTableau, int nLigne, CXError* pclErreur);
  static bool s_bVerifieIndiceColonne(IObjetTableau* piTableau, int nColonne, CXError* pclErreur);
  // The element at the 1-based row and column (one reference).
  static IObjetBase* s_piGetSousElement(IObjetTableau* piTableau, int nLigne, int nColonne, CVM* pclVM,
                                        CXError* pclErreur);
  IObjetBase* piGetSousElement(int nLigne, int nColonne, CVM* pclVM, CXError* pclErreur) {
    return s_piGetSousElement(m_piTableau, nLigne, nColonne, pclVM, pclErreur);
  }

 protected:
  CManipuleCollectionBase* m_pclLignes;  // owned, may be null
  IObjetTableau* m_piTableau;            // one reference
};

class CManipuleTableauModifiable final : public CManipuleTableau,
                                         public CGeneriqueConteneurModifiable,
                                         public CGeneriqueConteneurConcatenable,
                                         public CGeneriqueTableau {
 public:
  CManipuleTableauModifiable(const CInfoAccesseurDINO* pclAccesseur, IObjetTableau* piTableau,
                             IObjetTableauModifiable* piModifiable, CManipuleCollectionBase* pclLignes = nullptr);
  ~CManipuleTableauModifiable() override;

  u32 veAjouteLigneVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veAjouteLigne_USC(CSLevel* pclValeurs, int nNb, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veAjouteColonneVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veAjouteColonne_USC(CSLevel* pclValeurs, int nNb, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereLigneVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereLigne_USC(CSLevel* pclValeurs, int nNb, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereColonneVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereColonne_USC(CSLevel* pclValeurs, int nNb, CSLevel* pclPosition, CVM* pclVM,
                          CXError* pclErreur) override;
  u32 veSupprimeLigne_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeColonne_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  u32 veDeplaceLigne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur) override;
  u32 veDeplaceColonne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) override;

 private:
  // bLigne: rows, else columns.
  u32 __eAjouteVide(bool bLigne, int nPosition, CAny* pclResultat, CVM* pclVM, CXError* pclErreur);
  u32 __eAjoute(bool bLigne, int nPosition, CSLevel* pclValeurs, int nNb, CAny* pclResultat, CVM* pclVM,
                CXError* pclErreur);
  bool __bPosition(bool bLigne, CSLevel* pclPosition, int& n, CVM* pclVM, CXError* pclErreur);

  IObjetTableauModifiable* m_piModifiable;  // one reference
};

class CManipuleTableauCle : public CManipuleAccesseur, public virtual CGeneriqueConteneur {
 public:
  CManipuleTableauCle(const CInfoAccesseurDINO* pclAccesseur, IObjetTableauCle* piTableau,
                      CManipuleCollectionBase* pclLignes = nullptr);
  virtual ~CManipuleTableauCle();
  virtual void vRelease() { delete this; }
  int vnGetNbElement_USC() const override;
  u32 veSupprimeTout_USC(CVM*, CXError*) override { return kNON_OFFERT; }
  u32 veModifieContenuCompat12_USC(const STTabAny&, CVM*, CXError*) override { return kNON_OFFERT; }
  CGeneriqueObjet* vpclGetObjetVue() override { return nullptr; }
  // A generic constructor's guard that keeps the adapter ends it.
  void vLibereVue() override { vRelease(); }
  // The element of two keys (one reference); nothing is validated here.
  static IObjetBase* s_piGetSousElement(IObjetTableauCle* piTableau, const CAny& clLigne, const CAny& clColonne,
                                        CCtxInfo* pclCtx, CXError* pclErreur);
  // A search by column criteria over the rows (needs the row collection
  // adapter, else 0x80000003); the search context is keyed by the
  // component's keyed array.
  u32 veChercheElement_USC(CAny& clResultat, int nMode, CSLevel* pclValeurs, int nNbValeur,
                           ITableContexteRecherche* piContextes, int nOptions, CVM* pclVM,
                           CXError* pclErreur) override;
  IObjetTableauCle* piGetTableau() const { return m_piTableau; }
  CManipuleCollectionBase* pclGetLignes() const { return m_pclLignes; }

 protected:
  CManipuleCollectionBase* m_pclLignes;  // owned, may be null
  IObjetTableauCle* m_piTableau;         // one reference
};

class CManipuleTableauCleModifiable final : public CManipuleTableauCle,
                                            public CGeneriqueConteneurModifiable,
                                            public CGeneriqueConteneurConcatenable,
                                            public CGeneriqueTableau {
 public:
  CManipuleTableauCleModifiable(const CInfoAccesseurDINO* pclAccesseur, IObjetTableauCle* piTableau,
                                IObjetTableauCleModifiable* piModifiable, CManipuleCollectionBase* pclLignes = nullptr);
  ~CManipuleTableauCleModifiable() override;

  // Appends take the key in the result argument and return no number.
  u32 veAjouteLigneVide_USC(CAny* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veAjouteLigne_USC(CSLevel* pclValeurs, int nNb, CAny* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veAjouteColonneVide_USC(CAny* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veAjouteColonne_USC(CSLevel* pclValeurs, int nNb, CAny* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereLigneVide_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereLigne_USC(CSLevel* pclValeurs, int nNb, CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereColonneVide_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereColonne_USC(CSLevel* pclValeurs, int nNb, CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeLigne_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeColonne_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veDeplaceLigne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur) override;
  u32 veDeplaceColonne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) override;
  // The rows sorted by one column's value, by column criteria, or by a
  // procedure (which needs the row collection adapter, else 0x80000003);
  // the component's row exchange moves them.
  u32 veTrieElementValeur_USC(bool bCroissant, int nColonne, u32 nOptions, CVM* pclVM, CXError* pclErreur) override;
  u32 veTrieLigne_USC(const wchar_t* pszCritere, u32 nOptions, CVM* pclVM, CXError* pclErreur) override;
  u32 veTrieProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM, CXError* pclErreur) override;

 private:
  u32 __eAjouteVide(bool bLigne, const CAny* pclCle, bool bInsere, CVM* pclVM, CXError* pclErreur);
  u32 __eAjoute(bool bLigne, const CAny* pclCle, bool bInsere, CSLevel* pclValeurs, int nNb, CVM* pclVM,
                CXError* pclErreur);

  IObjetTableauCleModifiable* m_piModifiable;  // one reference
};

class CManipuleDictionnaireModifiable final : public CManipuleAccesseur,
                                              public CGeneriqueConteneurModifiable,
                                              public CGeneriqueCollectionModifiable {
 public:
  // One reference taken on the dictionary.
  CManipuleDictionnaireModifiable(const CInfoAccesseurDINO* pclAccesseur, IObjetDictionnaire* piDictionnaire);
  virtual ~CManipuleDictionnaireModifiable();
  virtual void vRelease() { delete this; }
  int vnGetNbElement_USC() const override { return -1; }
  u32 veModifieContenuCompat12_USC(const STTabAny&, CVM*, CXError*) override { return kNON_OFFERT; }
  CGeneriqueObjet* vpclGetObjetVue() override { return nullptr; }
  // A generic constructor's guard that keeps the adapter ends it.
  void vLibereVue() override { vRelease(); }
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) override;
  // Sets the value of the key.
  u32 veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeElement_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur, int& nTraite) override;

 private:
  IObjetDictionnaire* m_piDictionnaire;  // one reference
};

}  // namespace vj
