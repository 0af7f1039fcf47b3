// Property paths: a linked list of steps, each taking a value object to the
// next one, built once from names and then read or written many times (a
// property of a member of an array element; the paths of data bindings).
//
// CGeneriqueAccesPropriete is a step (counted, atomically): its name (the
// head's name, "." and its own), the next step, which it owns (destroying a
// step destroys the rest of the path), and, in the head, the capability
// bits of the whole path (kCAPACITE_*) taken from its last step. The kinds:
// - CAccesProprieteStandard: a standard property of a family (null: the
//   object itself), read or written by selecting the property on the
//   object for one push or assignment;
// - CAccesProprieteValeur: the same, through a temporary standard property
//   object (CObjetProprieteStandard);
// - CAccesProprieteIndice: an element by indices, with the element type;
// - the steps of classes and native classes, which their homes build
//   (CKLClass::pclConstruitPropriete).
//
// CProprieteLiaison: one property of a binding: its path, and the bound
// element that owns it.
//
// No lock: a path is used by one thread at a time; only the counts are
// atomic.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/components/ILangagePropriete.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CAddRefRelease.h"

namespace vj {

class CCommonProperty;
class CGeneriqueObjet;
class CLiaisonCommun;
class CNomStandard;
class CSLevel;
class CVM;
class CXError;

class CGeneriqueAccesPropriete : public CAddRefRelease {
 public:
  // Capability bits of a path (in its head).
  static constexpr u32 kCAPACITE_VALEUR = 0x1;    // the last step is its family's value property
  static constexpr u32 kCAPACITE_LECTURE = 0x2;   // the last step can be read
  static constexpr u32 kCAPACITE_ECRITURE = 0x4;  // the last step can be written

  ~CGeneriqueAccesPropriete() override;

  // ---- Building. Each builder gives a new step (count 1) or null with the
  // error filled.
  // A first step for a standard property of a family: a name is looked up
  // among the family's properties (user error 1180 with the name when it is
  // not one); an empty name takes the family's default property (the object
  // itself when the family has none).
  static CGeneriqueAccesPropriete* s_pclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                           eFAMILLEPROP eFamille, CXError* pclErreur);
  // A first step for a value of a known type: structures and classes ask
  // their class, native objects their native class, other types build a
  // standard step of family 2. A name beginning with "[" is an index step
  // over the elements of an array (null for other types).
  static CGeneriqueAccesPropriete* s_pclConstruitPropriete(const CTypeCommun& clType, const CNomStandard& clNom,
                                                           EOperateurPropriete eOperateur, CVM* pclVM,
                                                           CXError* pclErreur);
  // Extends the path from this head by a list of names ended by a null
  // name, each with its kind; false when a name gives no step (the steps
  // added so far stay). The head's capability bits come from the last step.
  bool bEtablitLiaisonChaine(const wchar_t* const* ppszNoms, const EOperateurPropriete* peOperateurs, CVM* pclVM,
                             CXError* pclErreur);

  // ---- Using a path from its head.
  // Reads the value the path reaches from the object into the slot / writes
  // the slot there. nIndice -1: the last step itself; otherwise the element
  // nIndice + 1 of what the last step reaches. False when the object is
  // null or a step reaches nothing (error from the objects on the way).
  bool bEmpile(CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool bAffecte(CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // The type of the last step's value (bAnsi: the code's strings are 8-bit).
  void RemplitType(CTypeCommun& clType, signed char bAnsi);
  // Takes the object through every step but the last and gives the last
  // step; the object then holds one reference for the caller (the objects
  // on the way are released). Null, with the object null, when the object
  // is null or a step reaches nothing.
  CGeneriqueAccesPropriete* __pclPrepareProprieteObjet(CGeneriqueObjet*& pclObjet, CVM* pclVM, CXError* pclErreur);

  const wchar_t* pszGetNom() const { return m_clNom.pszGet(); }
  void SetNom(const wchar_t* psz) { m_clNom.Set(psz); }
  u32 nGetCapacite() const noexcept { return m_nCapacite; }
  CGeneriqueAccesPropriete* pclGetSuivant() const noexcept { return m_pclSuivant; }
  // Makes a step the next one (owned); the previous next step goes.
  void _SetSuivant(CGeneriqueAccesPropriete* pcl);

  // ---- The operations of one step, called along a path.
  virtual bool __vbValeur() { return false; }
  virtual bool __vbLecture() { return true; }
  virtual bool __vbEcriture() { return true; }
  virtual void __vRemplitType(CTypeCommun& clType, signed char bAnsi) = 0;
  // The object this step reaches from the given one, one reference for the
  // caller; null when none.
  virtual CGeneriqueObjet* __vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) = 0;
  virtual bool __vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) = 0;
  virtual bool __vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) = 0;
  // The step that a further name makes after this one (it becomes the next
  // one, or this step itself grows); null with the error filled.
  virtual CGeneriqueAccesPropriete* __vpclAjoutePropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                          CVM* pclVM, CXError* pclErreur) = 0;

 protected:
  CGeneriqueAccesPropriete() = default;

 private:
  bool __bExecute(bool bAffecte, CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau, CVM* pclVM,
                  CXError* pclErreur);

  CGeneriqueAccesPropriete* m_pclSuivant = nullptr;
  CTString m_clNom;
  u32 m_nCapacite = 0;
};

