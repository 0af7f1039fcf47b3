// IObjetAPCode: an object of the user-interface component (a window, a
// page, a report, a control, a graph), as the machine reaches it. The
// component is outside the system: the machine relies only on what is
// declared here, and the component answers the rest as it chooses. The
// operations after the first four have default answers (none, false), so
// that a component implements what its objects support.
//
// Families: 0 window objects, 2 report objects, 3 graphs. Control kinds the
// machine knows: 1 window, 11 spin, 12 and 13 potentiometers, 16 tab, 19
// tree, 26 and 92 controls whose value is a native object, 47 calendar, 55
// menu, 56 column, 74 tree map, 86 organigram; for reports 0 the report
// itself, 5 and 24 controls whose value is a native object.
//
// Objects returned "with a reference" are the caller's to release; the
// others are borrowed.
#pragma once

namespace vj {

class CAny;
class ICibleEvenement;
class IInterfaceObjetBase;
class IObjetAPCodeETA;
class IObjetDessinAPCode;
class IObjetFenetreAPCode;
class IObjetAPCodeGRF;
class IObjetAPCodeOBJ;
class IObjetAPCodePage;
class IObjetBase;
class ISurchargeTraitement;
class IVisiteurObjetAPcode;
class IVM;

class IObjetAPCode {
 public:
  enum EFamilleObjAPCode : int { FAMILLE_FENETRE = 0, FAMILLE_ETAT = 2, FAMILLE_GRAPHE = 3 };
  // How the object's sub-elements are indexed.
  enum EIndexation : int {
    INDEXATION_AUCUNE = 0,
    INDEXATION_OBJET = 1,       // an interface object by integer (vpiGetSousObjet)
    INDEXATION_ENTIER = 2,      // a component object by integer (vpiGetSousElement)
    INDEXATION_VALEUR = 3,      // a component object by any value (vpiGetSousElementValeur)
  };
  // Search options of vpiGetFils.
  static constexpr int kCHERCHE_NOM = 0;
  static constexpr int kCHERCHE_TOUT = 2;
  static constexpr int kCHERCHE_ETENDU = 4;

  virtual int vAddRef() = 0;
  virtual int vRelease() = 0;
  // The object's own (short) name.
  virtual const wchar_t* vpszGetNom() = 0;
  // The object it belongs to (a control's window), without a reference;
  // null for a top object.
  virtual IObjetAPCode* vpiGetParent() = 0;

  // The machine the object's code runs on (borrowed); null when none.
  virtual IVM* vpiGetVM() { return nullptr; }
  // Its child of that name, with a reference; null when none.
  virtual IObjetAPCode* vpiGetFils(const wchar_t* /*pszNom*/, int /*nOption*/) { return nullptr; }
  // Its window-control and report forms, with a reference; null when it is
  // not one.
  virtual IObjetAPCodeOBJ* vpiGetObjetOBJ() { return nullptr; }
  virtual IObjetAPCodeETA* vpiGetObjetETA() { return nullptr; }
  // Its page form (borrowed); null when it is no page.
  virtual IObjetAPCodePage* vpiGetObjetPage() { return nullptr; }
  virtual EFamilleObjAPCode veGetFamille() { return FAMILLE_FENETRE; }
  virtual int vnGetTypeChamp() { return 0; }
  // The object a debugger dump associates with it (its identity only);
  // null when none.
  virtual const void* vpGetObjetAssocie() { return nullptr; }
  // Its component object, with a reference; null when none.
  virtual IObjetBase* vpiGetObjetBase() { return nullptr; }
  // A generic interface by number, with a reference; null when none.
  virtual IInterfaceObjetBase* vpiGetInterfaceGenerique(unsigned int /*nInterface*/) { return nullptr; }
  // Whether the object still exists in the component.
  virtual bool vbVivant() { return true; }
  // The real type of a property whose declared type is a dynamic value; 0
  // when it does not know.
  virtual unsigned short vwGetTypeReelPropriete(int /*nPropriete*/) { return 0; }
  virtual EIndexation veGetIndexation() { return INDEXATION_AUCUNE; }
  // The sub-element lookups (indices from 1), with a reference; null when
  // there is none.
  virtual IObjetAPCode* vpiGetSousObjet(int /*nIndice*/) { return nullptr; }
  virtual IObjetBase* vpiGetSousElement(int /*nIndice*/) { return nullptr; }
  virtual IObjetBase* vpiGetSousElementValeur(const CAny& /*clIndice*/) { return nullptr; }
  // A tree's branch by path text or by position (from 1), with a reference.
  virtual IObjetAPCode* vpiGetBranche(const wchar_t* /*pszChemin*/) { return nullptr; }
  virtual IObjetAPCode* vpiGetBranche(int /*nPosition*/) { return nullptr; }
  // Visits the object's children, in order.
  virtual void vVisiteFils(IVisiteurObjetAPcode* /*piVisiteur*/) {}
  // Report objects: a property read / written by number through a dynamic
  // value; false when the object refuses.
  virtual bool vbGetPropriete(int /*nPropriete*/, CAny& /*clValeur*/) { return false; }
  virtual bool vbSetPropriete(int /*nPropriete*/, const CAny& /*clValeur*/) { return false; }
  // The element identifier under which the object's treatments are
  // compiled (0: none), and the redefinitions of its treatments (borrowed;
  // null when none).
  virtual unsigned long long vqwGetIdCode() { return 0; }
  virtual ISurchargeTraitement* vpiGetSurchargeTraitement() { return nullptr; }
  // The handle of the object's window in the user-interface component; 0
  // when it has none. A window closed and opened again gets a new handle.
  virtual unsigned int vnGetHandleFenetre() { return 0; }
  // The overloads of the object's event code: the machine attaches the set
  // it makes (the object owns it then and ends it with its vRelease), is
  // told that an event's code changed, and asks whether the object has an
  // event of that (adjusted) number.
  virtual void vSetSurchargeTraitement(ISurchargeTraitement* /*piSurcharge*/) {}
  virtual void vNotifieModificationTraitement(unsigned int /*nTraitement*/) {}
  virtual bool vbPossedeTraitement(unsigned int /*nTraitement*/) { return false; }

  // ---- What the machine's lookups by name ask of an object.
  // Its identity: two objects standing for one element answer the same.
  virtual const void* vpGetIdentite() { return this; }
  // The window that encloses it, with a reference; null when none.
  virtual IObjetAPCode* vpiGetFenetreEnglobante() { return nullptr; }
  // 0 a plain object, 2 an object reached through another one.
  virtual int vnGetSousType() { return 0; }
  // The name of the object it was cloned from; null or empty when none.
  virtual const wchar_t* vpszGetNomOrigine() { return nullptr; }
  // A container that shows another element (kinds 31, 32, 95): that
  // element's name; null or empty otherwise.
  virtual const wchar_t* vpszGetNomSource() { return nullptr; }
  // A window's open popup control, with a reference; null when none.
  virtual IObjetAPCode* vpiGetChampPopup() { return nullptr; }
  // A window's sliding window (0 left, 1 right), with a reference; null
  // when none.
  virtual IObjetAPCode* vpiGetFenetreCoulissante(int /*nCote*/) { return nullptr; }
  // The container object of a control, with a reference; null when none.
  virtual IObjetAPCode* vpiGetConteneur() { return nullptr; }
  // True when the machine must not keep the object in its cache of
  // objects by name.
  virtual bool vbSansCache() { return false; }
  // The component's operation 20 on a table-like control: true when the
  // table-row loop must not walk its rows (what makes it so is the
  // component's); false by default.
  virtual bool vbRefuseParcoursLignes() { return false; }
  // Its graph form, with a reference; null when it is no graph.
  virtual IObjetAPCodeGRF* vpiGetObjetGRF() { return nullptr; }
  // The face that binds its events to treatments at run time; null when the
  // object offers none.
  virtual ICibleEvenement* vpiGetCibleEvenement() { return nullptr; }
  // Its window object (operation 12) and its drawing object (operation
  // 15), each with a reference for the caller; null when it has none.
  virtual IObjetFenetreAPCode* vpiGetObjetFenetre() { return nullptr; }
  virtual IObjetDessinAPCode* vpiGetObjetDessin() { return nullptr; }
  // Operation 20: 0 when the object's name is a window's name.
  virtual int vnGetOptionNom() { return 1; }

 protected:
  ~IObjetAPCode() = default;
};

// A visitor of the children of an interface object: an answer of false
// stops the visit.
class IVisiteurObjetAPcode {
 public:
  virtual bool vbVisite(IObjetAPCode* piObjet) = 0;

 protected:
  ~IVisiteurObjetAPcode() = default;
};

}  // namespace vj