class CAccesProprieteStandard : public CGeneriqueAccesPropriete {
 public:
  // A step on a property (null: the object itself).
  explicit CAccesProprieteStandard(CCommonProperty* pclPropriete) noexcept : m_pclPropriete(pclPropriete) {}

  CCommonProperty* pclGetPropriete() const noexcept { return m_pclPropriete; }
  // The property's number, -1 for the object itself.
  int nGetNumero() const noexcept;

  bool __vbValeur() override;
  void __vRemplitType(CTypeCommun& clType, signed char bAnsi) override;
  CGeneriqueObjet* __vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) override;
  bool __vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool __vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueAccesPropriete* __vpclAjoutePropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                  CVM* pclVM, CXError* pclErreur) override;

 private:
  bool __bSelectionneEtExecute(bool bAffecte, CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                               CXError* pclErreur);

  CCommonProperty* m_pclPropriete;
};

class CAccesProprieteValeur : public CAccesProprieteStandard {
 public:
  using CAccesProprieteStandard::CAccesProprieteStandard;

  bool __vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool __vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

 private:
  bool __bExecuteTemporaire(bool bAffecte, CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                            CXError* pclErreur);
};

class CAccesProprieteIndice : public CGeneriqueAccesPropriete, public CIndiceSubElem {
 public:
  // The elements reached have the given type (a copy is kept).
  explicit CAccesProprieteIndice(const CTypeCommun& clTypeElement) : m_clTypeElement(clTypeElement) {}

  const CTypeCommun& clGetTypeElement() const noexcept { return m_clTypeElement; }

  void __vRemplitType(CTypeCommun& clType, signed char bAnsi) override;
  CGeneriqueObjet* __vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) override;
  bool __vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool __vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueAccesPropriete* __vpclAjoutePropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                  CVM* pclVM, CXError* pclErreur) override;

 private:
  CTypeCommun m_clTypeElement;
};

class CProprieteLiaison {
 public:
  // One reference taken on the path.
  explicit CProprieteLiaison(CGeneriqueAccesPropriete* pclChaine);
  CProprieteLiaison(const CProprieteLiaison&) = delete;
  CProprieteLiaison& operator=(const CProprieteLiaison&) = delete;
  ~CProprieteLiaison();

  // The bound element that owns this property (one reference taken; the
  // previous one released) and the property on the binding's other side.
  void SetElement(CLiaisonCommun* pclElement);
  void SetContrePartie(CProprieteLiaison* pcl) noexcept { m_pclContrePartie = pcl; }
  CProprieteLiaison* pclGetContrePartie() const noexcept { return m_pclContrePartie; }
  // The binding that owns this link, or null (without a reference).
  CLiaisonCommun* pclGetElement() const noexcept { return m_pclElement; }
  // The path's capabilities (CGeneriqueAccesPropriete::kCAPACITE_*); 0 without a path.
  u32 nGetCapacite() const noexcept { return m_pclChaine != nullptr ? m_pclChaine->nGetCapacite() : 0; }
  CGeneriqueAccesPropriete* pclGetChaine() const noexcept { return m_pclChaine; }

  // The path read into / written from the slot; without an object, the one
  // the bound element designates.
  bool bEmpile(CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool bAffecte(CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);

 private:
  bool __bExecute(bool bAffecte, CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau, CVM* pclVM,
                  CXError* pclErreur);

  CLiaisonCommun* m_pclElement = nullptr;
  CProprieteLiaison* m_pclContrePartie = nullptr;
  CGeneriqueAccesPropriete* m_pclChaine;
};

}  // namespace vj
